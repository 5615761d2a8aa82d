// A real window on an X server (run under xvfb-run): keys typed with the X test extension
// reach an edit control of a dialog through the Qt surface and the message loop.
#include <gtest/gtest.h>
#include <windows.h>
#include "uitest.h"

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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

struct KeyNote {
  UINT msg;
  WPARAM key;
  bool alt;  // bit 29 of lParam
};
std::vector<KeyNote> keyNotes;
std::vector<UINT> mouseNotes;

LRESULT CALLBACK noteProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) keyNotes.push_back({msg, wParam, ((lParam >> 29) & 1) != 0});
  if (msg == WM_MOUSEACTIVATE || msg == WM_LBUTTONDOWN) mouseNotes.push_back(msg);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND noteWindow(const char16_t* title, int x) {
  testWindowClass(u"QeboDisplayNotes", noteProc, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  return CreateWindowExW(0, u"QeboDisplayNotes", title, WS_POPUP | WS_VISIBLE, x, 40, 200, 120, nullptr,
                         nullptr, nullptr, nullptr);
}

// Alt held with a letter on the real keyboard comes as a system key and a system character.
TEST(Display, AltWithALetterIsASystemKey) {
  ensureApplication();
  ASSERT_TRUE(hasDisplay()) << "needs an X server (xvfb-run) and QT_QPA_PLATFORM=xcb";
  HWND w = noteWindow(u"QeboAltTest", 60);
  ASSERT_TRUE(w);
  SetFocus(w);
  pumpMessages();
  keyNotes.clear();
  int typed = -1;
  std::thread typist(
      [&] { typed = std::system("xdotool search --sync --name QeboAltTest windowfocus --sync key alt+x"); });
  auto has = [](UINT msg, WPARAM key) {
    for (auto& k : keyNotes)
      if (k.msg == msg && k.key == key) return true;
    return false;
  };
  bool got = pumpUntil([&] { return has(WM_SYSCHAR, u'x') && has(WM_KEYUP, VK_MENU); }, 20000);
  typist.join();
  EXPECT_EQ(typed, 0);
  EXPECT_TRUE(got);
  bool sawKey = false;
  // The press and its character; the release depends on whether Alt is let go first.
  for (auto& k : keyNotes) {
    if ((k.key != 'X' && k.key != u'x') || k.msg == WM_KEYUP || k.msg == WM_SYSKEYUP) continue;
    sawKey = true;
    EXPECT_TRUE(k.msg == WM_SYSKEYDOWN || k.msg == WM_SYSCHAR) << k.msg;
    EXPECT_TRUE(k.alt);
  }
  EXPECT_TRUE(sawKey);
  DestroyWindow(w);
}

// A click on a window that is not active asks it by WM_MOUSEACTIVATE and activates it.
TEST(Display, ClickOnAnInactiveWindowActivatesIt) {
  ensureApplication();
  ASSERT_TRUE(hasDisplay()) << "needs an X server (xvfb-run) and QT_QPA_PLATFORM=xcb";
  HWND a = noteWindow(u"QeboClickA", 60);
  HWND b = noteWindow(u"QeboClickB", 400);
  ASSERT_TRUE(a && b);
  pumpUntil([] { return false; }, 500);  // the display settles the focus of the new windows
  SetActiveWindow(a);
  pumpMessages();
  mouseNotes.clear();
  int clicked = -1;
  std::thread clicker([&] {
    clicked = std::system("xdotool search --sync --name QeboClickB mousemove --window %1 50 50 click 1");
  });
  bool got = pumpUntil([&] { return mouseNotes.size() >= 2; }, 20000);
  clicker.join();
  EXPECT_EQ(clicked, 0);
  EXPECT_TRUE(got);
  EXPECT_EQ(mouseNotes, (std::vector<UINT>{WM_MOUSEACTIVATE, WM_LBUTTONDOWN}));
  EXPECT_EQ(GetActiveWindow(), b);
  DestroyWindow(a);
  DestroyWindow(b);
}

}  // namespace
