// Menus, popup menus answered from their modal loop, and accelerators.
#include <gtest/gtest.h>
#include "uitest.h"

#include "testwindows.h"

using namespace uitest;

namespace {

enum { kOpen = 40001, kSave = 40002, kPrint = 40003, kRecent = 40010 };

TEST(Menus, StatesAndEditing) {
  qebo::ui::registerMenu(nullptr, 128,
                         {{u"ファイル(&F)",
                           0,
                           0,
                           {{u"開く(&O)...\tCtrl+O", kOpen},
                            {u"保存(&S)\tCtrl+S", kSave},
                            {},
                            {u"印刷(&P)", kPrint, MF_GRAYED}}},
                          {u"最近使ったファイル", 0, 0, {{u"a.data", kRecent}}}});
  HMENU bar = LoadMenuW(nullptr, MAKEINTRESOURCEW(128));
  ASSERT_TRUE(bar);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 1), static_cast<UINT>(kSave));
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));           // a popup has no id
  EXPECT_TRUE(GetMenuState(bar, kPrint, MF_BYCOMMAND) & MF_GRAYED);  // found in the submenu
  EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(CheckMenuItem(bar, kSave, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(bar, kSave, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(bar, 12345, MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(EnableMenuItem(bar, kPrint, MF_ENABLED), MF_GRAYED);
  EXPECT_FALSE(GetMenuState(bar, kPrint, MF_BYCOMMAND) & MF_GRAYED);
  char16_t text[32];
  GetMenuStringW(bar, kOpen, text, 32, MF_BYCOMMAND);
  EXPECT_EQ(std::u16string(text), u"開く(&O)...\tCtrl+O");
  HMENU recent = GetSubMenu(bar, 1);
  EXPECT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(recent));  // removed, not destroyed
  EXPECT_TRUE(DeleteMenu(bar, kPrint, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_TRUE(InsertMenuW(file, kOpen, MF_BYCOMMAND | MF_STRING, 40000, u"新規(&N)"));
  EXPECT_EQ(GetMenuItemID(file, 0), 40000u);
  DestroyMenu(bar);
  EXPECT_FALSE(IsMenu(file));
  DestroyMenu(recent);
}

TEST(Menus, PopupMenuReturnsTheChosenCommand) {
  HWND w = topLevel();
  ShowWindow(w, SW_SHOW);
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, kOpen, u"開く(&O)");
  AppendMenuW(popup, MF_STRING | MF_GRAYED, kSave, u"保存(&S)");
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(popup, MF_STRING, kPrint, u"印刷(&P)");
  static bool foundByClass = false;
  qebo::ui::onNextModal([](HWND menuWindow) {
    foundByClass = FindWindowW(u"#32768", nullptr) == menuWindow && IsWindowVisible(menuWindow);
    qebo::ui::pressKey(VK_DOWN);  // first item
    qebo::ui::pressKey(VK_DOWN);  // skips the grayed item and the separator
    qebo::ui::pressKey(VK_RETURN);
  });
  log().clear();
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, w, nullptr), kPrint);
  EXPECT_TRUE(foundByClass);
  EXPECT_EQ(FindWindowW(u"#32768", nullptr), nullptr);
  EXPECT_EQ(only(WM_INITMENUPOPUP).size(), 1u);
  EXPECT_TRUE(only(WM_COMMAND).empty());  // the command is returned, not sent

  qebo::ui::onNextModal([](HWND) { qebo::ui::pressKey(VK_ESCAPE); });
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, w, nullptr), 0);

  // Without TPM_RETURNCMD the choice arrives as WM_COMMAND; a mnemonic chooses directly.
  qebo::ui::onNextModal([](HWND) { qebo::ui::typeText(u"o"); });
  EXPECT_TRUE(TrackPopupMenu(popup, 0, 10, 10, 0, w, nullptr));
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  ASSERT_EQ(only(WM_COMMAND).size(), 1u);
  EXPECT_EQ(LOWORD(only(WM_COMMAND)[0].wParam), kOpen);
  DestroyMenu(popup);
  DestroyWindow(w);
}

// A click outside a popup menu closes it; the window under the click gets neither the click
// nor WM_MOUSEACTIVATE, and is not activated.
TEST(Menus, ClickElsewhereClosesThePopupMenuOnly) {
  HWND w = topLevel(u"owner");
  HWND other = topLevel(u"other");
  SetWindowPos(other, nullptr, 500, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND inOther = child(other, 1);
  ShowWindow(other, SW_SHOW);
  ShowWindow(w, SW_SHOW);
  SetActiveWindow(w);
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, kOpen, u"開く(&O)");
  static HWND target;
  target = inOther;
  qebo::ui::onNextModal([](HWND) { qebo::ui::clickMouse(target, 5, 5); });
  log().clear();
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 110, 60, 0, w, nullptr), 0);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  EXPECT_EQ(FindWindowW(u"#32768", nullptr), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(only(WM_MOUSEACTIVATE).empty());
  EXPECT_TRUE(only(WM_LBUTTONDOWN).empty());
  EXPECT_EQ(GetActiveWindow(), w);
  DestroyMenu(popup);
  DestroyWindow(w);
  DestroyWindow(other);
}

TEST(Menus, AcceleratorsSendCommands) {
  HWND w = topLevel();
  ShowWindow(w, SW_SHOW);
  SetFocus(w);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, kSave, u"保存");
  AppendMenuW(file, MF_STRING | MF_GRAYED, kPrint, u"印刷");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"ファイル");
  SetMenu(w, bar);
  ACCEL table[] = {
      {FVIRTKEY | FCONTROL, 'S', kSave}, {FVIRTKEY | FCONTROL, 'P', kPrint}, {FVIRTKEY, VK_F5, kOpen}};
  HACCEL accel = CreateAcceleratorTableW(table, 3);
  auto run = [&] {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateAcceleratorW(w, accel, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  };
  log().clear();
  qebo::ui::pressKey('S', false, true);
  qebo::ui::pressKey('P', false, true);  // grayed in the menu: no command
  qebo::ui::pressKey(VK_F5);
  qebo::ui::pressKey(VK_F5, true);  // Shift+F5 is another key
  run();
  std::vector<int> commands;
  for (auto& c : only(WM_COMMAND)) commands.push_back(LOWORD(c.wParam));
  EXPECT_EQ(commands, (std::vector<int>{kSave, kOpen}));
  EXPECT_EQ(HIWORD(only(WM_COMMAND)[0].wParam), 1);  // from an accelerator
  RECT cr;
  GetClientRect(w, &cr);
  RECT adjusted{0, 0, cr.right, cr.bottom};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, TRUE, 0);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 200);  // the menu bar takes room from the client area
  DestroyAcceleratorTable(accel);
  DestroyWindow(w);
  DestroyMenu(bar);
}

}  // namespace
