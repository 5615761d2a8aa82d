// The converter through its registered server: the client's one-call conversion with a property
// folder, the error-list text, the result object, clearing, writing and releasing.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
