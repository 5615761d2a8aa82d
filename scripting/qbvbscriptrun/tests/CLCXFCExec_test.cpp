// The check-file runner made by its CLSID, with check files in the ANSI code page and a session
// object double registered as "pfj.CLCNET" in the test's own data root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <atlcom.h>
#include <com/activation.h>
#include <com/latebound.h>
#include <qbcommon.h>
#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

#include "CLCXFCExec.h"
#include "SessionDouble.h"
#include "qbvbscriptrun.h"
#include "testsupport/testroot.h"

namespace fs = std::filesystem;

namespace {

std::u16string Str(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

const qebo::com::ClassRegistration kSession{
    &CLSID_SessionDouble, u"pfj.CLCNET.1", SESSION_DOUBLE_PROGID, u"CLCNET", u"Apartment", nullptr, false};

fs::path Fixture(const char* name) { return qebo::test::sourceDir() / "testdata/scripts/xfc" / name; }

// An object that only stands as the console: the session keeps it to show dialogs through.
class ATL_NO_VTABLE Console : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  BEGIN_COM_MAP(Console)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  STDMETHODIMP GetTypeInfoCount(UINT* n) override { return n ? (*n = 0, S_OK) : E_POINTER; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

class Runner : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(qebo::com::RegisterClassKeys(kSession, QEBO_SESSION_DOUBLE_PATH), S_OK);
  }
  void SetUp() override {
    CLCLOG::Initialize();
    ASSERT_EQ(session.CoCreateInstance(CLSID_SessionDouble), S_OK);
    Call(u"ResetDouble");
    ASSERT_EQ(runner.CoCreateInstance(CLSID_CLCXFCExec), S_OK);
    dir = qebo::test::dataRoot() / ("xfc-" + std::to_string(++counter));
    fs::create_directories(dir);
    CComObject<Console>* c = nullptr;
    CComObject<Console>::CreateInstance(&c);
    console = c;
  }
  // A check file in the ANSI code page.
  std::u16string File(const std::string& name, std::u16string_view text) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << qebo::wideToAcp(text);
    return p.u16string();
  }
  HRESULT Add(const std::u16string& path) { return runner->AddXfc(CComBSTR(path.c_str()), CComVariant()); }
  HRESULT Add(const fs::path& path) { return Add(path.u16string()); }
  HRESULT Execute(const char16_t* name) { return runner->Execute(CComBSTR(name), CComVariant()); }
  // The session double's members, by name.
  CComVariant Call(const char16_t* name, std::initializer_list<CComVariant> args = {}) {
    std::vector<VARIANT> in(args.begin(), args.end());
    CComVariant result;
    HRESULT hr = E_FAIL;
    switch (in.size()) {
      case 0:
        hr = qebo::com::CallByName(session, name, result);
        break;
      case 1:
        hr = qebo::com::CallByName(session, name, result, {in[0]});
        break;
      default:
        hr = qebo::com::CallByName(session, name, result, {in[0], in[1]});
        break;
    }
    EXPECT_EQ(hr, S_OK) << qebo::wideToAcp(name);
    return result;
  }
  CComVariant Volatile(const char16_t* name) { return Call(u"GetVolatilProperty", {CComVariant(name)}); }
  std::u16string SessionError() {
    CComVariant e = Call(u"GetError");
    return e.vt == VT_BSTR ? Str(e.bstrVal) : u"<" + std::u16string(1, char16_t(u'0' + e.vt)) + u">";
  }
  std::u16string Calls() { return Str(Call(u"Calls").bstrVal); }
  void FailNext(const char16_t* member, HRESULT hr) {
    Call(u"FailNext", {CComVariant(member), CComVariant(static_cast<LONG>(hr))});
  }
  // The client's log as it stands (UTF-8).
  std::string Log() {
    std::ifstream log(qebo::nativePath(CLCLOG::LogFilePath()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
  }
  // The error information the last failing member set: source and description.
  std::pair<std::u16string, std::u16string> ErrorInfo() {
    CComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK) return {};
    CComBSTR source, description;
    info->GetSource(&source);
    info->GetDescription(&description);
    return {Str(source), Str(description)};
  }
  // The resource manager's order up to the first Execute.
  void Prepare(const char16_t* xtx, const char16_t* procId = u"RSH0010") {
    // The client gave the session object its console long before.
    Call(u"Initialize", {CComVariant(static_cast<IDispatch*>(console))});
    ASSERT_EQ(runner->Initialize(console), S_OK);
    ASSERT_EQ(runner->StartXfc(0), S_OK);
    ASSERT_EQ(runner->put_XTX(CComBSTR(xtx)), S_OK);
    ASSERT_EQ(runner->put_ProcId(CComBSTR(procId)), S_OK);
    ASSERT_EQ(runner->put_ProcName(CComBSTR(u"所得税及び復興特別所得税申告")), S_OK);
    ASSERT_EQ(Add(Fixture("CMCOMMON.XFC")), S_OK);
    ASSERT_EQ(Add(Fixture("RSH0010.XFC")), S_OK);
  }

  static inline int counter = 0;
  CComPtr<IDispatch> session;
  CComPtr<CLIXFCExec> runner;
  CComPtr<IDispatch> console;
  fs::path dir;
};

TEST_F(Runner, CheckThatPassesLeavesNoErrorAndShowsNothing) {
  Prepare(u"<DATA><ABB00010>5000000</ABB00010></DATA>");
  ASSERT_EQ(Execute(u"RSH0010"), S_OK);
  EXPECT_EQ(Str(Volatile(u"%proc").bstrVal), u"RSH0010");
  LONG flag = -1;
  ASSERT_EQ(runner->IsContinue(&flag), S_OK);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(runner->ShowError(), S_OK);
  EXPECT_EQ(runner->ShowError2(), S_OK);
  EXPECT_EQ(Calls(), u"Initialize;Xtx;");
}

TEST_F(Runner, CheckThatFailsCollectsErrorsAndShowsThemOnce) {
  struct Case {
    const char16_t* xtx;
    const char16_t* procId;
    const char16_t* errors;
  } cases[] = {
      {u"<DATA><ABB00010>-1234567</ABB00010></DATA>", u"RSH0010",
       u"所得金額\n  所得金額が負の値です: -1,234,567\n"},
      {u"<DATA></DATA>", u"RSH0010", u"所得金額\n  所得金額が入力されていません\n"},
      {u"<DATA></DATA>", u"RSH0020", u"手続エラー\n  手続IDが違います: RSH0020\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qebo::wideToAcp(c.errors));
    runner.Release();
    Call(u"ResetDouble");
    ASSERT_EQ(runner.CoCreateInstance(CLSID_CLCXFCExec), S_OK);
    Prepare(c.xtx, c.procId);
    ASSERT_EQ(Execute(u"RSH0010"), S_OK);
    LONG flag = 0;
    ASSERT_EQ(runner->IsContinue(&flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(SessionError(), c.errors);
    ASSERT_EQ(runner->ShowError(), S_OK);
    EXPECT_EQ(SessionError(), u"");
    ASSERT_EQ(runner->ShowError(), S_OK);  // nothing left to show
    EXPECT_EQ(Calls(), u"Initialize;Xtx;ShowModalDialog(pfj.CLCN040Call);ClearError;");
  }
  // The pre-sending dialog, for errors the caller added itself.
  ASSERT_EQ(runner->AddError(CComBSTR(u"送信前"), CComBSTR(u"署名がありません")), S_OK);
  EXPECT_EQ(SessionError(), u"送信前\n  署名がありません\n");
  ASSERT_EQ(runner->ShowError2(), S_OK);
  EXPECT_EQ(Calls(),
            u"Initialize;Xtx;ShowModalDialog(pfj.CLCN040Call);ClearError;"
            u"ShowModalDialog(pfj.CLCG030Call);ClearError;");
}

TEST_F(Runner, EveryExecuteCompilesTheJoinedFilesInANewEngine) {
  ASSERT_EQ(runner->StartXfc(0), S_OK);
  // The first file ends without a line break: the files stand one "\n" apart.
  ASSERT_EQ(Add(File("a.xfc",
                     u"Dim counter\nSetVolatilProperty \"runs\", GetVolatilProperty(\"runs\") + 1\n"
                     u"Sub Count()\n  counter = counter + 1\n  NET.SetVolatilProperty \"counter\", "
                     u"counter\nEnd Sub")),
            S_OK);
  // A missing file changes nothing.
  EXPECT_EQ(Add((dir / "missing.xfc").u16string()), E_INVALIDARG);
  std::string withZero = qebo::wideToAcp(u"Sub 合計()\n  Count\nEnd Sub\n") + '\0' + "Sub (";
  std::ofstream(dir / "b.xfc", std::ios::binary) << withZero;
  ASSERT_EQ(Add((dir / "b.xfc").u16string()), S_OK);
  ASSERT_EQ(Call(u"SetVolatilProperty", {CComVariant(u"runs"), CComVariant(0L)}).vt, VT_EMPTY);
  ASSERT_EQ(Execute(u"合計"), S_OK);
  ASSERT_EQ(Execute(u"Count"), S_OK);
  EXPECT_EQ(Volatile(u"runs").lVal, 2);
  EXPECT_EQ(Volatile(u"counter").lVal, 1);
  // The procedure id is written before every run, even when empty.
  EXPECT_EQ(Str(Volatile(u"%proc").bstrVal), u"");
}

TEST_F(Runner, ExecuteFailures) {
  // Without a session object nothing runs, even with files added.
  ASSERT_EQ(Add(Fixture("CMCOMMON.XFC")), S_OK);
  EXPECT_EQ(Execute(u"RSH0010"), E_FAIL);
  EXPECT_EQ(ErrorInfo(),
            std::make_pair(std::u16string(u"pfj.CLCXFCExec.1"), std::u16string(u"XTXが設定されていません")));

  ASSERT_EQ(Add(Fixture("RSH0010.XFC")), S_OK);
  ASSERT_EQ(runner->put_XTX(CComBSTR(u"<DATA><ABB00010>10</ABB00010></DATA>")), S_OK);
  struct Case {
    const char16_t* procedure;
    HRESULT hr;
    const char16_t* description;
  } cases[] = {
      // A procedure the text lacks is a failure here.
      {u"RSH9999", DISP_E_UNKNOWNNAME, u"名前が不明です。"},
      {u"RSH0010Broken", static_cast<HRESULT>(0x800A000B), u"Unknown error 0x800A000B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qebo::wideToAcp(c.procedure));
    EXPECT_EQ(Execute(c.procedure), c.hr);
    EXPECT_EQ(ErrorInfo(),
              std::make_pair(std::u16string(u"pfj.CLCXFCExec.1"), std::u16string(c.description)));
    EXPECT_NE(Log().find(",CLCXFCExec::Execute," + qebo::wideToUtf8(c.description)), std::string::npos)
        << Log();
  }
  // A syntax error in any file fails every run (1010: an identifier was expected).
  ASSERT_EQ(Add(File("bad.xfc", u"Sub Broken(\n")), S_OK);
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Execute(u"RSH0010"), static_cast<HRESULT>(0x800A03F2));
    EXPECT_EQ(ErrorInfo().second, u"Unknown error 0x800A03F2");
  }
}

TEST_F(Runner, CheckFilesThatCannotBeRead) {
  // A folder stands where the file should be.
  fs::create_directories(dir / "folder.xfc");
  EXPECT_EQ(Add((dir / "folder.xfc").u16string()), E_FAIL);
  EXPECT_EQ(ErrorInfo(),
            std::make_pair(std::u16string(u"pfj.CLCXFCExec.1"), std::u16string(u"ファイルを開けません")));
  EXPECT_NE(Log().find(",CLCXFCExec::AddXfc," + (dir / "folder.xfc").string()), std::string::npos);
}

TEST_F(Runner, FailureTexts) {
  struct Case {
    HRESULT hr;
    const char16_t* text;
  } cases[] = {
      {E_FAIL, u"エラーを特定できません"},
      {static_cast<HRESULT>(0x80040201), u"IDispatch error #1"},
      {static_cast<HRESULT>(0x8004FFFF), u"IDispatch error #65023"},
      {static_cast<HRESULT>(0x80040200), u"Unknown error 0x80040200"},
      {static_cast<HRESULT>(0x800A01A8), u"Unknown error 0x800A01A8"},
  };
  for (const Case& c : cases) EXPECT_EQ(CLCXFCExec::FailureText(c.hr), c.text) << std::hex << c.hr;
}

TEST_F(Runner, StartXfcSetsTheFlagAndStatus) {
  struct Case {
    LONG status;
    LONG flag;
  } cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(Call(u"SetVolatilProperty", {CComVariant(u"%XFCStatus"), CComVariant(7L)}).vt, VT_EMPTY);
    ASSERT_EQ(runner->StartXfc(c.status), S_OK);
    CComVariant flag = Volatile(u"%XFCError"), status = Volatile(u"%XFCStatus");
    EXPECT_EQ(flag.vt, VT_I4);
    EXPECT_EQ(flag.lVal, c.flag) << c.status;
    EXPECT_EQ(status.vt, VT_I4);
    EXPECT_EQ(status.lVal, 0);
    LONG read = -1;
    ASSERT_EQ(runner->IsContinue(&read), S_OK);
    EXPECT_EQ(read, c.flag);
  }
}

TEST_F(Runner, PropertiesAndTheSessionsFilingData) {
  CComBSTR text;
  EXPECT_EQ(runner->get_XTX(&text), S_FALSE);
  EXPECT_EQ(Str(text), u"");
  EXPECT_NE(text.m_str, nullptr);
  text.Empty();
  ASSERT_EQ(runner->get_ProcId(&text), S_OK);
  EXPECT_EQ(Str(text), u"");
  text.Empty();
  ASSERT_EQ(runner->put_ProcId(CComBSTR(u"RSH0010")), S_OK);
  ASSERT_EQ(runner->put_ProcName(CComBSTR(u"申告")), S_OK);
  ASSERT_EQ(runner->get_ProcId(&text), S_OK);
  EXPECT_EQ(Str(text), u"RSH0010");
  text.Empty();
  ASSERT_EQ(runner->get_ProcName(&text), S_OK);
  EXPECT_EQ(Str(text), u"申告");
  text.Empty();
  // No console given: the session object is not initialised.
  ASSERT_EQ(runner->put_XTX(CComBSTR(u"<DATA/>")), S_OK);
  ASSERT_EQ(runner->get_XTX(&text), S_OK);
  EXPECT_EQ(Str(text), u"<DATA/>");
  EXPECT_EQ(Calls(), u"Xtx;");
  // A console given later is not handed to a session object the runner already holds.
  ASSERT_EQ(runner->Initialize(console), S_OK);
  ASSERT_EQ(runner->put_XTX(CComBSTR(u"<DATA>2</DATA>")), S_OK);
  EXPECT_EQ(Calls(), u"Xtx;Xtx;");

  EXPECT_EQ(runner->get_XTX(nullptr), E_POINTER);
  EXPECT_EQ(runner->get_ProcId(nullptr), E_POINTER);
  EXPECT_EQ(runner->get_ProcName(nullptr), E_POINTER);
  EXPECT_EQ(runner->IsContinue(nullptr), E_POINTER);
  // Releasing the runner has the session drop its filing-data document.
  runner.Release();
  EXPECT_EQ(Calls(), u"Xtx;Xtx;ClearXtxDom;");
}

TEST_F(Runner, SessionFailuresEndTheMemberWithTheirCode) {
  const HRESULT denied = E_ACCESSDENIED;
  ASSERT_EQ(Call(u"SetVolatilProperty", {CComVariant(u"%XFCStatus"), CComVariant(7L)}).vt, VT_EMPTY);
  FailNext(u"SetVolatilProperty", denied);
  EXPECT_EQ(runner->StartXfc(1), denied);
  EXPECT_EQ(Volatile(u"%XFCStatus").lVal, 7);  // the second property is not written
  EXPECT_NE(Log().find(",CLCXFCExec::StartXfc,"), std::string::npos);

  FailNext(u"AddError", denied);
  EXPECT_EQ(runner->AddError(CComBSTR(u"a"), CComBSTR(u"b")), denied);
  EXPECT_NE(Log().find(",CLCXFCExec::AddError,"), std::string::npos);

  FailNext(u"SetVolatilProperty", denied);
  ASSERT_EQ(Add(Fixture("CMCOMMON.XFC")), S_OK);
  EXPECT_EQ(Execute(u"XtxValue"), denied);

  // A value never stored: the session's own refusal.
  LONG flag = 0;
  EXPECT_EQ(runner->IsContinue(&flag), E_INVALIDARG);

  // Errors to show but no console to show them through.
  ASSERT_EQ(runner->AddError(CComBSTR(u"一覧"), CComBSTR(u"誤り")), S_OK);
  EXPECT_EQ(runner->ShowError(), E_FAIL);
  EXPECT_NE(Log().find(",CLCXFCExec::ShowError,コンソールオブジェクトが設定されていません"),
            std::string::npos);
  ASSERT_EQ(Call(u"Initialize", {CComVariant(static_cast<IDispatch*>(console))}).vt, VT_EMPTY);
  FailNext(u"ClearError", denied);
  EXPECT_EQ(runner->ShowError2(), denied);
  EXPECT_NE(Log().find(",CLCXFCExec::ShowError2,エラーメッセージのクリアに失敗しました。"),
            std::string::npos);

  // The console handed to a session object the runner creates.
  CComPtr<CLIXFCExec> second;
  ASSERT_EQ(second.CoCreateInstance(CLSID_CLCXFCExec), S_OK);
  ASSERT_EQ(second->Initialize(console), S_OK);
  FailNext(u"Initialize", denied);
  EXPECT_EQ(second->put_XTX(CComBSTR(u"<DATA/>")), denied);
}

TEST_F(Runner, NoSessionObject) {
  ASSERT_EQ(qebo::com::UnregisterClassKeys(kSession), S_OK);
  HRESULT started = runner->StartXfc(0);
  HRESULT shown = runner->ShowError2();
  LONG flag = 0;
  HRESULT read = runner->IsContinue(&flag);
  CComBSTR text;
  HRESULT got = runner->get_XTX(&text);
  ASSERT_EQ(qebo::com::RegisterClassKeys(kSession, QEBO_SESSION_DOUBLE_PATH), S_OK);
  EXPECT_TRUE(FAILED(started));
  EXPECT_EQ(shown, started);
  EXPECT_EQ(read, started);
  EXPECT_EQ(got, S_FALSE);
  EXPECT_NE(Log().find(",CLCXFCExec::ShowError2,NETオブジェクトの生成に失敗しました。"), std::string::npos);
}

TEST_F(Runner, EveryMemberByName) {
  CComPtr<IDispatch> disp;
  ASSERT_EQ(runner->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
  struct Name {
    const char16_t* name;
    DISPID id;
  } names[] = {{u"AddXfc", 1},   {u"Execute", 2},    {u"XTX", 3},        {u"Initialize", 4},
               {u"ProcId", 5},   {u"IsContinue", 6}, {u"ShowError", 7},  {u"AddError", 8},
               {u"StartXfc", 9}, {u"ProcName", 10},  {u"ShowError2", 11}};
  for (const Name& n : names) {
    LPOLESTR p[] = {const_cast<LPOLESTR>(n.name)};
    DISPID id = 0;
    ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, p, 1, 0, &id), S_OK);
    EXPECT_EQ(id, n.id) << qebo::wideToAcp(n.name);
  }
  using qebo::com::CallByName;
  using qebo::com::GetByName;
  using qebo::com::PutByName;
  CComVariant r;
  // The console reaches the session object through the runner when XTX put creates it.
  ASSERT_EQ(CallByName(disp, u"Initialize", r, {CComVariant(static_cast<IDispatch*>(console))}), S_OK);
  ASSERT_EQ(PutByName(disp, u"XTX", CComVariant(u"<DATA/>")), S_OK);
  ASSERT_EQ(CallByName(disp, u"StartXfc", r, {CComVariant(0L)}), S_OK);
  ASSERT_EQ(PutByName(disp, u"XTX", CComVariant(u"<DATA><ABB00010>-5</ABB00010></DATA>")), S_OK);
  ASSERT_EQ(GetByName(disp, u"XTX", r), S_OK);
  EXPECT_EQ(Str(r.bstrVal), u"<DATA><ABB00010>-5</ABB00010></DATA>");
  ASSERT_EQ(PutByName(disp, u"ProcId", CComVariant(u"RSH0010")), S_OK);
  ASSERT_EQ(GetByName(disp, u"ProcId", r), S_OK);
  EXPECT_EQ(Str(r.bstrVal), u"RSH0010");
  ASSERT_EQ(PutByName(disp, u"ProcName", CComVariant(u"申告")), S_OK);
  ASSERT_EQ(GetByName(disp, u"ProcName", r), S_OK);
  EXPECT_EQ(Str(r.bstrVal), u"申告");
  // The reserved arguments may be left out.
  ASSERT_EQ(CallByName(disp, u"AddXfc", r, {CComVariant(Fixture("CMCOMMON.XFC").u16string().c_str())}), S_OK);
  ASSERT_EQ(CallByName(disp, u"AddXfc", r,
                       {CComVariant(Fixture("RSH0010.XFC").u16string().c_str()), CComVariant()}),
            S_OK);
  ASSERT_EQ(CallByName(disp, u"Execute", r, {CComVariant(u"RSH0010")}), S_OK);
  ASSERT_EQ(CallByName(disp, u"IsContinue", r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 1);
  ASSERT_EQ(CallByName(disp, u"AddError", r, {CComVariant(u"追加"), CComVariant(u"")}), S_OK);
  EXPECT_EQ(SessionError(), u"所得金額\n  所得金額が負の値です: -5\n追加\n");
  ASSERT_EQ(CallByName(disp, u"ShowError2", r), S_OK);
  ASSERT_EQ(CallByName(disp, u"ShowError", r), S_OK);
  EXPECT_EQ(Calls(), u"Initialize;Xtx;Xtx;ShowModalDialog(pfj.CLCG030Call);ClearError;");
  // A failing member answers its own code, with its error information set.
  EXPECT_EQ(CallByName(disp, u"AddXfc", r, {CComVariant((dir / "none.xfc").u16string().c_str())}),
            E_INVALIDARG);
  EXPECT_EQ(ErrorInfo().second, u"ファイルが見つかりません");
}

}  // namespace
