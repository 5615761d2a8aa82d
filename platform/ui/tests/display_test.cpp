// A real window on an X server (run under xvfb-run): keys typed with the X test extension
// reach an edit control of a dialog through the Qt surface and the message loop.
#include <gtest/gtest.h>
#include <windows.h>
#include <winui/uiextras.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace qebo::ui;

bool okPressed = false;

INT_PTR CALLBACK proc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) okPressed = true;
  return msg == WM_COMMAND;
}

std::u16string editText(HWND dlg) {
  char16_t buf[64] = {};
  GetDlgItemTextW(dlg, 101, buf, 64);
  return buf;
}

TEST(Display, TypedKeysReachTheEditControl) {
  ensureApplication();
  ASSERT_TRUE(hasDisplay()) << "needs an X server (xvfb-run) and QT_QPA_PLATFORM=xcb";
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.cx = 160;
  t.cy = 60;
  t.caption = u"QeboTypingTest";
  t.items = {{u"Edit", 101, u"", 7, 7, 146, 12, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
             {u"Button", IDOK, u"OK", 103, 40, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON}};
  HWND dlg = createDialogIndirect(nullptr, t, nullptr, proc, 0);
  ASSERT_TRUE(dlg);
  ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 101));
  pumpMessages();
  int typed = -1;
  std::thread typist([&] {
    typed = std::system(
        "xdotool search --sync --name QeboTypingTest windowfocus --sync type --delay 30 'Hello 42' "
        "&& xdotool key Return");
  });
  bool gotText = pumpUntil([&] { return editText(dlg) == u"Hello 42" && okPressed; }, 20000);
  typist.join();
  EXPECT_EQ(typed, 0);
  EXPECT_TRUE(gotText);
  EXPECT_EQ(editText(dlg), u"Hello 42");
  EXPECT_TRUE(okPressed);  // Return pressed the default button
  DestroyWindow(dlg);
}

}  // namespace
