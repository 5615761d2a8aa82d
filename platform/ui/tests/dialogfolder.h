#pragma once
// A folder of our own for the file dialog and folder browser tests: a sub-folder and two files,
// removed when the test ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace uitest {

namespace fs = std::filesystem;

struct FileDialogs : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("qebo_commdlg_" + std::to_string(::getpid()));
  void SetUp() override {
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "a.xtx") << "x";
    std::ofstream(dir / "b.txt") << "y";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::u16string dirText() const { return dir.u16string(); }
};

}  // namespace uitest
