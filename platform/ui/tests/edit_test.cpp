// The edit control: selection, clipboard, password, read-only and multiple lines.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controlparent.h"
#include "testwindows.h"

using namespace qebo::ui;
using namespace uitest;

namespace {

TEST_F(ControlFixture, EditSelectionClipboardPasswordAndReadOnly) {
  HWND e = make(u"Edit", ES_AUTOHSCROLL, 800, 200, 24, u"申告書を作成");
  SendMessageW(e, EM_SETSEL, 2, 3);
  SendMessageW(e, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto text = static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  EXPECT_EQ(std::u16string(text), u"書");
  auto ansi = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  EXPECT_EQ(std::string(ansi), "\x8f\x91");  // the same text in code page 932
  CloseClipboard();
  SendMessageW(e, EM_SETSEL, 0, -1);
  SendMessageW(e, WM_PASTE, 0, 0);
  char16_t buf[32];
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"書");
  SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"類\r\n二行目"));  // one line only
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"書類");
  EXPECT_TRUE(SendMessageW(e, EM_CANUNDO, 0, 0));
  SendMessageW(e, WM_UNDO, 0, 0);
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"書");

  SendMessageW(e, EM_SETPASSWORDCHAR, u'*', 0);
  SendMessageW(e, EM_SETSEL, 0, -1);
  SendMessageW(e, WM_COPY, 0, 0);  // a password is never copied
  OpenClipboard(nullptr);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)))),
            u"書");
  CloseClipboard();
  EXPECT_EQ(SendMessageW(e, EM_GETPASSWORDCHAR, 0, 0), u'*');

  SendMessageW(e, EM_SETREADONLY, TRUE, 0);
  notices.clear();
  SendMessageW(e, WM_CHAR, u'a', 0);
  SendMessageW(e, WM_PASTE, 0, 0);
  EXPECT_EQ(countOf(EN_CHANGE), 0);
  SetWindowTextW(e, u"set by program");  // a program can still set the text
  EXPECT_EQ(countOf(EN_CHANGE), 1);
  EXPECT_FALSE(SendMessageW(e, EM_GETMODIFY, 0, 0));
}

TEST_F(ControlFixture, MultiLineEditLines) {
  HWND e = make(u"Edit", ES_MULTILINE | ES_WANTRETURN, 801, 200, 100, u"一行目\r\n二行目\r\n3");
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, 1, 0), 5);
  EXPECT_EQ(SendMessageW(e, EM_LINELENGTH, 5, 0), 3);
  EXPECT_EQ(SendMessageW(e, EM_LINEFROMCHAR, 11, 0), 2);
  SendMessageW(e, EM_SETSEL, 3, 3);
  SendMessageW(e, WM_CHAR, u'\r', 0);
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 4);
  SendMessageW(e, WM_CHAR, 8, 0);  // backspace takes the whole line break
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(GetWindowTextLengthW(e), 11);
}

}  // namespace
