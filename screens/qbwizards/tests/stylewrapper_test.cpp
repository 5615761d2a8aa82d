// The catalogue wrapper and the style-sheet rewrite of downloaded documents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

#include "CLCStyleWrapper.h"

using namespace qebo::qbwizards;

namespace {

TEST(StyleWrapper, MajorVersions) {
  struct {
    const char16_t *a, *b;
    bool same;
  } cases[] = {
      {u"1.0", u"1.2", true}, {u"12.1", u"1.21", false}, {u"3", u"3.0", true},
      {u"", u"", false},      {u"2.0", u"", false},      {u"令和.1", u"令和.2", true},
  };
  for (const auto& c : cases) EXPECT_EQ(CLCStyleWrapper::IsSameMajorVersion(c.a, c.b), c.same);
  CLCStyleWrapper wrapper;
  EXPECT_EQ(wrapper.GetReportByLocation(nullptr, u"R1", u"1.0", u""), nullptr);
}

class StylesheetRewrite : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    program = qebo::tempFolder() / "style-program";
    std::filesystem::create_directories(program / "xsl" / "12");
    std::ofstream(program / "xsl" / "12" / "x.xsl") << "<x/>";
    std::ofstream(program / "xsl" / "x.xsl") << "<x/>";
    setenv("QEBO_PROGRAM_DIR", program.string().c_str(), 1);
    folder = qebo::utf8ToWide(program.string()) + u"\\";
  }
  void TearDown() override {
    unsetenv("QEBO_PROGRAM_DIR");
    std::filesystem::remove_all(program);
  }
  std::filesystem::path program;
  std::u16string folder;
};

TEST_F(StylesheetRewrite, PointsTheFirstInstructionAtTheInstalledSheet) {
  CLCStyleWrapper wrapper;
  const std::u16string doc =
      u"<?xml version=\"1.0\"?><!--受信--><?XML-STYLESHEET type=\"text/xsl\" "
      u"HREF=\"http://h.example/a/12/x.xsl\"?>"
      u"<?xml-stylesheet href=\"http://h.example/b/other.xsl\"?><a/>";
  std::u16string out;
  ASSERT_EQ(wrapper.ReplaceStylesheetPath(doc, true, &out), 0);
  EXPECT_NE(out.find(u"<?xml-stylesheet type=\"text/xsl\" HREF=\"" + folder + u"xsl\\12\\x.xsl\" ?>"),
            std::u16string::npos)
      << qebo::wideToUtf8(out);
  EXPECT_NE(out.find(u"<?xml-stylesheet href=\"http://h.example/b/other.xsl\"?>"), std::u16string::npos);
  EXPECT_NE(out.find(u"<!--受信-->"), std::u16string::npos);
  ASSERT_EQ(wrapper.ReplaceStylesheetPath(doc, false, &out), 0);
  EXPECT_NE(out.find(u"HREF=\"" + folder + u"xsl\\x.xsl\" ?>"), std::u16string::npos)
      << qebo::wideToUtf8(out);
  // Values are written back escaped, so a quote cannot end one early.
  ASSERT_EQ(wrapper.ReplaceStylesheetPath(
                u"<?xml-stylesheet title=\"a&amp;&quot;b\" href=\"http://h/x.xsl\"?><a/>", false, &out),
            0);
  EXPECT_NE(out.find(u"title=\"a&amp;&quot;b\" href=\""), std::u16string::npos) << qebo::wideToUtf8(out);
}

TEST_F(StylesheetRewrite, RefusalsLeaveTheTextAlone) {
  CLCStyleWrapper wrapper;
  struct {
    const char16_t* xml;
    bool withVersion;
    int result;
  } cases[] = {
      {u"", false, 2},
      {u"<a><b></a>", false, 2},
      {u"<a/>", false, 2},                                                // no instruction
      {u"<?xml-stylesheet type=\"text/xsl\"?><a/>", false, 2},            // no href
      {u"<?xml-stylesheet href=\"x.xsl\"?><a/>", false, 2},               // no "/"
      {u"<?xml-stylesheet href=\"/x.xsl\"?><a/>", true, 2},               // no version
      {u"<?xml-stylesheet href=\"http://h/a/\"?><a/>", false, 2},         // no file name
      {u"<?xml-stylesheet href=\"http://h/a/13/x.xsl\"?><a/>", true, 1},  // not installed
      {u"<?xml-stylesheet href=\"http://h/a/missing.xsl\"?><a/>", false, 1},
      {u"<?xml-stylesheet href=\"http://h/a/..\\..\\x.xsl\"?><a/>", false, 2},  // leaves the folder
      {u"<?xml-stylesheet href=\"http://h/..\\12/x.xsl\"?><a/>", true, 2},
  };
  for (const auto& c : cases) {
    std::u16string out = u"untouched";
    EXPECT_EQ(wrapper.ReplaceStylesheetPath(c.xml, c.withVersion, &out), c.result) << qebo::wideToUtf8(c.xml);
    EXPECT_EQ(out, u"untouched");
  }
}

}  // namespace
