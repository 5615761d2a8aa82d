// The in-procedure report list: loading, number flag, number term and attributes.
#include "ProcReportList.h"
#include "xtxtest.h"

namespace qebo::qbfiling {
namespace {

constexpr char kList[] =
    "<procedure>"
    "<proc id=\"P1\" numberFlg=\"1\" numberTerm=\"4270401\" numberKind=\"2\">"
    "<report id=\"R1\" numberPrint=\"1\" name=\"第一表\"/><report id=\"R2\"/></proc>"
    "<proc id=\"P2\" numberFlg=\"2\" numberTerm=\"4270401\"/>"
    "<proc id=\"P3\" numberFlg=\"1\" numberTerm=\"427\"/>"
    "<proc id=\"P4\"/>"
    "<proc id=\"x' or '1'='1\" numberFlg=\"9\"/>"
    "</procedure>";

class ReportList : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::Scratch("proclist");
    test::WriteFile(dir / "list.xml", kList);
    test::WriteFile(dir / "other.xml", "<procedure><proc id=\"P1\" numberFlg=\"5\"/></procedure>");
    test::WriteFile(dir / "broken.xml", "<procedure>");
    folder = test::U(dir) + u"/";
  }
  std::filesystem::path dir;
  std::u16string folder;
  ProcReportList list;
};

TEST_F(ReportList, NumberRulesOfEachProcedure) {
  ASSERT_EQ(list.Load(folder, u"list.xml").hr, kS_OK);
  long flag = -1;
  ASSERT_EQ(list.GetNumberFlg(u"P1", flag).hr, kS_OK);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(list.GetNumberFlg(u"P4", flag).hr, kS_OK);
  EXPECT_EQ(flag, 0);
  struct Case {
    const char16_t* proc;
    long era, year, month, day;
    bool warned;
  } cases[] = {
      {u"P1", 4, 27, 4, 1, false},
      {u"P2", 4, 27, 0, 0, false},
      {u"P3", 4, 27, 0, 0, true},
      {u"P4", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    std::u16string term;
    Status st = list.GetNumberTerm(c.proc, term);
    EXPECT_EQ(st.hr, kS_OK) << utf8(c.proc);
    EXPECT_EQ(!st.message.empty(), c.warned) << utf8(c.proc);
    if (c.warned) {
      EXPECT_EQ(st.message, u"様式集に設定された値が誤っている可能性があります。");
    }
    EXPECT_EQ((std::vector<long>{list.Era(), list.Year(), list.Month(), list.Day()}),
              (std::vector<long>{c.era, c.year, c.month, c.day}))
        << utf8(c.proc);
  }
  long print = -1;
  ASSERT_EQ(list.GetNumberPrint(u"P1", u"R1", print).hr, kS_OK);
  EXPECT_EQ(print, 1);
  ASSERT_EQ(list.GetNumberPrint(u"P1", u"R2", print).hr, kS_OK);
  EXPECT_EQ(print, 0);
  std::u16string v;
  ASSERT_EQ(list.GetProcAttribute(u"P1", u"numberKind", v).hr, kS_OK);
  EXPECT_EQ(v, u"2");
  ASSERT_EQ(list.GetReportAttribute(u"P1", u"R1", u"name", v).hr, kS_OK);
  EXPECT_EQ(v, u"第一表");
  ASSERT_EQ(list.GetProcAttribute(u"P1", u"none", v).hr, kS_OK);
  EXPECT_EQ(v, u"");
  // An id is a value: quotes in it never widen the selection.
  ASSERT_EQ(list.GetNumberFlg(u"x' or '1'='1", flag).hr, kS_OK);
  EXPECT_EQ(flag, 9);
  EXPECT_EQ(list.GetNumberFlg(u"P9' or '1'='1", flag).message, u"指定された手続きが見つかりません。");
}

TEST_F(ReportList, FailuresAndTheirMessages) {
  long n = 0;
  std::u16string v;
  EXPECT_EQ(list.GetNumberFlg(u"P1", n).message, u"手続き内帳票一覧ファイルが読み込まれていません。");
  struct Load {
    std::u16string folder, name;
    long hr;
    const char16_t* message;
  } loads[] = {
      {u"", u"list.xml", kE_INVALIDARG, u"指定されていない引数が存在します。"},
      {folder, u"", kE_INVALIDARG, u"指定されていない引数が存在します。"},
      {folder, u"none.xml", kE_INVALIDARG, u"指定されたファイルが見つかりません。"},
      {folder, u"broken.xml", kE_FAIL, u"ファイルの読込みに失敗しました。"},
  };
  for (const Load& l : loads) {
    Status st = list.Load(l.folder, l.name);
    EXPECT_EQ(st.hr, l.hr) << utf8(l.name);
    EXPECT_EQ(st.message, l.message);
  }
  ASSERT_EQ(list.Load(folder, u"list.xml").hr, kS_OK);
  struct Get {
    Status st;
    long hr;
    const char16_t* message;
  } gets[] = {
      {list.GetNumberFlg(u"", n), kE_INVALIDARG, u"不正な手続きIDが指定されています。"},
      {list.GetNumberFlg(u"P9", n), kE_INVALIDARG, u"指定された手続きが見つかりません。"},
      {list.GetNumberPrint(u"P1", u"", n), kE_INVALIDARG, u"不正な様式IDが指定されています。"},
      {list.GetNumberPrint(u"P9", u"R1", n), kE_INVALIDARG, u"指定された様式が見つかりません。"},
      {list.GetReportAttribute(u"P1", u"R1", u"", v), kE_INVALIDARG, u"不正な属性名が指定されています。"},
      {list.GetProcAttribute(u"P1", u"", v), kE_INVALIDARG, u"不正な属性名が指定されています。"},
  };
  for (const Get& g : gets) {
    EXPECT_EQ(g.st.hr, g.hr) << utf8(g.message);
    EXPECT_EQ(g.st.message, g.message);
  }
  // Another file replaces the list; a failed load leaves none.
  ASSERT_EQ(list.Load(folder, u"other.xml").hr, kS_OK);
  ASSERT_EQ(list.GetNumberFlg(u"P1", n).hr, kS_OK);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(list.Load(folder, u"broken.xml").hr, kE_FAIL);
  EXPECT_EQ(list.GetNumberFlg(u"P1", n).hr, kE_FAIL);
}

TEST_F(ReportList, TheSameFileIsReadOnce) {
  ASSERT_EQ(list.Load(folder, u"list.xml").hr, kS_OK);
  test::WriteFile(dir / "list.xml", "<procedure><proc id=\"P1\" numberFlg=\"7\"/></procedure>");
  ASSERT_EQ(list.Load(folder, u"list.xml").hr, kS_OK);
  long n = 0;
  ASSERT_EQ(list.GetNumberFlg(u"P1", n).hr, kS_OK);
  EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace qebo::qbfiling
