// The converter through its registered server: the client's one-call conversion with a property
// folder, the error-list text, the result object, clearing, writing and releasing.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <com/kit.h>
#include "Log.h"
#include "qbrecordconv.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(BSTR b) { return qebo::wideToUtf8(qebo::com::BstrView(b)); }
fs::path Fixture(const char* name) { return qebo::test::sourceDir() / "testdata/recordconv" / name; }
CComBSTR B(const std::string& utf8) { return CComBSTR(qebo::utf8ToWide(utf8).c_str()); }

std::string Today() { return qebo::qbrecordconv::FormatLocalDate(); }

class Converter : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"pfj.CLCHSCsvConvXtx", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_CLCHSCsvConvXtx);
    ASSERT_EQ(
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_CLICsvConvXtx, reinterpret_cast<void**>(&conv_)),
        S_OK);
    dir_ = fs::temp_directory_path() / ("qbrecordconv-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    conv_.Release();
    fs::remove_all(dir_);
    CoUninitialize();
  }

  struct Screen {
    std::string kbn = "0", year = "05", yearMonth, from, to, code = "309", commonId, soft = "SoftA",
                bundle = "1", payer = "Taxpayer";
  };
  // HSCsvConvXml on a CSV file with the fixture property folder.
  HRESULT ConvXml(const fs::path& csv, const Screen& s, CComPtr<CLIConvertResult>& result,
                  const fs::path& folder = Fixture("prop")) {
    CComPtr<IDispatch> out;
    HRESULT hr = conv_->HSCsvConvXml(B(csv.string()), B(folder.string()), B(s.kbn), B(s.year), B(s.yearMonth),
                                     B(s.from), B(s.to), B(s.code), B(s.commonId), B(s.soft), B(s.bundle),
                                     B(s.payer), &out);
    result.Release();
    if (out) out.QueryInterface(&result);
    return hr;
  }
  std::string Errors() {
    CComBSTR text;
    EXPECT_EQ(conv_->GetError(&text), S_OK);
    return Utf8(text);
  }
  static std::string Get(CLIConvertResult* r, HRESULT (CLIConvertResult::*get)(BSTR*)) {
    CComBSTR v;
    EXPECT_EQ((r->*get)(&v), S_OK);
    return Utf8(v);
  }
  fs::path Write(const char* name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

  CComPtr<CLICsvConvXtx> conv_;
  fs::path dir_;
};

constexpr char kNamespaces[] =
    "xmlns=\"http://xml.qebo.example/XSD/hoteishiryo\" xmlns:gen=\"http://xml.qebo.example/XSD/general\" "
    "xmlns:kyo=\"http://xml.qebo.example/XSD/kyotsu\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

TEST_F(Converter, ConvertsARecordsFileIntoReportXml) {
  CComPtr<CLIConvertResult> r;
  ASSERT_EQ(ConvXml(Fixture("ok.csv"), {}, r), S_OK);
  ASSERT_TRUE(r);
  EXPECT_EQ(Get(r, &CLIConvertResult::get_ProcessResult), "S_OK");
  const std::string head =
      "sakuseiDay=\"" + Today() + "\" sakuseiNM=\"Taxpayer\" softNM=\"SoftA;rezuzorezOVE\">";
  EXPECT_EQ(Get(r, &CLIConvertResult::get_XmlData),
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><DATA id=\"DATA\" ") +
                kNamespaces + "><HSZ610 VR=\"4.0\" id=\"HSZ610-1\" page=\"1\" " + head +
                "<ECA00000>A&amp;B Co</ECA00000><ECE00000>120</ECE00000><ECT00000><gen:tel1>03</gen:tel1>"
                "<gen:tel2>1234</gen:tel2><gen:tel3>5678</gen:tel3></ECT00000><ECD00000><gen:era>5</gen:era>"
                "<gen:yy>05</gen:yy><gen:mm>04</gen:mm><gen:dd>01</gen:dd></ECD00000><AAK00000>"
                "<gen:kojinbango>123456789012</gen:kojinbango></AAK00000></HSZ610><HSZ610 VR=\"4.0\" "
                "id=\"HSZ610-2\" page=\"2\" " +
                head +
                "<ECA00000>Beta</ECA00000><ECE00000>5</ECE00000><AAK00000><gen:kojinbango>123456789012"
                "</gen:kojinbango></AAK00000></HSZ610></DATA>");
  EXPECT_EQ(Get(r, &CLIConvertResult::get_RecordCount), "");
  EXPECT_EQ(Errors(), "0000-0000000-HE70017E");
}

// A record of the fixture's kind 309 with ten columns; `over` replaces columns by number.
std::string Record(std::map<int, std::string> over = {}) {
  std::vector<std::string> cells = {"309", "0", "05", "Alpha", "100", "", "", "", "", "123456789012"};
  for (auto& [n, v] : over) cells[n - 1] = v;
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + cells[i];
  return line;
}

TEST_F(Converter, RefusedFilesAndFindings) {
  struct Case {
    const char* name;
    std::string csv;
    Screen screen;
    HRESULT hr;
    const char* outcome;  // "" when no result object comes back
    const char* errors;
  };
  Screen year20;
  year20.year = "20";
  Screen withNumber;
  withNumber.commonId = "1234567890123";
  withNumber.bundle = "2";
  Screen otherKind;
  otherKind.code = "313";
  const Case cases[] = {
      {"empty file", "", {}, E_FAIL, "", "9999-0000001-HE70024E"},
      {"blank lines only", "\r\n\r\n", {}, E_FAIL, "", "0000-0000000-HE70024E"},
      {"another kind's records", Record({{1, "310"}}), {}, E_FAIL, "", "0000-0000001-HE80008E"},
      {"kinds mixed", Record() + "\n" + Record({{1, "313"}}), {}, E_FAIL, "", "0000-0000001-HE80008E"},
      {"wrong column count", Record() + ",x", {}, E_FAIL, "", "0000-0000000-HE80009E"},
      {"other submission category", Record({{2, "1"}}), {}, E_FAIL, "", "0000-0000002-HE80004E"},
      {"other year", Record({{3, "06"}}), {}, E_FAIL, "", "0000-0000003-HE80005E"},
      {"no validation file for the form", "313,0,05", otherKind, E_FAIL, "", "0000-0000000-HE80027E"},
      {"name too long and amount not a number",
       Record({{4, "ABCDEFGHIJK"}}) + "\n" + Record({{5, "12a"}}),
       {},
       E_FAIL,
       "",
       "0001-0000004-HE70007E,0002-0000005-HE70004E"},
      {"a warning only", Record({{6, "03 1234 5678"}}), {}, S_OK, "W_OK", "0001-0000006-HE80010W"},
      {"number needed", Record({{10, ""}}), {}, S_OK, "W_OK", "0000-0000000-HE80009W"},
      {"number not needed", Record({{3, "20"}, {10, "123456789012"}}), year20, S_OK, "W_OK",
       "0000-0000000-HE80003W"},
      {"submitter differs from the user", Record({{10, "9999999999999"}}), withNumber, E_FAIL, "",
       "0000-0000010-HE80012E"},
      {"submitters differ",
       Record({{10, "123456789012"}}) + "\n" + Record({{10, "123456789013"}}),
       {},
       E_FAIL,
       "",
       "0000-0000000-HE80011E"},
  };
  for (const auto& c : cases) {
    CComPtr<CLIConvertResult> r;
    EXPECT_EQ(ConvXml(Write("in.csv", c.csv), c.screen, r), c.hr) << c.name;
    EXPECT_EQ(r ? Get(r, &CLIConvertResult::get_ProcessResult) : "", c.outcome) << c.name;
    EXPECT_EQ(Errors(), c.errors) << c.name;
  }
}

TEST_F(Converter, ArgumentChecksOfTheOneCallConversion) {
  struct Case {
    const char* name;
    Screen screen;
    const char* errors;
  };
  auto with = [](auto change) {
    Screen s;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"bundle, software and taxpayer missing", with([](Screen& s) { s.bundle = s.soft = s.payer = ""; }),
       "9999-0000010-HE70001E,9999-0000011-HE70001E,9999-0000012-HE70001E"},
      {"year and year-month both", with([](Screen& s) { s.yearMonth = "0504"; }),
       "9999-0000004-HE80024E,9999-0000005-HE80024E"},
      {"year of one digit", with([](Screen& s) { s.year = "5"; }), "9999-0000004-HE70008E"},
      {"year 32", with([](Screen& s) { s.year = "32"; }), "9999-0000004-HE70009E"},
      {"year-month before the era", with([](Screen& s) { s.year = "", s.yearMonth = "0104"; }),
       "9999-0000005-HE70012E"},
      {"period ends before it begins",
       with([](Screen& s) { s.year = "", s.from = "020601", s.to = "020501"; }), "9999-0000006-HE70025E"},
      {"period from alone", with([](Screen& s) { s.year = "", s.from = "020601"; }), "9999-0000006-HE80024E"},
      {"period day that does not exist",
       with([](Screen& s) { s.year = "", s.from = "010230", s.to = "010301"; }), "9999-0000006-HE70012E"},
      {"category with kind 390", with([](Screen& s) { s.code = "390"; }), "9999-0000003-HE80030E"},
      {"category 2", with([](Screen& s) { s.kbn = "2"; }), "9999-0000003-HE70009E"},
      {"code of two digits", with([](Screen& s) { s.code = "30"; }), "9999-0000008-HE70008E"},
      {"common id of 11 digits", with([](Screen& s) { s.commonId = "12345678901"; }),
       "9999-0000009-HE70008E"},
      {"software name with a line feed", with([](Screen& s) { s.soft = "a\nb"; }), "9999-0000010-HE70006E"},
  };
  for (const auto& c : cases) {
    CComPtr<CLIConvertResult> r;
    EXPECT_EQ(ConvXml(Fixture("ok.csv"), c.screen, r), E_FAIL) << c.name;
    EXPECT_FALSE(r) << c.name;
    EXPECT_EQ(Errors(), c.errors) << c.name;
  }
  CComPtr<CLIConvertResult> r;
  EXPECT_EQ(ConvXml(dir_ / "none.csv", {}, r), E_FAIL);
  EXPECT_EQ(Errors(), "9999-0000001-HE70013E");
  EXPECT_EQ(ConvXml(Write("in.txt", Record()), {}, r, dir_ / "nofolder" / "prop"), E_FAIL);
  EXPECT_EQ(Errors(), "9999-0000002-HE80025E");
}

TEST_F(Converter, DefaultPropertyFolderIsNotCheckedAsAnArgument) {
  // "MyProperty" names the folder beside the installed library, which holds no validation file here.
  CComPtr<CLIConvertResult> r;
  EXPECT_EQ(ConvXml(Fixture("ok.csv"), {}, r, "MyProperty"), E_FAIL);
  EXPECT_EQ(Errors(), "0000-0000000-HE80027E");
}

TEST_F(Converter, RecordLimit) {
  std::string full;
  for (int i = 0; i < 6900; ++i) full += Record() + "\n";
  CComPtr<CLIConvertResult> r;
  EXPECT_EQ(ConvXml(Write("full.csv", full), {}, r), S_OK);
  EXPECT_EQ(Errors(), "0000-0000000-HE70017E");
  EXPECT_EQ(Get(r, &CLIConvertResult::get_ProcessResult), "S_OK");
  EXPECT_EQ(ConvXml(Write("over.csv", full + Record()), {}, r), E_FAIL);
  EXPECT_EQ(Errors(), "0000-0000000-HE80010E");
}

TEST_F(Converter, ResultObjectAndNullOutPointer) {
  CComPtr<CLIConvertResult> fresh;
  ASSERT_EQ(CoCreateInstance(CLSID_CLCConvertResult, nullptr, CLSCTX_ALL, IID_CLIConvertResult,
                             reinterpret_cast<void**>(&fresh)),
            S_OK);
  CComBSTR v;
  EXPECT_EQ(fresh->get_ProcId(&v), S_OK);
  EXPECT_EQ(v.m_str, nullptr);
  EXPECT_EQ(fresh->Initialize(), S_OK);
  EXPECT_EQ(fresh->get_ProcId(&v), S_OK);
  ASSERT_NE(v.m_str, nullptr);
  EXPECT_EQ(SysStringLen(v), 0u);
  EXPECT_EQ(fresh->put_XmlData(CComBSTR(u"abc")), S_OK);
  EXPECT_EQ(Get(fresh, &CLIConvertResult::get_XmlData), "abc");
  EXPECT_EQ(fresh->put_XmlData(nullptr), S_OK);
  v.Empty();
  EXPECT_EQ(fresh->get_XmlData(&v), S_OK);
  EXPECT_EQ(v.m_str, nullptr);
  EXPECT_EQ(fresh->get_XmlData(nullptr), E_POINTER);

  EXPECT_EQ(conv_->HSCsvConvXml(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr),
            E_POINTER);
  EXPECT_EQ(conv_->HSCsvClear(B("309"), nullptr), E_POINTER);
  EXPECT_EQ(conv_->GetError(nullptr), E_POINTER);

  // Not offered to script hosts as safe: it reads and writes the files its caller names.
  CComPtr<IUnknown> safety;
  EXPECT_EQ(conv_->QueryInterface(__uuidof(IObjectSafety), reinterpret_cast<void**>(&safety)), E_NOINTERFACE);

  // Every one-call conversion starts afresh with a new result object.
  CComPtr<CLIConvertResult> first, second;
  ASSERT_EQ(ConvXml(Fixture("ok.csv"), {}, first), S_OK);
  ASSERT_EQ(ConvXml(Fixture("ok.csv"), {}, second), S_OK);
  EXPECT_NE(first.p, second.p);
  EXPECT_EQ(Get(first, &CLIConvertResult::get_ProcessResult), "S_OK");

  CComQIPtr<ISupportErrorInfo> info(conv_);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_CLICsvConvXtx), S_OK);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST_F(Converter, ClearWriteAndTerminate) {
  CComPtr<CLIConvertResult> r;
  ASSERT_EQ(ConvXml(Fixture("ok.csv"), {}, r), S_OK);
  CComPtr<IDispatch> out;
  EXPECT_EQ(conv_->HSCsvClear(B("309"), &out), S_OK);
  CComQIPtr<CLIConvertResult> cleared(out);
  EXPECT_EQ(Get(cleared, &CLIConvertResult::get_ProcessResult), "S_OK");
  out.Release();
  EXPECT_EQ(conv_->HSCsvClear(B("309"), &out), S_OK);
  EXPECT_EQ(Get(CComQIPtr<CLIConvertResult>(out), &CLIConvertResult::get_ProcessResult), "E_FAIL");
  EXPECT_EQ(Errors(), "0000-0000000-HE80006E");
  out.Release();
  EXPECT_EQ(conv_->HSCsvClear(B("999"), &out), S_OK);
  EXPECT_EQ(Errors(), "0000-0000000-HE80006E");
  out.Release();
  EXPECT_EQ(conv_->HSCsvClear(B("30"), &out), E_FAIL);
  EXPECT_EQ(Errors(), "9999-0000001-HE70008E");
  EXPECT_EQ(conv_->HSCsvClear(B("3a0"), &out), E_FAIL);
  EXPECT_EQ(Errors(), "9999-0000001-HE70004E");

  // The text is written in the ANSI code page, without a terminating zero or byte-order mark.
  const fs::path target = Write("out.csv", "old contents that are longer");
  out.Release();
  EXPECT_EQ(conv_->HSCsvWrite(B(target.string()), B("309,税務署\r\n"), &out), S_OK);
  EXPECT_EQ(Get(CComQIPtr<CLIConvertResult>(out), &CLIConvertResult::get_ProcessResult), "S_OK");
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "309," + qebo::wideToAcp(u"税務署") + "\r\n");
  out.Release();
  EXPECT_EQ(conv_->HSCsvWrite(B((dir_ / "none" / "out.csv").string()), B("x"), &out), S_OK);
  EXPECT_EQ(Get(CComQIPtr<CLIConvertResult>(out), &CLIConvertResult::get_ProcessResult), "E_FAIL");
  EXPECT_EQ(Errors(), "0000-0000000-HE80015E");
  out.Release();
  EXPECT_EQ(conv_->HSCsvWrite(B(""), B("x"), &out), E_FAIL);
  EXPECT_EQ(conv_->HSCsvWrite(B(target.string()), nullptr, &out), E_FAIL);
  EXPECT_EQ(Errors(), "9999-0000001-HE70001E,9999-0000002-HE70001E");

  EXPECT_EQ(conv_->Terminate(), S_OK);
  EXPECT_EQ(conv_->Terminate(), S_OK);
}

TEST_F(Converter, ReleasingAConverterEmptiesTheStores) {
  CComPtr<CLIConvertResult> r;
  ASSERT_EQ(ConvXml(Fixture("ok.csv"), {}, r), S_OK);
  CComPtr<CLICsvConvXtx> other;
  ASSERT_EQ(CoCreateInstance(CLSID_CLCHSCsvConvXtx, nullptr, CLSCTX_ALL, IID_CLICsvConvXtx,
                             reinterpret_cast<void**>(&other)),
            S_OK);
  other.Release();
  CComPtr<IDispatch> out;
  EXPECT_EQ(conv_->HSCsvClear(B("309"), &out), S_OK);
  EXPECT_EQ(Errors(), "0000-0000000-HE80006E");
}

TEST_F(Converter, OutputAboveNineteenMebibytesIsRefused) {
  const std::string text(2900, 'x');
  std::string csv;
  for (int i = 0; i < 6900; ++i) csv += "309,0,05," + text + "\n";
  CComPtr<CLIConvertResult> r;
  EXPECT_EQ(ConvXml(Write("big.csv", csv), {}, r, Fixture("prop_big")), S_OK);
  EXPECT_EQ(Get(r, &CLIConvertResult::get_ProcessResult), "E_FAIL");
  EXPECT_EQ(Get(r, &CLIConvertResult::get_XmlData), "");
  EXPECT_EQ(Errors(), "0000-0000000-HE80010E");
}

}  // namespace
