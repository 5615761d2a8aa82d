// The check scripts run before signing, through the VBScript check runner, with the script
// runner's session double standing in for the session object.
#include <com/activation.h>
#include <com/latebound.h>

#include "ResmgrTestSupport.h"
#include "ResourceSupport.h"
#include "SessionDouble.h"

using namespace resmgrtest;
using qebo::com::CallByName;

namespace {

const qebo::com::ClassRegistration kSession{
    &CLSID_SessionDouble, u"pfj.CLCNET.1", SESSION_DOUBLE_PROGID, u"CLCNET", u"Apartment", nullptr, false};

// Stands as the console the session shows its dialogs through.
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

class Checks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(qebo::com::RegisterClassKeys(kSession, QEBO_SESSION_DOUBLE_PATH), S_OK);
  }
  void SetUp() override {
    prog = Folder("checks");
    fs::copy(qebo::test::sourceDir() / "testdata" / "resmgr" / "xfc", prog / "xfc");
    fs::copy(qebo::test::sourceDir() / "testdata" / "resmgr" / "pfj", prog / "pfj");
    setenv("QEBO_PROGRAM_DIR", prog.string().c_str(), 1);
    ASSERT_EQ(session.CoCreateInstance(CLSID_SessionDouble), S_OK);
    CComVariant r;
    CallByName(session, u"ResetDouble", r);
    CComObject<Console>* c = nullptr;
    CComObject<Console>::CreateInstance(&c);
    console = c;
    CallByName(session, u"Initialize", r, {CComVariant(console.p)});
    rm = NewManager();
    rm->put_BasePath(CComBSTR((WinPath(prog / "pfj") + u"\\").c_str()));
  }
  void TearDown() override { unsetenv("QEBO_PROGRAM_DIR"); }

  std::u16string Volatile(const char16_t* name) {
    CComVariant r;
    CallByName(session, u"GetVolatilProperty", r, {CComVariant(name)});
    return r.vt == VT_BSTR ? std::u16string(BstrView(r.bstrVal)) : u"";
  }
  void SetVolatile(const char16_t* name, const char16_t* value) {
    CComVariant r;
    CallByName(session, u"SetVolatilProperty", r, {CComVariant(name), CComVariant(value)});
  }
  std::u16string Calls() {
    CComVariant r;
    qebo::com::GetByName(session, u"Calls", r);
    return r.vt == VT_BSTR ? std::u16string(BstrView(r.bstrVal)) : u"";
  }

  // A statement with a filing document and reports "第二表" (ABA020) and "第一表" (ABA010).
  CComPtr<CLIItem> Statement(LONG status, const char16_t* reportScript = nullptr) {
    auto st = NewItem(u"pfj.CLCStatement.1");
    auto doc = NewFilingDocument();
    EXPECT_EQ(doc->CreateXtx(CComBSTR(u"http://xml.example.invalid/XSD/shotoku"), CComBSTR(u""),
                             CComBSTR(u"RSH0010"), CComBSTR(u"1.0"), Missing(), Missing()),
              S_OK);
    CComBSTR xtx;
    EXPECT_EQ(doc->get_XTX(&xtx), S_OK);
    SetText(st, u"申告等データ本体", BstrView(xtx));
    SetText(st, u"手続きID", u"RSH0010");
    SetText(st, u"手続き内帳票一覧ファイル名", u"RSH0010.xml");
    SetText(st, u"手続き名", u"所得税申告");
    SetText(st, u"申告等名", u"令和8年分の所得税申告");
    SetText(st, u"検証スクリプトファイル名", u"RSH0010.XFC");
    Set(st, u"申告等ステータス", CComVariant(status));
    auto reports = Child<CLIContainer>(st, u"帳票等管理");
    for (auto [name, form] : {std::pair{u"第二表", u"ABA020"}, {u"第一表", u"ABA010"}}) {
      auto r = AddItem(reports, name);
      SetText(r, u"様式ID", form);
      SetText(r, u"検査スクリプトファイル名", reportScript ? reportScript : (std::u16string(form) + u".XFC"));
    }
    return st;
  }

  fs::path prog;
  CComPtr<IDispatch> session, console;
  CComPtr<CLIResourceManager> rm;
};

}  // namespace

TEST_F(Checks, ScriptsInFormOrderWithTheirOutcome) {
  struct {
    const char* name;
    LONG filingStatus;
    const char16_t* fail;
    const char16_t* script;
    LONG status;
    const char16_t* order;
    const char16_t* calls;
  } cases[] = {
      {"all pass", 91, u"", nullptr, 0, u"ABA010;ABA020;RSH0010;", u"Initialize;Xtx;ClearXtxDom;"},
      {"first form stops", 91, u"ABA010", nullptr, 1, u"ABA010;",
       u"Initialize;Xtx;ShowModalDialog(pfj.CLCN040Call);ClearError;ClearXtxDom;"},
      {"a form leaves 2", 91, u"ABA010-2", nullptr, 2, u"ABA010;ABA020;", u"Initialize;Xtx;ClearXtxDom;"},
      {"procedure fails", 24, u"RSH0010", nullptr, 1, u"ABA010;ABA020;RSH0010;",
       u"Initialize;Xtx;ShowModalDialog(pfj.CLCG030Call);ClearError;ClearXtxDom;"},
      {"script missing", 91, u"", u"NONE.XFC", 3, u"", u"Initialize;Xtx;ClearXtxDom;"},
      {"script outside the folder", 91, u"", u"..\\xfc\\ABA010.XFC", 3, u"", u"Initialize;Xtx;ClearXtxDom;"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetVolatile(u"order", u"");
    SetVolatile(u"fail", c.fail);
    auto st = Statement(c.filingStatus, c.script);
    LONG status = -1;
    EXPECT_EQ(rm->CheckXtxBeforeSign(CComQIPtr<IDispatch>(st), &status), S_OK);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(Volatile(u"order"), c.order);
    std::u16string calls = Calls();
    // The runner hands the filing data to the session and takes it back at its end.
    EXPECT_EQ(calls, c.calls) << Utf8(calls);
    if (c.status == 1 && c.filingStatus == 24) {
      EXPECT_EQ(Volatile(u"CLCG030Call-Title"), u"");
    }
    if (c.status == 1 && c.filingStatus == 91) {
      EXPECT_EQ(Volatile(u"CLCN040Call-Title"), u"令和8年分の所得税申告");
    }
    CComVariant r;
    CallByName(session, u"ResetDouble", r);
    CallByName(session, u"Initialize", r, {CComVariant(console.p)});
  }
}

TEST_F(Checks, StatementWithoutReportsOrVerification) {
  auto st = Statement(91);
  SetText(st, u"検証スクリプトファイル名", u"");
  auto reports = Child<CLIContainer>(st, u"帳票等管理");
  reports->DeleteItem(CComBSTR(u"第一表"));
  reports->DeleteItem(CComBSTR(u"第二表"));
  SetVolatile(u"order", u"");
  LONG status = -1;
  EXPECT_EQ(rm->CheckXtxBeforeSend2(CComQIPtr<IDispatch>(st), &status), S_OK);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Volatile(u"order"), u"");
  EXPECT_EQ(rm->CheckXtxBeforeSign(nullptr, &status), E_POINTER);
  EXPECT_EQ(rm->CheckXtxBeforeSign(CComQIPtr<IDispatch>(st), nullptr), E_POINTER);
  // Without filing data there is nothing to sort: the failure comes back.
  SetText(st, u"申告等データ本体", u"");
  EXPECT_TRUE(FAILED(rm->CheckXtxBeforeSign(CComQIPtr<IDispatch>(st), &status)));
}
