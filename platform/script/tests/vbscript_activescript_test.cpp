// The VBScript engine as hosts drive it: registered by ProgID, through the Script Control as the
// check-file runner uses it (one object with its members global, code, procedures by name, the
// error, the time-out), and through Active Scripting (errors to the site, events, interrupt).
#include <chrono>
#include <thread>

#include "scripttest.h"
#include "testserver.h"

using namespace scripttest;

namespace {

TEST(VbRegistration, EngineByProgIdAndCategory) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"VBScript", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_VBScript);
  EXPECT_TRUE(qebo::script::IsScriptEngineClass(CLSID_VBScript));
  bool listed = false;
  for (const auto& e : qebo::script::ClassesOfCategory(CATID_ActiveScriptParse))
    listed = listed || (e.clsid == CLSID_VBScript && e.progId == u"VBScript");
  EXPECT_TRUE(listed);
}

TEST(VbScriptControl, ObjectCodeRunAndErrors) {
  CComPtr<IScriptControl> sc = NewControl(u"VBScript");
  ASSERT_TRUE(sc);
  ASSERT_EQ(sc->put_AllowUI(VARIANT_TRUE), S_OK);
  ASSERT_EQ(sc->put_Timeout(300000), S_OK);
  CComPtr<ITestHost> host = TestHost::Make();
  ASSERT_EQ(sc->AddObject(CComBSTR(u"NET"), host, VARIANT_TRUE), S_OK);
  ASSERT_EQ(sc->AddCode(CComBSTR(u"Function Sum(a, b)\n Sum = NET.Add(a, b) + Add(0, 0)\nEnd Function\n"
                                 u"Sub Check()\n Name = \"確認\"\n x = 1 / 0\nEnd Sub\nDim total")),
            S_OK);
  SAFEARRAY* params = Params({CComVariant(40L), CComVariant(2L)});
  CComVariant r;
  ASSERT_EQ(sc->Run(CComBSTR(u"Sum"), &params, &r), S_OK);
  EXPECT_EQ(Str(r), u"42");
  SafeArrayDestroy(params);

  // A missing procedure is DISP_E_UNKNOWNNAME; a failing one gives the script's error.
  SAFEARRAY* none = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  EXPECT_EQ(sc->Run(CComBSTR(u"NoSuchCheck"), &none, &r), DISP_E_UNKNOWNNAME);
  EXPECT_TRUE(FAILED(sc->Run(CComBSTR(u"Check"), &none, &r)));
  SafeArrayDestroy(none);
  ErrorSeen e = LastError(sc);
  EXPECT_EQ(e.number, static_cast<LONG>(0x800A000B));
  EXPECT_EQ(e.source, u"Microsoft VBScript 実行時エラー");
  EXPECT_EQ(e.description, u"0 で除算しました。");
  EXPECT_EQ(e.line, 6);
  EXPECT_EQ(e.text, u" x = 1 / 0");
  CComBSTR name;
  host->get_Name(&name);
  EXPECT_EQ(Str(name), u"確認");  // the global member was set before the error

  ASSERT_EQ(sc->ExecuteStatement(CComBSTR(u"total = Sum(1, 2) * 10")), S_OK);
  r.Clear();
  ASSERT_EQ(sc->Eval(CComBSTR(u"total & \"件\""), &r), S_OK);
  EXPECT_EQ(Str(r), u"30件");

  // A compile error names its line and text.
  EXPECT_TRUE(FAILED(sc->AddCode(CComBSTR(u"x = 1\nIf x Then"))));
  e = LastError(sc);
  EXPECT_EQ(e.number, static_cast<LONG>(0x800A03F6));
  EXPECT_EQ(e.source, u"Microsoft VBScript コンパイル エラー");
  EXPECT_EQ(e.line, 2);
}

TEST(VbScriptControl, TimeoutStopsARunawayScript) {
  CComPtr<IScriptControl> sc = NewControl(u"VBScript");
  ASSERT_EQ(sc->put_Timeout(200), S_OK);
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(FAILED(sc->ExecuteStatement(CComBSTR(u"On Error Resume Next\nDo\nLoop"))));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(LastError(sc).number, HRESULT_FROM_WIN32(ERROR_TIMEOUT));
  // The control runs code again afterwards.
  CComVariant r;
  ASSERT_EQ(sc->Eval(CComBSTR(u"1 + 1"), &r), S_OK);
  EXPECT_EQ(Str(r), u"2");
}

class VbEngine : public EngineTest {
 protected:
  void SetUp() override { open(u"VBScript"); }
};

TEST_F(VbEngine, CodeBeforeStartErrorsToTheSiteAndItems) {
  ASSERT_EQ(engine->AddNamedItem(u"host", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS), S_OK);
  // Kept until the start, then run.
  ASSERT_EQ(Parse(u"Dim seen\nseen = host.Add(1, 2) + Add(3, 4)"), S_OK);
  EXPECT_EQ(Eval(u"1"), u"failed");
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  EXPECT_EQ(Eval(u"seen"), u"10");
  EXPECT_EQ(site->itemsAsked, std::vector<std::u16string>{u"host"});
  // Errors go to the site with the line counted from the text's first line.
  EXPECT_EQ(
      parse->ParseScriptText(u"a = 1\nb = a / 0", nullptr, nullptr, nullptr, 7, 10, 0, nullptr, nullptr),
      SCRIPT_E_REPORTED);
  ASSERT_EQ(site->errors.size(), 1u);
  EXPECT_EQ(site->errors[0].first, static_cast<HRESULT>(0x800A000B));
  EXPECT_EQ(site->lastLine, 11u);
  EXPECT_EQ(site->lastContext, 7u);
  // The script's procedures through its dispatch.
  ASSERT_EQ(Parse(u"Function Twice(n)\n Twice = n * 2\nEnd Function"), S_OK);
  CComPtr<IDispatch> disp;
  ASSERT_EQ(engine->GetScriptDispatch(nullptr, &disp), S_OK);
  LPOLESTR name = const_cast<LPOLESTR>(u"Twice");
  DISPID id;
  ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  CComVariant arg(21L), r;
  DISPPARAMS dp{&arg, nullptr, 1, 0};
  ASSERT_EQ(disp->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(Str(r), u"42");
}

TEST_F(VbEngine, EventsOfSourceItemsCallSubsByName) {
  CComPtr<ITestCalc> calc;
  ASSERT_EQ(calc.CoCreateInstance(CLSID_QeboTestCalc), S_OK);
  site->others[u"calc"] = calc;
  ASSERT_EQ(engine->AddNamedItem(u"calc", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE), S_OK);
  ASSERT_EQ(Parse(u"Dim heard\nSub calc_OnNotify(m)\n heard = heard & m\nEnd Sub"), S_OK);
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  ASSERT_EQ(calc->Notify(CComBSTR(u"零")), S_OK);
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  ASSERT_EQ(calc->Notify(CComBSTR(u"一")), S_OK);
  ASSERT_EQ(Parse(u"calc.Notify \"二\""), S_OK);
  EXPECT_EQ(Eval(u"heard"), u"一二");
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_DISCONNECTED), S_OK);
  ASSERT_EQ(calc->Notify(CComBSTR(u"三")), S_OK);
  EXPECT_EQ(Eval(u"heard"), u"一二");
}

TEST_F(VbEngine, CreateObjectMakesSafeClassesAndThoseTheHostAllows) {
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  CComVariant r;
  EXPECT_EQ(Parse(u"CreateObject(\"MSScriptControl.ScriptControl\").Timeout", SCRIPTTEXT_ISEXPRESSION, &r),
            SCRIPT_E_REPORTED);
  EXPECT_EQ(site->errors.back().first, static_cast<HRESULT>(0x800A01AD));
  site->allowed = CLSID_ScriptControl;
  EXPECT_EQ(Eval(u"CreateObject(\"MSScriptControl.ScriptControl\").Timeout"), u"10000");
}

TEST_F(VbEngine, InterruptFromAnotherThread) {
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  std::thread stopper([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXCEPINFO ei{};
    ei.scode = E_ABORT;
    engine->InterruptScriptThread(SCRIPTTHREADID_ALL, &ei, 0);
  });
  EXPECT_EQ(Parse(u"On Error Resume Next\nDo\nLoop"), SCRIPT_E_REPORTED);
  stopper.join();
  ASSERT_FALSE(site->errors.empty());
  EXPECT_EQ(site->errors.back().first, E_ABORT);
  EXPECT_EQ(Eval(u"2 * 3"), u"6");
}

}  // namespace
