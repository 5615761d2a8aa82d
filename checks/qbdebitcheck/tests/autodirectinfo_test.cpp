// The direct-debit pre-check object: argument checks, eligibility by property file, the choice
// of report, condition and parameters from filing data, the byte-array decoding and the log.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <com/kit.h>
#include <com/latebound.h>
#include "CLCAutoDirectInfo.h"
#include "CLCDebugDump.h"
#include "qbdebitcheck.h"

namespace {

using qebo::qbdebitcheck::CLCAutoDirectInfo;
using qebo::qbdebitcheck::CLCDebugDump;
using Pairs = std::vector<std::pair<std::string, std::string>>;

std::u16string Fixtures() {
  return qebo::utf8ToWide((qebo::test::sourceDir() / "testdata/debitcheck").string());
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

CComVariant Bytes(std::string_view data) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(data.size()));
  void* p = nullptr;
  SafeArrayAccessData(a, &p);
  if (!data.empty()) std::memcpy(p, data.data(), data.size());
  SafeArrayUnaccessData(a);
  CComVariant v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = a;
  return v;
}

// Filing data of procedure TST100 whose form ABC010 holds `body`.
std::string Xtx(const std::string& body, const std::string& root = "DATA") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
         " xmlns=\"http://example.invalid/xtx\">\n <TST100 VR=\"1.0\">\n  <CONTENTS>\n   <ABC010>" + body +
         "</ABC010>\n  </CONTENTS>\n </TST100>\n</" + root + ">\n";
}

class AutoDirect : public ::testing::Test {
 protected:
  void SetUp() override {
    CComObject<CLCAutoDirectInfo>* o = nullptr;
    ASSERT_EQ(CComObject<CLCAutoDirectInfo>::CreateInstance(&o), S_OK);
    info_ = o;
  }

  HRESULT SetFolder(std::u16string folder) { return info_->SetPropertyPath(CComBSTR(folder.c_str())); }

  HRESULT Parse(const char16_t* proc, const VARIANT& data, VARIANT_BOOL& result) {
    result = 7;
    return info_->ParseXtxForPreCheck(CComBSTR(proc), data, &result);
  }

  Pairs Params() {
    LONG n = -1;
    EXPECT_EQ(info_->GetNumberOfParamForPreCheck(&n), S_OK);
    Pairs out;
    for (LONG i = 0; i < n; ++i) {
      CComBSTR name, value;
      EXPECT_EQ(info_->GetParamForPreCheck(i, &name, &value), S_OK);
      out.emplace_back(qebo::wideToUtf8(qebo::com::BstrView(name)),
                       qebo::wideToUtf8(qebo::com::BstrView(value)));
    }
    return out;
  }

  CComPtr<CLCAutoDirectInfo> info_;
};

TEST_F(AutoDirect, PropertyFolderIsTrimmedAndMustExist) {
  EXPECT_EQ(SetFolder(u"\u3000" + Fixtures() + u" \t\r\n\f\v"), S_OK);
  VARIANT_BOOL eligible = 7;
  EXPECT_EQ(info_->IsEligibleForAutoDirect(CComBSTR(u"  TST100\u3000"), &eligible), S_OK);
  EXPECT_EQ(eligible, VARIANT_TRUE);
  EXPECT_EQ(info_->IsEligibleForAutoDirect(CComBSTR(u"TST999"), &eligible), S_OK);
  EXPECT_EQ(eligible, VARIANT_FALSE);
  // Any entry of the name counts, without being read: a folder too.
  const auto dir = qebo::test::dataRoot() / "props";
  std::filesystem::create_directories(dir / "AD_DIR.xml");
  EXPECT_EQ(SetFolder(qebo::utf8ToWide(dir.string())), S_OK);
  EXPECT_EQ(info_->IsEligibleForAutoDirect(CComBSTR(u"DIR"), &eligible), S_OK);
  EXPECT_EQ(eligible, VARIANT_TRUE);

  // A failed setting leaves no folder behind.
  for (const std::u16string& bad : {std::u16string(u" \u3000 "), std::u16string(), Fixtures() + u"/none"}) {
    EXPECT_EQ(SetFolder(bad), E_INVALIDARG);
    EXPECT_EQ(info_->IsEligibleForAutoDirect(CComBSTR(u"TST100"), &eligible), E_FAIL);
  }
  EXPECT_EQ(info_->SetPropertyPath(nullptr), E_INVALIDARG);
}

TEST_F(AutoDirect, ArgumentChecks) {
  VARIANT_BOOL b;
  CComVariant data = Bytes(Xtx("<NAME>n</NAME>"));
  EXPECT_EQ(info_->IsEligibleForAutoDirect(CComBSTR(u"TST100"), &b), E_FAIL);
  EXPECT_EQ(Parse(u"TST100", data, b), E_FAIL);
  ASSERT_EQ(SetFolder(Fixtures()), S_OK);
  EXPECT_EQ(info_->IsEligibleForAutoDirect(CComBSTR(u" "), &b), E_INVALIDARG);
  EXPECT_EQ(info_->IsEligibleForAutoDirect(CComBSTR(u"TST100"), nullptr), E_INVALIDARG);
  EXPECT_EQ(Parse(u"\u3000", data, b), E_INVALIDARG);
  EXPECT_EQ(info_->ParseXtxForPreCheck(CComBSTR(u"TST100"), data, nullptr), E_INVALIDARG);
  EXPECT_EQ(info_->GetNumberOfParamForPreCheck(nullptr), E_INVALIDARG);
  // No property file.
  EXPECT_EQ(Parse(u"TST999", data, b), E_FAIL);
  // Data that is not a byte array, absent, empty, not well-formed or not UTF-8.
  struct Case {
    CComVariant data;
    HRESULT hr;
  } cases[] = {
      {CComVariant(u"<DATA/>"), E_FAIL},
      {CComVariant(), E_INVALIDARG},
      {Bytes(""), E_INVALIDARG},
      {Bytes("<DATA><TST100>"), E_INVALIDARG},
      {Bytes("<DATA>\xE3\x81</DATA>"), E_FAIL},
      {Bytes("<!DOCTYPE DATA [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><DATA>&e;</DATA>"), E_INVALIDARG},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(u"TST100", c.data, b), c.hr);
    EXPECT_EQ(b, 7);
  }
}

TEST_F(AutoDirect, ParametersChosenFromFilingData) {
  ASSERT_EQ(SetFolder(Fixtures()), S_OK);
  struct Case {
    std::string body;
    VARIANT_BOOL result;
    Pairs params;
  } cases[] = {
      // Every kind of parameter; the empty name and the repeated name both stay, in order.
      {"<NAME>n</NAME><KIND>1</KIND><AMOUNT> 5000 </AMOUNT><OFFICE "
       "code=\"01101\">k</OFFICE><SPECIAL>1</SPECIAL>",
       VARIANT_TRUE,
       {{"kind", "01"},
        {"amount", "5000"},
        {"office", "01101"},
        {"special", "1"},
        {"", "名無し"},
        {"kind", "02"}}},
      // A parameter whose exist node is empty or whose attribute is missing is left out.
      {"<NAME>n</NAME><KIND>01</KIND><OFFICE>k</OFFICE><SPECIAL/>",
       VARIANT_TRUE,
       {{"kind", "01"}, {"", "名無し"}, {"kind", "02"}}},
      // The second condition: the text is read as a number.
      {"<NAME>n</NAME><KIND> 2</KIND>", VARIANT_TRUE, {{"which", "second"}}},
      {"<NAME>n</NAME><KIND>+2x</KIND>", VARIANT_TRUE, {{"which", "second"}}},
      // No condition matches; no text at the first condition's path stops the search.
      {"<NAME>n</NAME><KIND>3</KIND>", VARIANT_FALSE, {}},
      {"<NAME>n</NAME>", VARIANT_FALSE, {}},
      // The first report's node is empty: the second report, whose first condition has no value.
      {"<NAME/></ABC010><XYZ010><NO>77</NO></XYZ010><ABC010>", VARIANT_TRUE, {{"no", "77"}}},
      {"<KIND>1</KIND>", VARIANT_FALSE, {}},
  };
  for (const Case& c : cases) {
    VARIANT_BOOL b;
    EXPECT_EQ(Parse(u" TST100 ", Bytes(Xtx(c.body)), b), S_OK) << c.body;
    EXPECT_EQ(b, c.result) << c.body;
    EXPECT_EQ(Params(), c.params) << c.body;
  }
  // The fixture file as the send screen hands it, and a root that is not DATA.
  VARIANT_BOOL b;
  EXPECT_EQ(Parse(u"TST100", Bytes(ReadFile(qebo::test::sourceDir() / "testdata/debitcheck/TST100.xtx")), b),
            S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(Params().size(), 6u);
  EXPECT_EQ(Parse(u"TST100", Bytes(Xtx("<NAME>n</NAME><KIND>1</KIND>", "XTX")), b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(Params(), Pairs{});
  // The data ends at its first zero byte.
  std::string cut = Xtx("<NAME>n</NAME><KIND>2</KIND>") + std::string(1, '\0') + "garbage<";
  EXPECT_EQ(Parse(u"TST100", Bytes(cut), b), S_OK);
  EXPECT_EQ(Params(), (Pairs{{"which", "second"}}));
}

TEST_F(AutoDirect, FailuresLeaveNoUsableList) {
  ASSERT_EQ(SetFolder(Fixtures()), S_OK);
  VARIANT_BOOL b;
  ASSERT_EQ(Parse(u"TST100", Bytes(Xtx("<NAME>n</NAME><KIND>2</KIND>")), b), S_OK);
  ASSERT_EQ(Params().size(), 1u);
  // A later failing call starts from an empty list.
  EXPECT_EQ(Parse(u"TST100", CComVariant(), b), E_INVALIDARG);
  EXPECT_EQ(Params(), Pairs{});
  CComBSTR name, value;
  EXPECT_EQ(info_->GetParamForPreCheck(0, &name, &value), E_INVALIDARG);

  // An attribute parameter whose node is missing fails the call; the pairs before it stay.
  const std::string tst200 = "<DATA><TST200><A>a</A></TST200></DATA>";
  EXPECT_EQ(Parse(u"TST200", Bytes(tst200), b), E_FAIL);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(Params(), (Pairs{{"first", "v"}}));
  EXPECT_EQ(Parse(u"TST200", Bytes("<DATA><TST200><A>a</A><B y=\"1\"/></TST200></DATA>"), b), S_OK);
  EXPECT_EQ(Params(), (Pairs{{"first", "v"}}));
  EXPECT_EQ(Parse(u"TST200", Bytes("<DATA><TST200><A>a</A><B x=\"9\"/></TST200></DATA>"), b), S_OK);
  EXPECT_EQ(Params(), (Pairs{{"first", "v"}, {"b", "9"}}));
  // A comment where a condition is expected is a DOM failure: its own code.
  EXPECT_EQ(Parse(u"TST300", Bytes("<DATA><TST300><A>1</A></TST300></DATA>"), b), E_POINTER);

  ASSERT_EQ(Parse(u"TST100", Bytes(Xtx("<NAME>n</NAME><KIND>2</KIND>")), b), S_OK);
  EXPECT_EQ(info_->GetParamForPreCheck(-1, &name, &value), E_INVALIDARG);
  EXPECT_EQ(info_->GetParamForPreCheck(1, &name, &value), E_INVALIDARG);
  EXPECT_EQ(info_->GetParamForPreCheck(0, nullptr, &value), E_INVALIDARG);
  EXPECT_EQ(info_->GetParamForPreCheck(0, &name, nullptr), E_INVALIDARG);
}

TEST_F(AutoDirect, CreatedByProgIdAndCalledByName) {
  CComPtr<IDispatch> d;
  ASSERT_EQ(d.CoCreateInstance(kProgIdAutoDirectInfo), S_OK);
  CComVariant r;
  EXPECT_EQ(qebo::com::CallByName(d, u"SetPropertyPath", r, {CComVariant(Fixtures().c_str())}), S_OK);
  EXPECT_EQ(qebo::com::CallByName(d, u"IsEligibleForAutoDirect", r, {CComVariant(u"TST100")}), S_OK);
  EXPECT_EQ(r.vt, VT_BOOL);
  EXPECT_EQ(r.boolVal, VARIANT_TRUE);
}

class Log : public AutoDirect {
 protected:
  void TearDown() override {
    unsetenv("QBDEBITCHECK_OUTPUT");
    CLCDebugDump::InitOutput();
  }
  static std::filesystem::path LogFile() {
    char name[64];
    SYSTEMTIME t;
    GetLocalTime(&t);
    std::snprintf(name, sizeof name, "_PFJ_QBDEBITCHECK_%04d%02d%02d.log", t.wYear, t.wMonth, t.wDay);
    return qebo::tempFolder() / name;
  }
  // The entries with their time stamps and line numbers blanked.
  static std::string Entries() {
    std::string s = ReadFile(LogFile());
    for (size_t at = 0; (at = s.find("--20", at)) != std::string::npos; at += 2) s.replace(at + 2, 19, "T");
    for (size_t at = 0; (at = s.find("[File:", at)) != std::string::npos; ++at) {
      const size_t line = s.find(" Line:", at), end = s.find(']', at);
      const size_t slash = s.rfind('/', line);
      s.replace(at, end - at, "[File:" + s.substr(slash + 1, line - slash - 1) + " Line:N");
    }
    return s;
  }
};

TEST_F(Log, OffUnlessTheVariableIsSet) {
  unsetenv("QBDEBITCHECK_OUTPUT");
  CLCDebugDump::InitOutput();
  EXPECT_EQ(CLCDebugDump::LogPath(), "");
  EXPECT_EQ(SetFolder(u" "), E_INVALIDARG);
  EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

TEST_F(Log, EntriesInTheAnsiCodePage) {
  setenv("QBDEBITCHECK_OUTPUT", "", 1);
  CLCDebugDump::InitOutput();
  EXPECT_EQ(qebo::utf8ToWide(CLCDebugDump::LogPath()), qebo::windowsPath(LogFile().string()));
  EXPECT_EQ(SetFolder(u" "), E_INVALIDARG);
  ASSERT_EQ(SetFolder(Fixtures()), S_OK);
  VARIANT_BOOL b;
  ASSERT_EQ(
      Parse(u"TST100", Bytes(Xtx("<NAME>n</NAME><KIND>1</KIND><AMOUNT>5</AMOUNT><OFFICE code=\"9\"/>")), b),
      S_OK);
  const std::string expected = qebo::wideToAcp(qebo::utf8ToWide(
      "--T CLCAutoDirectInfo::SetPropertyPath--\r\n引数がブランクです。\r\n[File:"
      "CLCAutoDirectInfo.cpp Line:N]\r\n\r\n"
      "--T "
      "CLCAutoDirectInfo::SetPreCheckInfo--"
      "\r\nリクエストパラメータ情報\r\nkind：01\r\namount：5\r\noffice：9\r\n：名無し\r\nkind：02\r\n"
      "[File:CLCAutoDirectInfo.cpp Line:N]\r\n\r\n"));
  EXPECT_EQ(Entries(), expected);
}

}  // namespace
