#pragma once
// A private folder of the fuzzing process for the files the loader reads.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qebo::kvdom::fuzz {

inline const std::string& Folder() {
  static const std::string dir = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "kvdomfuzzXXXXXX").string();
    return std::string(mkdtemp(templ.data()) ? templ : "/tmp");
  }();
  return dir;
}

inline std::string Put(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = Folder() + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return path;
}

}  // namespace qebo::kvdom::fuzz
