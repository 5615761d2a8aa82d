// The request template and its classes: the table of classes, the parameter store and its hooks,
// the parameter string, the multipart body and its boundary, and every class created by ProgID,
// filled and sent to the local filing service.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <com/text.h>
#include <inet/settings.h>
#include <qbservice/service.h>
#include <winapi/winnls.h>
#include <winapi/winreg.h>
#include "CLCHttpRequestBase.h"
#include "MInternet.h"
#include "RequestClasses.h"
#include "qbwire.h"

namespace {

using qebo::acpToWide;
using qebo::wideToAcp;
using qebo::qbwire::CLCHttpRequest;
using qebo::qbwire::FindRequestClassByService;
using qebo::qbwire::RequestClass;
using qebo::qbwire::RequestClassTable;

class ComScope : public ::testing::Environment {
 public:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};
const auto* const g_com = ::testing::AddGlobalTestEnvironment(new ComScope);

// A local filing service of the test's own, trusted through the transport's CA setting for the
// test's duration (the setting it replaces comes back afterwards).
class OwnService {
 public:
  OwnService() {
    for (const char* v :
         {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
      unsetenv(v);
    qebo::qbservice::Options options;
    options.stateDir = qebo::test::dataRoot() / "qbservice-requests";
    service_ = std::make_unique<qebo::qbservice::Service>(options);
    std::string error;
    started_ = service_->start(&error);
    EXPECT_TRUE(started_) << error;
    RegCreateKeyExW(HKEY_CURRENT_USER, qebo::inet::kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &key_, nullptr);
    char16_t old[1024] = {};
    DWORD size = sizeof old - sizeof(char16_t);
    hadOld_ = RegQueryValueExW(key_, u"CAFile", nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) ==
              ERROR_SUCCESS;
    old_ = old;
    Put(qebo::utf8ToWide(service_->caFile().string()));
  }
  ~OwnService() {
    if (hadOld_)
      Put(old_);
    else
      RegDeleteValueW(key_, u"CAFile");
    RegCloseKey(key_);
    qebo::inet::ForgetSettings();
  }
  bool started() const { return started_; }
  std::string baseUrl() const { return service_->baseUrl(); }

 private:
  void Put(const std::u16string& value) {
    RegSetValueExW(key_, u"CAFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * sizeof(char16_t)));
    qebo::inet::ForgetSettings();
  }
  std::unique_ptr<qebo::qbservice::Service> service_;
  HKEY key_ = nullptr;
  bool started_ = false, hadOld_ = false;
  std::u16string old_;
};

std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

const RequestClass& Row(std::u16string_view service) {
  const RequestClass* row = FindRequestClassByService(service);
  EXPECT_NE(row, nullptr) << wideToAcp(service);
  return row ? *row : RequestClassTable().front();
}

CComPtr<CLIHttpRequest> Make(std::u16string_view service) {
  CComPtr<CLIHttpRequest> request;
  EXPECT_EQ(qebo::qbwire::CreateRequestObject(Row(service), nullptr, IID_CLIHttpRequest,
                                              reinterpret_cast<void**>(&request)),
            S_OK);
  return request;
}

CComVariant Bytes(std::string_view bytes) {
  CComVariant v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, ULONG(bytes.size()));
  void* data = nullptr;
  SafeArrayAccessData(v.parray, &data);
  if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(v.parray);
  return v;
}

HRESULT Set(CLIHttpRequest* r, const char16_t* name, const char16_t* value) {
  return r->SetParameter(CComBSTR(name), CComBSTR(value));
}

std::u16string RequestString(CLIHttpRequest* r, VARIANT method = CComVariant(1)) {
  CComBSTR text;
  EXPECT_EQ(r->GetRequestString(method, &text), S_OK);
  return Text(text);
}

struct Body {
  HRESULT hr = E_FAIL;
  std::u16string header;
  std::string bytes;
};

Body GetBody(CLIHttpRequest* r, VARIANT method = CComVariant(1)) {
  Body body;
  CComPtr<ILockBytes> bytes;
  EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes), S_OK);
  CComBSTR header;
  // The session hands the byte array over in the dispatch-pointer argument as it is.
  body.hr = r->GetRequestData(method, &header, reinterpret_cast<IDispatch*>(bytes.p));
  body.header = Text(header);
  STATSTG stat{};
  bytes->Stat(&stat, STATFLAG_NONAME);
  body.bytes.resize(size_t(stat.cbSize.QuadPart));
  ULONG read = 0;
  if (!body.bytes.empty())
    bytes->ReadAt(ULARGE_INTEGER{}, body.bytes.data(), ULONG(body.bytes.size()), &read);
  return body;
}

// The boundary a multipart header names.
std::string BoundaryOf(const Body& body) {
  const std::u16string prefix = u"Content-Type: multipart/form-data; boundary=";
  EXPECT_EQ(body.header.substr(0, prefix.size()), prefix);
  return wideToAcp(body.header.substr(prefix.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// ---- the table ----------------------------------------------------------------------------------

TEST(RequestTable, TheCompiledTableIsTheFileInTheTreeAndReadsWithoutError) {
  EXPECT_EQ(qebo::qbwire::RequestTableText(), ReadFile(QBWIRE_REQUESTS_TSV));
  std::string error = "unset";
  const auto rows = qebo::qbwire::ParseRequestTable(qebo::qbwire::RequestTableText(), &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(rows.size(), RequestClassTable().size());
}

TEST(RequestTable, HoldsEveryClassWithTheCountsItsServicesDeclare) {
  const auto& table = RequestClassTable();
  ASSERT_EQ(table.size(), 87u);  // three groups of 29
  std::set<std::u16string> names;
  std::set<std::string> clsids;
  for (const RequestClass& row : table) {
    names.insert(row.name);
    OLECHAR text[40] = {};
    StringFromGUID2(row.clsid, text, 40);
    clsids.insert(wideToAcp(text));
    EXPECT_EQ(row.progId, (row.name == u"CLCHttpRequestSU00S280" ? u"pfj.qbwire." : u"pfj.") + row.name);
    // Every class but three carries the hand-over value first.
    const bool bare = row.name == u"CLCHttpRequestJSON" || row.name == u"CLCHttpRequestSU00S060" ||
                      row.name == u"CLCHttpRequestXE00S010";
    if (!bare) {
      ASSERT_FALSE(row.params.empty()) << wideToAcp(row.name);
      EXPECT_EQ(row.params.front().first, u"sHktg");
      EXPECT_EQ(row.params.front().second, u"oStHktgInf");
    }
    EXPECT_EQ(row.multipart, row.name == u"CLCHttpRequestSU00S040" || row.name == u"CLCHttpRequestSU00S070" ||
                                 row.name == u"CLCHttpRequestSU00S400" ||
                                 row.name == u"CLCHttpRequestSU00S430")
        << wideToAcp(row.name);
  }
  EXPECT_EQ(names.size(), 87u);
  EXPECT_EQ(clsids.size(), 87u);

  struct Case {
    const char16_t* service;
    size_t rows, distinct;
  } cases[] = {
      {u"JSON", 0, 0},       {u"SU00S060", 0, 0},   {u"SU00S010", 3, 3},   {u"SU00S070", 84, 84},
      {u"SU00S090", 8, 8},   {u"SU00S160", 9, 9},   {u"SU00S340", 9, 9},   {u"SU00S400", 6, 6},
      {u"SU00S430", 98, 87}, {u"SU00S870", 12, 12}, {u"SU00S900", 12, 12}, {u"SU00SA10", 5, 5},
      {u"SU00SH40", 6, 6},   {u"SU00SO10", 4, 4},   {u"XE00S010", 3, 3},
  };
  for (const Case& c : cases) {
    const RequestClass& row = Row(c.service);
    std::set<std::u16string> callers;
    for (const auto& p : row.params) callers.insert(p.first);
    EXPECT_EQ(row.params.size(), c.rows) << wideToAcp(c.service);
    EXPECT_EQ(callers.size(), c.distinct) << wideToAcp(c.service);
  }
  // The upload services' hook tables.
  EXPECT_EQ(Row(u"SU00S040").files, std::vector<std::string>{"sEcertFileSel"});
  EXPECT_EQ(Row(u"SU00S430").files, (std::vector<std::string>{"sSendFileSel", "sSendFileSelAtch"}));
  EXPECT_EQ(Row(u"SU00S430").excluded.size(), 8u);
  EXPECT_EQ(Row(u"SU00S430").fileNames.size(), 2u);
  for (const char16_t* s : {u"SU00S040", u"SU00S070", u"SU00S400"}) {
    EXPECT_EQ(Row(s).typed.size(), 1u);
    EXPECT_EQ(Row(s).typed.front().second, VT_ARRAY | VT_UI1);
    EXPECT_EQ(Row(s).excluded.size(), 4u);
    EXPECT_EQ(Row(s).fileNames.size(), 1u);
  }
}

TEST(RequestTable, AgreesWithTheClassIdsThePublicHeaderNames) {
  struct Case {
    const char16_t* service;
    const CLSID& clsid;
  } cases[] = {
      {u"JSON", CLSID_CLCHttpRequestJSON},         {u"SU00S010", CLSID_CLCHttpRequestSU00S010},
      {u"SU00S020", CLSID_CLCHttpRequestSU00S020}, {u"SU00S090", CLSID_CLCHttpRequestSU00S090},
      {u"SU00S190", CLSID_CLCHttpRequestSU00S190}, {u"SU00S280", CLSID_CLCHttpRequestSU00S280},
      {u"XE00S010", CLSID_CLCHttpRequestXE00S010},
  };
  for (const Case& c : cases) EXPECT_TRUE(Row(c.service).clsid == c.clsid) << wideToAcp(c.service);
}

TEST(RequestTable, MalformedLinesAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"param\tsA\toStA\n", "line 1: a row before the first class"},
      {"class\tCLCHttpRequestX\tpfj.X\n", "line 1: a class needs a name, a ProgID and a CLSID"},
      {"class\tOther\tpfj.X\t{9739DADA-AA6F-11D6-B71D-000103451488}\n",
       "line 1: a class needs a name, a ProgID and a CLSID"},
      {"# c\n\nclass\tCLCHttpRequestX\tpfj.X\t{nope}\n", "line 3: not a CLSID: {nope}"},
      {"class\tCLCHttpRequestX\tpfj.X\t{9739DADA-AA6F-11D6-B71D-000103451488}\nparam\tsA\n",
       "line 2: not a row of the table: param\tsA"},
      {"class\tCLCHttpRequestX\tpfj.X\t{9739DADA-AA6F-11D6-B71D-000103451488}\nparam\ts A\toStA\n",
       "line 2: not a row of the table: param\ts A\toStA"},
      {"class\tCLCHttpRequestX\tpfj.X\t{9739DADA-AA6F-11D6-B71D-000103451488}\ntyped\tsA\t70000\n",
       "line 2: not a VARTYPE"},
      {"class\tCLCHttpRequestX\tpfj.X\t{9739DADA-AA6F-11D6-B71D-000103451488}\nmultipart\tx\n",
       "line 2: not a row of the table: multipart\tx"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_TRUE(qebo::qbwire::ParseRequestTable(c.text, &error).empty()) << c.text;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  const auto rows = qebo::qbwire::ParseRequestTable(
      "class\tCLCHttpRequestX1\tpfj.X\t{9739DADA-AA6F-11D6-B71D-000103451488}\r\nparam\tsA\toStA\r\n"
      "typed\tsB\t8209\r\n",
      &error);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].service(), u"X1");
  EXPECT_EQ(rows[0].params.size(), 1u);
  EXPECT_EQ(rows[0].typed.front().second, 8209);
}

// ---- the parameter store ----------------------------------------------------------------------

TEST(RequestParameters, DeclaredNamesEnumerateInByteOrderAndStartEmpty) {
  CComPtr<CLIHttpRequest> r = Make(u"SU00S010");
  auto* object = static_cast<qebo::qbwire::CLCHttpRequestCore*>(r.p);
  for (const char16_t* name : {u"sHktg", u"sPwd", u"sUserId"}) {
    CComVariant value(42);
    EXPECT_EQ(r->GetParameter2(CComBSTR(name), &value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
  }
  EXPECT_FALSE(object->DeclareParameter(u"sHktg", u"other"));
  EXPECT_EQ(Set(r, u"sUserId", u"U"), S_OK);
  EXPECT_EQ(Set(r, u"sPwd", u"P"), S_OK);
  EXPECT_EQ(Set(r, u"sHktg", u"H"), S_OK);
  EXPECT_EQ(RequestString(r), u"oStHktgInf=H&oStInputPwd=P&oStInputUserId=U");
}

TEST(RequestParameters, SettersRefuseUndeclaredTypedAndExcludedNames) {
  struct Step {
    const char16_t* service;
    const char16_t* name;
    int kind;  // 0: text, 1: bytes, 2: bytes by reference, 3: empty text, 4: VT_I4, 5: one byte
    HRESULT hr;
  } steps[] = {
      {u"SU00S010", u"sUserID", 0, E_INVALIDARG},  // names keep their case
      {u"SU00S010", u"SHKTG", 0, E_INVALIDARG},
      {u"SU00S010", u"oStHktgInf", 0, E_INVALIDARG},
      {u"SU00S010", u"sUserId", 4, S_OK},
      {u"JSON", u"sHktg", 0, E_INVALIDARG},
      {u"JSON", u"sHktg", 4, E_INVALIDARG},
      {u"SU00S070", u"oStHktgInf", 0, S_OK},
      {u"SU00S070", u"sSendDataSel", 0, E_INVALIDARG},  // typed: bytes only
      {u"SU00S070", u"SSENDDATASEL", 0, E_INVALIDARG},
      {u"SU00S070", u"sSendDataSel", 2, E_INVALIDARG},
      {u"SU00S070", u"sSendDataSel", 4, E_INVALIDARG},
      {u"SU00S070", u"sSendDataSel", 1, S_OK},
      {u"SU00S070", u"sSendFileSel", 3, E_INVALIDARG},  // the bytes exclude the path, even empty
      {u"SU00S070", u"sSendDataSelName", 0, S_OK},      // the bytes and their name go together
      {u"SU00S070", u"sSendDataSel", 3, E_INVALIDARG},
      {u"SU00S400", u"sSendFileSel", 0, S_OK},
      {u"SU00S400", u"sSendDataSel", 1, E_INVALIDARG},
      {u"SU00S400", u"sSendDataSelName", 0, E_INVALIDARG},
      {u"SU00S400", u"sSendFileSel", 3, S_OK},  // emptied: the block is lifted
      {u"SU00S400", u"sSendDataSel", 1, S_OK},
      {u"SU00S400", u"sSendDataSelName", 0, S_OK},
      {u"SU00S040", u"sEcertDataSel", 5, S_OK},  // a single byte counts as a value
      {u"SU00S040", u"sEcertFileSel", 0, E_INVALIDARG},
      {u"SU00S430", u"sSendDataSel", 1, S_OK},
      {u"SU00S430", u"sSendFileSelAtch", 0, S_OK},  // the attachment is independent
      {u"SU00S430", u"sSendDataSelAtch", 1, E_INVALIDARG},
      {u"SU00S430", u"sSendFileSel", 0, E_INVALIDARG},
  };
  std::map<std::u16string, CComPtr<CLIHttpRequest>> requests;
  for (const Step& s : steps) {
    CComPtr<CLIHttpRequest>& r = requests[s.service];
    if (!r) r = Make(s.service);
    HRESULT hr = E_FAIL;
    CComVariant one(7);
    switch (s.kind) {
      case 0:
        hr = Set(r, s.name, u"C:\\data\\送信.xtx");
        break;
      case 1:
        hr = r->SetParameter2(CComBSTR(s.name), Bytes("<DATA/>"));
        break;
      case 2: {
        CComVariant bytes = Bytes("<DATA/>");
        VARIANT ref;
        ref.vt = VT_ARRAY | VT_UI1 | VT_BYREF;
        ref.pparray = &bytes.parray;
        hr = r->SetParameter2(CComBSTR(s.name), ref);
        break;
      }
      case 3:
        hr = Set(r, s.name, u"");
        break;
      case 4:
        hr = r->SetParameter2(CComBSTR(s.name), one);
        break;
      case 5:
        hr = r->SetParameter2(CComBSTR(s.name), Bytes("<"));
        break;
    }
    EXPECT_EQ(hr, s.hr) << wideToAcp(s.service) << " " << wideToAcp(s.name) << " kind " << s.kind;
  }
}

TEST(RequestParameters, TheFactoryRefusesWhatCannotBeMade) {
  const RequestClass& row = Row(u"SU00S010");
  EXPECT_EQ(qebo::qbwire::CreateRequestObject(row, nullptr, IID_CLIHttpRequest, nullptr), E_POINTER);
  CComPtr<CLIHttpRequest> outer = Make(u"SU00S020");
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(qebo::qbwire::CreateRequestObject(row, outer, IID_CLIHttpRequest, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(qebo::qbwire::CreateRequestObject(row, nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST(RequestParameters, ReadingBack) {
  CComPtr<CLIHttpRequest> r = Make(u"SU00S090");
  CComBSTR text;
  EXPECT_EQ(r->GetParameter(CComBSTR(u"nothing"), &text), S_OK);
  EXPECT_EQ(Text(text), u"");
  CComVariant value(3);
  EXPECT_EQ(r->GetParameter2(CComBSTR(u"nothing"), &value), E_FAIL);
  EXPECT_EQ(value.vt, VT_I4);  // untouched
  EXPECT_EQ(r->SetParameter2(CComBSTR(u"objSel"), CComVariant(5)), S_OK);
  text.Empty();
  EXPECT_EQ(r->GetParameter(CComBSTR(u"objSel"), &text), S_OK);
  EXPECT_EQ(Text(text), u"5");
  EXPECT_EQ(r->GetParameter2(CComBSTR(u"objSel"), &value), S_OK);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 5);
  // A text is kept up to its first NUL; the second setting wins.
  BSTR withNul = SysAllocStringLen(u"a\0b", 3);
  EXPECT_EQ(r->SetParameter(CComBSTR(u"sFldId"), withNul), S_OK);
  SysFreeString(withNul);
  text.Empty();
  r->GetParameter(CComBSTR(u"sFldId"), &text);
  EXPECT_EQ(Text(text), u"a");
  EXPECT_EQ(Set(r, u"sFldId", u"second"), S_OK);
  text.Empty();
  r->GetParameter(CComBSTR(u"sFldId"), &text);
  EXPECT_EQ(Text(text), u"second");
}

// ---- the parameter string -----------------------------------------------------------------------

TEST(RequestString, OrderEscapingSplittingAndEmptyValues) {
  struct Case {
    const char16_t* service;
    std::vector<std::pair<const char16_t*, const char16_t*>> set;
    const char16_t* expected;
  } cases[] = {
      {u"SU00S090", {}, u""},
      {u"SU00S090", {{u"sFldId", u""}}, u"oStFldId="},
      {u"SU00S090", {{u"objPageNo", u""}, {u"sFldId", u"1"}}, u"oStFldId=1"},
      {u"SU00S090", {{u"objPageNo", u"0"}}, u"oStPageNo=0"},
      {u"SU00S090", {{u"objDel", u"1,,2,"}}, u"oStDel=1&oStDel=2"},
      {u"SU00S090", {{u"objSel", u"2"}, {u"sTargetMail", u""}}, u"oStSel=2&"},
      {u"SU00S090", {{u"objDel", u","}, {u"objSel", u"2"}}, u"oStSel=2"},
      {u"SU00S090", {{u"sFldId", u"a+b"}}, u"oStFldId=a%2Bb"},
      {u"SU00S090", {{u"sFldId", u"x=y?z&w"}}, u"oStFldId=x%3Dy%3Fz%26w"},
      {u"SU00S090", {{u"sFldId", u"a b"}}, u"oStFldId=a%20b"},
      {u"SU00S090", {{u"sFldId", u"値"}}, u"oStFldId=%E5%80%A4"},
      {u"SU00S090", {{u"sFldId", u"😀"}}, u"oStFldId=%3F"},  // outside Shift_JIS
      {u"SU00S100",
       {{u"sTtdkId", u"T1"}, {u"sUkeNum", u","}, {u"sYesNo", u"1"}},
       u"oStTtdkId=T1&&oStHkkouIraiFlg=1"},
      {u"SU00S820", {{u"sSelInf", u"a b,c"}}, u"oStSelInf=a%20b&oStSelInf=c"},
      {u"SU00S750",
       {{u"sRandomNumberCodeXML", u"<a x=1/>"}},
       u"oStRandomNumberCodeXMLFile=%3Ca%20x%3D1%2F%3E"},
      {u"SU00S870", {{u"sYnInf", u"100%"}}, u"oStYnInf=100%25"},
      {u"SU00S900",
       {{u"sYnInfUpdKkn", u"a,b"}, {u"sYnInf", u"c,d"}},
       u"oStYnInf=c&oStYnInf=d&oStYnInfUpdKkn=a,b"},
      {u"SU00S490", {{u"sPageNo", u""}, {u"sHktg", u"H"}}, u"oStHktgInf=H"},
      {u"SU00SA10",
       {{u"sUserNoInin", u"5"},
        {u"sUkeNum", u"4"},
        {u"sTtsNum", u"3"},
        {u"sHktg", u"2"},
        {u"sAgentRecptRtFlg", u"1"}},
       u"oStAgentRecptRtFlg=1&oStHktgInf=2&oStTtsNum=3&oStUkeNum=4&oStUserNoInin=5"},
      {u"SU00SH10", {{u"sTainoInf", u",,"}}, u""},
      {u"SU00SD10", {{u"sDtlDispTargetMail", u"a,b"}}, u"oStDtlDispTargetMail=a,b"},
  };
  for (const Case& c : cases) {
    CComPtr<CLIHttpRequest> r = Make(c.service);
    for (const auto& [name, value] : c.set) EXPECT_EQ(Set(r, name, value), S_OK) << wideToAcp(name);
    EXPECT_EQ(wideToAcp(RequestString(r)), wideToAcp(c.expected)) << wideToAcp(c.service);
  }
  // A raw value keeps a double-byte character whose second byte is the backslash byte whole.
  CComPtr<CLIHttpRequest> r = Make(u"SU00S820");
  EXPECT_EQ(Set(r, u"sSelInf", u"ソ\\"), S_OK);
  EXPECT_EQ(wideToAcp(RequestString(r)), "oStSelInf=" + wideToAcp(u"ソ") + "%5C");
}

TEST(RequestString, MethodTypes) {
  CComPtr<CLIHttpRequest> r = Make(u"SU00S010");
  Set(r, u"sUserId", u"U");
  for (const CComVariant& ok :
       {CComVariant(0), CComVariant(1), CComVariant(2), CComVariant(), CComVariant(u"2")})
    EXPECT_EQ(RequestString(r, ok), u"oStInputUserId=U");
  for (const CComVariant& bad : {CComVariant(3), CComVariant(-1)}) {
    CComBSTR text;
    EXPECT_EQ(r->GetRequestString(bad, &text), E_INVALIDARG);
    EXPECT_EQ(GetBody(r, bad).hr, E_INVALIDARG);
  }
}

// ---- the body -----------------------------------------------------------------------------------

TEST(RequestBody, FormBodyIsTheParameterStringWithItsHeader) {
  CComPtr<CLIHttpRequest> json = Make(u"JSON");
  Body empty = GetBody(json);
  EXPECT_EQ(empty.hr, S_OK);
  EXPECT_EQ(empty.header, u"Content-Type: application/x-www-form-urlencoded");
  EXPECT_EQ(empty.bytes, "");
  CComPtr<CLIHttpRequest> r = Make(u"SU00S090");
  Set(r, u"sFldId", u"値 &");
  Set(r, u"objSel", u"1");
  Body body = GetBody(r);
  EXPECT_EQ(body.hr, S_OK);
  EXPECT_EQ(body.bytes, "oStSel=1&oStFldId=%E5%80%A4%20%26");
  CComBSTR header;
  EXPECT_EQ(r->GetRequestData(CComVariant(1), &header, nullptr), E_OUTOFMEMORY);
}

TEST(RequestBody, MultipartWorkedExample) {
  CComPtr<CLIHttpRequest> r = Make(u"SU00S400");
  EXPECT_EQ(Set(r, u"sHktg", u"ab"), S_OK);
  EXPECT_EQ(Set(r, u"sHmdkNum", u""), S_OK);
  EXPECT_EQ(r->SetParameter2(CComBSTR(u"sSendDataSel"), Bytes(std::string("\x01\0\r\n", 4))), S_OK);
  EXPECT_EQ(Set(r, u"sSendDataSelName", u"abc"), S_OK);
  Body body = GetBody(r);
  EXPECT_EQ(body.hr, S_OK);
  const std::string b = BoundaryOf(body);
  EXPECT_EQ(b, qebo::qbwire::kBoundaryPrefix);
  const std::string expected =
      "--" + b +
      "\r\nContent-Disposition: form-data; name=\"oStHktgInf\"\r\n\r\nab"
      "\r\n--" +
      b +
      "\r\nContent-Disposition: form-data; name=\"oStHmdkNum\"\r\n\r\n"
      "\r\n--" +
      b +
      "\r\nContent-Disposition: form-data; name=\"oStSendFileSel\"; filename=\"abc.xtx\"\r\n"
      "Content-Type: text/xml\r\n\r\n" +
      std::string("\x01\0\r\n", 4) + "\r\n--" + b + "--\r\n";
  EXPECT_EQ(body.bytes, expected);
  EXPECT_EQ(body.bytes.size(), 401u);
  // Method types: the same body for 0 to 2; 3 and -1 give the header and no byte.
  EXPECT_EQ(GetBody(r, CComVariant(0)).bytes, expected);
  for (const CComVariant& bad : {CComVariant(3), CComVariant(-1)}) {
    Body refused = GetBody(r, bad);
    EXPECT_EQ(refused.hr, E_INVALIDARG);
    EXPECT_EQ(refused.header, u"Content-Type: multipart/form-data; boundary=" + acpToWide(b));
    EXPECT_EQ(refused.bytes, "");
  }
}

TEST(RequestBody, MultipartParts) {
  const std::string b(qebo::qbwire::kBoundaryPrefix);
  const std::string close = "\r\n--" + b + "--\r\n";
  // No part: only the closing delimiter, 49 bytes.
  EXPECT_EQ(GetBody(Make(u"SU00S040")).bytes, close);
  EXPECT_EQ(close.size(), 49u);

  struct Case {
    const char16_t* name;
    const char16_t* value;
    std::string part;  // "" when no part
  } cases[] = {
      {u"sSendAgainInf", u"", ""},
      {u"sSendAgainInf", u"1", "Content-Disposition: form-data; name=\"oStRetransmissionInf\"\r\n\r\n1"},
      {u"sSendFileSel", u"", ""},
      {u"sHmdkNum", u"a&b=c+d%\r\n値",
       "Content-Disposition: form-data; name=\"oStHmdkNum\"\r\n\r\na&b=c+d%\r\n" + wideToAcp(u"値")},
      {u"sSendDataSelName", u"name", ""},
      {u"sSendFileSel", u"/nonexistent/送信.xtx",
       "Content-Disposition: form-data; name=\"oStSendFileSel\"; "
       "filename=\"/nonexistent/\xE9\x80\x81\xE4\xBF\xA1.xtx\"\r\n"
       "Content-Type: text/xml\r\n\r\n"},
  };
  for (const Case& c : cases) {
    CComPtr<CLIHttpRequest> r = Make(u"SU00S400");
    EXPECT_EQ(Set(r, c.name, c.value), S_OK);
    Body body = GetBody(r);
    EXPECT_EQ(body.hr, S_OK);
    EXPECT_EQ(body.bytes, c.part.empty() ? close : "--" + b + "\r\n" + c.part + close) << wideToAcp(c.name);
  }

  // Data without a name gets ".xtx"; an empty array gives no part, a single byte one part.
  CComPtr<CLIHttpRequest> r = Make(u"SU00S070");
  EXPECT_EQ(r->SetParameter2(CComBSTR(u"sSendDataSel"), Bytes("")), S_OK);
  EXPECT_EQ(GetBody(r).bytes, close);
  EXPECT_EQ(r->SetParameter2(CComBSTR(u"sSendDataSel"), Bytes("x")), S_OK);
  EXPECT_EQ(GetBody(r).bytes,
            "--" + b +
                "\r\nContent-Disposition: form-data; name=\"oStSendFileSel\"; filename=\".xtx\"\r\n"
                "Content-Type: text/xml\r\n\r\nx" +
                close);

  // A file's content travels; parts follow the byte order of the caller names.
  const auto path = qebo::test::dataRoot() / "request-body.xtx";
  std::ofstream(path, std::ios::binary) << "<DATA>1</DATA>";
  CComPtr<CLIHttpRequest> f = Make(u"SU00S400");
  EXPECT_EQ(Set(f, u"sSendFileSel", qebo::utf8ToWide(path.string()).c_str()), S_OK);
  EXPECT_EQ(Set(f, u"sSendAgainInf", u"R"), S_OK);
  EXPECT_EQ(Set(f, u"sHmdkNum", u"H"), S_OK);
  EXPECT_EQ(GetBody(f).bytes,
            "--" + b + "\r\nContent-Disposition: form-data; name=\"oStHmdkNum\"\r\n\r\nH\r\n--" + b +
                "\r\nContent-Disposition: form-data; name=\"oStRetransmissionInf\"\r\n\r\nR\r\n--" + b +
                "\r\nContent-Disposition: form-data; name=\"oStSendFileSel\"; filename=\"" + path.string() +
                "\"\r\nContent-Type: text/xml\r\n\r\n<DATA>1</DATA>" + close);
}

TEST(RequestBody, TheBoundaryAvoidsEveryPartsData) {
  const std::string prefix(qebo::qbwire::kBoundaryPrefix);
  struct Case {
    std::string text;
    bool longer;
  } cases[] = {
      {prefix, true},
      {"x" + prefix, true},
      {prefix + "x", true},
      {"-" + prefix, true},  // a partial match just before a full one
      {"---------------------------------BOUNDARY", false},
      {prefix.substr(0, 40), false},
  };
  for (const Case& c : cases) {
    CComPtr<CLIHttpRequest> r = Make(u"SU00S400");
    EXPECT_EQ(Set(r, u"sHmdkNum", acpToWide(c.text).c_str()), S_OK);
    const std::string b = BoundaryOf(GetBody(r));
    EXPECT_EQ(b.substr(0, prefix.size()), prefix);
    EXPECT_EQ(b.size() > prefix.size(), c.longer) << c.text;
    EXPECT_EQ(b.find_first_not_of(qebo::qbwire::kBoundaryAlphabet, prefix.size()), std::string::npos);
    EXPECT_EQ(c.text.find(b), std::string::npos);
  }
  // A file holding the prefix lengthens it; bytes of the data parameter are searched too.
  const auto path = qebo::test::dataRoot() / "request-boundary.xtx";
  std::ofstream(path, std::ios::binary) << "a" << prefix << "b";
  CComPtr<CLIHttpRequest> r = Make(u"SU00S400");
  Set(r, u"sSendFileSel", qebo::utf8ToWide(path.string()).c_str());
  EXPECT_GT(BoundaryOf(GetBody(r)).size(), prefix.size());
  CComPtr<CLIHttpRequest> d = Make(u"SU00S400");
  d->SetParameter2(CComBSTR(u"sSendDataSel"), Bytes(prefix));
  EXPECT_GT(BoundaryOf(GetBody(d)).size(), prefix.size());

  using qebo::qbwire::DataContains;
  EXPECT_FALSE(DataContains(nullptr, 0, "a"));
  EXPECT_TRUE(DataContains("abc", 3, "ab"));
  EXPECT_TRUE(DataContains("abc", 3, "bc"));
  EXPECT_FALSE(DataContains("ab", 2, "abc"));
  EXPECT_TRUE(DataContains("a\0bc", 4, "bc"));
  EXPECT_FALSE(DataContains("aB", 2, "ab"));
}

// ---- every class, by ProgID, through the local service ------------------------------------------

TEST(RequestClasses, EveryClassByProgIdAndByNameArrivesAtTheService) {
  OwnService own;
  ASSERT_TRUE(own.started());
  for (const RequestClass& row : RequestClassTable()) {
    const std::string service = wideToAcp(row.service());
    SCOPED_TRACE(service);
    // Both ProgIDs name the class's CLSID.
    CLSID clsid{}, versioned{};
    ASSERT_EQ(CLSIDFromProgID(row.progId.c_str(), &clsid), S_OK);
    ASSERT_EQ(CLSIDFromProgID((row.progId + u".1").c_str(), &versioned), S_OK);
    EXPECT_TRUE(clsid == row.clsid && versioned == row.clsid);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(dispatch.CoCreateInstance(row.progId.c_str()), S_OK);
    CComQIPtr<ISupportErrorInfo> errors(dispatch);
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_CLIHttpRequest), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);

    // Set every declared caller name by name through IDispatch; expect what the service reads.
    std::set<std::u16string> done;
    std::vector<std::pair<std::u16string, std::u16string>> sorted;
    for (const auto& p : row.params)
      if (done.insert(p.first).second) sorted.push_back(p);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return wideToAcp(a.first) < wideToAcp(b.first); });
    std::multimap<std::string, std::string> parts;  // the service lists parts by wire name
    std::string form;
    int n = 0;
    for (const auto& [caller, wire] : sorted) {
      const std::string name = wideToAcp(caller);
      bool file = false, data = false, fileName = false, typed = false;
      for (const auto& f : row.files) file |= f == name;
      for (const auto& [d, fn] : row.fileNames) data |= d == name, fileName |= fn == name;
      for (const auto& t : row.typed) typed |= t.first == name;
      if (file) continue;  // the bytes stand in for the path
      const std::u16string value = u"値" + acpToWide(std::to_string(++n)) + u" a&b=c+d";
      const bool raw = caller == u"sRandomNumberCodeXML" || caller == u"sSelInf" || caller == u"sYnInf";
      const std::u16string sent = raw ? u"<r a=" + acpToWide(std::to_string(n)) + u"/>" : value;
      CComVariant arg = typed ? Bytes("<DATA>" + std::to_string(n) + "</DATA>") : CComVariant(sent.c_str());
      DISPID id = 0;
      LPOLESTR method = const_cast<LPOLESTR>(typed ? u"SetParameter2" : u"SetParameter");
      ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &method, 1, LOCALE_USER_DEFAULT, &id), S_OK);
      CComVariant args[2] = {arg, CComVariant(caller.c_str())};  // in reverse order
      DISPPARAMS params{args, nullptr, 2, 0};
      ASSERT_EQ(dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                                 nullptr, nullptr),
                S_OK)
          << name;
      const std::string w = wideToAcp(wire);
      if (row.multipart) {
        if (fileName) continue;
        if (data) {
          parts.emplace(w, "");  // filled below, once the file name is set
        } else {
          parts.emplace(w, w + "=" + wideToAcp(sent) + "\n");
        }
      } else {
        form += w + "=" + (raw ? wideToAcp(sent) : qebo::wideToUtf8(sent)) + "\n";
      }
    }
    // The data parts: their file name is the value of their file-name parameter.
    if (row.multipart) {
      CComQIPtr<CLIHttpRequest> request(dispatch);
      for (const auto& [d, fn] : row.fileNames) {
        const std::string w = wideToAcp(std::find_if(sorted.begin(), sorted.end(), [&](const auto& p) {
                                          return wideToAcp(p.first) == d;
                                        })->second);
        CComVariant bytes, named;
        request->GetParameter2(CComBSTR(acpToWide(d).c_str()), &bytes);
        request->GetParameter2(CComBSTR(acpToWide(fn).c_str()), &named);
        std::string content(bytes.parray->rgsabound[0].cElements, '\0');
        memcpy(content.data(), bytes.parray->pvData, content.size());
        const std::string line = w + "; filename=" + qebo::wideToUtf8(Text(named.bstrVal)) +
                                 ".xtx; type=text/xml; size=" + std::to_string(content.size()) +
                                 "; content=" + content + "\n";
        for (auto it = parts.lower_bound(w); it != parts.upper_bound(w); ++it)
          if (it->second.empty()) {
            it->second = line;
            break;
          }
      }
    }
    std::string expected = row.multipart ? "multipart\n" : "form\n" + form;
    for (const auto& [w, line] : parts) expected += line;

    CComQIPtr<CLIHttpRequest> request(dispatch);
    Body body = GetBody(request);
    ASSERT_EQ(body.hr, S_OK);
    qebo::qbwire::MInternet transport;
    std::optional<std::string> reply;
    const std::string headers = wideToAcp(body.header) + "\r\n";
    EXPECT_EQ(transport.Download(own.baseUrl() + "/svc/request/" + service, headers.c_str(), body.bytes,
                                 reply, u"", u"", nullptr),
              0);
    EXPECT_EQ(transport.m_nHttpStatus, 200);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, expected);
  }
}
