// Dialogs from templates: layout in dialog units, keyboard navigation, default button, modal
// loops inside modal loops, a worker thread talking to a modal dialog, message boxes and
// resources.
#include <gtest/gtest.h>
#include "uitest.h"

#include <atomic>
#include <thread>

#include "testwindows.h"
#include <commctrl.h>

using namespace qebo::ui;

namespace {

enum { kEdit = 101, kCheck = 102, kRadio1 = 103, kRadio2 = 104, kRadio3 = 105, kLabel = 106, kInner = 200 };

DialogTemplate sampleDialog() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.cx = 200;
  t.cy = 100;
  t.caption = u"申告データの確認";
  t.fontFace = u"ＭＳ Ｐゴシック";
  t.pointSize = 9;
  t.items = {
      {u"Static", kLabel, u"氏名(&N):", 7, 9, 40, 8, SS_LEFT},
      {u"Edit", kEdit, u"", 50, 7, 100, 14, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
      {u"Button", kCheck, u"控えを印刷する", 7, 26, 100, 10, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
      {u"Button", kRadio1, u"e-Tax", 7, 40, 60, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
      {u"Button", kRadio2, u"書面", 7, 52, 60, 10, BS_AUTORADIOBUTTON},
      {u"Button", kRadio3, u"その他", 7, 64, 60, 10, BS_AUTORADIOBUTTON},
      {u"Button", IDOK, u"OK", 90, 80, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
      {u"Button", IDCANCEL, u"キャンセル", 145, 80, 50, 14, WS_TABSTOP},
  };
  return t;
}

struct Notes {
  std::vector<std::pair<int, int>> commands;  // id, code
  int count(int id, int code) const {
    return static_cast<int>(std::count(commands.begin(), commands.end(), std::make_pair(id, code)));
  }
};
Notes notes;

INT_PTR CALLBACK sampleProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SendDlgItemMessageW(dlg, kEdit, EM_LIMITTEXT, 5, 0);
    CheckRadioButton(dlg, kRadio1, kRadio3, kRadio1);
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    notes.commands.push_back({LOWORD(wParam), HIWORD(wParam)});
    return TRUE;
  }
  return FALSE;
}

struct DialogFixture : ::testing::Test {
  HWND dlg = nullptr;
  void SetUp() override {
    notes = {};
    dlg = createDialogIndirect(nullptr, sampleDialog(), nullptr, sampleProc, 0);
    ASSERT_TRUE(dlg);
    pumpMessages();
  }
  void TearDown() override { DestroyWindow(dlg); }
  HWND item(int id) { return GetDlgItem(dlg, id); }
  void key(BYTE vk, bool shift = false) {
    pressKey(vk, shift);
    pumpMessages();
  }
};

TEST_F(DialogFixture, LayoutUsesFixedDialogUnits) {
  SIZE bu = dialogBaseUnits(u"ＭＳ Ｐゴシック", 9);
  EXPECT_EQ(bu.cx, 6);
  EXPECT_EQ(bu.cy, 12);
  RECT cr;
  GetClientRect(dlg, &cr);
  EXPECT_EQ(cr.right, 300);
  EXPECT_EQ(cr.bottom, 150);
  RECT r{50, 7, 150, 21};
  MapDialogRect(dlg, &r);
  RECT er;
  GetWindowRect(item(kEdit), &er);
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&er), 2);
  EXPECT_EQ(er.left, r.left);
  EXPECT_EQ(er.top, r.top);
  EXPECT_EQ(er.right, r.right);
  EXPECT_EQ(er.bottom, r.bottom);
  char16_t caption[32];
  GetWindowTextW(dlg, caption, 32);
  EXPECT_EQ(std::u16string(caption), u"申告データの確認");
}

TEST_F(DialogFixture, TabOrderFollowsTabStopsAndWraps) {
  EXPECT_EQ(GetFocus(), item(kEdit));
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) {
    key(VK_TAB);
    order.push_back(GetDlgCtrlID(GetFocus()));
  }
  // Only the first radio button of the group stops the tab key.
  EXPECT_EQ(order, (std::vector<int>{kCheck, kRadio1, IDOK, IDCANCEL, kEdit}));
  key(VK_TAB, true);
  EXPECT_EQ(GetFocus(), item(IDCANCEL));
  EnableWindow(item(kCheck), FALSE);
  SetFocus(item(kEdit));
  key(VK_TAB);
  EXPECT_EQ(GetFocus(), item(kRadio1));  // disabled controls are skipped
}

TEST_F(DialogFixture, EnterPressesTheDefaultButtonAndEscapeCancels) {
  LRESULT def = SendMessageW(dlg, DM_GETDEFID, 0, 0);
  EXPECT_EQ(HIWORD(def), DC_HASDEFID);
  EXPECT_EQ(LOWORD(def), IDOK);
  key(VK_RETURN);
  EXPECT_EQ(notes.count(IDOK, BN_CLICKED), 1);
  key(VK_ESCAPE);
  EXPECT_EQ(notes.count(IDCANCEL, BN_CLICKED), 1);
  // With the focus on a push button, Enter presses that button.
  SetFocus(item(IDCANCEL));
  key(VK_RETURN);
  EXPECT_EQ(notes.count(IDCANCEL, BN_CLICKED), 2);
  SendMessageW(dlg, DM_SETDEFID, IDCANCEL, 0);
  SetFocus(item(kEdit));
  key(VK_RETURN);
  EXPECT_EQ(notes.count(IDCANCEL, BN_CLICKED), 3);
  EXPECT_EQ(notes.count(IDOK, BN_CLICKED), 1);
  // A disabled default button is not pressed.
  EnableWindow(item(IDCANCEL), FALSE);
  key(VK_RETURN);
  EXPECT_EQ(notes.count(IDCANCEL, BN_CLICKED), 3);
}

TEST_F(DialogFixture, EditLimitAndChangeNotifications) {
  typeText(u"abcdefg");
  pumpMessages();
  char16_t buf[16];
  GetDlgItemTextW(dlg, kEdit, buf, 16);
  EXPECT_EQ(std::u16string(buf), u"abcde");
  EXPECT_EQ(notes.count(kEdit, EN_CHANGE), 5);
  EXPECT_EQ(notes.count(kEdit, EN_UPDATE), 5);
  EXPECT_EQ(notes.count(kEdit, EN_MAXTEXT), 2);
  key(VK_BACK);
  GetDlgItemTextW(dlg, kEdit, buf, 16);
  EXPECT_EQ(std::u16string(buf), u"abcd");
  EXPECT_EQ(notes.count(kEdit, EN_CHANGE), 6);
  key(VK_TAB);
  EXPECT_EQ(notes.count(kEdit, EN_KILLFOCUS), 1);
  // Tabbing into an edit selects its text.
  key(VK_TAB, true);
  DWORD a = 0, b = 0;
  SendDlgItemMessageW(dlg, kEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 4u);
  EXPECT_EQ(notes.count(kEdit, EN_SETFOCUS), 2);
}

TEST_F(DialogFixture, CheckBoxesAndRadioGroups) {
  EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio1), BST_CHECKED);
  SetFocus(item(kCheck));
  key(VK_SPACE);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), BST_CHECKED);
  EXPECT_EQ(notes.count(kCheck, BN_CLICKED), 1);
  SendMessageW(item(kCheck), BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), BST_UNCHECKED);
  // Arrows move within the group and check the radio button they reach.
  SetFocus(item(kRadio1));
  key(VK_DOWN);
  EXPECT_EQ(GetFocus(), item(kRadio2));
  EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio2), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio1), BST_UNCHECKED);
  key(VK_DOWN);
  key(VK_DOWN);
  EXPECT_EQ(GetFocus(), item(kRadio1));  // wraps inside the group
  EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio3), BST_UNCHECKED);
  CheckDlgButton(dlg, kCheck, BST_INDETERMINATE);  // a two-state box takes it as checked
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), BST_CHECKED);
}

TEST_F(DialogFixture, DialogItemIntegers) {
  struct Case {
    const char16_t* text;
    BOOL isSigned;
    UINT value;
    BOOL ok;
  } cases[] = {{u"123", FALSE, 123, TRUE},      {u"-45", TRUE, static_cast<UINT>(-45), TRUE},
               {u"-45", FALSE, 0, FALSE},       {u"12a", FALSE, 0, FALSE},
               {u"", FALSE, 0, FALSE},          {u"4294967295", FALSE, 4294967295u, TRUE},
               {u"4294967296", FALSE, 0, FALSE}};
  for (auto& c : cases) {
    SetDlgItemTextW(dlg, kEdit, c.text);
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(dlg, kEdit, &ok, c.isSigned), c.value) << std::string(c.text, c.text + 1);
    EXPECT_EQ(ok, c.ok);
  }
  SetDlgItemInt(dlg, kEdit, static_cast<UINT>(-7), TRUE);
  char16_t buf[8];
  GetDlgItemTextW(dlg, kEdit, buf, 8);
  EXPECT_EQ(std::u16string(buf), u"-7");
}

INT_PTR CALLBACK endingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dlg, LOWORD(wParam));
    return TRUE;
  }
  return sampleProc(dlg, msg, wParam, lParam);
}

// A modal dialog that opens another modal dialog.
INT_PTR CALLBACK outerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wParam) == kInner) {
    INT_PTR inner = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(301), dlg, endingProc, 0);
    EndDialog(dlg, 1000 + inner);
    return TRUE;
  }
  return FALSE;
}

TEST(ModalDialogs, NestedModalLoopsDisableAndRestoreOwners) {
  DialogTemplate outer = sampleDialog();
  outer.items.push_back({u"Button", kInner, u"詳細...", 7, 80, 50, 14, WS_TABSTOP});
  registerDialog(nullptr, 300, outer);
  registerDialog(nullptr, 301, sampleDialog());
  HWND main = uitest::topLevel(u"main");
  ShowWindow(main, SW_SHOW);
  static HWND outerDlg, innerDlg;
  static bool mainDisabledInInner, outerDisabledInInner;
  onNextModal([](HWND d) {
    outerDlg = d;
    PostMessageW(d, WM_COMMAND, MAKEWPARAM(kInner, BN_CLICKED), 0);
  });
  onNextModal([](HWND d) {
    innerDlg = d;
    mainDisabledInInner = !IsWindowEnabled(GetWindow(outerDlg, GW_OWNER));
    outerDisabledInInner = !IsWindowEnabled(outerDlg);
    EXPECT_EQ(GetActiveWindow(), d);
    pressKey(VK_ESCAPE);
  });
  INT_PTR r = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(300), main, outerProc, 0);
  EXPECT_EQ(r, 1000 + IDCANCEL);
  EXPECT_TRUE(mainDisabledInInner);
  EXPECT_TRUE(outerDisabledInInner);
  EXPECT_EQ(GetWindow(outerDlg, GW_OWNER), nullptr);  // gone
  EXPECT_FALSE(IsWindow(outerDlg));
  EXPECT_FALSE(IsWindow(innerDlg));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(999), main, outerProc, 0), -1);
  DestroyWindow(main);
}

// Controls inside other windows: a WS_EX_CONTROLPARENT container whose controls join the
// dialog's tab order, and a plain panel (a tab stop itself) with a window of its own inside
// that can hold the focus.
struct NestedControls : ::testing::Test {
  HWND dlg = nullptr, first = nullptr, container = nullptr, inner1 = nullptr, inner2 = nullptr,
       panel = nullptr, deep = nullptr, after = nullptr, last = nullptr;
  HWND make(HWND parent, int id, DWORD style, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, uitest::recordingClass(), u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 20,
                           10, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  void SetUp() override {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.cx = 200;
    t.cy = 100;
    dlg = createDialogIndirect(nullptr, t, nullptr, sampleProc, 0);
    ASSERT_TRUE(dlg);
    first = make(dlg, 1, WS_TABSTOP | WS_GROUP);
    container = make(dlg, 2, 0, WS_EX_CONTROLPARENT);
    inner1 = make(container, 3, WS_TABSTOP | WS_GROUP);
    inner2 = make(container, 4, WS_TABSTOP);
    panel = make(dlg, 5, WS_TABSTOP | WS_GROUP);
    deep = make(panel, 6, 0);
    after = make(dlg, 7, 0);  // in the panel's group, no tab stop
    last = make(dlg, 8, WS_TABSTOP | WS_GROUP);
    pumpMessages();
  }
  void TearDown() override { DestroyWindow(dlg); }
};

TEST_F(NestedControls, TabSearchEntersControlParentsAndStartsFromTheFocusHolder) {
  struct Case {
    const char* name;
    HWND NestedControls::*from;
    BOOL previous;
    HWND NestedControls::*expected;
  };
  const Case cases[] = {
      {"into the container", &NestedControls::first, FALSE, &NestedControls::inner1},
      {"within the container", &NestedControls::inner1, FALSE, &NestedControls::inner2},
      {"out of the container", &NestedControls::inner2, FALSE, &NestedControls::panel},
      {"back into the container", &NestedControls::panel, TRUE, &NestedControls::inner2},
      {"from inside the panel", &NestedControls::deep, FALSE, &NestedControls::last},
      {"from inside the panel, back", &NestedControls::deep, TRUE, &NestedControls::inner2},
      {"wraps", &NestedControls::last, FALSE, &NestedControls::first},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetNextDlgTabItem(dlg, this->*c.from, c.previous), this->*c.expected);
  }
  // The Tab key with the focus deep inside the panel.
  SetFocus(deep);
  pressKey(VK_TAB);
  pumpMessages();
  EXPECT_EQ(GetFocus(), last);
  SetFocus(deep);
  pressKey(VK_TAB, true);
  pumpMessages();
  EXPECT_EQ(GetFocus(), inner2);
}

TEST_F(NestedControls, GroupSearchStartsFromTheFocusHolder) {
  EXPECT_EQ(GetNextDlgGroupItem(dlg, deep, FALSE), after);
  EXPECT_EQ(GetNextDlgGroupItem(dlg, deep, TRUE), after);
  EXPECT_EQ(GetNextDlgGroupItem(dlg, after, FALSE), panel);
  EXPECT_EQ(GetNextDlgGroupItem(dlg, inner1, FALSE), inner2);
  EXPECT_EQ(GetNextDlgGroupItem(dlg, last, FALSE), last);  // alone in its group
}

INT_PTR CALLBACK endOnCancelProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if ((msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || msg == WM_TIMER) {
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

// The message filter hears about each message of a modal dialog once, as MSGF_DIALOGBOX: keys
// for the dialog, other messages for it and thread messages alike.
TEST(ModalDialogs, MessageFilterHearsEachMessageOnce) {
  static std::vector<std::pair<UINT, WPARAM>> heard;
  static HHOOK hook;
  heard.clear();
  hook = SetWindowsHookExW(
      WH_MSGFILTER,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* m = reinterpret_cast<MSG*>(lp);
        if (code == MSGF_DIALOGBOX) heard.push_back({m->message, m->wParam});
        return CallNextHookEx(hook, code, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  onNextModal([](HWND d) {
    pressKey(VK_F5);
    pressKey(VK_F5);  // two alike keys: both heard
    PostMessageW(d, WM_APP + 1, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP + 2, 0, 0);
    SetTimer(d, 1, 0, nullptr);  // ends the dialog once the input is read
  });
  EXPECT_EQ(dialogBoxIndirect(nullptr, sampleDialog(), nullptr, endOnCancelProc, 0), IDCANCEL);
  UnhookWindowsHookEx(hook);
  auto times = [](UINT msg, WPARAM wp) {
    return std::count(heard.begin(), heard.end(), std::make_pair(msg, wp));
  };
  EXPECT_EQ(times(WM_KEYDOWN, VK_F5), 2);
  EXPECT_EQ(times(WM_KEYUP, VK_F5), 2);
  EXPECT_EQ(times(WM_APP + 1, 0), 1);
  EXPECT_EQ(times(WM_APP + 2, 0), 1);
}

// A modeless dialog's own loop calls IsDialogMessage, which shows the message to the filter.
TEST(ModelessDialogs, IsDialogMessageAsksTheFilter) {
  static int heard;
  static HHOOK hook;
  heard = 0;
  hook = SetWindowsHookExW(
      WH_MSGFILTER,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* m = reinterpret_cast<MSG*>(lp);
        if (code == MSGF_DIALOGBOX && m->message == WM_KEYDOWN && m->wParam == VK_F5) ++heard;
        return CallNextHookEx(hook, code, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  HWND dlg = createDialogIndirect(nullptr, sampleDialog(), nullptr, endOnCancelProc, 0);
  ASSERT_TRUE(dlg);
  pumpMessages();
  pressKey(VK_F5);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessageW(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(heard, 1);
  DestroyWindow(dlg);
}

// A worker thread reports progress into a modal dialog and closes it.
struct Progress {
  std::vector<LRESULT> previous;
  std::thread worker;
};

INT_PTR CALLBACK progressProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* p = reinterpret_cast<Progress*>(lParam);
    HWND bar = GetDlgItem(dlg, 500);
    SendMessageW(bar, PBM_SETRANGE32, 0, 10);
    p->worker = std::thread([p, bar, dlg] {
      for (int i = 1; i <= 10; ++i) p->previous.push_back(SendMessageW(bar, PBM_SETPOS, i, 0));
      PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
    EndDialog(dlg, static_cast<INT_PTR>(SendDlgItemMessageW(dlg, 500, PBM_GETPOS, 0, 0)));
    return TRUE;
  }
  return FALSE;
}

TEST(ModalDialogs, WorkerThreadSendsAndPostsDuringModalLoop) {
  InitCommonControls();
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = 160;
  t.cy = 40;
  t.caption = u"送信中";
  t.items = {{PROGRESS_CLASSW, 500, u"", 7, 7, 146, 12, 0}};
  Progress p;
  INT_PTR r = dialogBoxIndirect(nullptr, t, nullptr, progressProc, reinterpret_cast<LPARAM>(&p));
  p.worker.join();
  EXPECT_EQ(r, 10);
  EXPECT_EQ(p.previous, (std::vector<LRESULT>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ModalDialogs, MessageBoxIsAnsweredLikeAWindow) {
  struct Case {
    UINT type;
    BYTE key;
    int expected;
  } cases[] = {{MB_YESNO | MB_ICONQUESTION, 'N', IDNO},
               {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
               {MB_OK, VK_ESCAPE, IDOK},
               {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN, IDCANCEL}};
  for (auto& c : cases) {
    static BYTE key;
    static std::u16string text;
    key = c.key;
    onNextModal([](HWND box) {
      char16_t buf[64];
      GetDlgItemTextW(box, 0xFFFF, buf, 64);
      text = buf;
      if (key == 'N')
        SendMessageW(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
      else
        pressKey(key);
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"保存しますか?", u"確認", c.type), c.expected) << c.type;
    EXPECT_EQ(text, u"保存しますか?");
  }
  // Escape does not answer a box without a way to cancel.
  onNextModal([](HWND box) {
    pressKey(VK_ESCAPE);
    pumpMessages();
    EXPECT_TRUE(IsWindow(box));
    SendMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"続けますか?", nullptr, MB_YESNO), IDYES);
}

TEST(Resources, StringsAndDialogsByNumericId) {
  auto module = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x5000));
  registerStrings(module, {{106, u"電子申告"}, {107, u"ヘルプ"}});
  char16_t buf[16];
  EXPECT_EQ(LoadStringW(module, 106, buf, 16), 4);
  EXPECT_EQ(std::u16string(buf), u"電子申告");
  EXPECT_EQ(LoadStringW(module, 106, buf, 3), 2);
  EXPECT_EQ(std::u16string(buf), u"電子");
  const char16_t* direct = nullptr;
  EXPECT_EQ(LoadStringW(module, 107, reinterpret_cast<LPWSTR>(&direct), 0), 3);
  EXPECT_EQ(std::u16string(direct, 3), u"ヘルプ");
  EXPECT_EQ(LoadStringW(module, 108, buf, 16), 0);
  EXPECT_EQ(LoadStringW(nullptr, 106, buf, 16), 0);  // another module's table
  char a[16];
  EXPECT_EQ(LoadStringA(module, 107, a, 16), 6);  // three double-byte characters
  registerDialog(module, 128, sampleDialog());
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(128), RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(129), RT_DIALOG), nullptr);
  registerData(module, u"XSD", 5, "<schema/>");
  HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(5), u"xsd");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(module, r), 9u);
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(module, r))), 9), "<schema/>");
}

}  // namespace
