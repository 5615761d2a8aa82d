// The error log: line format, the pending error and what is shown.
#include <gtest/gtest.h>

#include "qbcommon.h"
#include "src/internal.h"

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

struct OutputCapture {
  HWND owner = nullptr;
  std::u16string text;
  int calls = 0;
  OutputCapture() {
    CLCLOG::SetOutputHook([this](HWND h, const std::u16string& t) {
      owner = h;
      text = t;
      ++calls;
    });
  }
  ~OutputCapture() { CLCLOG::SetOutputHook({}); }
};

TEST(ErrorOutput, ShowsThePendingErrorOnce) {
  OutputCapture capture;
  CLCLOG::ResetErrorInfo();
  CLCLOG::OutputErrorMsg(nullptr);  // nothing recorded: nothing shown
  EXPECT_EQ(capture.calls, 0);

  CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, -2147467259);
  CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCTest::Run", "detail", 0);
  CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCTest::Outer", " ", 0);
  HWND owner = reinterpret_cast<HWND>(0x10);
  CLCLOG::OutputErrorMsg(owner);
  ASSERT_EQ(capture.calls, 1);
  EXPECT_EQ(capture.owner, owner);
  EXPECT_NE(capture.text.find(u"detail"), std::u16string::npos);
  EXPECT_NE(capture.text.find(u"0x80004005"), std::u16string::npos);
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
}

}  // namespace
