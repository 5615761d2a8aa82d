// The dialog call layer: both launcher templates and every run kind, each with a small dialog.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>
#include <qeboui.h>
#include <winspool.h>

#include <com/latebound.h>

#include "screenkit/CLCDialogCallBase.h"
#include "testsupport/screens.h"
#include "uitest.h"

using qebo::screenkit::DialogRunKind;
using qebo::screenkit::HandleToLong32;
using qebo::screenkit::ModelessAnswers;
using qebo::test::pressDialogButton;

namespace {

qebo::ui::DialogTemplate smallTemplate(const char16_t* caption) {
  qebo::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 160;
  t.cy = 60;
  t.caption = caption;
  t.items = {{u"Edit", 101, u"", 5, 5, 60, 12, WS_TABSTOP | WS_BORDER},
             {u"Edit", 102, u"", 70, 5, 60, 12, WS_TABSTOP | WS_BORDER},
             {u"Button", IDOK, u"OK", 5, 40, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
             {u"Button", IDCANCEL, u"キャンセル", 60, 40, 50, 14, WS_TABSTOP}};
  return t;
}

// A modal dialog that notes its owner and whether the owner was disabled while it ran.
class Simple : public CDialogImpl<Simple>, public CLCConsoleHolder {
 public:
  enum { IDD = 5100 };
  static constexpr DialogRunKind kRunKind = DialogRunKind::Modal;
  int runs = 0;
  HWND owner = nullptr;
  bool ownerEnabled = true;
  IDispatch* consoleSeen = nullptr;
  BEGIN_MSG_MAP(Simple)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInit)
  COMMAND_ID_HANDLER(IDOK, OnEnd)
  COMMAND_ID_HANDLER(IDCANCEL, OnEnd)
  END_MSG_MAP()
  LRESULT OnInit(UINT, WPARAM, LPARAM, BOOL&) {
    ++runs;
    owner = GetWindow(m_hWnd, GW_OWNER);
    ownerEnabled = owner && ::IsWindowEnabled(owner);
    consoleSeen = Console();
    return TRUE;
  }
  LRESULT OnEnd(WORD, WORD id, HWND, BOOL&) {
    EndDialog(id);
    return 0;
  }
};

// A dialog whose template does not exist.
class Unmade : public CDialogImpl<Unmade>, public CLCConsoleHolder {
 public:
  enum { IDD = 5999 };
  BEGIN_MSG_MAP(Unmade)
  END_MSG_MAP()
};

template <class Base>
class ATL_NO_VTABLE Launcher : public CComObjectRootEx<CComSingleThreadModel>,
                               public Base,
                               public ISupportErrorInfoImpl<&IID_CLIDialog> {
 public:
  BEGIN_COM_MAP(Launcher)
  COM_INTERFACE_ENTRY(CLIDialog)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()
  bool HasDialog() const { return this->m_pDialog != nullptr; }
};

template <class Base>
CComPtr<CComObject<Launcher<Base>>> makeLauncher() {
  CComObject<Launcher<Base>>* p = nullptr;
  CComObject<Launcher<Base>>::CreateInstance(&p);
  return CComPtr<CComObject<Launcher<Base>>>(p);
}

VARIANT i4(LONG v) {
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}

VARIANT omitted() {
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_ERROR;
  r.scode = DISP_E_PARAMNOTFOUND;
  return r;
}

class DialogCall : public ::testing::Test {
 protected:
  void SetUp() override {
    qebo::ui::registerDialog(nullptr, Simple::IDD, smallTemplate(u"入力: SC00T010"));
    owner = CreateWindowExW(0, u"Static", u"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
    SetActiveWindow(owner);
  }
  void TearDown() override {
    qebo::ui::clearModalHandlers();
    DestroyWindow(owner);
    qebo::ui::pumpMessages();
  }
  HWND owner = nullptr;
};

TEST_F(DialogCall, AtlLauncherRunsOverTheOwnerArgument) {
  auto launcher = makeLauncher<CLCDialogCallBase<Simple>>();
  EXPECT_EQ(launcher->Initialize(nullptr), E_POINTER);
  EXPECT_FALSE(launcher->HasDialog());
  CComVariant ret;
  EXPECT_EQ(launcher->DoModal(i4(HandleToLong32(owner)), nullptr), E_POINTER);
  EXPECT_EQ(launcher->DoModal(CComVariant(u"main"), &ret), DISP_E_TYPEMISMATCH);
  EXPECT_FALSE(launcher->HasDialog());

  qebo::ui::onNextModal([](HWND dlg) { pressDialogButton(dlg, IDOK); });
  ASSERT_EQ(launcher->DoModal(i4(HandleToLong32(owner)), &ret), S_OK);
  EXPECT_EQ(ret.vt, VT_I4);
  EXPECT_EQ(ret.lVal, IDOK);
  Simple* dlg = launcher->Dialog();
  EXPECT_EQ(dlg->owner, owner);
  EXPECT_FALSE(dlg->ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(dlg->consoleSeen, nullptr);  // run before any Initialize

  // Through dispatch by name with the owner left out: over the desktop, the same object again.
  qebo::ui::onNextModal([](HWND dlg) { pressDialogButton(dlg, IDCANCEL); });
  CComVariant byName;
  ASSERT_EQ(qebo::com::CallByName(launcher, u"DoModal", byName), S_OK);
  EXPECT_EQ(byName.vt, VT_I4);
  EXPECT_EQ(byName.lVal, IDCANCEL);
  EXPECT_EQ(launcher->Dialog(), dlg);
  EXPECT_EQ(dlg->runs, 2);
  EXPECT_NE(dlg->owner, owner);

  // A dialog that cannot be created answers -1 with S_OK.
  auto failing = makeLauncher<CLCDialogCallBase<Unmade>>();
  ret.Clear();
  EXPECT_EQ(failing->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.lVal, -1);

  CComPtr<ISupportErrorInfo> info;
  ASSERT_EQ(launcher->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_CLIDialog), S_OK);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST_F(DialogCall, ClassLibraryModalUsesTheActiveWindowAndKeepsTheConsole) {
  qebo::test::ScreenHarness harness;
  auto launcher = makeLauncher<CLCMFCDialogCallBase<Simple>>();
  ASSERT_EQ(launcher->Initialize(harness.consoleDispatch()), S_OK);
  Simple* dlg = launcher->Dialog();
  EXPECT_EQ(dlg->Console(), harness.consoleDispatch());

  harness.modals().expect(u"入力: SC00T010", IDOK);
  CComVariant ret;
  ASSERT_EQ(launcher->DoModal(i4(12345), &ret), S_OK);  // the argument is not used
  EXPECT_EQ(ret.vt, VT_I4);
  EXPECT_EQ(ret.lVal, IDOK);
  EXPECT_EQ(dlg->owner, owner);
  EXPECT_FALSE(dlg->ownerEnabled);
  EXPECT_EQ(dlg->consoleSeen, harness.consoleDispatch());

  // A second console replaces the first; an object that is no console is kept as none.
  qebo::test::ScreenHarness other;
  EXPECT_EQ(launcher->Initialize(other.consoleDispatch()), S_OK);
  EXPECT_EQ(dlg->Console(), other.consoleDispatch());
  auto notConsole = makeLauncher<CLCDialogCallBase<Simple>>();
  EXPECT_EQ(launcher->Initialize(notConsole), S_OK);
  EXPECT_EQ(dlg->Console(), nullptr);
  EXPECT_EQ(launcher->Dialog(), dlg);
}

void setWizardButtons(HWND page, DWORD buttons) { PropSheet_SetWizButtons(GetParent(page), buttons); }

// A wizard of two pages; the sheet hands the console to them.
class FirstPage : public CLCPropertyPageImpl<FirstPage> {
 public:
  enum { IDD = 5110 };
  BEGIN_MSG_MAP(FirstPage)
  NOTIFY_CODE_HANDLER(PSN_SETACTIVE, OnActive)
  END_MSG_MAP()
  LRESULT OnActive(int, LPNMHDR, BOOL&) {
    setWizardButtons(m_hWnd, PSWIZB_NEXT);
    return 0;
  }
};
class LastPage : public CLCPropertyPageImpl<LastPage> {
 public:
  enum { IDD = 5111 };
  BEGIN_MSG_MAP(LastPage)
  NOTIFY_CODE_HANDLER(PSN_SETACTIVE, OnActive)
  END_MSG_MAP()
  LRESULT OnActive(int, LPNMHDR, BOOL&) {
    setWizardButtons(m_hWnd, PSWIZB_BACK | PSWIZB_FINISH);
    return 0;
  }
};
class Wizard : public CLCPropertySheet {
 public:
  static constexpr DialogRunKind kRunKind = DialogRunKind::WizardSheet;
  Wizard() : CLCPropertySheet(u"準備") {
    AddPage(&first);
    AddPage(&last);
  }
  FirstPage first;
  LastPage last;
};

TEST_F(DialogCall, WizardSheetAnswersOkOrCancel) {
  qebo::ui::DialogTemplate page;
  page.style = WS_CHILD | DS_CONTROL;
  page.cx = 200;
  page.cy = 100;
  page.items = {{u"Static", 201, u"一", 5, 5, 50, 10, 0}};
  qebo::ui::registerDialog(nullptr, FirstPage::IDD, page);
  page.items[0].text = u"二";
  qebo::ui::registerDialog(nullptr, LastPage::IDD, page);

  qebo::test::ScreenHarness harness;
  auto launcher = makeLauncher<CLCMFCDialogCallBase<Wizard>>();
  ASSERT_EQ(launcher->Initialize(harness.consoleDispatch()), S_OK);
  EXPECT_EQ(launcher->Dialog()->first.Console(), harness.consoleDispatch());
  EXPECT_EQ(launcher->Dialog()->last.Console(), harness.consoleDispatch());

  harness.modals().expect(u"準備", [](HWND sheet) {
    PropSheet_PressButton(sheet, PSBTN_NEXT);
    qebo::ui::pumpMessages();
    PropSheet_PressButton(sheet, PSBTN_FINISH);
  });
  CComVariant ret;
  ASSERT_EQ(launcher->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.vt, VT_I4);
  EXPECT_EQ(ret.lVal, IDOK);

  harness.modals().expect(u"準備", [](HWND sheet) { PropSheet_PressButton(sheet, PSBTN_CANCEL); });
  ASSERT_EQ(launcher->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.vt, VT_I4);
  EXPECT_EQ(ret.lVal, IDCANCEL);
}

// A print dialog on its own template.
class PrintSetup : public CLCConsoleHolder {
 public:
  enum { IDD = 5120 };
  static constexpr DialogRunKind kRunKind = DialogRunKind::PrintDialog;
  INT_PTR DoModal(HWND owner) {
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_NOSELECTION | PD_NOPAGENUMS | PD_ENABLEPRINTTEMPLATE;
    pd.lpPrintTemplateName = MAKEINTRESOURCEW(IDD);
    BOOL ok = PrintDlgW(&pd);
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    return ok ? IDOK : IDCANCEL;
  }
};

TEST_F(DialogCall, PrintDialogOnItsTemplate) {
  setenv("QEBO_NO_SYSTEM_PRINTERS", "1", 1);
  qebo::ui::DialogTemplate t = smallTemplate(u"印刷: SC00R030");
  t.items = {{u"ComboBox", cmb4, u"", 5, 5, 100, 60, WS_TABSTOP | CBS_DROPDOWNLIST},
             {u"Edit", edt3, u"", 5, 22, 30, 12, WS_TABSTOP | ES_NUMBER},
             {u"Button", IDOK, u"印刷", 5, 40, 50, 14, BS_DEFPUSHBUTTON},
             {u"Button", IDCANCEL, u"キャンセル", 60, 40, 50, 14, 0}};
  qebo::ui::registerDialog(nullptr, PrintSetup::IDD, t);
  qebo::test::ScreenHarness harness;
  auto launcher = makeLauncher<CLCMFCDialogCallBase<PrintSetup>>();
  harness.modals().expect(u"印刷: SC00R030", IDOK).expect(u"印刷: SC00R030", IDCANCEL);
  CComVariant ret;
  ASSERT_EQ(launcher->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.lVal, IDOK);
  ASSERT_EQ(launcher->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.vt, VT_I4);
  EXPECT_EQ(ret.lVal, IDCANCEL);
}

// A dialog with its own loop: Tab and Enter reach it through its pre-translation.
class OwnLoop : public CAxDialogImplEx<OwnLoop>, public CLCConsoleHolder {
 public:
  enum { IDD = 5130 };
  static constexpr DialogRunKind kRunKind = DialogRunKind::AxOwnLoop;
  enum Plan { kTabThenEnter, kClose };
  static inline Plan plan = kTabThenEnter;
  bool ownerEnabled = true;
  int focusedAtOk = 0;
  BEGIN_MSG_MAP(OwnLoop)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInit)
  COMMAND_ID_HANDLER(IDOK, OnOk)
  CHAIN_MSG_MAP(CAxDialogImplEx<OwnLoop>)
  END_MSG_MAP()
  LRESULT OnInit(UINT, WPARAM, LPARAM, BOOL&) {
    HWND o = GetWindow(m_hWnd, GW_OWNER);
    ownerEnabled = o && ::IsWindowEnabled(o);
    ::SetFocus(GetDlgItem(101));
    if (plan == kTabThenEnter) {
      qebo::ui::pressKey(VK_TAB);
      qebo::ui::pressKey(VK_RETURN);
    } else {
      PostMessage(WM_CLOSE);
    }
    return FALSE;
  }
  LRESULT OnOk(WORD, WORD, HWND, BOOL&) {
    focusedAtOk = ::GetDlgCtrlID(::GetFocus());
    m_nModalResult = 7;
    ::PostQuitMessage(0);
    return 0;
  }
};

class UnmadeLoop : public CAxDialogImplEx<UnmadeLoop> {
 public:
  enum { IDD = 5998 };
  BEGIN_MSG_MAP(UnmadeLoop)
  CHAIN_MSG_MAP(CAxDialogImplEx<UnmadeLoop>)
  END_MSG_MAP()
};

TEST_F(DialogCall, OwnLoopDialogEndsWithItsStoredResult) {
  qebo::ui::registerDialog(nullptr, OwnLoop::IDD, smallTemplate(u"通知: SC00G020"));
  auto launcher = makeLauncher<CLCMFCDialogCallBase<OwnLoop>>();
  CComVariant ret;
  OwnLoop::plan = OwnLoop::kTabThenEnter;
  ASSERT_EQ(launcher->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.vt, VT_I4);
  EXPECT_EQ(ret.lVal, 7);
  EXPECT_EQ(launcher->Dialog()->focusedAtOk, 102);
  EXPECT_FALSE(launcher->Dialog()->ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(launcher->Dialog()->m_hWnd, nullptr);

  // Closing it ends the loop with what was stored so far: -1 when nothing was.
  OwnLoop::plan = OwnLoop::kClose;
  ASSERT_EQ(launcher->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.lVal, -1);
  EXPECT_TRUE(IsWindowEnabled(owner));

  // A template that cannot be made: -1, and the owner is enabled again.
  UnmadeLoop missing;
  EXPECT_EQ(missing.DoModal(owner, 0), -1);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// Modeless windows, with the two ways of answering.
template <LONG exists, bool handle>
class Status : public CDialogImpl<Status<exists, handle>>, public CLCConsoleHolder {
 public:
  enum { IDD = 5140 };
  static constexpr DialogRunKind kRunKind = DialogRunKind::Modeless;
  static constexpr ModelessAnswers kModelessAnswers{exists, -1, handle, -1};
  static inline bool failCreation = false;
  BEGIN_MSG_MAP(Status)
  END_MSG_MAP()
  HWND Window() const { return this->m_hWnd; }
  HWND CreateModeless(HWND owner) {
    if (failCreation) return nullptr;
    HWND h = this->Create(owner);
    if (h) ::ShowWindow(h, SW_SHOW);
    return h;
  }
};

TEST_F(DialogCall, ModelessWindowsReturnAtOnce) {
  qebo::ui::registerDialog(nullptr, 5140, smallTemplate(u"進行状況: SC00K050"));
  using Progress = Status<0, true>;
  using Viewer = Status<-1, false>;
  auto progress = makeLauncher<CLCMFCDialogCallBase<Progress>>();
  CComVariant ret;
  ASSERT_EQ(progress->DoModal(omitted(), &ret), S_OK);
  HWND window = progress->Dialog()->Window();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  EXPECT_EQ(ret.vt, VT_I4);
  EXPECT_EQ(ret.lVal, HandleToLong32(window));
  ASSERT_EQ(progress->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.lVal, 0);
  DestroyWindow(window);
  ASSERT_EQ(progress->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.lVal, HandleToLong32(progress->Dialog()->Window()));
  DestroyWindow(progress->Dialog()->Window());

  auto viewer = makeLauncher<CLCMFCDialogCallBase<Viewer>>();
  ASSERT_EQ(viewer->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.lVal, -1);
  EXPECT_TRUE(IsWindow(viewer->Dialog()->Window()));
  ASSERT_EQ(viewer->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.lVal, -1);
  DestroyWindow(viewer->Dialog()->Window());
  Progress::failCreation = true;
  ASSERT_EQ(progress->DoModal(omitted(), &ret), S_OK);
  EXPECT_EQ(ret.lVal, -1);
  Progress::failCreation = false;
}

}  // namespace
