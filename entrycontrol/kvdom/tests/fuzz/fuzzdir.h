#pragma once
// A private folder of the fuzzing process for the files the loader reads.
#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>

namespace qebo::kvdom::fuzz {

inline const std::string& Folder() {
  static const std::string dir = [] {
    static std::string templ = (std::filesystem::temp_directory_path() / "kvdomfuzzXXXXXX").string();
    if (!mkdtemp(templ.data())) abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(templ, ec);
    });
    return templ;
  }();
  return dir;
}

inline std::string Put(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = Folder() + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return path;
}

}  // namespace qebo::kvdom::fuzz
