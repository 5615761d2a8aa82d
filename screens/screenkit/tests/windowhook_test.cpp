// The dialog and F5 hooks on a hosted dialog, and the edit-box chains.
#include <gtest/gtest.h>
#include <windows.h>
#include <qeboui.h>
#include <winui/winctl.h>

#include <functional>
#include <string>

#include "screenkit/CLCWindowHook.h"
#include "uitest.h"

using qebo::ui::pressKey;
using qebo::ui::pumpMessages;
using qebo::ui::typeText;

namespace {

int f5Downs = 0;

// The host: a plain window as the main program's frame is, which counts the F5 it gets and
// takes no system commands.
LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && wParam == VK_F5) ++f5Downs;
  if (msg == WM_SYSCOMMAND) return 0;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::function<void(int id, int code)> onCommand;

INT_PTR CALLBACK childProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && onCommand) onCommand(LOWORD(wParam), HIWORD(wParam));
  return msg == WM_INITDIALOG;
}

std::u16string text(HWND h) {
  char16_t buf[64] = {};
  GetWindowTextW(h, buf, 64);
  return buf;
}

DWORD selection(HWND edit) { return static_cast<DWORD>(SendMessageW(edit, EM_GETSEL, 0, 0)); }

void putClipboard(const std::u16string& t) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (t.size() + 1) * sizeof(char16_t));
  auto* p = static_cast<char16_t*>(GlobalLock(block));
  std::copy(t.begin(), t.end(), p);
  p[t.size()] = 0;
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

// A host frame with a child dialog of edit boxes (ids 101 up) and a default OK button.
class Hosted : public ::testing::Test {
 protected:
  void make(int boxes) {
    host =
        CreateWindowExW(0, qebo::ui::testWindowClass(u"QeboScreenHost", hostProc), u"host",
                        WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr, nullptr, nullptr);
    qebo::ui::DialogTemplate t;
    t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    t.cx = 300;
    t.cy = 80;
    for (int i = 0; i < boxes; ++i)
      t.items.push_back(
          {u"Edit", 101 + i, u"", static_cast<short>(5 + 40 * i), 5, 35, 12, WS_TABSTOP | WS_BORDER});
    t.items.push_back({u"Button", IDOK, u"OK", 5, 40, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON});
    dialog = qebo::ui::createDialogIndirect(nullptr, t, host, childProc, 0);
    ASSERT_TRUE(dialog);
    SetActiveWindow(host);
    SetFocus(box(0));
    pumpMessages();
  }
  void TearDown() override {
    onCommand = nullptr;
    if (host) DestroyWindow(host);
    pumpMessages();
  }
  HWND box(int i) const { return GetDlgItem(dialog, 101 + i); }

  HWND host = nullptr;
  HWND dialog = nullptr;
};

TEST_F(Hosted, DialogHookGivesTabAndDefaultButton) {
  make(2);
  int oks = 0;
  onCommand = [&](int id, int) { oks += id == IDOK; };
  pressKey(VK_TAB);
  pumpMessages();
  EXPECT_EQ(GetFocus(), box(0));  // the host's loop knows no dialog keys

  CLCDialogWindowHook hook;
  EXPECT_EQ(CLCDialogWindowHook::RegisterDialog(dialog), S_OK);
  EXPECT_EQ(CLCDialogWindowHookD022::InstallHook(dialog), S_OK);  // once only
  EXPECT_TRUE(CLCDialogWindowHook::DialogHookInstalled());
  pressKey(VK_TAB);
  pumpMessages();
  EXPECT_EQ(GetFocus(), box(1));
  pressKey(VK_RETURN);
  pumpMessages();
  EXPECT_EQ(oks, 1);

  // A move from the system menu: keys are the window manager's until Enter ends it, and that
  // Enter presses nothing.
  PostMessageW(host, WM_SYSCOMMAND, SC_MOVE, 0);
  pumpMessages();
  EXPECT_TRUE(CLCDialogWindowHook::IsMoving());
  pressKey(VK_TAB);
  pumpMessages();
  EXPECT_EQ(GetFocus(), box(1));
  pressKey(VK_RETURN);
  pumpMessages();
  EXPECT_FALSE(CLCDialogWindowHook::IsMoving());
  EXPECT_EQ(oks, 1);
  pressKey(VK_TAB);
  pumpMessages();
  EXPECT_NE(GetFocus(), box(1));

  PostMessageW(host, WM_SYSCOMMAND, SC_SIZE, 0);
  pumpMessages();
  EXPECT_TRUE(CLCDialogWindowHook::IsMoving());
  CLCDialogWindowHookK011 another;  // a new hook object ends the state
  EXPECT_FALSE(CLCDialogWindowHook::IsMoving());

  EXPECT_EQ(CLCDialogWindowHook::UnregisterDialog(dialog), S_OK);
  EXPECT_FALSE(CLCDialogWindowHook::DialogHookInstalled());
  EXPECT_EQ(CLCDialogWindowHook::UnregisterDialog(dialog), E_INVALIDARG);
  EXPECT_EQ(CLCDialogWindowHook::RemoveDialogHook(host), E_INVALIDARG);
  SetFocus(box(0));
  pressKey(VK_TAB);
  pumpMessages();
  EXPECT_EQ(GetFocus(), box(0));
}

TEST_F(Hosted, NoRefreshHookSwallowsF5WhileItsWindowsExist) {
  make(1);
  SetFocus(host);
  f5Downs = 0;
  pressKey(VK_F5);
  pumpMessages();
  EXPECT_EQ(f5Downs, 1);

  EXPECT_EQ(CLCDialogWindowHookE070::InstallHook(dialog), S_OK);
  EXPECT_EQ(CLCDialogWindowHook::InstallF5Filter(host), S_OK);
  pressKey(VK_F5);
  pumpMessages();
  EXPECT_EQ(f5Downs, 1);
  EXPECT_EQ(CLCDialogWindowHook::UnregisterNoRefreshWindow(host), S_OK);
  EXPECT_TRUE(CLCDialogWindowHook::NoRefreshHookInstalled());  // the dialog is still registered
  pressKey(VK_F5);
  pumpMessages();
  EXPECT_EQ(f5Downs, 1);

  // A registered window that is gone no longer keeps F5 away.
  DestroyWindow(dialog);
  pressKey(VK_F5);
  pumpMessages();
  EXPECT_EQ(f5Downs, 2);
  EXPECT_EQ(CLCDialogWindowHook::RemoveF5Filter(dialog), S_OK);
  EXPECT_FALSE(CLCDialogWindowHook::NoRefreshHookInstalled());
  EXPECT_EQ(CLCDialogWindowHook::RemoveF5Filter(dialog), E_INVALIDARG);
}

TEST_F(Hosted, FixedChainPastesMovesAndStepsBack) {
  make(4);
  CLCEditBoxCtrProc* chain = new CLCEditBoxCtrProc;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chain->InstallProc(box(i), i), 0);
  onCommand = [&](int id, int code) {
    if (code == EN_CHANGE && id >= 101 && id <= 104) chain->SetNextFocus(id - 101);
  };

  struct {
    const char16_t* clip;
    const char16_t* boxes[4];
  } pastes[] = {
      {u"1234-5678-9012-3456", {u"1234", u"5678", u"9012", u"3456"}},
      {u"12345678901234567890", {u"1234", u"5678", u"9012", u"3456"}},
      {u"123456", {u"1234", u"56", u"", u""}},
      {u"番号なし", {u"", u"", u"", u""}},
      {u"12 34", {u"1234", u"", u"", u""}},
  };
  for (const auto& p : pastes) {
    putClipboard(p.clip);
    SetFocus(box(2));
    SendMessageW(box(0), WM_PASTE, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text(box(i)), p.boxes[i]) << i;
    EXPECT_EQ(GetFocus(), box(0));
    EXPECT_EQ(selection(box(0)), 0u);
  }
  // A paste into another box is an ordinary paste (four characters at most).
  putClipboard(u"98765");
  SetWindowTextW(box(1), u"");
  SendMessageW(box(1), WM_PASTE, 0, 0);
  EXPECT_EQ(text(box(1)), u"9876");
  EXPECT_EQ(text(box(0)), u"1234");

  // Typing the fourth character moves on with the next box's text selected; the last stays.
  SetWindowTextW(box(2), u"123");
  SetWindowTextW(box(3), u"77");
  SetFocus(box(2));
  SendMessageW(box(2), EM_SETSEL, 3, 3);
  typeText(u"4");
  pumpMessages();
  EXPECT_EQ(text(box(2)), u"1234");
  EXPECT_EQ(GetFocus(), box(3));
  EXPECT_EQ(selection(box(3)), MAKELONG(0, 2));
  SendMessageW(box(3), EM_SETSEL, 2, 2);
  typeText(u"88");
  pumpMessages();
  EXPECT_EQ(text(box(3)), u"7788");
  EXPECT_EQ(GetFocus(), box(3));

  // Backspace in an empty box steps back and is swallowed; elsewhere it deletes.
  SetWindowTextW(box(1), u"");
  SetFocus(box(1));
  pressKey(VK_BACK);
  pumpMessages();
  EXPECT_EQ(GetFocus(), box(0));
  EXPECT_EQ(text(box(0)), u"1234");
  EXPECT_EQ(selection(box(0)), MAKELONG(0, 4));
  SendMessageW(box(0), EM_SETSEL, 4, 4);
  pressKey(VK_BACK);
  pumpMessages();
  EXPECT_EQ(text(box(0)), u"123");
  SetWindowTextW(box(0), u"");
  pressKey(VK_BACK);
  pumpMessages();
  EXPECT_EQ(GetFocus(), box(0));

  EXPECT_EQ(chain->UninstallProc(), 0);
  delete chain;
  onCommand = nullptr;
  putClipboard(u"1111-2222");
  SendMessageW(box(0), WM_PASTE, 0, 0);
  EXPECT_EQ(text(box(0)), u"1111");
  EXPECT_EQ(text(box(1)), u"");
}

TEST_F(Hosted, GeneralChainSpreadsByLengths) {
  make(4);
  struct {
    int lengths[4];
    int count;
    int pasteLength;
    const char16_t* clip;
    const char16_t* boxes[4];
  } cases[] = {
      {{4, 3, -1}, 3, 12, u"1234567890123", {u"1234", u"567", u"89012", u""}},
      {{1, 4, 4, 4}, 4, 13, u"1-2345-6789-0123", {u"1", u"2345", u"6789", u"0123"}},
      {{4, 4, 4}, 3, 12, u"1234 5678", {u"1234", u"5678", u"", u""}},
      {{4, 4, 4}, 3, 0, u"12345678", {u"1234", u"", u"", u""}},  // no paste handling
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) SetWindowTextW(box(i), u"");
    CLCEditBoxCtrl chain;
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(chain.InstallProc(box(i), 500 + i, c.lengths[i]), 0);
    EXPECT_EQ(chain.SetTotalLength(c.pasteLength), 0);
    putClipboard(c.clip);
    SendMessageW(box(0), WM_PASTE, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text(box(i)), c.boxes[i]) << c.pasteLength << " box " << i;
  }

  CLCEditBoxCtrl chain;
  chain.InstallProc(box(0), 0, 2);
  chain.InstallProc(box(1), 0, 3);
  chain.InstallProc(box(2), 0, -1);
  SetWindowTextW(box(0), u"12");
  chain.SetNextFocus(box(0));
  EXPECT_EQ(GetFocus(), box(1));
  SetWindowTextW(box(1), u"12");
  SetFocus(box(1));
  chain.SetNextFocus(box(1));
  EXPECT_EQ(GetFocus(), box(1));
  SetWindowTextW(box(2), u"123456789");
  SetFocus(box(2));
  chain.SetNextFocus(box(2));
  EXPECT_EQ(GetFocus(), box(2));
  chain.SetNextFocus(box(3));  // not in the chain
  SetWindowTextW(box(2), u"");
  pressKey(VK_BACK);
  pumpMessages();
  EXPECT_EQ(GetFocus(), box(1));
  EXPECT_FALSE(chain.SetPrevFocus(box(0)));
  EXPECT_FALSE(chain.SetPrevFocus(box(3)));
}

TEST_F(Hosted, FocusToAnEnabledItem) {
  make(3);
  HWND first = box(0), second = box(1), third = box(2);
  SetWindowLongPtrW(first, GWLP_ID, 201);
  EnableWindow(second, FALSE);
  qebo::screenkit::SetFocusToEnabledItem(dialog, 103);
  EXPECT_EQ(GetFocus(), third);
  qebo::screenkit::SetFocusToEnabledItem(dialog, 102);
  EXPECT_EQ(GetFocus(), first);
  SetFocus(third);
  qebo::screenkit::SetFocusToEnabledItem(dialog, -1);
  EXPECT_EQ(GetFocus(), first);
}

}  // namespace
