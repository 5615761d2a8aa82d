// JScript through the Script Control: the language as page scripts use it, values crossing to
// COM, errors with their numbers, and the limits that end a script.
#include "scripttest.h"

using namespace scripttest;

namespace {

struct EvalCase {
  const char16_t* expr;
  VARTYPE vt;
  const char16_t* text;  // the result as text
};

class JScriptEval : public ::testing::TestWithParam<EvalCase> {};

TEST_P(JScriptEval, ValueAndType) {
  const EvalCase& c = GetParam();
  CComPtr<IScriptControl> sc = NewControl();
  CComVariant r;
  ASSERT_EQ(sc->Eval(CComBSTR(c.expr), &r), S_OK) << LastError(sc).number;
  EXPECT_EQ(r.vt, c.vt);
  if (c.text) {
    EXPECT_EQ(Str(r), c.text);
  }
}

const EvalCase kEvalCases[] = {
    {u"\"1\" + 1", VT_BSTR, u"11"},
    {u"\"3\" * \"4\"", VT_I4, u"12"},
    {u"1 + 2", VT_I4, u"3"},
    {u"7 / 2", VT_R8, u"3.5"},
    {u"2147483647 + 1", VT_R8, u"2147483648"},
    {u"-0", VT_R8, u"0"},
    {u"true && \"x\"", VT_BSTR, u"x"},
    {u"1 == \"1\"", VT_BOOL, u"-1"},
    {u"1 === \"1\"", VT_BOOL, u"0"},
    {u"null", VT_NULL, nullptr},
    {u"undefined", VT_EMPTY, nullptr},
    {u"typeof null", VT_BSTR, u"object"},
    {u"[1, 2, 3].join(\"-\")", VT_BSTR, u"1-2-3"},
    {u"\"abc\".toUpperCase() + \"あいう\".length", VT_BSTR, u"ABC3"},
    {u"\"\\uD842\\uDFB7\".length", VT_I4, u"2"},
    {u"\"申告書\".charCodeAt(0)", VT_I4, u"30003"},
    {u"\"a1b22c\".replace(/\\d+/g, \"#\")", VT_BSTR, u"a#b#c"},
    {u"\"2024/02/29\".split(\"/\")[1]", VT_BSTR, u"02"},
    {u"parseInt(\"0x1F\") + parseFloat(\"1.5e1\")", VT_I4, u"46"},
    {u"(1234.5).toFixed(2)", VT_BSTR, u"1234.50"},
    {u"Math.round(2.5) + Math.floor(-1.5)", VT_I4, u"1"},
    {u"JSON.stringify({a: [1, \"b\"]})", VT_BSTR, u"{\"a\":[1,\"b\"]}"},
    {u"new Date(2024, 1, 29).getDate()", VT_I4, u"29"},
    {u"(function () { var s = 0; for (var i = 1; i <= 10; i++) s += i; return s; })()", VT_I4, u"55"},
    {u"(function () { var o = {x: 1, y: 2}, k = []; for (var p in o) k.push(p); return k.join(); })()",
     VT_BSTR, u"x,y"},
    {u"(function (a) { switch (a) { case 1: return \"one\"; default: return \"other\"; } })(1)", VT_BSTR,
     u"one"},
    {u"ScriptEngine() + ScriptEngineMajorVersion()", VT_BSTR, u"JScript5"},
    // Dates as JScript writes them (the tests run with the time zone of the machine: only the
    // parts that do not depend on it are compared here, the zone itself below).
    {u"new Date(2024, 1, 29, 13, 5, 9).toDateString()", VT_BSTR, u"Thu Feb 29 2024"},
    {u"new Date(2024, 1, 29, 13, 5, 9).toLocaleString()", VT_BSTR, u"2024年2月29日 13:05:09"},
    {u"new Date(2024, 1, 29, 13, 5, 9).toString().replace(/ UTC[+-]?[0-9]* /, \" Z \")", VT_BSTR,
     u"Thu Feb 29 13:05:09 Z 2024"},
    {u"new Date(Date.UTC(2024, 1, 29, 4, 5, 9)).toUTCString()", VT_BSTR, u"Thu, 29 Feb 2024 04:05:09 UTC"},
    {u"new Date(1999, 0, 1).getYear() + \"/\" + new Date(2024, 0, 1).getYear()", VT_BSTR, u"99/2024"},
    {u"String(new Date(NaN))", VT_BSTR, u"NaN"},
    // JScript's error objects: number and description, and Error(number, description).
    {u"(function () { try { null.x; } catch (e) { return e.number; } })()", VT_I4, u"-2146827850"},
    {u"(function () { try { noSuchName; } catch (e) { return e.number; } })()", VT_I4, u"-2146823279"},
    {u"new Error(123, \"説明\").number + \"/\" + new Error(123, \"説明\").description", VT_BSTR, u"123/説明"},
    {u"new Error(\"m\").description + new Error(\"m\").number", VT_BSTR, u"m0"},
    {u"new Error(5).message === \"\"", VT_BOOL, u"-1"},
    {u"new Error(\"x\") instanceof Error && new TypeError(\"t\") instanceof Error", VT_BOOL, u"-1"},
    {u"(function () { var e = new Error(\"a\"); e.description = \"b\"; return e.message; })()", VT_BSTR,
     u"b"},
};
INSTANTIATE_TEST_SUITE_P(Table, JScriptEval, ::testing::ValuesIn(kEvalCases));

struct ErrorCase {
  const char16_t* code;
  LONG number;
  const char16_t* description;
  LONG line;
  const char16_t* text;
};

class JScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(JScriptErrors, NumberTextAndPlace) {
  const ErrorCase& c = GetParam();
  CComPtr<IScriptControl> sc = NewControl();
  HRESULT hr = sc->AddCode(CComBSTR(c.code));
  EXPECT_TRUE(FAILED(hr));
  ErrorSeen e = LastError(sc);
  EXPECT_EQ(e.number, c.number);
  if (FAILED(c.number)) {
    EXPECT_EQ(hr, static_cast<HRESULT>(c.number));
  }
  if (c.description) {
    EXPECT_EQ(e.description, c.description);
  }
  if (c.line) {
    EXPECT_EQ(e.line, c.line);
  }
  if (c.text) {
    EXPECT_EQ(e.text, c.text);
  }
}

const ErrorCase kErrorCases[] = {
    {u"var a = 1;\nvar b = 2;\nthrow new Error(-2147467259, \"独自のエラー\");", -2147467259, u"独自のエラー",
     3, u"throw new Error(-2147467259, \"独自のエラー\");"},
    {u"var a = 1;\n\nvar = ;", -2146827286, nullptr, 3, u"var = ;"},
    {u"noSuchFunction();", -2146823279, u"'noSuchFunction' は定義されていません。", 1, nullptr},
    {u"throw \"文字列\";", static_cast<LONG>(0x800A139E), u"文字列", 0, nullptr},
    // The engine's limits: runaway recursion, source nested too deep, strings past the memory cap.
    {u"function f(n) { return f(n + 1) + 1; }\nf(0);", static_cast<LONG>(0x800A001C),
     u"スタック領域が不足しています。", 0, nullptr},
    {u"var s = \"x\";\nfor (;;) s += s;", static_cast<LONG>(0x800A0007), u"メモリが不足しています。", 0,
     nullptr},
};
INSTANTIATE_TEST_SUITE_P(Table, JScriptErrors, ::testing::ValuesIn(kErrorCases));

TEST(JScriptLimits, DeeplyNestedSourceIsAnError) {
  CComPtr<IScriptControl> sc = NewControl();
  std::u16string deep(20000, u'(');
  deep += u"1";
  deep.append(20000, u')');
  CComVariant r;
  EXPECT_EQ(sc->Eval(CComBSTR(deep.c_str()), &r), static_cast<HRESULT>(0x800A001C));
  std::u16string arrays(20000, u'[');
  arrays.append(20000, u']');
  EXPECT_TRUE(FAILED(sc->Eval(CComBSTR(arrays.c_str()), &r)));
  // Recursion inside the built-ins ends the same way.
  for (const char16_t* code :
       {u"var a = []; for (var i = 0; i < 100000; i++) a = [a]; String(a)",
        u"JSON.parse(new Array(100001).join(\"[\") + new Array(100001).join(\"]\"))",
        u"var o = {}; for (var i = 0; i < 100000; i++) o = {o: o}; JSON.stringify(o)"}) {
    r.Clear();
    EXPECT_EQ(sc->Eval(CComBSTR(code), &r), static_cast<HRESULT>(0x800A001C)) << std::string(code, code + 20);
  }
  // The engine goes on working.
  ASSERT_EQ(sc->Eval(CComBSTR(u"6 * 7"), &r), S_OK);
  EXPECT_EQ(Str(r), u"42");
}

TEST(JScriptLimits, TimeoutStopsTheScriptAndTheNextCallRuns) {
  CComPtr<IScriptControl> sc = NewControl();
  ASSERT_EQ(sc->put_Timeout(100), S_OK);
  // A script that catches the interrupt is stopped all the same.
  HRESULT hr = sc->AddCode(CComBSTR(u"for (;;) { try { for (;;) {} } catch (e) {} }"));
  EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_TIMEOUT));
  ErrorSeen e = LastError(sc);
  EXPECT_EQ(e.number, HRESULT_FROM_WIN32(ERROR_TIMEOUT));
  EXPECT_EQ(e.description, u"スクリプトの実行がタイムアウトしました。");
  // A time-out of 0 stops a loop at once.
  ASSERT_EQ(sc->put_Timeout(0), S_OK);
  EXPECT_EQ(sc->ExecuteStatement(CComBSTR(u"for (;;) {}")), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
  ASSERT_EQ(sc->put_Timeout(100), S_OK);
  EXPECT_EQ(sc->put_Timeout(-2), E_INVALIDARG);
  // A regular expression that backtracks without end is stopped too.
  EXPECT_EQ(sc->ExecuteStatement(CComBSTR(u"/(a+)+b/.test(new Array(40).join(\"a\"))")),
            HRESULT_FROM_WIN32(ERROR_TIMEOUT));
  CComVariant r;
  ASSERT_EQ(sc->Eval(CComBSTR(u"\"next\""), &r), S_OK);
  EXPECT_EQ(Str(r), u"next");
}

// ---- the bridge ----

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    sc = NewControl();
    host = TestHost::Make();
    ASSERT_EQ(sc->AddObject(CComBSTR(u"host"), host, VARIANT_TRUE), S_OK);
  }
  std::u16string Eval(const char16_t* expr) {
    CComVariant r;
    HRESULT hr = sc->Eval(CComBSTR(expr), &r);
    if (FAILED(hr))
      return u"error " + Str(CComVariant(static_cast<LONG>(hr))) + u" " + LastError(sc).description;
    return Str(r);
  }
  CComPtr<IScriptControl> sc;
  CComPtr<ITestHost> host;
};

TEST_F(Bridge, MembersByName) {
  struct {
    const char16_t* expr;
    const char16_t* result;
  } cases[] = {
      {u"host.Name", u"初期値"},
      {u"host.Add(40, 2)", u"42"},
      {u"host.Add(\"40\", 2.0)", u"42"},
      {u"host.Describe(\"ab\")", u"ab"},  // an optional argument left out
      {u"host.Describe(\"ab\", 3)", u"ababab"},
      {u"Add(1, 2)", u"3"},  // members are global names too (AddMembers)
      {u"(host.Name = \"新\", host.Name)", u"新"},
      {u"(Name = \"global\", host.Name)", u"global"},
      {u"host.Items.Count", u"3"},
      {u"host.Items(1)", u"二"},  // the default member
      {u"host.Items.Item(2)", u"三"},
      {u"(function () { var e = new Enumerator(host.Items), s = []; for (; !e.atEnd(); e.moveNext()) "
       u"s.push(e.item()); return s.join(); })()",
       u"一,二,三"},
      {u"(function () { var e = new Enumerator(host.Items); e.moveNext(); e.moveFirst(); return e.item(); "
       u"})()",
       u"一"},
      {u"(function () { var a = new VBArray(host.Grid); return [a.dimensions(), a.lbound(1), a.ubound(1), "
       u"a.lbound(2), a.ubound(2), a.getItem(2, 1)].join(); })()",
       u"2,1,2,0,2,2:1"},
      {u"new VBArray(host.Grid).toArray().join()", u"1:0,2:0,1:1,2:1,1:2,2:2"},
      {u"host.Call(function (x) { return x * 2; }, 21)", u"42"},
      {u"(function () { var o = {v: 5}; host.Keep(o); return host.Kept === o && host.Kept.v; })()", u"5"},
      {u"host.When.getFullYear() + \"-\" + (host.When.getMonth() + 1) + \"-\" + host.When.getDate() + \" \" "
       u"+ "
       u"host.When.getHours() + \":\" + host.When.getMinutes()",
       u"2024-2-29 13:45"},
      {u"\"\" + host.Items", u"[object]"},
  };
  for (auto& c : cases) EXPECT_EQ(Eval(c.expr), c.result) << std::string(c.expr, c.expr + 0);
}

TEST_F(Bridge, ComErrorsAreErrorObjects) {
  struct {
    const char16_t* expr;
    const char16_t* result;
  } cases[] = {
      {u"(function () { try { host.Fail(-2147024809); } catch (e) { return e.number + \"|\" + e.description "
       u"+ \"|\" "
       u"+ (e instanceof Error); } })()",
       u"-2147024809|ホストの処理に失敗しました。|true"},
      {u"(function () { try { host.NoSuch(); } catch (e) { return e.number; } })()", u"-2146827850"},
      {u"(function () { try { host.Add(1); } catch (e) { return e.number; } })()", u"-2146827838"},
      {u"(function () { try { host.Add(\"x\", 1); } catch (e) { return e.number + e.description; } })()",
       u"-2146828275型が一致しません。"},
      {u"(function () { try { host.Items(7); } catch (e) { return e.number; } })()", u"-2147352565"},
      {u"(function () { try { host.Call(function () { throw new Error(-2147467259, \"内側\"); }, 0); } catch "
       u"(e) { "
       u"return e.number + e.description; } })()",
       u"-2147467259内側"},
      {u"(function () { try { host.Call(function () { throw 5; }, 0); } catch (e) { return e.number + \"|\" "
       u"+ "
       u"e.description; } })()",
       u"-2146823266|5"},
      {u"(function () { try { new Enumerator(host); } catch (e) { return e.number; } })()", u"-2146827837"},
      {u"(function () { try { new VBArray(1); } catch (e) { return e.number; } })()", u"-2146823246"},
      {u"(function () { try { GetObject(\"C:\\\\x.txt\"); } catch (e) { return e.number; } })()",
       u"-2146827859"},
  };
  for (auto& c : cases) EXPECT_EQ(Eval(c.expr), c.result);
}

TEST_F(Bridge, ScriptObjectsAsDispatch) {
  ASSERT_EQ(
      sc->AddCode(CComBSTR(u"function twice(x) { return x + x; }\nvar counter = {n: 1, next: function () { "
                           u"return ++this.n; }};\nhost.Keep(counter);")),
      S_OK);
  CComPtr<IDispatch> kept;
  ASSERT_EQ(host->get_Kept(&kept), S_OK);
  ASSERT_NE(kept, nullptr);
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"next")};
  DISPID id;
  ASSERT_EQ(kept->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  CComVariant r;
  ASSERT_EQ(kept->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(Str(r), u"2");
  names[0] = const_cast<LPOLESTR>(u"n");
  ASSERT_EQ(kept->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  r.Clear();
  ASSERT_EQ(kept->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 2);
  names[0] = const_cast<LPOLESTR>(u"missing");
  EXPECT_EQ(kept->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);

  CComPtr<IDispatch> code;
  ASSERT_EQ(sc->get_CodeObject(&code), S_OK);
  names[0] = const_cast<LPOLESTR>(u"twice");
  ASSERT_EQ(code->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  CComVariant arg(u"ab");
  DISPPARAMS one{&arg, nullptr, 1, 0};
  r.Clear();
  ASSERT_EQ(code->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &one, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(Str(r), u"abab");

  // After Reset the script objects are gone; holders of them get an error, not a crash.
  ASSERT_EQ(sc->Reset(), S_OK);
  r.Clear();
  EXPECT_EQ(kept->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &r, nullptr, nullptr), E_UNEXPECTED);
  host->Keep(nullptr);
}

// The filing data document, a real component of ours, driven by name.
TEST(BridgeComponent, FilingDataDocumentByName) {
  CComPtr<IScriptControl> sc = NewControl();
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"pfj.CLCXTX.1", &clsid), S_OK);
  CComPtr<IDispatch> xtx;
  ASSERT_EQ(
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&xtx)),
      S_OK);
  ASSERT_EQ(sc->AddObject(CComBSTR(u"xtx"), xtx, VARIANT_FALSE), S_OK);
  ASSERT_EQ(sc->AddCode(CComBSTR(
                u"xtx.Initialize();\n"
                u"xtx.CreateXtx(\"http://xml.example.invalid/XSD/abc\", \"\", \"P1\", \"1.0\");\n"
                u"xtx.SetXmlValue(\"/DATA/P1/CONTENTS/F1/F1-1/AMOUNT\", 12);\n"
                u"function amount() { return xtx.GetXmlValue(\"/DATA/P1/CONTENTS/F1/F1-1/AMOUNT\"); }\n"
                u"function broken() { try { xtx.LoadXml(\"<DATA>\"); } catch (e) { return e.number + "
                u"\"|\" + e.description; } }")),
            S_OK)
      << LastError(sc).number << " "
      << std::string(LastError(sc).description.begin(), LastError(sc).description.end());
  CComVariant r;
  ASSERT_EQ(sc->Run(CComBSTR(u"amount"), nullptr, &r), S_OK);
  EXPECT_EQ(Str(r), u"12");
  r.Clear();
  ASSERT_EQ(sc->Eval(CComBSTR(u"xtx.BaseExpression"), &r), S_OK);
  EXPECT_EQ(Str(r), u"/abc:DATA/P1");
  r.Clear();
  ASSERT_EQ(sc->Run(CComBSTR(u"broken"), nullptr, &r), S_OK);
  EXPECT_EQ(Str(r), u"-2147467259|XMLの読込みに失敗しました。");

  // Scripts create only classes that are safe for scripting.
  r.Clear();
  EXPECT_EQ(sc->Eval(CComBSTR(u"new ActiveXObject(\"pfj.CLCXTX.1\")"), &r), static_cast<HRESULT>(0x800A01AD));
  const GUID* safe[] = {&CATID_SafeForScripting};
  ASSERT_EQ(qebo::script::RegisterClassCategories(clsid, safe, 1, true), S_OK);
  r.Clear();
  EXPECT_EQ(sc->Eval(CComBSTR(u"(function () { var d = new ActiveXObject(\"pfj.CLCXTX.1\"); d.Initialize(); "
                              u"d.CreateXtx(\"http://xml.example.invalid/XSD/abc\", \"\", \"P2\", \"1.0\"); "
                              u"return d.BaseExpression; })()"),
                     &r),
            S_OK);
  EXPECT_EQ(Str(r), u"/abc:DATA/P2");
  qebo::script::RegisterClassCategories(clsid, safe, 1, false);
}

TEST(ActiveXObject, OnlySafeClasses) {
  CComPtr<IScriptControl> sc = NewControl();
  for (const char16_t* progId : {u"MSScriptControl.ScriptControl", u"JScript", u"No.Such.Class", u""}) {
    std::u16string code = u"new ActiveXObject(\"" + std::u16string(progId) + u"\")";
    CComVariant r;
    EXPECT_EQ(sc->Eval(CComBSTR(code.c_str()), &r), static_cast<HRESULT>(0x800A01AD));
    EXPECT_EQ(LastError(sc).description, u"オートメーション サーバーはオブジェクトを作成できません。");
  }
}

}  // namespace
