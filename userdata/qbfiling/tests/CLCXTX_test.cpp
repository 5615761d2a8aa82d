// The filing data document object as callers use it: through CLIXTX and IDispatch of an
// object made by the module's class factory.
#include <dlfcn.h>
#include <windows.h>

#include <com/activation.h>
#include <com/runtime.h>
#include <oleauto.h>

#include "qbfiling.h"
#include "xtxtest.h"

namespace qebo::qbfiling {
namespace {

using test::Fixture;
using test::ReadFile;
using test::U;

// A BSTR owned for the length of a statement or a scope.
struct Bstr {
  explicit Bstr(std::u16string_view s) : b(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
  Bstr() = default;
  ~Bstr() { SysFreeString(b); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return b; }
  std::u16string str() const { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }
  BSTR b = nullptr;
};

VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

VARIANT Long(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

struct ErrorText {
  std::u16string description, source;
  GUID guid{};
};

ErrorText LastError() {
  ErrorText out;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return out;
  Bstr d, s;
  info->GetDescription(&d.b);
  info->GetSource(&s.b);
  info->GetGUID(&out.guid);
  info->Release();
  out.description = d.str();
  out.source = s.str();
  return out;
}

class Module {
 public:
  Module() {
    CoInitialize(nullptr);
    handle = dlopen(QEBO_SERVER_PATH, RTLD_NOW);
    if (!handle) return;
    getClassObject = reinterpret_cast<decltype(getClassObject)>(dlsym(handle, "DllGetClassObject"));
    canUnloadNow = reinterpret_cast<decltype(canUnloadNow)>(dlsym(handle, "DllCanUnloadNow"));
    registerServer = reinterpret_cast<decltype(registerServer)>(dlsym(handle, "DllRegisterServer"));
    unregisterServer = reinterpret_cast<decltype(unregisterServer)>(dlsym(handle, "DllUnregisterServer"));
  }
  CLIXTX* Create() {
    IClassFactory* factory = nullptr;
    if (FAILED(getClassObject(CLSID_CLCXTX, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
      return nullptr;
    CLIXTX* x = nullptr;
    factory->CreateInstance(nullptr, IID_CLIXTX, reinterpret_cast<void**>(&x));
    factory->Release();
    return x;
  }
  void* handle = nullptr;
  HRESULT (*getClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT (*canUnloadNow)() = nullptr;
  HRESULT (*registerServer)() = nullptr;
  HRESULT (*unregisterServer)() = nullptr;
};

Module& TheModule() {
  static Module m;  // stays loaded for the whole program
  return m;
}

constexpr char16_t kNs[] = u"http://xml.example.invalid/XSD/abc";

class XtxObject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(TheModule().handle, nullptr) << dlerror();
    x = TheModule().Create();
    ASSERT_NE(x, nullptr);
  }
  void TearDown() override {
    if (x) x->Release();
  }
  void NewFiling() {
    ASSERT_EQ(x->Initialize(), S_OK);
    ASSERT_EQ(x->CreateXtx(Bstr(kNs), Bstr(u""), Bstr(u"P1"), Bstr(u"1.0"), Missing(), Missing()), S_OK);
  }
  std::u16string Value(std::u16string_view xpath) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(x->GetXmlValue(Bstr(xpath), &v), S_OK);
    std::u16string s = v.vt == VT_BSTR ? std::u16string(v.bstrVal, SysStringLen(v.bstrVal)) : u"<not text>";
    VariantClear(&v);
    return s;
  }
  CLIXTX* x = nullptr;
};

TEST_F(XtxObject, CreateEditSaveLoadValidate) {
  NewFiling();
  Bstr base;
  ASSERT_EQ(x->get_BaseExpression(&base.b), S_OK);
  EXPECT_EQ(base.str(), u"/abc:DATA/P1");
  // A number is written as its text.
  ASSERT_EQ(x->SetXmlValue(Bstr(u"/DATA/P1/CONTENTS/F1/F1-1/AMOUNT"), Long(12)), S_OK);
  EXPECT_EQ(Value(u"/DATA/P1/CONTENTS/F1/F1-1/AMOUNT"), u"12");
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(x->SetXmlValue(Bstr(u"/DATA/P1/CONTENTS/F1/F1-1/NONE"), empty), S_FALSE);

  auto dir = test::Scratch("CreateEditSaveLoadValidate");
  std::u16string file = U(dir / "a.xtx");
  ASSERT_EQ(x->Save(Bstr(file)), S_OK);
  std::string saved = ReadFile(dir / "a.xtx");
  EXPECT_EQ(saved.substr(0, 55), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
  EXPECT_NE(saved.find("<DATA xmlns=\"http://xml.example.invalid/XSD/abc\" id=\"DATA\""), std::string::npos);
  EXPECT_NE(saved.find("      <F1>\n        <F1-1>\n          <AMOUNT>12</AMOUNT>\n"), std::string::npos);
  LONG size = 0;
  ASSERT_EQ(x->GetSaveFileSize(&size), S_OK);
  EXPECT_EQ(size, static_cast<LONG>(saved.size()));
  UINT len = 0;
  BYTE* data = nullptr;
  ASSERT_EQ(x->GetConvertXml(&len, &data), S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), len), saved);
  HeapFree(GetProcessHeap(), 0, data);

  CLIXTX* y = TheModule().Create();
  ASSERT_EQ(y->Initialize(), S_OK);
  ASSERT_EQ(y->Load(Bstr(file)), S_OK);
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(y->GetXmlValue(Bstr(u"/DATA/P1/CONTENTS/F1/F1-1/AMOUNT"), &v), S_OK);
  EXPECT_EQ(std::u16string(v.bstrVal), u"12");
  VariantClear(&v);
  LONG status = -1;
  ASSERT_EQ(
      y->ValidateXml(Bstr(U(Fixture("abc-valid.xtx"))), Bstr(kNs), Bstr(U(Fixture("abc.xsd"))), &status),
      S_OK);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(y->ValidateXml(Bstr(file), Bstr(kNs), Bstr(U(Fixture("abc.xsd"))), &status), S_OK);
  EXPECT_EQ(status, 1);
  y->Release();
}

TEST_F(XtxObject, FailuresCarryErrorInformation) {
  // Before Initialize.
  EXPECT_EQ(x->Load(Bstr(u"/none.xtx")), E_FAIL);
  ErrorText e = LastError();
  EXPECT_EQ(e.description, u"XMLパーサーが初期化されていません。");
  EXPECT_EQ(e.source, u"pfj.CLCXTX.1");
  EXPECT_EQ(e.guid, GUID_NULL);
  NewFiling();
  EXPECT_EQ(x->Save(Bstr(u"/no/such/folder/a.xtx")), E_FAIL);
  EXPECT_EQ(LastError().description, u"ファイルへの保存に失敗しました。");
  VARIANT_BOOL moved = 0;
  EXPECT_EQ(x->NodeWalk(static_cast<CLCXTX_NODEWALK_TYPE>(0), &moved), E_INVALIDARG);
  EXPECT_EQ(LastError().description, u"不正な移動種別が指定されています。");
  EXPECT_EQ(x->StructRdf(), S_OK);
}

TEST_F(XtxObject, MessagesOfEachFailure) {
  NewFiling();
  VARIANT v;
  VariantInit(&v);
  auto check = [](HRESULT got, HRESULT hr, const char16_t* message) {
    EXPECT_EQ(got, hr);
    EXPECT_EQ(LastError().description, message);
  };
  check(x->Load(Bstr(u"/no/such/file.xtx")), E_INVALIDARG, u"指定されたファイルが見つかりません。");
  check(x->LoadXml(Bstr(u"")), E_INVALIDARG, u"指定されたXMLが不正です。");
  check(x->LoadXml(Bstr(u"<DATA>")), E_FAIL, u"XMLの読込みに失敗しました。");
  check(x->LoadXml2(nullptr), E_INVALIDARG, u"パラメータ不正です。");
  check(x->CreateXtx(Bstr(u""), Bstr(u""), Bstr(u"P1"), Bstr(u"1"), Missing(), Missing()), E_INVALIDARG,
        u"不正なネームスペースが指定されています。");
  check(x->GetXmlValue(Bstr(u"//AMOUNT"), &v), E_INVALIDARG, u"不正なXPathが指定されています。");
  check(x->GetXmlValue(Bstr(u"/DATA"), nullptr), E_POINTER, u"ポインタがNULLです。");
  check(x->SelectNodeAddPrifix(Bstr(u"")), E_POINTER, u"引数が不正です。");
  check(x->CreateDoucmnet(Bstr(kNs), Bstr(u"")), E_INVALIDARG, u"不正な名称が指定されています。");
}

TEST_F(XtxObject, HostileInputs) {
  NewFiling();
  auto dir = test::Scratch("HostileInputs");
  test::WriteFile(dir / "secret.txt", "SECRET-CONTENT");
  const std::u16string xxe =
      u"<!DOCTYPE DATA [<!ENTITY x SYSTEM \"" + U(dir / "secret.txt") + u"\">]><DATA>&x;</DATA>";
  EXPECT_EQ(x->LoadXml(Bstr(xxe)), E_FAIL);
  EXPECT_EQ(LastError().description, u"XMLの読込みに失敗しました。");
  test::WriteFile(dir / "xxe.xtx", utf8(xxe));
  EXPECT_EQ(x->Load(Bstr(U(dir / "xxe.xtx"))), E_FAIL);
  EXPECT_EQ(LastError().description, u"ファイルの読込みに失敗しました。");
  // The filing made before is still the document.
  Bstr xml;
  ASSERT_EQ(x->get_XTX(&xml.b), S_OK);
  EXPECT_EQ(xml.str().find(u"SECRET"), std::u16string::npos);
  EXPECT_EQ(xml.str().substr(0, 10), u"<abc:DATA ");
  // Markup in a value is saved as text; a quote in an id stays inside its predicate.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"</NAME><EVIL/><!--x--><?pi y?>");
  ASSERT_EQ(x->SetXmlValue(Bstr(u"/DATA/P1/CONTENTS/F[@id=\"a'b\"]/NAME"), v), S_OK);
  VariantClear(&v);
  ASSERT_EQ(x->Save(Bstr(U(dir / "out.xtx"))), S_OK);
  const std::string saved = ReadFile(dir / "out.xtx");
  EXPECT_NE(saved.find("<F id=\"a'b\">"), std::string::npos);
  EXPECT_NE(saved.find("<NAME>&lt;/NAME&gt;&lt;EVIL/&gt;&lt;!--x--&gt;&lt;?pi y?&gt;</NAME>"),
            std::string::npos);
  EXPECT_EQ(saved.find("<EVIL"), std::string::npos);
}

TEST_F(XtxObject, DispatchNamesAndIds) {
  const std::pair<const char16_t*, DISPID> names[] = {{u"Initialize", 1},
                                                      {u"CreateXtx", 2},
                                                      {u"XTX", 3},
                                                      {u"Load", 4},
                                                      {u"Save", 5},
                                                      {u"LoadXml", 6},
                                                      {u"IT", 7},
                                                      {u"SchemaPath", 8},
                                                      {u"GetXmlValue", 9},
                                                      {u"SetXmlValue", 10},
                                                      {u"CreateDoucmnet", 11},
                                                      {u"SelectNode", 12},
                                                      {u"SetAttribute", 13},
                                                      {u"CreateElement", 14},
                                                      {u"ImportNodeByXml", 15},
                                                      {u"GetXml", 16},
                                                      {u"GetAttribute", 17},
                                                      {u"AddReport", 18},
                                                      {u"BaseExpression", 19},
                                                      {u"Namespace", 21},
                                                      {u"RemoveChildren", 22},
                                                      {u"DeleteSignature", 27},
                                                      {u"AddGeneralReport", 28},
                                                      {u"AddSendReport", 29},
                                                      {u"AddXbrlReport", 30},
                                                      {u"DeleteReport", 31},
                                                      {u"DeleteGeneralReport", 32},
                                                      {u"DeleteSendReport", 33},
                                                      {u"NodeWalk", 34},
                                                      {u"GetNodeName", 35},
                                                      {u"RemoveNode", 36},
                                                      {u"GetNodeCount", 38},
                                                      {u"SortXTX", 40},
                                                      {u"ValidateXml", 41},
                                                      {u"PartialImportNodeByXml", 42},
                                                      {u"DeleteEmptyNodes", 43},
                                                      {u"DeleteAttachmentSignature", 44},
                                                      {u"SelectNodeAddPrifix", 45},
                                                      {u"SetXmlValueForXbrl", 46},
                                                      {u"GetXmlValueForXbrl", 47},
                                                      {u"SetXbrlNamespace", 48},
                                                      {u"ImportXbrlExt", 49},
                                                      {u"RemoveXbrlExt", 50},
                                                      {u"EraseXbrlDom", 51},
                                                      {u"SortTenpuNode", 52},
                                                      {u"ExchangeTenpuIdAttr", 53},
                                                      {u"ReleaseXbrl", 54},
                                                      {u"DeleteEmptyNodesInDirect", 55},
                                                      {u"ForceRemoveNode", 56},
                                                      {u"DeleteXbrlNamespace", 57},
                                                      {u"IsXbrlNamespaceSetting", 58},
                                                      {u"SetXbrlNamespaceSetting", 59},
                                                      {u"MoveRootNode", 60},
                                                      {u"GetITDataPKG", 61},
                                                      {u"GetReportIdCount", 62},
                                                      {u"ImportReportByXml", 63},
                                                      {u"ImportAttachedByXml", 64},
                                                      {u"StructRdf", 65},
                                                      {u"NextReportPos", 66},
                                                      {u"NextLeafPos", 67},
                                                      {u"ResetReportPos", 68},
                                                      {u"SelectReportNode", 69},
                                                      {u"OutputDOM", 70},
                                                      {u"GetNodeNamespaceUri", 73},
                                                      {u"GetNodeLocalName", 74},
                                                      {u"GetSignatureCount", 75},
                                                      {u"GetSaveFileSize", 76},
                                                      {u"ValidateXmlData", 77},
                                                      {u"ClearRootPrefix", 78},
                                                      {u"LoadXml2", 79},
                                                      {u"ConvertSaveFormatXml", 80},
                                                      {u"GetConvertXml", 81},
                                                      {u"ImportCsvByXml", 82},
                                                      {u"DeleteReportEmptyNodes", 83},
                                                      {u"GetPid", 84}};
  for (const auto& [name, id] : names) {
    std::u16string n(name);
    LPOLESTR p = n.data();
    DISPID got = 0;
    EXPECT_EQ(x->GetIDsOfNames(IID_NULL, &p, 1, 0, &got), S_OK) << utf8(name);
    EXPECT_EQ(got, id) << utf8(name);
  }
  std::u16string wrong = u"CreateDocument";
  LPOLESTR p = wrong.data();
  DISPID got = 0;
  EXPECT_EQ(x->GetIDsOfNames(IID_NULL, &p, 1, 0, &got), DISP_E_UNKNOWNNAME);
}

TEST_F(XtxObject, ScriptsCallThroughInvoke) {
  auto call = [&](DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                  EXCEPINFO* ex = nullptr) {
    std::reverse(args.begin(), args.end());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS p{args.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                 static_cast<UINT>(args.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    return x->Invoke(id, IID_NULL, 0, flags, &p, result, ex, nullptr);
  };
  auto str = [](const char16_t* s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(s);
    return v;
  };
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(call(1, DISPATCH_METHOD, {}, &r), S_OK);
  std::vector<VARIANT> create = {str(kNs), str(u""), str(u"P1"), str(u"1.0")};
  ASSERT_EQ(call(2, DISPATCH_METHOD, create, &r), S_OK);
  std::vector<VARIANT> set = {str(u"/DATA/P1/CONTENTS/IT/NOZEISHA_NM"), str(u"山田")};
  ASSERT_EQ(call(10, DISPATCH_METHOD, set, &r), S_OK);
  std::vector<VARIANT> get = {str(u"/DATA/P1/CONTENTS/IT/NOZEISHA_NM")};
  ASSERT_EQ(call(9, DISPATCH_METHOD, get, &r), S_OK);
  ASSERT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(r.bstrVal), u"山田");
  VariantClear(&r);
  std::vector<VARIANT> put = {str(u"NOZEISHA_NM"), str(u"佐藤")};
  ASSERT_EQ(call(7, DISPATCH_PROPERTYPUT, put, nullptr), S_OK);
  std::vector<VARIANT> it = {str(u"NOZEISHA_NM")};
  ASSERT_EQ(call(7, DISPATCH_PROPERTYGET, it, &r), S_OK);
  ASSERT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(r.bstrVal), u"佐藤");
  VariantClear(&r);
  ASSERT_EQ(call(19, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  ASSERT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(r.bstrVal), u"/abc:DATA/P1");
  VariantClear(&r);
  std::vector<VARIANT> count = {str(u"/DATA/P1/CONTENTS/IT/*")};
  ASSERT_EQ(call(38, DISPATCH_METHOD, count, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 80);
  // A failure reaches the script as an exception with the message.
  EXCEPINFO ex{};
  std::vector<VARIANT> bad = {str(u"//X")};
  EXPECT_EQ(call(9, DISPATCH_METHOD, bad, &r, &ex), DISP_E_EXCEPTION);
  EXPECT_EQ(ex.scode, E_INVALIDARG);
  ASSERT_NE(ex.bstrDescription, nullptr);
  EXPECT_EQ(std::u16string(ex.bstrDescription), u"不正なXPathが指定されています。");
  SysFreeString(ex.bstrDescription);
  SysFreeString(ex.bstrSource);
  SysFreeString(ex.bstrHelpFile);
  for (auto* list : {&create, &set, &get, &put, &it, &count, &bad})
    for (VARIANT& v : *list) VariantClear(&v);
}

TEST_F(XtxObject, FormsThroughTheVtableAndInvoke) {
  NewFiling();
  Bstr id;
  ASSERT_EQ(x->AddReport(Bstr(u"山田"), Bstr(u"S"), Bstr(u"2026-01-02"), Bstr(u"ABC001"), Bstr(u"1.0"),
                         Long(1), Long(1), Missing(), &id.b),
            S_OK);
  EXPECT_EQ(id.str(), u"ABC001-1");
  auto str = [](const char16_t* s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(s);
    return v;
  };
  auto call = [&](DISPID dispid, std::vector<VARIANT> args, VARIANT* result) {
    std::reverse(args.begin(), args.end());
    DISPPARAMS p{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    HRESULT hr = x->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &p, result, nullptr, nullptr);
    for (VARIANT& v : args) VariantClear(&v);
    return hr;
  };
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(call(18, {str(u""), str(u"S"), str(u"2026-01-02"), str(u"ABC001"), str(u"1.0"), Long(2)}, &r),
            S_OK);
  ASSERT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(r.bstrVal), u"ABC001-2");
  VariantClear(&r);
  ASSERT_EQ(call(62, {str(u"ABC001")}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 2);
  ASSERT_EQ(call(31, {str(u"ABC001"), str(u"1.0"), Long(1)}, &r), S_OK);
  LONG n = 0;
  ASSERT_EQ(x->GetReportIdCount(Bstr(u"ABC001"), &n), S_OK);
  EXPECT_EQ(n, 1);

  // The walk through the vtable.
  Bstr rid, ver;
  LONG kind = 0, pos = -1;
  ASSERT_EQ(x->ResetReportPos(), S_OK);
  ASSERT_EQ(x->NextReportPos(&rid.b, &ver.b, &kind, &pos), S_OK);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(rid.str(), u"ABC001");
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(x->NextReportPos(nullptr, &ver.b, &kind, &pos), E_INVALIDARG);

  // Failures carry their message.
  EXPECT_EQ(x->AddReport(Bstr(u""), Bstr(u""), Bstr(u""), Bstr(u""), Bstr(u"1.0"), Long(1), Missing(),
                         Missing(), &id.b),
            E_INVALIDARG);
  EXPECT_EQ(LastError().description, u"不正な帳票IDが指定されています。");
  ASSERT_EQ(call(75, {}, &r), S_OK);
  EXPECT_EQ(r.lVal, 0);
}

TEST_F(XtxObject, XbrlMembersThroughTheVtableAndInvoke) {
  ASSERT_EQ(x->Initialize(), S_OK);
  auto file = test::Scratch("xbrlobject") / "filing.xml";
  test::WriteFile(file,
                  utf8(u"<DATA xmlns=\"http://xml.example.invalid/XSD/abc\" id=\"DATA\"><P1 VR=\"1.0\" "
                       u"id=\"P1\"><CONTENTS id=\"CONTENTS\"><XBRL><XBRL_INSTANCE><fs:A "
                       u"xmlns:fs=\"http://fs.example.invalid/\">7</fs:A></XBRL_INSTANCE></XBRL></CONTENTS>"
                       u"</P1></DATA>"));
  ASSERT_EQ(x->Load(Bstr(U(file))), S_OK);
  auto str = [](const char16_t* s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(s);
    return v;
  };
  auto call = [&](DISPID dispid, std::vector<VARIANT> args, VARIANT* result) {
    std::reverse(args.begin(), args.end());
    DISPPARAMS p{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    HRESULT hr = x->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &p, result, nullptr, nullptr);
    for (VARIANT& v : args) VariantClear(&v);
    return hr;
  };
  const char16_t* loc = u"/abc:DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE";
  const char16_t* fact = u"/abc:DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE/fs:A";
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(call(48, {str(u"fs"), str(u"")}, &r), E_INVALIDARG);
  ASSERT_EQ(call(48, {str(u"fs"), str(u"http://fs.example.invalid/")}, &r), S_OK);
  ASSERT_EQ(call(47, {str(fact)}, &r), S_OK);
  ASSERT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(r.bstrVal), u"7");
  VariantClear(&r);
  ASSERT_EQ(call(46, {str(fact), str(u"8")}, &r), S_OK);
  EXPECT_EQ(Value(u"/DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE/fs:A"), u"8");  // routed to the part
  ASSERT_EQ(call(59, {str(loc), str(u"xmlns:fs=\"http://fs.example.invalid/\"")}, &r), S_OK);
  ASSERT_EQ(call(58, {str(loc), str(u"fs")}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 1);
  LONG declared = -1;
  EXPECT_EQ(x->IsXbrlNamespaceSetting(Bstr(loc), Bstr(u"zz"), &declared), S_OK);
  EXPECT_EQ(declared, 0);
  EXPECT_EQ(x->IsXbrlNamespaceSetting(Bstr(loc), Bstr(u"fs"), nullptr), E_POINTER);
  ASSERT_EQ(call(57, {str(loc), str(u"fs")}, &r), S_OK);
  EXPECT_EQ(Value(u"/DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE/fs:A"), u"8");
  ASSERT_EQ(call(51, {str(fact)}, &r), S_OK);
  EXPECT_EQ(call(51, {str(fact)}, &r), S_FALSE);
  ASSERT_EQ(call(54, {}, &r), S_OK);
  // An uninitialised object answers as the other members do.
  CLIXTX* fresh = TheModule().Create();
  ASSERT_NE(fresh, nullptr);
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(fresh->GetXmlValueForXbrl(Bstr(fact), &v), E_FAIL);
  fresh->Release();
}

TEST(ProcReportListObject, NumberTermThroughTheVtableAndInvoke) {
  ASSERT_NE(TheModule().handle, nullptr);
  auto dir = test::Scratch("proclist-com");
  test::WriteFile(dir / "l.xml",
                  "<procedure><proc id=\"P1\" numberFlg=\"1\" numberTerm=\"4270401\"/></procedure>");
  IClassFactory* factory = nullptr;
  ASSERT_EQ(TheModule().getClassObject(CLSID_CLCProcReportList, IID_IClassFactory,
                                       reinterpret_cast<void**>(&factory)),
            S_OK);
  CLIProcReportList* list = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_CLIProcReportList, reinterpret_cast<void**>(&list)), S_OK);
  factory->Release();
  LONG n = 0;
  EXPECT_EQ(list->GetNumberFlg(Bstr(u"P1"), &n), E_FAIL);
  EXPECT_EQ(LastError().description, u"手続き内帳票一覧ファイルが読み込まれていません。");
  ASSERT_EQ(list->Load(Bstr(U(dir) + u"/"), Bstr(u"l.xml")), S_OK);
  EXPECT_EQ(list->GetNumberFlg(Bstr(u"P1"), nullptr), E_POINTER);
  Bstr term;
  ASSERT_EQ(list->GetNumberTerm(Bstr(u"P1"), &term.b), S_OK);
  EXPECT_EQ(term.str(), u"4270401");
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT r;
  VariantInit(&r);
  LONG parts[4] = {};
  for (DISPID id = 7; id <= 10; ++id) {
    ASSERT_EQ(list->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr), S_OK);
    parts[id - 7] = r.lVal;
  }
  EXPECT_EQ(std::vector<LONG>(parts, parts + 4), (std::vector<LONG>{4, 27, 4, 1}));
  list->Release();
}

TEST(XtxModule, UnloadOnlyWithoutObjectsAndRegistration) {
  Module& m = TheModule();
  ASSERT_NE(m.handle, nullptr);
  CLIXTX* x = m.Create();
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(m.canUnloadNow(), S_FALSE);
  x->Release();
  EXPECT_EQ(m.canUnloadNow(), S_OK);

  ASSERT_EQ(m.registerServer(), S_OK);
  ASSERT_EQ(m.registerServer(), S_OK);
  auto read = [](std::u16string key, const char16_t* name) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
      return std::u16string(u"<none>");
    char16_t buf[512] = {};
    DWORD size = sizeof buf, type = 0;
    LSTATUS st = RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    return st == ERROR_SUCCESS ? std::u16string(buf) : std::u16string(u"<none>");
  };
  const std::u16string clsid = u"CLSID\\{51493A8E-7E72-4E15-8BC3-C2E0DDE09136}";
  EXPECT_EQ(read(u"pfj.CLCXTX.1", nullptr), u"CLCXTX Class");
  EXPECT_EQ(read(u"pfj.CLCXTX.1\\CLSID", nullptr), u"{51493A8E-7E72-4E15-8BC3-C2E0DDE09136}");
  EXPECT_EQ(read(u"pfj.CLCXTX\\CurVer", nullptr), u"pfj.CLCXTX.1");
  EXPECT_EQ(read(clsid, nullptr), u"CLCXTX Class");
  EXPECT_EQ(read(clsid + u"\\ProgID", nullptr), u"pfj.CLCXTX.1");
  EXPECT_EQ(read(clsid + u"\\VersionIndependentProgID", nullptr), u"pfj.CLCXTX");
  HKEY programmable = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (clsid + u"\\Programmable").c_str(), 0, KEY_READ, &programmable),
            ERROR_SUCCESS);
  RegCloseKey(programmable);
  EXPECT_EQ(read(clsid + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  EXPECT_NE(read(clsid + u"\\InprocServer32", nullptr).find(u"qbfiling"), std::u16string::npos);
  EXPECT_EQ(read(clsid + u"\\TypeLib", nullptr), u"{A62A67F7-91C7-48A9-A1E9-043E282F6781}");
  ASSERT_EQ(m.unregisterServer(), S_OK);
  EXPECT_EQ(read(u"pfj.CLCXTX.1", nullptr), u"<none>");
  EXPECT_EQ(read(clsid, nullptr), u"<none>");
  ASSERT_EQ(m.registerServer(), S_OK);
}

}  // namespace
}  // namespace qebo::qbfiling
