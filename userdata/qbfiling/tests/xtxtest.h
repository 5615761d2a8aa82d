#pragma once
// Helpers of the filing library tests: log capture and small files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include <qbcommon.h>
#include <testsupport/testroot.h>
#include <uitest.h>
#include <winapi/qeboroot.h>
#include <xmlkit/text.h>

namespace qebo::qbfiling {
using xml::fromUtf8;
using xml::utf8;
}  // namespace qebo::qbfiling

namespace qebo::qbfiling::test {

// The error log entries written while alive, read back from the log file.
class LogCapture {
 public:
  struct Record {
    std::string file;  // without its folder
    int line = 0;
    std::string function;  // "Class::Method"
    std::u16string message;
    std::string code;
  };
  LogCapture() : start_(Size()) { CLCLOG::ResetErrorInfo(); }

  std::vector<Record> Records() const {
    std::ifstream in(Path(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start_));
    std::vector<Record> out;
    std::string line;
    while (std::getline(in, line)) {
      // stamp,file,line,function,message,code
      size_t f = line.find(',') + 1, l = line.find(',', f) + 1, m = line.find(',', l) + 1,
             msg = line.find(',', m) + 1, code = line.rfind(',');
      Record r{line.substr(f, l - 1 - f), std::stoi(line.substr(l, m - 1 - l)), line.substr(m, msg - 1 - m),
               fromUtf8(line.substr(msg, code - msg)), line.substr(code + 1)};
      out.push_back(std::move(r));
    }
    return out;
  }
  std::vector<std::string> Functions() const {
    std::vector<std::string> out;
    for (const auto& r : Records()) out.push_back(r.function);
    return out;
  }
  // The kind of the last entry (0 when none), as the error box shows it to the user (answered
  // here); the pending error is dropped and the shown text leaves no entry behind for Records.
  int LastKind() {
    const uintmax_t before = Size();
    qebo::ui::onNextModal([](HWND box) { EndDialog(box, IDOK); });
    CLCLOG::OutputErrorMsg();
    qebo::ui::clearModalHandlers();
    if (Size() == before) return 0;  // nothing was pending
    Drop(before);
    const std::u16string shown = CLCLOG::LastOutputMessage();
    const size_t at = shown.find(u"エラー種別: ");
    return at == std::u16string::npos ? 0 : std::stoi(utf8(shown.substr(at + 7)));
  }

 private:
  static std::filesystem::path Path() { return qebo::nativePath(CLCLOG::LogFilePath()); }
  static uintmax_t Size() {
    std::error_code ec;
    uintmax_t n = std::filesystem::file_size(Path(), ec);
    return ec ? 0 : n;
  }
  static void Drop(uintmax_t from) { std::filesystem::resize_file(Path(), from); }
  uintmax_t start_;
};

inline std::filesystem::path Fixture(const char* name) {
  return qebo::test::sourceDir() / "testdata" / "qbfiling" / name;
}

inline std::u16string U(const std::filesystem::path& p) { return fromUtf8(p.string()); }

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

}  // namespace qebo::qbfiling::test
