// Wizards: a three-page property sheet driven through its buttons and messages.
#include <gtest/gtest.h>
#include <windows.h>
#include <winui/commctrl.h>
#include <winui/uiextras.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> events;
bool refuseCancel = false;

// Page n's procedure; what it answers depends on the page.
INT_PTR CALLBACK pageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(h, DWLP_USER, reinterpret_cast<LPPROPSHEETPAGEW>(lp)->lParam);
    return TRUE;
  }
  const int n = static_cast<int>(GetWindowLongPtrW(h, DWLP_USER));
  const std::string tag = std::to_string(n) + ":";
  if (msg == WM_COMMAND && LOWORD(wp) == ID_HELP) {
    events.push_back(tag + "help-command");
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  LRESULT r = 0;
  switch (reinterpret_cast<LPNMHDR>(lp)->code) {
    case PSN_SETACTIVE:
      events.push_back(tag + "setactive");
      PropSheet_SetWizButtons(GetParent(h), n == 1   ? PSWIZB_NEXT
                                            : n == 2 ? PSWIZB_BACK | PSWIZB_NEXT
                                                     : PSWIZB_BACK | PSWIZB_FINISH);
      break;
    case PSN_KILLACTIVE:
      events.push_back(tag + "killactive");
      break;
    case PSN_WIZNEXT:
      events.push_back(tag + "next");
      // Page 2 needs its field filled in.
      if (n == 2 && GetWindowTextLengthW(GetDlgItem(h, 200 + n)) == 0) r = -1;
      break;
    case PSN_WIZBACK:
      events.push_back(tag + "back");
      break;
    case PSN_WIZFINISH:
      events.push_back(tag + "finish");
      break;
    case PSN_QUERYCANCEL:
      events.push_back(tag + "querycancel");
      r = refuseCancel;
      break;
    case PSN_RESET:
      events.push_back(tag + "reset");
      break;
    case PSN_HELP:
      events.push_back(tag + "help");
      break;
    default:
      return FALSE;
  }
  SetWindowLongPtrW(h, DWLP_MSGRESULT, r);
  return TRUE;
}

class Wizard : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    refuseCancel = false;
    for (int n = 1; n <= 3; ++n) {
      qebo::ui::DialogTemplate t;
      t.style = WS_CHILD | DS_CONTROL;
      t.cx = 200;
      t.cy = 100;
      t.items = {{u"Edit", 200 + n, u"", 7, 7, 100, 12, WS_TABSTOP}};
      qebo::ui::registerDialog(nullptr, 5100 + n, t);
      PROPSHEETPAGEW p{};
      p.dwSize = sizeof p;
      p.dwFlags = n == 1 ? PSP_HASHELP : 0;
      p.pszTemplate = MAKEINTRESOURCEW(5100 + n);
      p.pfnDlgProc = pageProc;
      p.lParam = n;
      pages[n - 1] = p;
    }
    header.dwSize = sizeof header;
    header.dwFlags = PSH_WIZARD | PSH_HASHELP | PSH_PROPSHEETPAGE;
    header.pszCaption = u"申告の準備";
    header.nPages = 3;
    header.ppsp = pages;
  }
  static void press(HWND sheet, int button) {
    PropSheet_PressButton(sheet, button);
    qebo::ui::pumpMessages();
  }
  static HWND current(HWND sheet) { return PropSheet_GetCurrentPageHwnd(sheet); }
  static bool shown(HWND sheet, int id) { return IsWindowVisible(GetDlgItem(sheet, id)) != FALSE; }
  static bool enabled(HWND sheet, int id) { return IsWindowEnabled(GetDlgItem(sheet, id)) != FALSE; }
  static int page(HWND sheet) { return static_cast<int>(GetWindowLongPtrW(current(sheet), DWLP_USER)); }

  PROPSHEETPAGEW pages[3]{};
  PROPSHEETHEADERW header{};
};

TEST_F(Wizard, ButtonsWalkThePagesAndFinish) {
  qebo::ui::onNextModal([](HWND sheet) {
    qebo::ui::pumpMessages();
    EXPECT_EQ(page(sheet), 1);
    EXPECT_FALSE(enabled(sheet, ID_WIZBACK));
    EXPECT_TRUE(enabled(sheet, ID_WIZNEXT));
    EXPECT_TRUE(shown(sheet, IDHELP));
    EXPECT_TRUE(enabled(sheet, IDHELP));  // page 1 has help
    press(sheet, PSBTN_HELP);

    press(sheet, PSBTN_NEXT);
    EXPECT_EQ(page(sheet), 2);
    EXPECT_FALSE(enabled(sheet, IDHELP));
    press(sheet, PSBTN_NEXT);  // refused: the field is empty
    EXPECT_EQ(page(sheet), 2);
    SetDlgItemTextW(current(sheet), 202, u"令和6年");
    press(sheet, PSBTN_NEXT);
    EXPECT_EQ(page(sheet), 3);
    EXPECT_TRUE(shown(sheet, ID_WIZFINISH));
    EXPECT_FALSE(shown(sheet, ID_WIZNEXT));

    press(sheet, PSBTN_BACK);
    EXPECT_EQ(page(sheet), 2);
    EXPECT_TRUE(shown(sheet, ID_WIZNEXT));
    press(sheet, PSBTN_NEXT);

    PropSheet_SetFinishText(sheet, u"送信");
    char16_t text[16]{};
    GetDlgItemTextW(sheet, ID_WIZFINISH, text, 16);
    EXPECT_EQ(std::u16string(text), u"送信");
    EXPECT_FALSE(shown(sheet, ID_WIZBACK));
    EXPECT_FALSE(shown(sheet, ID_WIZNEXT));

    refuseCancel = true;
    press(sheet, PSBTN_CANCEL);
    EXPECT_TRUE(IsWindow(sheet));
    press(sheet, PSBTN_FINISH);
  });
  EXPECT_EQ(PropertySheetW(&header), 1);
  const std::vector<std::string> expected = {
      "1:setactive", "1:help", "1:help-command", "1:next",      "1:killactive",  "2:setactive",
      "2:next",      "2:next", "2:killactive",   "3:setactive", "3:back",        "3:killactive",
      "2:setactive", "2:next", "2:killactive",   "3:setactive", "3:querycancel", "3:finish"};
  EXPECT_EQ(events, expected);
}

TEST_F(Wizard, CancelResetsThePagesAndSetCurSelJumps) {
  qebo::ui::onNextModal([](HWND sheet) {
    qebo::ui::pumpMessages();
    EXPECT_TRUE(PropSheet_SetCurSel(sheet, nullptr, 2));
    EXPECT_EQ(page(sheet), 3);
    EXPECT_FALSE(PropSheet_SetCurSel(sheet, nullptr, 7));
    EXPECT_EQ(page(sheet), 3);
    SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(PropertySheetW(&header), 0);
  const std::vector<std::string> expected = {"1:setactive",   "1:killactive", "3:setactive",
                                             "3:querycancel", "1:reset",      "3:reset"};
  EXPECT_EQ(events, expected);
  header.nPages = 0;
  EXPECT_EQ(PropertySheetW(&header), -1);
}

}  // namespace
