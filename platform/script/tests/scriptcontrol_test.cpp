// The Script Control's members: defaults, language, objects, code, procedures, its error and
// Reset, through the interface and through IDispatch by name.
#include "scripttest.h"

using namespace scripttest;

namespace {

TEST(ScriptControl, Defaults) {
  CComPtr<IScriptControl> sc = NewControl(nullptr);
  CComBSTR lang;
  ASSERT_EQ(sc->get_Language(&lang), S_OK);
  EXPECT_EQ(Str(lang), u"");
  LONG timeout = 0, state = -1;
  VARIANT_BOOL allowUI = VARIANT_FALSE, safe = VARIANT_TRUE;
  sc->get_Timeout(&timeout);
  sc->get_State(&state);
  sc->get_AllowUI(&allowUI);
  sc->get_UseSafeSubset(&safe);
  EXPECT_EQ(timeout, 10000);
  EXPECT_EQ(state, SC_STATE_INITIALIZED);
  EXPECT_EQ(allowUI, VARIANT_TRUE);
  EXPECT_EQ(safe, VARIANT_FALSE);
  // Without a language nothing runs.
  EXPECT_EQ(sc->AddCode(CComBSTR(u"var a;")), E_UNEXPECTED);
  EXPECT_EQ(LastError(sc).description, u"Language プロパティが設定されていません。");
}

TEST(ScriptControl, LanguageNamesOnlyScriptEngines) {
  CComPtr<IScriptControl> sc = NewControl(nullptr);
  struct {
    const char16_t* language;
    HRESULT hr;
  } cases[] = {
      {u"JScript", S_OK},
      {u"NoSuchLanguage", E_INVALIDARG},
      {u"MSScriptControl.ScriptControl", E_INVALIDARG},  // registered, but no script engine
  };
  for (auto& c : cases) {
    EXPECT_EQ(sc->put_Language(CComBSTR(c.language)), c.hr);
  }
  EXPECT_EQ(LastError(sc).description, u"スクリプト言語 'MSScriptControl.ScriptControl' は使用できません。");
  CComBSTR lang;
  sc->get_Language(&lang);
  EXPECT_EQ(Str(lang), u"JScript");  // a refused language leaves the last one
}

TEST(ScriptControl, AddObjectRunEvalExecute) {
  CComPtr<IScriptControl> sc = NewControl();
  CComPtr<ITestHost> host = TestHost::Make();
  ASSERT_EQ(sc->AddObject(CComBSTR(u"host"), host, VARIANT_FALSE), S_OK);
  EXPECT_EQ(sc->AddObject(CComBSTR(u"host"), host, VARIANT_FALSE), E_INVALIDARG);
  EXPECT_EQ(sc->AddObject(CComBSTR(u""), host, VARIANT_FALSE), E_INVALIDARG);
  EXPECT_EQ(sc->AddObject(CComBSTR(u"x"), nullptr, VARIANT_FALSE), E_INVALIDARG);
  ASSERT_EQ(sc->AddCode(CComBSTR(u"function sum(a, b) { return host.Add(a, b); }\nvar total = 0;")), S_OK);
  // Without AddMembers the members are not global names.
  CComVariant r;
  ASSERT_EQ(sc->Eval(CComBSTR(u"typeof Add"), &r), S_OK);
  EXPECT_EQ(Str(r), u"undefined");

  SAFEARRAY* params = Params({CComVariant(40L), CComVariant(2L)});
  r.Clear();
  ASSERT_EQ(sc->Run(CComBSTR(u"sum"), &params, &r), S_OK);
  EXPECT_EQ(Str(r), u"42");
  SafeArrayDestroy(params);
  // A missing procedure: DISP_E_UNKNOWNNAME, which callers treat as "no handler".
  SAFEARRAY* none = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  EXPECT_EQ(sc->Run(CComBSTR(u"NoSuchProcedure"), &none, &r), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(LastError(sc).number, DISP_E_UNKNOWNNAME);
  SafeArrayDestroy(none);

  ASSERT_EQ(sc->ExecuteStatement(CComBSTR(u"total = sum(1, 2) * 10")), S_OK);
  r.Clear();
  ASSERT_EQ(sc->Eval(CComBSTR(u"total"), &r), S_OK);
  EXPECT_EQ(Str(r), u"30");

  // Reset: the code and the objects go, the language stays.
  ASSERT_EQ(sc->Reset(), S_OK);
  r.Clear();
  ASSERT_EQ(sc->Eval(CComBSTR(u"typeof sum + typeof host"), &r), S_OK);
  EXPECT_EQ(Str(r), u"undefinedundefined");
  EXPECT_EQ(sc->AddObject(CComBSTR(u"host"), host, VARIANT_TRUE), S_OK);
}

TEST(ScriptControl, ErrorObjectAndClear) {
  CComPtr<IScriptControl> sc = NewControl();
  EXPECT_EQ(sc->AddCode(CComBSTR(u"var ok = 1;\nthrow new Error(-2147467259, \"二行目\");")), E_FAIL);
  CComPtr<IScriptError> err;
  ASSERT_EQ(sc->get_Error(&err), S_OK);
  LONG number = 0, line = 0, column = -1;
  CComBSTR source, description, text;
  err->get_Number(&number);
  err->get_Line(&line);
  err->get_Column(&column);
  err->get_Source(&source);
  err->get_Description(&description);
  err->get_Text(&text);
  EXPECT_EQ(number, E_FAIL);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(Str(source), u"JScript 実行時エラー");
  EXPECT_EQ(Str(description), u"二行目");
  EXPECT_EQ(Str(text), u"throw new Error(-2147467259, \"二行目\");");
  ASSERT_EQ(err->Clear(), S_OK);
  err->get_Number(&number);
  EXPECT_EQ(number, 0);
  // The next call starts with no error.
  EXPECT_EQ(sc->AddCode(CComBSTR(u"throw new Error(-2147467259, \"x\");")), E_FAIL);
  CComVariant r;
  ASSERT_EQ(sc->Eval(CComBSTR(u"1"), &r), S_OK);
  EXPECT_EQ(LastError(sc).number, 0);
}

TEST(ScriptControl, StateAndSettings) {
  CComPtr<IScriptControl> sc = NewControl();
  ASSERT_EQ(sc->put_State(SC_STATE_CONNECTED), S_OK);
  LONG state = 0;
  sc->get_State(&state);
  EXPECT_EQ(state, SC_STATE_CONNECTED);
  EXPECT_EQ(sc->put_State(7), E_INVALIDARG);
  ASSERT_EQ(sc->put_AllowUI(VARIANT_FALSE), S_OK);
  ASSERT_EQ(sc->put_UseSafeSubset(VARIANT_TRUE), S_OK);
  ASSERT_EQ(sc->put_SitehWnd(1234), S_OK);
  ASSERT_EQ(sc->put_Timeout(-1), S_OK);
  LONG hwnd = 0, timeout = 0;
  VARIANT_BOOL allowUI = VARIANT_TRUE, safe = VARIANT_FALSE;
  sc->get_SitehWnd(&hwnd);
  sc->get_Timeout(&timeout);
  sc->get_AllowUI(&allowUI);
  sc->get_UseSafeSubset(&safe);
  EXPECT_EQ(hwnd, 1234);
  EXPECT_EQ(timeout, -1);
  EXPECT_EQ(allowUI, VARIANT_FALSE);
  EXPECT_EQ(safe, VARIANT_TRUE);
}

// A script or a program without the interface drives the control by name.
TEST(ScriptControl, ThroughDispatchByName) {
  CComPtr<IScriptControl> sc = NewControl();
  CComQIPtr<IDispatch> disp(sc);
  auto id = [&](const char16_t* name) {
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    DISPID d = DISPID_UNKNOWN;
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &d), S_OK);
    return d;
  };
  CComPtr<ITestHost> host = TestHost::Make();
  // AddObject with its last argument left out.
  CComVariant addArgs[2] = {CComVariant(static_cast<IDispatch*>(host)), CComVariant(u"host")};
  DISPPARAMS addParams{addArgs, nullptr, 2, 0};
  ASSERT_EQ(
      disp->Invoke(id(u"AddObject"), IID_NULL, 0, DISPATCH_METHOD, &addParams, nullptr, nullptr, nullptr),
      S_OK);
  CComVariant code(u"function join(a, b, c) { return [a, b, c, host.Name].join(\"/\"); }");
  DISPPARAMS codeParams{&code, nullptr, 1, 0};
  ASSERT_EQ(
      disp->Invoke(id(u"AddCode"), IID_NULL, 0, DISPATCH_METHOD, &codeParams, nullptr, nullptr, nullptr),
      S_OK);
  // Run's parameters follow the procedure name, last first as DISPPARAMS lists them.
  CComVariant runArgs[4] = {CComVariant(3L), CComVariant(u"二"), CComVariant(1L), CComVariant(u"join")};
  DISPPARAMS runParams{runArgs, nullptr, 4, 0};
  CComVariant r;
  ASSERT_EQ(disp->Invoke(id(u"Run"), IID_NULL, 0, DISPATCH_METHOD, &runParams, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(Str(r), u"1/二/3/初期値");
  CComVariant missing(u"nothing");
  DISPPARAMS missingParams{&missing, nullptr, 1, 0};
  EXCEPINFO ei{};
  r.Clear();
  EXPECT_EQ(disp->Invoke(id(u"Run"), IID_NULL, 0, DISPATCH_METHOD, &missingParams, &r, &ei, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(ei.scode, DISP_E_UNKNOWNNAME);
  SysFreeString(ei.bstrSource);
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrHelpFile);
  // A failing property put carries the control's error text.
  CComVariant bad(-5L);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS putParams{&bad, &named, 1, 1};
  ei = EXCEPINFO{};
  EXPECT_EQ(
      disp->Invoke(id(u"Timeout"), IID_NULL, 0, DISPATCH_PROPERTYPUT, &putParams, nullptr, &ei, nullptr),
      DISP_E_EXCEPTION);
  EXPECT_EQ(ei.scode, E_INVALIDARG);
  EXPECT_EQ(Str(ei.bstrDescription), u"Timeout の値が正しくありません。");
  SysFreeString(ei.bstrSource);
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrHelpFile);
}

}  // namespace
