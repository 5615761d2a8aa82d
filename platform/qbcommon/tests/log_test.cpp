// The error log: line format, the pending error and what is shown.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

#include "qbcommon.h"
#include "src/internal.h"
#include "uitest.h"

namespace {

TEST(LogLine, Format) {
  SYSTEMTIME t{};
  t.wYear = 2026, t.wMonth = 3, t.wDay = 4, t.wHour = 5, t.wMinute = 6, t.wSecond = 7;
  EXPECT_EQ(qbc::formatLogLine(t, "/src/userdata/qbfiling/CLCXTX.cpp", 120, "CLCXTX::Load", "", 0),
            "2026/03/04 05:06:07,CLCXTX.cpp,120,CLCXTX::Load,,0");
  EXPECT_EQ(qbc::formatLogLine(t, "c:\\src\\a.cpp", 1, "A::B", "two\r\nlines", -2147467259),
            "2026/03/04 05:06:07,a.cpp,1,A::B,two  lines,0x80004005");
  EXPECT_EQ(qbc::formatLogLine(t, nullptr, 9, "A::B", "COM例外発生", 32),
            "2026/03/04 05:06:07,,9,A::B,COM例外発生,32");
}

TEST(LogText, Utf8OrAnsi) {
  EXPECT_TRUE(qbc::isUtf8("COM例外発生"));
  EXPECT_TRUE(qbc::isUtf8("plain"));
  EXPECT_FALSE(qbc::isUtf8("\x97\xe1\x8a\x4f"));  // "例外" in Shift_JIS
  EXPECT_FALSE(qbc::isUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(qbc::isUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(qbc::isUtf8("\xE3\x81"));          // cut short
}

// Answers the message boxes OutputErrorMsg shows, noting their owner and text.
struct OutputCapture {
  HWND owner = nullptr;
  std::u16string text;
  int calls = 0;
  OutputCapture() { answerNext(); }
  ~OutputCapture() { qebo::ui::clearModalHandlers(); }
  void answerNext() {
    qebo::ui::onNextModal([this](HWND box) {
      owner = GetWindow(box, GW_OWNER);
      WCHAR buffer[512] = {};
      GetDlgItemTextW(box, 0xFFFF, buffer, 512);
      text = buffer;
      ++calls;
      EndDialog(box, IDOK);
      answerNext();
    });
  }
};

TEST(ErrorOutput, ShowsThePendingErrorOnce) {
  OutputCapture capture;
  CLCLOG::ResetErrorInfo();
  CLCLOG::OutputErrorMsg(nullptr);  // nothing recorded: nothing shown
  EXPECT_EQ(capture.calls, 0);

  CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, -2147467259);
  CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCTest::Run", "detail", 0);
  CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCTest::Outer", " ", 0);
  HWND owner = CreateWindowExW(0, u"Static", u"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(owner);
  CLCLOG::OutputErrorMsg(owner);
  ASSERT_EQ(capture.calls, 1);
  EXPECT_EQ(capture.owner, owner);
  EXPECT_EQ(capture.text,
            u"処理中にエラーが発生しました。\ndetail\n(エラー種別: 8, エラーコード: 0x80004005)");
  EXPECT_EQ(CLCLOG::LastOutputMessage(), capture.text);

  CLCLOG::OutputErrorMsg(nullptr);  // shown already
  EXPECT_EQ(capture.calls, 1);

  CLCLOG::EntryErrorInfo(8, 5);
  CLCLOG::ResetErrorInfo();
  CLCLOG::OutputErrorMsg(nullptr);
  EXPECT_EQ(capture.calls, 1);

  // AddFileInfo alone is enough to show an error.
  CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCTest::Run", nullptr, 0);
  CLCLOG::OutputErrorMsg(nullptr);
  EXPECT_EQ(capture.calls, 2);
  EXPECT_EQ(capture.text, u"処理中にエラーが発生しました。\n(エラー種別: 0, エラーコード: 0)");
  DestroyWindow(owner);
}

std::vector<std::string> logLines() {
  std::ifstream in(qbc::nativeFromWide(CLCLOG::LogFilePath()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LogFile, OneLinePerEntryInTheTemporaryFolder) {
  std::u16string path = CLCLOG::LogFilePath();
  EXPECT_NE(path.find(u"/tmp/_PFJ_LOG_"), std::u16string::npos);
  size_t before = logLines().size();
  CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 32);
  CLCLOG::AddFileInfo("/src/screens/CLCE070.cpp", 88, "CLCE070::GetData", "\x97\xe1\x8a\x4f",
                      0);  // Shift_JIS
  CLCLOG::AddFileInfo("/src/screens/CLCE070.cpp", 90, "CLCE070::OnOK", nullptr, -2147024809);
  CLCLOG::ResetErrorInfo();
  auto lines = logLines();
  ASSERT_EQ(lines.size(), before + 2);
  std::regex stamp("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2},");
  EXPECT_TRUE(std::regex_search(lines[before], stamp)) << lines[before];
  EXPECT_EQ(lines[before].substr(20), "CLCE070.cpp,88,CLCE070::GetData,例外,32");  // the entry's code
  EXPECT_EQ(lines[before + 1].substr(20), "CLCE070.cpp,90,CLCE070::OnOK,,0x80070057");

  // Recording switched off writes nothing.
  CLCLOG::SetErrorInfo(0);
  CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCTest::Off", nullptr, 0);
  CLCLOG::SetErrorInfo(1);
  CLCLOG::ResetErrorInfo();
  EXPECT_EQ(logLines().size(), before + 2);
}

TEST(LogFile, LinesOfSeveralThreadsStayWhole) {
  size_t before = logLines().size();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      std::string function = "CLCThread" + std::to_string(t) + "::Run";
      for (int i = 0; i < 50; ++i) CLCLOG::AddFileInfo("t.cpp", i, function.c_str(), "同時書き込み", t);
      CLCLOG::ResetErrorInfo();
    });
  for (auto& th : threads) th.join();
  auto lines = logLines();
  ASSERT_EQ(lines.size(), before + 200);
  std::regex whole(
      "^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2},t\\.cpp,\\d+,CLCThread(\\d)::Run,同時書き込み,(\\d)$");
  for (size_t i = before; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, whole)) << lines[i];
    EXPECT_EQ(m[1], m[2]);
  }
}

}  // namespace

namespace {

struct CLCMacroUser {
  // Logs twice and gives the line of the first entry.
  static int Run() {
    const int first = __LINE__ + 1;
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, "引数が不正です");
    qebo::diag::LogError(qebo::diag::kLogPointer, E_POINTER, u"下の層から");
    return first;
  }
};

TEST(LogMacro, RecordsTheCallersFileLineAndMember) {
  size_t before = logLines().size();
  const int line = CLCMacroUser::Run();
  auto lines = logLines();
  ASSERT_EQ(lines.size(), before + 2);
  EXPECT_EQ(lines[before].substr(20),
            "log_test.cpp," + std::to_string(line) + ",CLCMacroUser::Run,引数が不正です,0x80070057");
  // The lower layers' entries reach the same log through the sink qbcommon sets.
  EXPECT_EQ(lines[before + 1].substr(20),
            "log_test.cpp," + std::to_string(line + 1) + ",CLCMacroUser::Run,下の層から,0x80004003");
  CLCLOG::ResetErrorInfo();
}

}  // namespace
