// The value edits as tables, the node writers of each kind, the era completion, the report
// element writer with step rows, and the expansion formats.
#include <gtest/gtest.h>
#include <windows.h>

#include "CLCHSCsvFile.h"
#include "CLCHSCsvITData.h"
#include "CLCHSCsvXDOM.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "definition/CLCHSCsvXTXDefExpansion.h"
#include "definition/CLCHSCsvXTXDefReport.h"
#include "definition/NodeKinds.h"

using namespace qebo::qbrecordconv;
using Node = CLCHSCsvXTXDefineNode;

namespace {

std::string Sjis(std::u16string_view text) { return qebo::wideToAcp(text); }

TEST(Edits, EachEditAsATable) {
  struct Row {
    std::string (*edit)(const std::string&, const std::string&);
    const char* name;
    const char* rule;
    std::string value;
    std::string expected;
  };
  const Row rows[] = {
      {Node::EditMaxLengthH, "H", "10", "12345678901", "1234567890"},
      {Node::EditMaxLengthH, "H", "10", "1234567890", "1234567890"},
      {Node::EditMaxLengthH, "H", "10 8", "1234567890", "12345678"},
      {Node::EditMaxLengthH, "H", "2", Sjis(u"日本語"), Sjis(u"日本")},
      {Node::EditMaxLengthH, "H", "2", "", ""},
      {Node::EditMaxLengthL, "L", "4", "123456", "3456"},
      {Node::EditMaxLengthL, "L", "4 2", "123456", "56"},
      {Node::EditMaxLengthN, "N", "3.2", "12345.6789", "345.67"},
      {Node::EditMaxLengthN, "N", "3.2", ".5", "0.5"},
      {Node::EditMaxLengthN, "N", "3.2", "12", "12"},
      {Node::EditMaxLengthN, "N", "3", "12345.67", "345"},
      {Node::EditMaxLengthN, "N", "0.0", "12", "0"},
      {Node::EditMaxValue, "maxValue", "100", "150", "0"},
      {Node::EditMaxValue, "maxValue", "100 99", "100", "99"},
      {Node::EditMaxValue, "maxValue", "100", "42.5", "42.5"},
      {Node::EditMaxValue, "maxValue", "9999999", "5000000", "5000000"},
      {Node::EditReplace, "replace", "1 3 3 1", "1", "3"},
      {Node::EditReplace, "replace", "1 3 3 1", "3", "1"},
      {Node::EditReplace, "replace", "1 3 3 1", "2", "2"},
      {Node::EditReplace, "replace", "1 3 3 1", "01", "3"},
      {Node::EditChoice, "choice", "1 1 2", "1", "1"},
      {Node::EditChoice, "choice", "1 1 2", "0", "2"},
      {Node::EditChoice, "choice", "1 1 2", "", "2"},
      {Node::EditDecimal, "decimal", "3 2", "1.23456", "1.23"},
      {Node::EditDecimal, "decimal", "3 2", "1.2", "1.2"},
      {Node::EditDecimal, "decimal", "3 2", "-.5", "-0.5"},
      {Node::EditDecimal, "decimal", "3 2", "5.", "5"},
      {Node::EditIntSubstitution, "IntSubsutitution", "0", ".5", "0.5"},
      {Node::EditIntSubstitution, "IntSubsutitution", "0", "-.5", "-0.5"},
      {Node::EditIntSubstitution, "IntSubsutitution", "0", "5.", "5"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(r.edit(r.value, r.rule), r.expected) << r.name << " " << r.rule << " " << r.value;
}

// A node of `type` read from an item element.
std::unique_ptr<Node> Make(const std::string& item, bool expansion = false) {
  CLCHSCsvXDOM dom;
  EXPECT_EQ(dom.LoadBytes(item), 0);
  return Node::CreateNode(dom, true, expansion, {});
}

CLCHSCsvFile Csv(std::vector<std::vector<std::string>> records) {
  CLCHSCsvFile csv;
  csv.records = std::move(records);
  return csv;
}

TEST(NodeWriters, KindsAndMerging) {
  auto csv = Csv({{"0", "10", "", "25", "000120", "1234567", "123-4567", "123456", "0123456789012",
                   "1234567890123", "A&B"}});
  struct Row {
    std::string item;
    std::string expected;
  };
  const Row rows[] = {
      {R"(<item id="AAD00010" type="Normal" column="11"/>)", "<AAD00010>A&amp;B</AAD00010>"},
      {R"(<item id="AAD00010" type="Normal" column="3"/>)", ""},
      {R"(<item id="E" type="Normal" column="5" zeroSuppress="true"/>)", "<E>120</E>"},
      {R"(<item id="E" type="Normal" column="1" zeroSuppress="true" defaultValue="-"/>)", "<E>-</E>"},
      {R"(<item id="E" type="Empty" column="2"/>)", ""},
      {R"(<item id="E" type="Normal" column="2" fixedAttribute="x=&quot;1&quot;"/>)", R"(<E x="1"/>)"},
      {R"(<item id="Z" type="Zip" column="6"/>)", "<Z><gen:zip1>123</gen:zip1><gen:zip2>4567</gen:zip2></Z>"},
      {R"(<item id="Z" type="Zip" column="7"/>)", "<Z><gen:zip1>123</gen:zip1><gen:zip2>-456</gen:zip2></Z>"},
      {R"(<item id="Z" type="Zip" column="8"/>)", ""},
      {R"(<item id="B" type="Bango" column="9"/>)", "<B><gen:kojinbango>123456789012</gen:kojinbango></B>"},
      {R"(<item id="B" type="Bango" column="10"/>)", "<B><gen:hojinbango>1234567890123</gen:hojinbango></B>"},
      {R"(<item id="B" type="Bango" column="8"/>)", ""},
      {R"(<item id="F" type="Furigana" column="11"/>)", "<F>A&B</F>"},
      {R"(<item id="I" type="IdRef" value="NOZEISHA_NM"/>)", ""},
  };
  for (const auto& r : rows) {
    auto node = Make(r.item);
    ASSERT_TRUE(node) << r.item;
    EXPECT_EQ(node->WriteNode(&csv, 0), r.expected) << r.item;
  }

  // A merging parent joins its non-empty children with its value; a Merge node cuts at max.
  auto parent = Make(R"(<item id="P" type="Normal" merge="true" value="/"/>)");
  for (int column : {2, 3, 4}) {
    auto child = std::make_unique<Node>();
    child->column = column - 1;
    child->merge = true;
    parent->AppendChild(std::move(child));
  }
  auto texts = Csv({{"", "10", "", "25"}});
  EXPECT_EQ(parent->WriteNode(&texts, 0), "10/25");
  auto merge = Make(R"(<item id="M" type="Merge" max="5" value="/"/>)");
  for (int column : {1, 2, 3}) {
    auto child = std::make_unique<Node>();
    child->column = column - 1;
    child->merge = true;
    merge->AppendChild(std::move(child));
  }
  auto abc = Csv({{"abc", "defg", "hij"}});
  EXPECT_EQ(merge->WriteNode(&abc, 0), "<M>abc/d</M>");
  merge->id.clear();
  EXPECT_EQ(merge->WriteNode(&abc, 0), "abc/d");

  // Zeimusho writes its children from the last to the first.
  auto office = Make(R"(<item id="T" type="Zeimusho"/>)");
  for (const char* id : {"gen:zeimusho_NM", "gen:zeimusho_CD"}) {
    auto child = std::make_unique<Node>();
    child->id = id;
    child->column = 0;
    office->AppendChild(std::move(child));
  }
  auto one = Csv({{"v"}});
  EXPECT_EQ(office->WriteNode(&one, 0),
            "<T><gen:zeimusho_CD>v</gen:zeimusho_CD><gen:zeimusho_NM>v</gen:zeimusho_NM></T>");

  CLCValidResult::GetInstance().itText = u"<NOZEISHA_NM ID=\"NOZEISHA_NM\">x</NOZEISHA_NM>";
  EXPECT_EQ(Make(R"(<item id="I" type="IdRef" value="NOZEISHA_NM"/>)")->WriteNode(&one, 0),
            R"(<I IDREF="NOZEISHA_NM"/>)");
  CLCValidResult::GetInstance().itText.clear();

  EXPECT_FALSE(Make(R"(<item id="X" type="Unknown"/>)"));
  EXPECT_TRUE(Make(R"(<item id="X" type="Unknown"/>)", true));
}

TEST(NodeWriters, StepRowValuesAndLocate) {
  auto node = Make(R"(<item id="S" type="Normal" column="1" stepRow="3"/>)");
  auto csv = Csv({{"a&"}, {"b&"}, {"c&"}, {"d&"}, {"e&"}});
  std::vector<std::string> written;
  for (int r = 0; r < 5; ++r) written.push_back(node->WriteNode(&csv, r));
  EXPECT_EQ(written, (std::vector<std::string>{"", "<S>b&</S>", "", "", "<S>e&</S>"}));

  auto root = Make(R"(<item id="R" type="Normal"/>)");
  auto first = Make(R"(<item id="G" type="Normal" parent="R"/>)");
  auto second = Make(R"(<item id="G" type="Normal" parent="R"/>)");
  auto child = Make(R"(<item id="C" type="Normal" parent="G"/>)");
  auto orphan = Make(R"(<item id="O" type="Normal" parent="none"/>)");
  ASSERT_TRUE(root->LocateNode(first));
  ASSERT_TRUE(root->LocateNode(second));
  ASSERT_TRUE(root->LocateNode(child));
  EXPECT_FALSE(root->LocateNode(orphan));
  EXPECT_TRUE(orphan);
  EXPECT_TRUE(root->children[0]->children.empty());
  EXPECT_EQ(root->children[1]->children.size(), 1u);
}

TEST(NodeWriters, EraCompletion) {
  struct Row {
    std::vector<std::string> cells;  // service years, start yy mm dd, end yy mm dd, own yy mm dd
    const char* columns;
    const char* expected;
  };
  const Row rows[] = {
      {{"", "", "", "", "", "", "", "01", "04", "30"}, "", "4"},
      {{"", "", "", "", "", "", "", "01", "05", "01"}, "", "5"},
      {{"", "", "", "", "", "", "", "08", "12", "31"}, "", "5"},
      {{"", "", "", "", "", "", "", "09", "01", "01"}, "", "4"},
      {{"", "", "", "", "", "", "", "33", "01", "01"}, "", ""},
      {{"10", "10", "04", "01", "20", "03", "31", "", "", ""}, "1 2 5", "4"},
      {{"28", "55", "04", "01", "20", "03", "31", "", "", ""}, "1 2 5", "3"},
      {{"4", "1", "04", "01", "05", "03", "31", "", "", ""}, "1 2 5", "5"},
      {{"6", "30", "04", "01", "05", "03", "31", "", "", ""}, "1 2 5", "4"},
      {{"39", "60", "04", "01", "05", "03", "31", "", "", ""}, "1 2 5", "3"},
      {{"10", "10", "00", "01", "20", "03", "31", "", "", ""}, "1 2 5", ""},
      {{"10", "10", "04", "01", "60", "03", "31", "", "", ""}, "1 2 5", ""},
  };
  for (const auto& r : rows) {
    auto csv = Csv({r.cells});
    auto node = Make(std::string(R"(<item id="gen:era" type="EraComplete" column="8" columns=")") +
                     r.columns + "\"/>");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->MakeNodeValue(&csv, 0), r.expected) << r.cells[0] << " " << r.cells[7];
    EXPECT_EQ(node->era, std::atoi(r.expected));
  }
}

TEST(ReportWriter, ElementsPagesAndStepRows) {
  CLCHSCsvITData it;
  it.Initialize(0);
  it.SetItem(4, u"A&B");
  it.SetItem(15, u"ABC");
  CLCHSCsvXTXDefReport report;
  report.SetReport("HSZ610", "4.0", "");
  auto child = Make(R"(<item id="V" type="Normal" column="1"/>)");
  report.AppendChild(std::move(child));
  auto csv = Csv({{"1"}, {""}, {"3"}});
  const std::u16string day = qebo::utf8ToWide(FormatLocalDate());
  auto start = [&](int page) {
    const std::u16string p = qebo::utf8ToWide(std::to_string(page));
    return u"<HSZ610 VR=\"4.0\" id=\"HSZ610-" + p + u"\" page=\"" + p + u"\" sakuseiDay=\"" + day +
           u"\" sakuseiNM=\"A&amp;B\" softNM=\"ABC;rezuzorezOVE\">";
  };
  EXPECT_EQ(report.MakeReport(&csv, 0, &it), start(1) + u"<V>1</V></HSZ610>");
  EXPECT_EQ(report.MakeReport(&csv, 1, &it), u"");
  EXPECT_EQ(report.MakeReport(&csv, 2, &it), start(3) + u"<V>3</V></HSZ610>");
  EXPECT_THROW(report.MakeReport(&csv, 0, nullptr), int);

  // Pages of three records: the header items (stepRow) of record 0 open every later page.
  CLCHSCsvXTXDefReport steps;
  steps.SetReport("HSZ610", "4.0", "3");
  auto header = std::make_unique<CLCHSCsvXTXDefExpansion>();
  header->id = "H";
  header->column = 0;
  header->stepRow = 3;
  header->type = "";
  steps.AppendChild(std::move(header));
  auto line = std::make_unique<CLCHSCsvXTXDefExpansion>();
  line->id = "L";
  line->column = 1;
  line->type = "";
  steps.AppendChild(std::move(line));
  auto rows = Csv({{"h", "1"}, {"x", "2"}, {"x", "3"}, {"x", "4"}, {"x", "5"}, {"x", "6"}, {"x", "7"}});
  std::u16string text;
  for (int r = 0; r < 7; ++r) text += steps.MakeReportStepRow(&rows, r, &it);
  EXPECT_EQ(text, start(1) + u"<H>h</H><L>1</L><L>2</L><L>3</L></HSZ610>" + start(2) +
                      u"<H>h</H><L>4</L><L>5</L><L>6</L></HSZ610>" + start(3) + u"<H>h</H><L>7</L></HSZ610>");
}

TEST(ExpansionFormats, EachFormatAsARow) {
  auto csv = Csv({{"05",
                   "04",
                   "01",
                   "19",
                   "05",
                   "01",
                   "2020",
                   "01",
                   "01",
                   "",
                   "12",
                   "5",
                   "0120",
                   "03-1234-5678",
                   "(0120)12-3456",
                   "03-1234-567",
                   "0123456789012",
                   "01234567890",
                   "4",
                   "40"}});
  struct Row {
    const char* type;
    const char* columns;
    const char* expected;
  };
  const Row rows[] = {
      {"ex_yy", "1", "<E><gen:era>5</gen:era><gen:yy>05</gen:yy></E>"},
      {"ex_yy", "20", ""},
      {"ex_yymm", "1 2", "<E><gen:era>5</gen:era><gen:yy>05</gen:yy><gen:mm>04</gen:mm></E>"},
      {"ex_yymm1", "1 2", "<E><gen:era>5</gen:era><gen:yy>05</gen:yy><gen:mm>01</gen:mm></E>"},
      {"ex_gyymm", "19 1 2", "<E><gen:era>4</gen:era><gen:yy>05</gen:yy><gen:mm>04</gen:mm></E>"},
      {"ex_yymmdd1", "19 1 2 3",
       "<E><gen:era>4</gen:era><gen:yy>05</gen:yy><gen:mm>04</gen:mm><gen:dd>01</gen:dd></E>"},
      {"ex_yymmdd2", "7 8 9",
       "<E><gen:era>5</gen:era><gen:yy>02</gen:yy><gen:mm>01</gen:mm><gen:dd>01</gen:dd></E>"},
      {"ex_yymmdd3", "4 2 3",
       "<E><gen:era>4</gen:era><gen:yy>31</gen:yy><gen:mm>04</gen:mm><gen:dd>01</gen:dd></E>"},
      {"ex_yymmdd3", "4 5 6",
       "<E><gen:era>5</gen:era><gen:yy>01</gen:yy><gen:mm>05</gen:mm><gen:dd>01</gen:dd></E>"},
      {"ex_yymmdd4", "8 9",
       "<E><gen:era>4</gen:era><gen:yy>01</gen:yy><gen:mm>01</gen:mm><gen:dd>08</gen:dd></E>"},
      {"ex_yymmdd5", "1 2 3",
       "<E><gen:era>5</gen:era><gen:yy>05</gen:yy><gen:mm>04</gen:mm><gen:dd>01</gen:dd></E>"},
      {"ex_bango", "17", "<E><gen:kojinbango>123456789012</gen:kojinbango></E>"},
      {"ex_bango", "18", ""},
      {"ex_gaika1", "11 12", R"(<E unit="JPY">12.50</E>)"},
      {"ex_gaika1", "10 10", ""},
      {"ex_tel-number", "14",
       "<E><gen:tel1>03</gen:tel1><gen:tel2>1234</gen:tel2><gen:tel3>5678</gen:tel3></E>"},
      {"ex_tel-number", "15",
       "<E><gen:tel1>0120</gen:tel1><gen:tel2>12</gen:tel2><gen:tel3>3456</gen:tel3></E>"},
      {"ex_tel-number", "16", ""},
      {"ex_decimal", "10 12", "<E>0.5</E>"},
      {"ex_decimal", "11 10", "<E>12</E>"},
      {"ex_kubun", "19", "<E><kubun_CD>4</kubun_CD></E>"},
      {"", "1/10/2", "<E>05/04</E>"},
  };
  for (const auto& r : rows) {
    auto node = std::make_unique<CLCHSCsvXTXDefExpansion>();
    node->id = "E";
    node->type = r.type;
    node->columnList = r.columns;
    node->column = std::atoi(r.columns) - 1;
    if (std::string(r.type) == "ex_gaika1") node->unit = "x";
    EXPECT_EQ(node->WriteNode(&csv, 0), r.expected) << r.type << " " << r.columns;
  }
  auto unknown = std::make_unique<CLCHSCsvXTXDefExpansion>();
  unknown->type = "ex_none";
  unknown->column = 0;
  EXPECT_THROW(unknown->WriteNode(&csv, 0), int);
}

}  // namespace
