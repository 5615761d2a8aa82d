// The attention messages read from the installed file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <winapi/qeboroot.h>

#include "CLCAttentionReportInfo.h"

using namespace qebo::qbwizards;

namespace {

class AttentionReports : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    program = qebo::tempFolder() / "attention-program";
    std::filesystem::create_directories(program / "pfj");
    setenv("QEBO_PROGRAM_DIR", program.string().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QEBO_PROGRAM_DIR");
    std::filesystem::remove_all(program);
  }
  void install(const std::string& xml) { std::ofstream(program / "pfj" / "AttentionReport.xml") << xml; }
  std::filesystem::path program;
};

TEST_F(AttentionReports, MessagesByProcedureAndForm) {
  CLCAttentionReportInfo missing;
  std::u16string message = u"untouched";
  EXPECT_EQ(missing.GetAttentionMessage(u"P1", u"F1", &message), -1);
  EXPECT_EQ(missing.LoadAttentionReportInfo(), -1);

  install(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATA><PROC id=\"P1\"><report id=\"F1\" "
      "msg=\"添付書類を確認してください。\"/>"
      "<report id=\"F2\" msg=\"\"/></PROC><PROC id=\"P2\"><report id=\"F1\" "
      "msg=\"別の手続\"/></PROC></DATA>");
  // The file came later: the next call loads it.
  struct {
    const char16_t *proc, *form;
    int result;
    const char16_t* message;
  } cases[] = {
      {u"P1", u"F1", 1, u"添付書類を確認してください。"},
      {u"P2", u"F1", 1, u"別の手続"},
      {u"P1", u"F2", -1, u"untouched"},
      {u"P3", u"F1", 2, u"untouched"},
      {u"P1", u"F9", 2, u"untouched"},
      {u"P1\"] | //report[@id=\"F1", u"F1", 2, u"untouched"},
  };
  for (const auto& c : cases) {
    message = u"untouched";
    EXPECT_EQ(missing.GetAttentionMessage(c.proc, c.form, &message), c.result);
    EXPECT_EQ(message, c.message);
  }
}

TEST_F(AttentionReports, AFileThatIsNoXml) {
  install("<DATA><PROC>");
  CLCAttentionReportInfo info;
  EXPECT_EQ(info.LoadAttentionReportInfo(), -1);
  std::u16string message;
  EXPECT_EQ(info.GetAttentionMessage(u"P1", u"F1", &message), -1);
}

}  // namespace
