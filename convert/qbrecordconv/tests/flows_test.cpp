// The check-then-convert flows through the registered server: files checked one by one with the
// built-in definition or a property folder, then converted into a whole filing document that is
// checked against the procedure's schemas.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <filesystem>
#include <string>

#include <com/kit.h>
#include "CLCSAX2Parser.h"
#include "Log.h"
#include "qbrecordconv.h"

namespace fs = std::filesystem;
using namespace qebo::qbrecordconv;

namespace {

std::string Utf8(BSTR b) { return qebo::wideToUtf8(qebo::com::BstrView(b)); }
CComBSTR B(const std::string& utf8) { return CComBSTR(qebo::utf8ToWide(utf8).c_str()); }
std::string Fixture(const char* name) {
  return (qebo::test::sourceDir() / "testdata/recordconv" / name).string();
}

constexpr char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><DATA id=\"DATA\" "
    "xmlns=\"http://xml.qebo.example/XSD/hoteishiryo\" xmlns:gen=\"http://xml.qebo.example/XSD/general\" "
    "xmlns:kyo=\"http://xml.qebo.example/XSD/kyotsu\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
constexpr char kCatalogStart[] =
    "<CATALOG id=\"CATALOG\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:description "
    "id=\"REPORT\"><SEND_DATA/><IT_SEC><rdf:description about=\"#IT\"/></IT_SEC><FORM_SEC><rdf:Seq>";
constexpr char kCatalogEnd[] =
    "</rdf:Seq></FORM_SEC><TENPU_SEC/><XBRL_SEC/><XBRL2_1_SEC/><SOFUSHO_SEC/></rdf:description></rdf:RDF></"
    "CATALOG>";

class Flows : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_EQ(CoCreateInstance(CLSID_CLCHSCsvConvXtx, nullptr, CLSCTX_ALL, IID_CLICsvConvXtx,
                               reinterpret_cast<void**>(&conv_)),
              S_OK);
  }
  void TearDown() override {
    conv_.Release();
    CoUninitialize();
  }
  std::string Errors() {
    CComBSTR text;
    EXPECT_EQ(conv_->GetError(&text), S_OK);
    return Utf8(text);
  }
  static std::string Get(IDispatch* d, HRESULT (CLIConvertResult::*get)(BSTR*)) {
    CComQIPtr<CLIConvertResult> r(d);
    CComBSTR v;
    EXPECT_EQ((r.p->*get)(&v), S_OK);
    return Utf8(v);
  }
  CComPtr<CLICsvConvXtx> conv_;
};

TEST_F(Flows, FirstGenerationCheckAndConversion) {
  CComPtr<IDispatch> checked;
  ASSERT_EQ(conv_->HSCsvCheck(B(Fixture("first.csv")), 1, B("0"), B("05"), 0, B("309"), B("123456789012"),
                              B("1"), &checked),
            S_OK);
  EXPECT_EQ(Get(checked, &CLIConvertResult::get_ProcessResult), "W_OK");
  EXPECT_EQ(Get(checked, &CLIConvertResult::get_RecordCount), "1");
  EXPECT_EQ(Get(checked, &CLIConvertResult::get_SumTotal1), "120");
  EXPECT_EQ(Get(checked, &CLIConvertResult::get_SumTotal2), "30");

  EXPECT_EQ(Errors(), "0000-0000000-HE80009W");
  CComPtr<IDispatch> converted;
  ASSERT_EQ(conv_->HSCsvConvXtx(B("<IT VR=\"1.0\" id=\"IT\"><NENBUN ID=\"NENBUN\">05</NENBUN></IT>"),
                                B("Name"), B("<T>1</T>"), B(""), B("Soft"), B("1"), &converted),
            S_OK);
  EXPECT_EQ(Get(converted, &CLIConvertResult::get_ProcessResult), "S_OK") << Errors();
  const std::string day = FormatLocalDate();
  const std::string stamp = "sakuseiDay=\"" + day + "\" sakuseiNM=\"Name\" softNM=\"Soft;rezuzorezOVE\">";
  EXPECT_EQ(Get(converted, &CLIConvertResult::get_XtxData),
            std::string(kHead) + "<PHS0051 VR=\"23.1.0\" id=\"PHS0051\">" + kCatalogStart +
                "<rdf:li><rdf:description about=\"#HSZ610-1\"/></rdf:li><rdf:li><rdf:description "
                "about=\"#HSZ600-1\"/>"
                "</rdf:li>" +
                kCatalogEnd +
                "<CONTENTS id=\"CONTENTS\"><IT VR=\"1.0\" id=\"IT\"><NENBUN ID=\"NENBUN\">05</NENBUN></IT>"
                "<HSZ610 VR=\"4.0\" id=\"HSZ610-1\" page=\"1\" " +
                stamp +
                "<ECA00000><ECA00010>Alpha &amp; Co</ECA00010><ECA00020>アルファ</ECA00020></ECA00000>"
                "<ECB00000><kubun_CD>1</kubun_CD></ECB00000><AAC00000 IDREF=\"NENBUN\"/><AAD00000><AAD00010>"
                "<gen:era>5</gen:era><gen:yy>05</gen:yy><gen:mm>04</gen:mm><gen:dd>01</gen:dd></AAD00010></"
                "AAD00000>"
                "<ECE00000>120</ECE00000><ECE00000>30</ECE00000><ECF00000>Note/More</ECF00000><AAK00000>"
                "<gen:kojinbango>123456789012</gen:kojinbango></AAK00000></HSZ610><HSZ600 VR=\"3.0\" "
                "id=\"HSZ600-1\" page=\"1\" " +
                stamp + "<T>1</T></HSZ600></CONTENTS></PHS0051></DATA>");

  // The same file with bundle 2 writes its note as one element, too long for the schema.
  checked.Release();
  ASSERT_EQ(conv_->HSCsvCheck(B(Fixture("first_long.csv")), 1, B("0"), B("05"), 0, B("309"),
                              B("123456789012"), B("2"), &checked),
            S_OK);
  EXPECT_EQ(Get(checked, &CLIConvertResult::get_ProcessResult), "W_OK") << Errors();
  converted.Release();
  ASSERT_EQ(conv_->HSCsvConvXtx(B("<IT VR=\"1.0\" id=\"IT\"/>"), B("Name"), B("<T>1</T>"), B(""), B("Soft"),
                                B("2"), &converted),
            S_OK);
  EXPECT_EQ(Get(converted, &CLIConvertResult::get_ProcessResult), "E_FAIL");
  EXPECT_EQ(Get(converted, &CLIConvertResult::get_XtxData), "");
  EXPECT_EQ(Errors(), "0000-0000000-HE80007E");
}

TEST_F(Flows, SecondGenerationCheckAndConversion) {
  CComPtr<IDispatch> checked;
  ASSERT_EQ(conv_->HSCsvCheck2(B(Fixture("period.csv")), B(Fixture("prop")), 1, B("0"), B(""), B(""),
                               B("050401"), B("060331"), 0, B("374"), B(""), B("1"), &checked),
            S_OK);
  EXPECT_EQ(Get(checked, &CLIConvertResult::get_ProcessResult), "S_OK") << Errors();
  EXPECT_EQ(Get(checked, &CLIConvertResult::get_RecordCount), "3");
  CComPtr<IDispatch> converted;
  ASSERT_EQ(conv_->HSCsvConvXtx2(B(Fixture("prop")), B("<IT VR=\"1.0\" id=\"IT\"/>"), B("Name"),
                                 B("<T>1</T>"), B(""), B("Soft"), B("1"), &converted),
            S_OK);
  EXPECT_EQ(Get(converted, &CLIConvertResult::get_ProcessResult), "S_OK") << Errors();
  const std::string stamp =
      "sakuseiDay=\"" + FormatLocalDate() + "\" sakuseiNM=\"Name\" softNM=\"Soft;rezuzorezOVE\">";
  const std::string from =
      "<FROM><gen:era>5</gen:era><gen:yy>05</gen:yy><gen:mm>04</gen:mm><gen:dd>01</gen:dd></FROM>";
  EXPECT_EQ(Get(converted, &CLIConvertResult::get_XtxData),
            std::string(kHead) + "<PHS0401 VR=\"23.1.0\" id=\"PHS0401\">" + kCatalogStart +
                "<rdf:li><rdf:description about=\"#HSZ661-1\"/></rdf:li><rdf:li><rdf:description "
                "about=\"#HSZ661-2\"/>"
                "</rdf:li><rdf:li><rdf:description about=\"#HSZ660-1\"/></rdf:li>" +
                kCatalogEnd +
                "<CONTENTS id=\"CONTENTS\"><IT VR=\"1.0\" id=\"IT\"/><HSZ661 VR=\"2.0\" id=\"HSZ661-1\" "
                "page=\"1\" " +
                stamp + "<HEAD>0</HEAD>" + from + "<LINE>A</LINE>" + from +
                "<LINE>B</LINE></HSZ661><HSZ661 VR=\"2.0\" id=\"HSZ661-2\" page=\"2\" " + stamp +
                "<HEAD>0</HEAD>" + from +
                "<LINE>C</LINE></HSZ661><HSZ660 VR=\"2.0\" id=\"HSZ660-1\" page=\"1\" " + stamp +
                "<T>1</T></HSZ660></CONTENTS></PHS0401></DATA>");
}

TEST_F(Flows, SecondGenerationFilesMustGoTogether) {
  CComPtr<IDispatch> r;
  auto check = [&](const char* csv, const char* folder, LONG key, const char* code, const char* year,
                   const char* from, const char* to) {
    r.Release();
    EXPECT_EQ(conv_->HSCsvCheck2(B(Fixture(csv)), B(Fixture(folder)), key, B("0"), B(year), B(""), B(from),
                                 B(to), 0, B(code), B(""), B("1"), &r),
              S_OK);
    return Get(r, &CLIConvertResult::get_ProcessResult);
  };
  EXPECT_EQ(check("ok.csv", "prop", 1, "309", "05", "", ""), "S_OK");
  EXPECT_EQ(check("ok.csv", "prop", 2, "309", "05", "", ""), "E_FAIL");
  EXPECT_EQ(Errors(), "0000-0000000-HE80020E");
  EXPECT_EQ(check("period.csv", "prop", 2, "374", "", "050401", "060331"), "E_FAIL");
  EXPECT_EQ(Errors(), "0000-0000000-HE80019E");
  EXPECT_EQ(conv_->Terminate(), S_OK);
  EXPECT_EQ(check("period.csv", "prop_bad", 1, "374", "", "050401", "060331"), "E_FAIL");
  EXPECT_EQ(Errors(), "0000-0000000-HE70018E");
  EXPECT_EQ(check("period.csv", "prop_three", 1, "374", "", "050401", "060331"), "E_FAIL");
  EXPECT_EQ(Errors(), "0000-0000000-HE70018E");
  EXPECT_EQ(check("period.csv", "prop", 1, "374", "", "050402", "060331"), "E_FAIL");
  EXPECT_EQ(Errors(), "0000-003:005-HE80022E");
  EXPECT_EQ(check("period.csv", "prop", 1, "374", "", "050401", "060330"), "E_FAIL");
  EXPECT_EQ(Errors(), "0000-006:008-HE80023E");
}

TEST_F(Flows, TotalTableOnlyFiling) {
  CComPtr<IDispatch> converted;
  ASSERT_EQ(conv_->HSCsvConvXtx(B("<IT VR=\"1.0\" id=\"IT\"/>"), B("A&B"), B("<T>1</T>"), B("<TENPU/>"),
                                B(""), B("1"), &converted),
            S_OK);
  EXPECT_EQ(Get(converted, &CLIConvertResult::get_ProcessResult), "E_FAIL");
  EXPECT_EQ(Errors(), "9999-0000005-HE70001E");
  converted.Release();
  ASSERT_EQ(conv_->HSCsvConvXtx(B("<IT VR=\"1.0\" id=\"IT\"/>"), B("A&B"), B("<T>1</T>"), B("<TENPU/>"),
                                B("S"), B("1"), &converted),
            S_OK);
  EXPECT_EQ(Get(converted, &CLIConvertResult::get_ProcessResult), "S_OK") << Errors();
  EXPECT_EQ(
      Get(converted, &CLIConvertResult::get_XtxData),
      std::string(kHead) + "<PHS0051 VR=\"23.1.0\" id=\"PHS0051\">" + kCatalogStart +
          "<rdf:li><rdf:description about=\"#HSZ600-1\"/></rdf:li></rdf:Seq></FORM_SEC><TENPU_SEC><rdf:Seq>"
          "<rdf:li><rdf:description "
          "about=\"#TENPU\"/></rdf:li></rdf:Seq></TENPU_SEC><XBRL_SEC/><XBRL2_1_SEC/>"
          "<SOFUSHO_SEC/></rdf:description></rdf:RDF></CATALOG><CONTENTS id=\"CONTENTS\"><IT VR=\"1.0\" "
          "id=\"IT\"/><HSZ600 VR=\"3.0\" id=\"HSZ600-1\" page=\"1\" sakuseiDay=\"" +
          FormatLocalDate() +
          "\" sakuseiNM=\"A&amp;B\" softNM=\"S;rezuzorezOVE\"><T>1</T></HSZ600><TENPU/></CONTENTS></PHS0051>"
          "</DATA>");
}

TEST_F(Flows, AFailedCheckLeavesNothingBehind) {
  CComPtr<IDispatch> checked;
  ASSERT_EQ(
      conv_->HSCsvCheck(B(Fixture("first.csv")), 1, B("0"), B("06"), 0, B("309"), B(""), B("1"), &checked),
      S_OK);
  EXPECT_EQ(Get(checked, &CLIConvertResult::get_ProcessResult), "E_FAIL");
  EXPECT_EQ(Get(checked, &CLIConvertResult::get_RecordCount), "");
  EXPECT_EQ(Get(checked, &CLIConvertResult::get_SumTotal1), "");
  EXPECT_EQ(Errors(), "0000-0000011-HE80005E");
  CComPtr<IDispatch> converted;
  ASSERT_EQ(conv_->HSCsvConvXtx2(B(Fixture("prop")), B("<IT VR=\"1.0\" id=\"IT\"/>"), B("Name"), B(""), B(""),
                                 B("Soft"), B("1"), &converted),
            S_OK);
  EXPECT_EQ(Get(converted, &CLIConvertResult::get_ProcessResult), "E_FAIL");
  // No kind loaded: no procedure id for the IT items.
  EXPECT_EQ(Errors(), "9999-0000000-HE70010E");
}

}  // namespace
