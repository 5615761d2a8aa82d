// Property sheets driven through their buttons, tabs, keys and messages: a three-page wizard
// and a three-page tabbed sheet.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include "uitest.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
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

TEST_F(Wizard, TitleBarShowsThePageTitle) {
  // Page 2's template has a caption; page 3 has its own title.
  qebo::ui::DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL;
  t.cx = 200;
  t.cy = 100;
  t.caption = u"所得の入力";
  t.items = {{u"Edit", 202, u"令和6年", 7, 7, 100, 12, WS_TABSTOP}};
  qebo::ui::registerDialog(nullptr, 5102, t);
  pages[2].dwFlags |= PSP_USETITLE;
  pages[2].pszTitle = u"確認";
  std::vector<std::u16string> titles;
  qebo::ui::onNextModal([&titles](HWND sheet) {
    qebo::ui::pumpMessages();
    auto title = [&] {
      char16_t buf[64]{};
      GetWindowTextW(sheet, buf, 64);
      titles.push_back(buf);
    };
    title();
    for (int b : {PSBTN_NEXT, PSBTN_NEXT, PSBTN_BACK, PSBTN_BACK}) {
      press(sheet, b);
      title();
    }
    press(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(PropertySheetW(&header), 0);
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"申告の準備", u"所得の入力", u"確認", u"所得の入力",
                                                 u"申告の準備"}));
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

// Tabbed sheets: three pages made on first display, switched by their tabs, applied together.
namespace sheet {

std::vector<std::string> events;
std::map<int, bool> keepPage;        // page n answers PSN_KILLACTIVE with TRUE
std::map<int, LRESULT> applyAnswer;  // page n's answer to PSN_APPLY
bool refuseCancel = false;
int askRestart = 0;  // page 1 asks for PSM_REBOOTSYSTEM (2) or PSM_RESTARTWINDOWS (1) on apply

INT_PTR CALLBACK pageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    int n = static_cast<int>(reinterpret_cast<LPPROPSHEETPAGEW>(lp)->lParam);
    SetWindowLongPtrW(h, DWLP_USER, n);
    events.push_back(std::to_string(n) + ":init");
    return TRUE;
  }
  const int n = static_cast<int>(GetWindowLongPtrW(h, DWLP_USER));
  const std::string tag = std::to_string(n) + ":";
  if (msg == PSM_QUERYSIBLINGS) {
    events.push_back(tag + "query");
    SetWindowLongPtrW(h, DWLP_MSGRESULT, n == 2 ? static_cast<LRESULT>(wp + lp) : 0);
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  auto* nm = reinterpret_cast<PSHNOTIFY*>(lp);
  LRESULT r = 0;
  switch (nm->hdr.code) {
    case PSN_SETACTIVE:
      events.push_back(tag + "setactive");
      break;
    case PSN_KILLACTIVE:
      events.push_back(tag + "killactive");
      r = keepPage[n];
      break;
    case PSN_APPLY:
      events.push_back(tag + (nm->lParam ? "apply-ok" : "apply"));
      r = applyAnswer[n];
      if (n == 1 && askRestart)
        SendMessageW(GetParent(h), askRestart == 2 ? PSM_REBOOTSYSTEM : PSM_RESTARTWINDOWS, 0, 0);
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

class Sheet : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    keepPage.clear();
    applyAnswer.clear();
    refuseCancel = false;
    askRestart = 0;
    const char16_t* captions[] = {u"基本", u"所得", u"控除"};
    const short sizes[][2] = {{200, 100}, {230, 120}, {180, 90}};
    for (int n = 1; n <= 3; ++n) {
      qebo::ui::DialogTemplate t;
      t.style = WS_CHILD | DS_CONTROL;
      t.caption = captions[n - 1];
      t.cx = sizes[n - 1][0];
      t.cy = sizes[n - 1][1];
      t.items = {{u"Edit", 200 + n, u"", 7, 7, 100, 12, WS_TABSTOP}};
      qebo::ui::registerDialog(nullptr, 5200 + n, t);
      PROPSHEETPAGEW p{};
      p.dwSize = sizeof p;
      p.dwFlags = n == 3 ? PSP_USETITLE : n == 1 ? PSP_HASHELP : 0;
      p.pszTitle = u"控除の入力";
      p.pszTemplate = MAKEINTRESOURCEW(5200 + n);
      p.pfnDlgProc = pageProc;
      p.lParam = n;
      pages[n - 1] = p;
    }
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.pszCaption = u"申告書";
    header.nPages = 3;
    header.ppsp = pages;
  }
  static HWND current(HWND sheet) { return PropSheet_GetCurrentPageHwnd(sheet); }
  static int page(HWND sheet) { return static_cast<int>(GetWindowLongPtrW(current(sheet), DWLP_USER)); }
  static bool enabled(HWND sheet, int id) { return IsWindowEnabled(GetDlgItem(sheet, id)) != FALSE; }
  static bool shown(HWND sheet, int id) { return IsWindowVisible(GetDlgItem(sheet, id)) != FALSE; }
  static void clickTab(HWND sheet, int k) {
    HWND tab = PropSheet_GetTabControl(sheet);
    RECT r{};
    ASSERT_TRUE(TabCtrl_GetItemRect(tab, k, &r));
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(tab, WM_LBUTTONUP, 0, at);
  }
  static void command(HWND sheet, int id) {
    SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(sheet, id)));
  }
  static std::u16string text(HWND h) {
    char16_t buf[64]{};
    GetWindowTextW(h, buf, 64);
    return buf;
  }
  // Runs the sheet modally with `body` answering it; returns what PropertySheet returned.
  INT_PTR run(std::function<void(HWND)> body) {
    qebo::ui::onNextModal([body](HWND sheet) {
      qebo::ui::pumpMessages();
      body(sheet);
      if (IsWindow(sheet) && IsWindowVisible(sheet)) SendMessageW(sheet, WM_CLOSE, 0, 0);
    });
    return PropertySheetW(&header);
  }

  PROPSHEETPAGEW pages[3]{};
  PROPSHEETHEADERW header{};
};

TEST_F(Sheet, TabsSwitchPagesMadeOnFirstDisplayAndKillActiveKeepsThePage) {
  INT_PTR r = run([](HWND sheet) {
    EXPECT_EQ(text(sheet), u"申告書");
    HWND tab = PropSheet_GetTabControl(sheet);
    ASSERT_TRUE(tab);
    ASSERT_EQ(TabCtrl_GetItemCount(tab), 3);
    char16_t buf[32]{};
    TCITEMW it{};
    it.mask = TCIF_TEXT;
    it.pszText = buf;
    it.cchTextMax = 32;
    TabCtrl_GetItem(tab, 2, &it);
    EXPECT_EQ(std::u16string(buf), u"控除の入力");  // its own title, not the template's caption
    TabCtrl_GetItem(tab, 1, &it);
    EXPECT_EQ(std::u16string(buf), u"所得");
    EXPECT_EQ(page(sheet), 1);
    EXPECT_EQ(PropSheet_IndexToHwnd(sheet, 1), nullptr);  // not made yet
    EXPECT_EQ(GetFocus(), GetDlgItem(current(sheet), 201));

    clickTab(sheet, 1);
    EXPECT_EQ(page(sheet), 2);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
    EXPECT_FALSE(IsWindowVisible(PropSheet_IndexToHwnd(sheet, 0)));
    EXPECT_TRUE(IsWindowVisible(current(sheet)));
    EXPECT_EQ(GetFocus(), tab);  // a click leaves the focus on the tabs
    // Every page fills the area inside the tabs' frame, which holds the largest page.
    RECT pr{}, tr{}, display{};
    GetWindowRect(current(sheet), &pr);
    GetWindowRect(tab, &tr);
    display = tr;
    TabCtrl_AdjustRect(tab, FALSE, &display);
    EXPECT_TRUE(EqualRect(&pr, &display));
    SIZE bu = qebo::ui::dialogBaseUnits(u"MS Shell Dlg", 9);
    EXPECT_EQ(pr.right - pr.left, MulDiv(230, bu.cx, 4));
    EXPECT_EQ(pr.bottom - pr.top, MulDiv(120, bu.cy, 8));
    // The buttons are below the tabs.
    RECT ok{};
    GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
    EXPECT_GT(ok.top, tr.bottom);

    keepPage[2] = true;
    clickTab(sheet, 2);
    EXPECT_EQ(page(sheet), 2);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
    EXPECT_FALSE(PropSheet_SetCurSel(sheet, nullptr, 0));
    keepPage[2] = false;

    // Ctrl+Tab from inside a page turns to the next; the focus goes into the new page.
    SetFocus(GetDlgItem(current(sheet), 202));
    qebo::ui::pressKey(VK_TAB, false, true);
    qebo::ui::pumpMessages();
    EXPECT_EQ(page(sheet), 3);
    EXPECT_EQ(GetFocus(), GetDlgItem(current(sheet), 203));
    qebo::ui::pressKey(VK_TAB, true, true);
    qebo::ui::pumpMessages();
    EXPECT_EQ(page(sheet), 2);
    EXPECT_EQ(GetFocus(), GetDlgItem(current(sheet), 202));

    EXPECT_TRUE(PropSheet_SetCurSel(sheet, nullptr, 0));
    EXPECT_EQ(page(sheet), 1);
    EXPECT_TRUE(PropSheet_SetCurSelByID(sheet, 5203));
    EXPECT_EQ(page(sheet), 3);
    EXPECT_FALSE(PropSheet_SetCurSelByID(sheet, 5299));
    EXPECT_FALSE(PropSheet_SetCurSel(sheet, nullptr, 5));
    EXPECT_EQ(PropSheet_HwndToIndex(sheet, current(sheet)), 2);
    EXPECT_EQ(PropSheet_IdToIndex(sheet, 5202), 1);
    EXPECT_EQ(PropSheet_IndexToId(sheet, 0), 5201);
    events.push_back("--");
    command(sheet, IDCANCEL);
  });
  EXPECT_EQ(r, 0);
  const std::vector<std::string> expected = {
      "1:init",       "1:setactive",  "1:killactive", "2:init",      "2:setactive",  "2:killactive",
      "2:killactive", "2:killactive", "3:init",       "3:setactive", "3:killactive", "2:setactive",
      "2:killactive", "1:setactive",  "1:killactive", "3:setactive", "--",           "3:querycancel",
      "1:reset",      "2:reset",      "3:reset"};
  EXPECT_EQ(events, expected);
}

TEST_F(Sheet, ApplyFollowsChangesAndReachesEveryPageMade) {
  INT_PTR r = run([](HWND sheet) {
    EXPECT_TRUE(shown(sheet, ID_APPLY_NOW));
    EXPECT_FALSE(enabled(sheet, ID_APPLY_NOW));
    EXPECT_FALSE(shown(sheet, IDHELP));
    clickTab(sheet, 1);
    HWND second = current(sheet);
    PropSheet_Changed(sheet, second);
    EXPECT_TRUE(enabled(sheet, ID_APPLY_NOW));
    PropSheet_Changed(sheet, PropSheet_IndexToHwnd(sheet, 0));
    PropSheet_UnChanged(sheet, second);
    EXPECT_TRUE(enabled(sheet, ID_APPLY_NOW));  // page 1 still has changes
    PropSheet_UnChanged(sheet, PropSheet_IndexToHwnd(sheet, 0));
    EXPECT_FALSE(enabled(sheet, ID_APPLY_NOW));
    PropSheet_Changed(sheet, second);
    events.clear();
    command(sheet, ID_APPLY_NOW);
    // Page 3 was never shown: it has nothing to apply.
    EXPECT_EQ(events, (std::vector<std::string>{"2:killactive", "1:apply", "2:apply"}));
    EXPECT_FALSE(enabled(sheet, ID_APPLY_NOW));
    EXPECT_TRUE(IsWindowVisible(sheet));
    events.clear();
    EXPECT_TRUE(PropSheet_Apply(sheet));
    EXPECT_EQ(events, (std::vector<std::string>{"2:killactive", "1:apply", "2:apply"}));
    command(sheet, IDCANCEL);
  });
  EXPECT_EQ(r, 1);  // Apply saved the changes, though the sheet was then cancelled
}

TEST_F(Sheet, InvalidPagesKeepTheSheetOpen) {
  INT_PTR r = run([](HWND sheet) {
    clickTab(sheet, 1);
    // PSNRET_INVALID from page 1 brings it to the front.
    applyAnswer[1] = PSNRET_INVALID;
    command(sheet, IDOK);
    EXPECT_TRUE(IsWindowVisible(sheet));
    EXPECT_EQ(page(sheet), 1);
    EXPECT_EQ(TabCtrl_GetCurSel(PropSheet_GetTabControl(sheet)), 0);
    // PSNRET_INVALID_NOCHANGEPAGE leaves the current page in front.
    clickTab(sheet, 1);
    applyAnswer[1] = PSNRET_INVALID_NOCHANGEPAGE;
    command(sheet, IDOK);
    EXPECT_TRUE(IsWindowVisible(sheet));
    EXPECT_EQ(page(sheet), 2);
    // A current page that keeps the focus stops OK before any page applies.
    applyAnswer[1] = PSNRET_NOERROR;
    keepPage[2] = true;
    events.clear();
    command(sheet, IDOK);
    EXPECT_EQ(events, (std::vector<std::string>{"2:killactive"}));
    EXPECT_TRUE(PropSheet_GetCurrentPageHwnd(sheet));
    keepPage[2] = false;
    events.clear();
    command(sheet, IDOK);
    EXPECT_EQ(events, (std::vector<std::string>{"2:killactive", "1:apply-ok", "2:apply-ok"}));
  });
  EXPECT_EQ(r, 1);
}

TEST_F(Sheet, ResultsOfTheWaysToClose) {
  struct Case {
    const char* name;
    int restart;
    std::vector<int> buttons;  // pressed in turn
    INT_PTR result;
  } cases[] = {
      {"ok", 0, {IDOK}, 1},
      {"cancel", 0, {IDCANCEL}, 0},
      {"apply then cancel", 0, {ID_APPLY_NOW, IDCANCEL}, 1},
      {"ok asking a reboot", 2, {IDOK}, ID_PSREBOOTSYSTEM},
      {"ok asking a restart", 1, {IDOK}, ID_PSRESTARTWINDOWS},
      {"refused cancel then ok", 0, {-IDCANCEL, IDOK}, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    askRestart = c.restart;
    INT_PTR r = run([&c](HWND sheet) {
      PropSheet_Changed(sheet, current(sheet));
      for (int b : c.buttons) {
        refuseCancel = b < 0;
        command(sheet, b < 0 ? -b : b);
        if (b < 0) {
          EXPECT_TRUE(IsWindowVisible(sheet));
        }
      }
      refuseCancel = false;
    });
    EXPECT_EQ(r, c.result);
  }
}

TEST_F(Sheet, OptionsOfTheHeaderAndThePages) {
  static std::vector<std::string> calls;
  calls.clear();
  header.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP | PSH_PROPTITLE | PSH_USECALLBACK | PSH_USEPSTARTPAGE;
  header.pStartPage = u"所得";
  header.pfnCallback = [](HWND h, UINT msg, LPARAM lp) -> int {
    if (msg == PSCB_PRECREATE) {
      calls.push_back(h || !lp ? "precreate?" : "precreate");
    } else if (msg == PSCB_INITIALIZED) {
      calls.push_back(h && PropSheet_GetTabControl(h) ? "initialized" : "initialized?");
    }
    return 0;
  };
  INT_PTR r = run([](HWND sheet) {
    EXPECT_EQ(text(sheet), u"申告書のプロパティ");
    EXPECT_EQ(page(sheet), 2);
    EXPECT_FALSE(shown(sheet, ID_APPLY_NOW));
    EXPECT_TRUE(shown(sheet, IDHELP));
    EXPECT_FALSE(enabled(sheet, IDHELP));  // page 2 has no help
    PropSheet_SetCurSel(sheet, nullptr, 0);
    EXPECT_TRUE(enabled(sheet, IDHELP));
    command(sheet, IDHELP);
    EXPECT_EQ(events.back(), "1:help");
    PropSheet_SetTitle(sheet, 0, u"確定申告");
    EXPECT_EQ(text(sheet), u"確定申告");
    PropSheet_SetTitle(sheet, PSH_PROPTITLE, u"医療費");
    EXPECT_EQ(text(sheet), u"医療費のプロパティ");
    // Siblings are asked in turn until one answers.
    events.clear();
    EXPECT_EQ(PropSheet_QuerySiblings(sheet, 40, 2), 42);
    EXPECT_EQ(events, (std::vector<std::string>{"1:query", "2:query"}));
    PropSheet_CancelToClose(sheet);
    qebo::ui::pumpMessages();
    EXPECT_FALSE(enabled(sheet, IDCANCEL));
    EXPECT_EQ(text(GetDlgItem(sheet, IDOK)), u"閉じる");
    PropSheet_PressButton(sheet, PSBTN_OK);
    qebo::ui::pumpMessages();
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"precreate", "initialized"}));
}

TEST_F(Sheet, PagesAddedAndRemovedWhileOpen) {
  static int released = 0;
  released = 0;
  header.dwFlags &= ~PSH_PROPSHEETPAGE;
  HPROPSHEETPAGE handles[3];
  for (int k = 0; k < 3; ++k) {
    pages[k].dwFlags |= PSP_USECALLBACK;
    pages[k].pfnCallback = [](HWND, UINT msg, LPPROPSHEETPAGEW) -> UINT {
      if (msg == PSPCB_RELEASE) ++released;
      return 1;
    };
    handles[k] = CreatePropertySheetPageW(&pages[k]);
  }
  header.nPages = 2;
  header.phpage = handles;
  INT_PTR r = run([&handles](HWND sheet) {
    HWND tab = PropSheet_GetTabControl(sheet);
    EXPECT_TRUE(PropSheet_AddPage(sheet, handles[2]));
    EXPECT_FALSE(PropSheet_AddPage(sheet, handles[2]));  // once only: the sheet owns it
    EXPECT_EQ(TabCtrl_GetItemCount(tab), 3);
    EXPECT_EQ(PropSheet_PageToIndex(sheet, handles[2]), 2);
    EXPECT_EQ(PropSheet_IndexToPage(sheet, 2), handles[2]);
    EXPECT_TRUE(PropSheet_SetCurSel(sheet, handles[2], 0));
    EXPECT_EQ(page(sheet), 3);
    // Removing the current page shows another; the removed one is released.
    PropSheet_RemovePage(sheet, 0, handles[2]);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(TabCtrl_GetItemCount(tab), 2);
    EXPECT_EQ(page(sheet), 2);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
    PropSheet_RemovePage(sheet, 0, nullptr);
    EXPECT_EQ(page(sheet), 2);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 0);
    // With no page left the sheet still closes.
    PropSheet_RemovePage(sheet, 0, nullptr);
    EXPECT_EQ(current(sheet), nullptr);
    command(sheet, IDOK);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(released, 3);  // each page once, when it leaves the sheet or the sheet ends
}

TEST_F(Sheet, ModelessSheetEndsAndWaitsForItsOwner) {
  header.dwFlags |= PSH_MODELESS;
  HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
  ASSERT_TRUE(IsWindow(sheet));
  EXPECT_TRUE(IsWindowVisible(sheet));
  EXPECT_EQ(page(sheet), 1);
  EXPECT_EQ(PropSheet_GetResult(sheet), -1);  // still open

  // The owner's loop hands keys to the sheet.
  SetFocus(GetDlgItem(current(sheet), 201));
  qebo::ui::pressKey(VK_NEXT, false, true);
  MSG m{};
  int handled = 0;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (PropSheet_IsDialogMessage(sheet, &m)) {
      ++handled;
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  EXPECT_GT(handled, 0);
  EXPECT_EQ(page(sheet), 2);

  PropSheet_Changed(sheet, current(sheet));
  PropSheet_PressButton(sheet, PSBTN_OK);
  qebo::ui::pumpMessages();
  EXPECT_TRUE(IsWindow(sheet));
  EXPECT_EQ(current(sheet), nullptr);
  EXPECT_EQ(PropSheet_GetResult(sheet), 1);
  DestroyWindow(sheet);
  EXPECT_FALSE(IsWindow(sheet));
  EXPECT_EQ(events.back(), "2:apply-ok");

  // A sheet whose start page cannot be made fails.
  pages[0].pszTemplate = MAKEINTRESOURCEW(5299);
  EXPECT_EQ(PropertySheetW(&header), -1);
  header.dwFlags &= ~PSH_MODELESS;
  EXPECT_EQ(PropertySheetW(&header), -1);
}

TEST_F(Sheet, PageIsDrawnOverTheTabs) {
  header.dwFlags |= PSH_MODELESS;
  HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
  ASSERT_TRUE(sheet);
  SetFocus(nullptr);
  qebo::ui::Image img = qebo::ui::renderWindow(sheet);
  RECT sr{}, er{};
  GetWindowRect(sheet, &sr);
  GetWindowRect(GetDlgItem(current(sheet), 201), &er);
  // The middle of the page's edit box shows the edit's white background.
  int x = (er.left + er.right) / 2 - sr.left, y = (er.top + er.bottom) / 2 - sr.top;
  uint32_t px = img.pixels[static_cast<size_t>(y) * img.width + x];
  EXPECT_EQ(px & 0xFFFFFF, 0xFFFFFFu);
  if (const char* keep = std::getenv("QEBO_KEEP_PICTURES"))
    qebo::ui::renderWindowToPng(sheet, std::string(keep) + "/sheet.png");
  DestroyWindow(sheet);
}

TEST_F(Sheet, KeysOfTheDialogReachTheSheetButtons) {
  struct Case {
    BYTE key;
    INT_PTR result;
    const char* last;
  } cases[] = {{VK_RETURN, 1, "2:apply-ok"}, {VK_ESCAPE, 0, "2:reset"}};
  for (auto& c : cases) {
    events.clear();
    INT_PTR r = run([&c](HWND sheet) {
      clickTab(sheet, 1);
      HWND edit = GetDlgItem(current(sheet), 202);
      SetFocus(edit);
      // Tab runs from the page to the buttons, and round through the tabs back into the page.
      qebo::ui::pressKey(VK_TAB);
      qebo::ui::pumpMessages();
      EXPECT_EQ(GetFocus(), GetDlgItem(sheet, IDOK));
      for (int k = 0; k < 2; ++k) qebo::ui::pressKey(VK_TAB);  // Cancel, then the tabs: Apply is disabled
      qebo::ui::pumpMessages();
      EXPECT_EQ(GetFocus(), PropSheet_GetTabControl(sheet));
      qebo::ui::pressKey(VK_TAB);
      qebo::ui::pumpMessages();
      EXPECT_EQ(GetFocus(), edit);
      qebo::ui::pressKey(c.key);
      qebo::ui::pumpMessages();
    });
    EXPECT_EQ(r, c.result);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), c.last);
  }
}

TEST_F(Sheet, AnsiSheetWithCaptionFromResources) {
  static int created = 0;
  created = 0;
  qebo::ui::registerStrings(nullptr, {{120, u"証明書"}});
  PROPSHEETPAGEA a[2]{};
  for (int k = 0; k < 2; ++k) {
    a[k].dwSize = 48;  // the size a 32-bit caller gives: not checked
    a[k].dwFlags = PSP_USECALLBACK | (k == 1 ? PSP_USETITLE : 0);
    a[k].pszTemplate = reinterpret_cast<LPCSTR>(MAKEINTRESOURCEW(5201 + k));
    a[k].pszTitle = "\x8F\xD8\x96\xBE\x83\x70\x83\x58";  // 証明パス in CP932
    a[k].pfnDlgProc = pageProc;
    a[k].lParam = k + 1;
    a[k].pfnCallback = [](HWND, UINT msg, LPPROPSHEETPAGEA p) -> UINT {
      if (msg == PSPCB_CREATE && p->lParam == 2) ++created;
      return 1;
    };
  }
  PROPSHEETHEADERA h{};
  h.dwSize = 52;
  h.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  h.pszCaption = reinterpret_cast<LPCSTR>(MAKEINTRESOURCEW(120));
  h.nPages = 2;
  h.nStartPage = 0;
  h.ppsp = a;
  qebo::ui::onNextModal([](HWND sheet) {
    qebo::ui::pumpMessages();
    EXPECT_EQ(text(sheet), u"証明書");
    char16_t buf[32]{};
    TCITEMW it{};
    it.mask = TCIF_TEXT;
    it.pszText = buf;
    it.cchTextMax = 32;
    TabCtrl_GetItem(PropSheet_GetTabControl(sheet), 1, &it);
    EXPECT_EQ(std::u16string(buf), u"証明パス");
    clickTab(sheet, 1);
    EXPECT_EQ(page(sheet), 2);
    command(sheet, IDOK);
  });
  EXPECT_EQ(PropertySheetA(&h), 1);
  EXPECT_EQ(created, 1);
}

}  // namespace sheet

}  // namespace
