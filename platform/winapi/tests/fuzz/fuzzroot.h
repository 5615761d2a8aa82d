#pragma once
// A private data root for a fuzz target, made before the layer first asks for it and removed at
// exit, so that registry and profile files written while fuzzing never touch the user's.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace qebo::fuzz {

inline const std::filesystem::path& dataRoot() {
  static const std::filesystem::path root = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "qebo-fuzz-XXXXXX").string();
    std::filesystem::path made =
        ::mkdtemp(templ.data()) ? std::filesystem::path(templ) : std::filesystem::path();
    ::setenv("QEBO_ROOT", made.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dataRoot(), ec);
    });
    return made;
  }();
  return root;
}

// Replaces `path` with `bytes` by a rename, as the layer's own writers do, so that a reader
// keeping the old file open sees a new one.
inline void replaceFile(const std::filesystem::path& path, const uint8_t* bytes, size_t size) {
  std::filesystem::create_directories(path.parent_path());
  const std::filesystem::path tmp = path.string() + ".new";
  if (FILE* f = std::fopen(tmp.c_str(), "wb")) {
    if (size) std::fwrite(bytes, 1, size, f);
    std::fclose(f);
    std::filesystem::rename(tmp, path);
  }
}

}  // namespace qebo::fuzz
