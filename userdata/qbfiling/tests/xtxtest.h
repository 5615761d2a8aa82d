#pragma once
// Helpers of the filing library tests: log capture and small files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <testsupport/testroot.h>

#include "XtxLog.h"
#include "XtxText.h"

namespace qbfiling::test {

// Records every log record while alive.
class LogCapture {
 public:
  LogCapture() {
    prev_ = SetLogSink([this](const LogRecord& r) { records.push_back(r); });
  }
  ~LogCapture() { SetLogSink(prev_); }
  std::vector<std::string> Functions() const {
    std::vector<std::string> out;
    for (const auto& r : records)
      if (!r.entry) out.push_back(r.function);
    return out;
  }
  std::vector<LogRecord> records;

 private:
  LogSink prev_;
};

inline std::filesystem::path Fixture(const char* name) {
  return qebo::test::sourceDir() / "testdata" / "qbfiling" / name;
}

inline std::u16string U(const std::filesystem::path& p) { return FromUtf8(p.string()); }

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh folder below the test program's data root.
inline std::filesystem::path Scratch(const std::string& name) {
  auto dir = qebo::test::dataRoot() / "qbfiling" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace qbfiling::test
