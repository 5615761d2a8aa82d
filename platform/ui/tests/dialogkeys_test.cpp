// Dialog keyboard interface: mnemonics (Alt+letter, and plain letters while a button has the
// focus), the order of select-all and focus when the dialog moves the focus to an edit.
#include <gtest/gtest.h>
#include "uitest.h"

#include "testwindows.h"

using namespace qebo::ui;

namespace {

enum {
  kNameLabel = 101,
  kName = 102,
  kBrowse = 103,
  kCopy = 104,
  kByNet = 105,
  kOnPaper = 106,
  kSave = 107,
  kSend = 108,
  kPlain = 109,
  kAmpersand = 110,
  kMemo = 111,
};

DialogTemplate keysDialog() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.cx = 240;
  t.cy = 140;
  t.caption = u"申告書の送信";
  t.fontFace = u"ＭＳ Ｐゴシック";
  t.pointSize = 9;
  t.items = {
      {u"Static", kNameLabel, u"氏名(&N):", 7, 9, 40, 8, SS_LEFT},
      {u"Edit", kName, u"", 50, 7, 100, 14, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
      {u"Button", kBrowse, u"参照(&B)...", 160, 7, 50, 14, WS_TABSTOP | WS_GROUP},
      {u"Button", kCopy, u"控えを印刷(&P)", 7, 26, 100, 10, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
      {u"Button", kByNet, u"e-&Tax", 7, 40, 60, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
      {u"Button", kOnPaper, u"書面(&W)", 7, 52, 60, 10, BS_AUTORADIOBUTTON},
      {u"Button", kSave, u"保存(&S)", 90, 40, 50, 14, WS_TABSTOP | WS_GROUP},
      {u"Button", kSend, u"送信(&S)", 145, 40, 50, 14, WS_TABSTOP},
      {u"Static", kPlain, u"A&Z 形式", 7, 70, 60, 8, SS_LEFT | SS_NOPREFIX},
      {u"Static", kAmpersand, u"Q&&A", 70, 70, 60, 8, SS_LEFT},
      {u"Edit", kMemo, u"memo text", 7, 90, 100, 14, WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE},
      {u"Button", IDOK, u"OK", 130, 120, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
      {u"Button", IDCANCEL, u"キャンセル", 185, 120, 50, 14, WS_TABSTOP},
  };
  return t;
}

std::vector<std::pair<int, int>> commands;  // id, notification code
bool selectStartOnFocus = false;

INT_PTR CALLBACK keysProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND) {
    commands.push_back({LOWORD(wParam), HIWORD(wParam)});
    // Like a read-only viewer that keeps the caret at the start when it gets the focus.
    if (selectStartOnFocus && LOWORD(wParam) == kMemo && HIWORD(wParam) == EN_SETFOCUS)
      SendDlgItemMessageW(dlg, kMemo, EM_SETSEL, 0, 0);
    return TRUE;
  }
  return FALSE;
}

struct DialogKeys : ::testing::Test {
  HWND dlg = nullptr;
  void SetUp() override {
    commands.clear();
    selectStartOnFocus = false;
    dlg = createDialogIndirect(nullptr, keysDialog(), nullptr, keysProc, 0);
    ASSERT_TRUE(dlg);
    pumpMessages();
    commands.clear();
  }
  void TearDown() override { DestroyWindow(dlg); }
  HWND item(int id) { return GetDlgItem(dlg, id); }
  void alt(BYTE vk) {
    pressKey(vk, false, false, true);
    pumpMessages();
  }
  void key(BYTE vk) {
    pressKey(vk);
    pumpMessages();
  }
  int clicks(int id) const {
    return static_cast<int>(std::count(commands.begin(), commands.end(), std::make_pair(id, BN_CLICKED)));
  }
  int focusId() { return GetDlgCtrlID(GetFocus()); }
};

TEST_F(DialogKeys, AltLetterActsOnTheControlByItsKind) {
  ASSERT_EQ(focusId(), kName);
  // A push button is pressed where it is; the focus stays.
  alt('B');
  EXPECT_EQ(clicks(kBrowse), 1);
  EXPECT_EQ(focusId(), kName);
  // A check box takes the focus and toggles.
  alt('P');
  EXPECT_EQ(focusId(), kCopy);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCopy), BST_CHECKED);
  // A radio button takes the focus and is chosen.
  alt('W');
  EXPECT_EQ(focusId(), kOnPaper);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kOnPaper), BST_CHECKED);
  alt('T');
  EXPECT_EQ(focusId(), kByNet);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kByNet), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kOnPaper), BST_UNCHECKED);
  // A label hands the focus to the control after it.
  alt('N');
  EXPECT_EQ(focusId(), kName);
  EXPECT_EQ(clicks(kCopy), 1);
  EXPECT_EQ(clicks(kBrowse), 1);
}

TEST_F(DialogKeys, SharedMnemonicMovesBetweenTheControlsWithoutPressing) {
  alt('S');
  EXPECT_EQ(focusId(), kSave);
  alt('S');
  EXPECT_EQ(focusId(), kSend);
  alt('S');
  EXPECT_EQ(focusId(), kSave);
  EXPECT_EQ(clicks(kSave), 0);
  EXPECT_EQ(clicks(kSend), 0);
}

TEST_F(DialogKeys, LettersWithoutAMnemonicAreSwallowed) {
  // "&&" is a plain ampersand and a label without prefix processing shows "&" as it is.
  for (BYTE vk : {BYTE('A'), BYTE('Z'), BYTE('X')}) {
    alt(vk);
    EXPECT_EQ(focusId(), kName) << char(vk);
  }
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(GetWindowTextLengthW(item(kName)), 0);
}

TEST_F(DialogKeys, PlainLetterIsAMnemonicOnlyWhenTheFocusTakesNoCharacters) {
  key('B');  // the edit wants characters: the letter is typed
  EXPECT_EQ(clicks(kBrowse), 0);
  EXPECT_EQ(GetWindowTextLengthW(item(kName)), 1);
  SetFocus(item(IDCANCEL));
  key('B');
  EXPECT_EQ(clicks(kBrowse), 1);
  key('P');
  EXPECT_EQ(focusId(), kCopy);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCopy), BST_CHECKED);
  // An unmatched letter on a button goes to the button, which ignores it.
  key('X');
  EXPECT_EQ(focusId(), kCopy);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCopy), BST_CHECKED);
}

TEST_F(DialogKeys, FullWidthLetterFindsTheMnemonic) {
  MSG m{};
  m.hwnd = GetFocus();
  m.message = WM_SYSCHAR;
  m.wParam = 0xFF42;  // full-width b
  m.lParam = 0x20000001;
  EXPECT_TRUE(IsDialogMessageW(dlg, &m));
  EXPECT_EQ(clicks(kBrowse), 1);
}

TEST_F(DialogKeys, EditSelectsAllBeforeItGetsTheFocus) {
  // By tab key the memo gets the focus with all its text selected...
  SetFocus(item(kSend));
  key(VK_TAB);
  ASSERT_EQ(focusId(), kMemo);
  DWORD start = 0, end = 0;
  SendDlgItemMessageW(dlg, kMemo, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 9u);
  // ...unless its parent sets another selection when the focus arrives: that one stays.
  selectStartOnFocus = true;
  SetFocus(item(kSend));
  key(VK_TAB);
  ASSERT_EQ(focusId(), kMemo);
  SendDlgItemMessageW(dlg, kMemo, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
  SetFocus(item(kSend));
  SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(kMemo)), TRUE);
  SendDlgItemMessageW(dlg, kMemo, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end, 0u);
}

}  // namespace

namespace {

bool isDefault(HWND button) { return (GetWindowLongW(button, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON; }

TEST_F(DialogKeys, DefaultButtonFollowsTheFocusAmongPushButtons) {
  EXPECT_TRUE(isDefault(item(IDOK)));
  // Tab onto a push button: it becomes the default, the dialog's default gives it up.
  SetFocus(item(kOnPaper));
  SendMessageW(dlg, WM_NEXTDLGCTL, 0, FALSE);
  ASSERT_EQ(focusId(), kSave);
  EXPECT_TRUE(isDefault(item(kSave)));
  EXPECT_FALSE(isDefault(item(IDOK)));
  SendMessageW(dlg, WM_NEXTDLGCTL, 0, FALSE);
  ASSERT_EQ(focusId(), kSend);
  EXPECT_TRUE(isDefault(item(kSend)));
  EXPECT_FALSE(isDefault(item(kSave)));
  // Back to a control that is not a push button: the dialog's default returns.
  SendMessageW(dlg, WM_NEXTDLGCTL, TRUE, FALSE);
  SendMessageW(dlg, WM_NEXTDLGCTL, TRUE, FALSE);
  EXPECT_NE(focusId(), kSave);
  EXPECT_FALSE(isDefault(item(kSend)));
  EXPECT_TRUE(isDefault(item(IDOK)));
  // DM_SETDEFID moves the default at once and DM_GETDEFID reports it.
  SendMessageW(dlg, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_TRUE(isDefault(item(IDCANCEL)));
  EXPECT_FALSE(isDefault(item(IDOK)));
  EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
}

TEST_F(DialogKeys, NextDialogControlByHandleAndByDirection) {
  SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(kSend)), TRUE);
  EXPECT_EQ(focusId(), kSend);
  SendMessageW(dlg, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(focusId(), kMemo);
  SendMessageW(dlg, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(focusId(), kSend);
  SendMessageW(dlg, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(focusId(), kSave);
}

TEST_F(DialogKeys, BuiltInControlsDescribeThemselvesToTheDialog) {
  struct Case {
    int id;
    UINT code;
  } cases[] = {
      {kNameLabel, DLGC_STATIC},
      {kName, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
      {kBrowse, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {kCopy, DLGC_BUTTON},
      {kByNet, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {IDOK, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
  };
  for (auto& c : cases)
    EXPECT_EQ(static_cast<UINT>(SendMessageW(item(c.id), WM_GETDLGCODE, 0, 0)), c.code) << c.id;
}

}  // namespace
