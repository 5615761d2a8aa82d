// The screen test harness itself: a small dialog whose OK asks the console and then shows a
// nested message box.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <qeboui.h>

#include <com/latebound.h>
#include <qbcommon.h>

#include "screenkit/CLCDialogCallBase.h"
#include "testsupport/screens.h"
#include "uitest.h"

using qebo::test::ModalScript;
using qebo::test::ScreenHarness;

namespace {

class Asker : public CDialogImpl<Asker>, public CLCConsoleHolder {
 public:
  enum { IDD = 5200 };
  static constexpr qebo::screenkit::DialogRunKind kRunKind = qebo::screenkit::DialogRunKind::Modal;
  BEGIN_MSG_MAP(Asker)
  COMMAND_ID_HANDLER(IDOK, OnOk)
  COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
  END_MSG_MAP()
  LRESULT OnOk(WORD, WORD, HWND, BOOL&) {
    if (Console()) {
      CComVariant answer, none;
      qebo::com::CallByName(Console(), u"Notify", none, {CComVariant(5L), CComVariant()});
      _variant_t message = CLCUtil::CreateArray("HCL1210E", "名前", nullptr);
      qebo::com::CallByName(Console(), u"MessageBox", answer,
                            {message, CComVariant(u"入力エラー"), CComVariant(16L)});
      if (answer.vt == VT_I4 && answer.lVal == IDCANCEL) return 0;
    }
    if (::MessageBoxW(m_hWnd, u"保存しますか。", u"確認", MB_YESNO) == IDYES) EndDialog(IDOK);
    return 0;
  }
  LRESULT OnCancel(WORD, WORD, HWND, BOOL&) {
    EndDialog(IDCANCEL);
    return 0;
  }
};

class ATL_NO_VTABLE AskerCall : public CComObjectRootEx<CComSingleThreadModel>,
                                public CLCMFCDialogCallBase<Asker> {
 public:
  BEGIN_COM_MAP(AskerCall)
  COM_INTERFACE_ENTRY(CLIDialog)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
};

qebo::ui::DialogTemplate askerTemplate() {
  qebo::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = 120;
  t.cy = 40;
  t.caption = u"入力: SC00T020";
  t.items = {{u"Button", IDOK, u"OK", 5, 20, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
             {u"Button", IDCANCEL, u"キャンセル", 60, 20, 50, 14, WS_TABSTOP}};
  return t;
}

LONG runAsker(IDispatch* console) {
  CComObject<AskerCall>* launcher = nullptr;
  CComObject<AskerCall>::CreateInstance(&launcher);
  CComPtr<CLIDialog> hold(launcher);
  if (console) launcher->Initialize(console);
  CComVariant ret;
  VARIANT owner;
  VariantInit(&owner);
  owner.vt = VT_ERROR;
  launcher->DoModal(owner, &ret);
  return ret.lVal;
}

TEST(ScreenHarness, AnswersNestedPromptsInOrderAndRecordsTheConsole) {
  qebo::ui::registerDialog(nullptr, Asker::IDD, askerTemplate());
  ScreenHarness h;
  h.console().expectMessage(u"HCL1210E", IDOK).expectMessage(u"HCL1210E", IDCANCEL);
  h.modals()
      .expect(u"入力: SC00T020",
              [](HWND dlg) {
                qebo::test::pressDialogButton(dlg, IDOK);  // console OK, then the nested box: No
                qebo::test::pressDialogButton(dlg, IDOK);  // console Cancel: no nested box
                qebo::test::pressDialogButton(dlg, IDCANCEL);
              })
      .expect(u"確認", IDNO, u"保存しますか");
  EXPECT_EQ(runAsker(h.consoleDispatch()), IDCANCEL);
  ASSERT_EQ(h.console().messages.size(), 2u);
  const auto& m = h.console().messages[0];
  EXPECT_EQ(m.code, u"HCL1210E");
  EXPECT_EQ(m.inserts, std::vector<std::u16string>{u"名前"});
  EXPECT_EQ(m.title, u"入力エラー");
  EXPECT_EQ(m.type, 16);
  EXPECT_EQ(m.owner, 0);
  EXPECT_EQ(h.console().notices, (std::vector<LONG>{5, 5}));
  EXPECT_EQ(h.modals().seen(), (std::vector<std::u16string>{u"入力: SC00T020", u"確認"}));

  // Without a console the nested box alone decides.
  h.modals().expect(u"入力: SC00T020", IDOK).expect(u"確認", IDYES);
  EXPECT_EQ(runAsker(nullptr), IDOK);
}

TEST(ScreenHarness, FailsOnAnUnexpectedOrAMissingPrompt) {
  qebo::ui::registerDialog(nullptr, Asker::IDD, askerTemplate());
  EXPECT_NONFATAL_FAILURE(
      {
        ModalScript script;
        EXPECT_EQ(runAsker(nullptr), IDCANCEL);  // cancelled by the harness
      },
      "unexpected modal window \"入力: SC00T020\"");
  EXPECT_NONFATAL_FAILURE(
      {
        ModalScript script;
        script.expect(u"確認", IDYES);
      },
      "the modal window \"確認\" never came");
  EXPECT_NONFATAL_FAILURE(
      {
        ModalScript script;
        script.expect(u"別の画面", IDCANCEL);
        runAsker(nullptr);
      },
      "a modal window other than the one expected");
  EXPECT_NONFATAL_FAILURE(
      {
        ScreenHarness h;
        h.modals().expect(u"入力: SC00T020", [](HWND dlg) {
          qebo::test::pressDialogButton(dlg, IDOK);  // the console cancels the unexpected message
          qebo::test::pressDialogButton(dlg, IDCANCEL);
        });
        runAsker(h.consoleDispatch());
      },
      "unexpected message HCL1210E");
  EXPECT_NONFATAL_FAILURE(
      {
        ScreenHarness h;
        h.console().expectDialog(u"pfj.CLCA054Call", 1);
      },
      "the dialog pfj.CLCA054Call was never asked for");
}

TEST(ScreenHarness, ConsoleAnswersDialogsAndRecordsNavigation) {
  ScreenHarness h;
  static int ran;
  ran = 0;
  h.console().expectDialog(u"pfj.CLCA054Call", 1).expectDialog(u"pfj.CLCA400Call", [] {
    ++ran;
    return 8L;
  });
  IDispatch* console = nullptr;
  ASSERT_EQ(h.consoleDispatch()->QueryInterface(IID_CLIConsole, reinterpret_cast<void**>(&console)), S_OK);
  CComVariant r;
  ASSERT_EQ(qebo::com::CallByName(console, u"ShowDialog", r, {CComVariant(u"pfj.CLCA054Call")}), S_OK);
  EXPECT_EQ(r.lVal, 1);
  ASSERT_EQ(qebo::com::CallByName(console, u"ShowDialog", r, {CComVariant(u"pfj.CLCA400Call")}), S_OK);
  EXPECT_EQ(r.lVal, 8);
  EXPECT_EQ(ran, 1);
  ASSERT_EQ(qebo::com::CallByName(console, u"Navigate", r, {CComVariant(u"pfj.CLCE010")}), S_OK);
  EXPECT_EQ(h.console().navigation, std::vector<std::u16string>{u"pfj.CLCE010"});
  EXPECT_EQ(h.console().dialogs, (std::vector<std::u16string>{u"pfj.CLCA054Call", u"pfj.CLCA400Call"}));
  console->Release();
}

}  // namespace
