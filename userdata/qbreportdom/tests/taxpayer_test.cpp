// The taxpayer block: built from a statement and its taxpayer part, written back into them, and
// copied between the roll-back document and a report's working copy.
#include <filesystem>

#include "../src/TaxpayerBlock.h"
#include "reportdom_test.h"

namespace qebo::qbreportdom::test {
namespace {

using Taxpayer = DomTest;
using WriteBack = DomTest;

// A statement (S) and its taxpayer part (T) holding every value the block reads, all empty.
struct Statement {
  CComPtr<FakeItem> s{new FakeItem}, t{new FakeItem};
  Statement() {
    s.p->Release();  // born with one reference, now held by the CComPtr
    t.p->Release();
    for (const ItRow& row : TaxpayerBlock::Rows())
      if (row.value) s->Set(row.value, u""), t->Set(row.value, u"");
    for (const char16_t* name :
         {u"税目コード", u"申告等種類", u"個人法人フラグ", u"IT部更新フラグ", u"1月1日住所-フラグ",
          u"納税者所在地", u"納税者所在地-全国地方公共団体コード", u"還付先金融機関-郵便局名",
          u"還付先金融機関-郵便局番号", u"還付先金融機関-貯金記号番号-上", u"還付先金融機関-貯金記号番号-下",
          u"還付先金融機関-金融機関名", u"還付先金融機関-金融機関コード", u"還付先金融機関-支店名",
          u"還付先金融機関-支店コード", u"還付先金融機関-金融機関番号", u"還付先金融機関-支店番号",
          u"還付先金融機関-預金種類", u"還付先金融機関-口座番号"})
      s->Set(name, u""), t->Set(name, u"");
    s->values[u"納税者等情報内容部"] = CComVariant(static_cast<IDispatch*>(static_cast<CLIItem*>(t.p)));
  }
  CComVariant Disp() const { return CComVariant(static_cast<IDispatch*>(static_cast<CLIItem*>(s.p))); }
};

// A manager whose roll-back document holds the block of the statement.
struct Built {
  Filled f{true};
  Auto rollBack;
  explicit Built(const Statement& st) {
    EXPECT_EQ(f.m.Call(u"SetITData", {st.Disp()}), S_OK);
    CComVariant d;
    EXPECT_EQ(f.m.Call(u"GetRollBackDOM", {}, &d), S_OK);
    rollBack.p = d.pdispVal;
  }
  std::u16string At(std::u16string_view path) const {
    Auto n = rollBack.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/IT/" + std::u16string(path))});
    return n.p ? n.Text(u"text") : u"<missing>";
  }
  std::u16string Xml(std::u16string_view path) const {
    Auto n = rollBack.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/IT/" + std::u16string(path))});
    return n.p ? Canon(n.Text(u"xml")) : u"<missing>";
  }
};

TEST_F(Taxpayer, EmptyStatementGivesAllEightyElementsEmpty) {
  Statement st;
  Built b(st);
  Auto it = b.rollBack.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/IT")});
  EXPECT_EQ(it.Text(u"getAttribute", {Str(u"VR")}), u"1.5");
  Auto children = it.Node(u"childNodes");
  ASSERT_EQ(children.Get(u"length").lVal, 80);
  int upper = 0;
  for (long i = 0; i < 80; ++i) {
    Auto c = children.Node(u"item", {CComVariant(i)});
    EXPECT_EQ(c.Text(u"text"), u"") << i;
    const std::u16string name = c.Text(u"nodeName");
    EXPECT_NE(name, u"SONOTA_ID");
    CComVariant id = c.Get(u"getAttribute", {Str(u"ID")});
    if (id.vt == VT_BSTR) {
      ++upper;
      EXPECT_EQ(com::BstrText(id.bstrVal), name);
    }
  }
  EXPECT_EQ(upper, 4);
  EXPECT_EQ(b.Xml(u"KANPU_KINYUKIKAN").find(u"<KANPU_KINYUKIKAN"), 0u);
  EXPECT_EQ(b.rollBack.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/IT/KANPU_KINYUKIKAN")})
                .Get(u"hasChildNodes")
                .boolVal,
            VARIANT_FALSE);
  // The block is the last child of CONTENTS after a second call too.
  ASSERT_EQ(b.f.m.Call(u"SetITData", {st.Disp()}), S_OK);
  EXPECT_EQ(b.rollBack.Node(u"selectNodes", {Str(u"/DATA/CONTENTS/IT")}).Get(u"length").lVal, 1);
  EXPECT_EQ(
      b.rollBack.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS")}).Node(u"lastChild").Text(u"nodeName"),
      u"IT");
}

TEST_F(Taxpayer, ValuesLandInTheirElements) {
  struct Case {
    bool inS;
    const char16_t* name;
    const char16_t* value;
    const char16_t* path;
    const char16_t* expected;
  } cases[] = {
      {true, u"提出先税務署番号", u"01101", u"ZEIMUSHO/gen:zeimusho_CD", u"01101"},
      {true, u"提出年月日日", u"7", u"TEISYUTSU_DAY/gen:dd", u"7"},
      {false, u"利用者識別番号", u"1234567890123456", u"NOZEISHA_ID", u"1234567890123456"},
      {false, u"共通番号-法人", u"1234567890123", u"NOZEISHA_BANGO/gen:hojinbango", u"1234567890123"},
      {false, u"納税者所在地-全国地方公共団体コード", u"131016", u"NOZEISHA_ADR_CODE", u"131016"},
      {false, u"生年月日年号", u"4", u"BIRTHDAY/gen:era", u"4"},
      {true, u"手続きID", u"RSH0010", u"TETSUZUKI/procedure_CD", u"RSH0010"},
      {true, u"申告区分", u"1", u"SHINKOKU_KBN/kubun_CD", u"1"},
      {true, u"連結法人情報税務署名", u"試験署", u"RENKETSUKO_ZEIMUSHO/gen:zeimusho_NM", u"試験署"},
      {false, u"通算親法人の利用者識別番号", u"9999", u"GROUP_OYA_HOJIN_ID", u"9999"},
      {false, u"屋号", u"A&B <商店>", u"NOZEISHA_YAGO", u"A&B <商店>"},
      {false, u"職業", u"<![CDATA[a<b]]>", u"SHOKUGYO", u"a<b"},
      // A value the other item holds is not read.
      {false, u"整理番号", u"777", u"SEIRIBANGO", u""},
      {true, u"職業", u"会社員", u"SHOKUGYO", u""},
  };
  for (const Case& c : cases) {
    Statement st;
    (c.inS ? st.s : st.t)->Set(c.name, c.value);
    Built b(st);
    EXPECT_EQ(b.At(c.path), c.expected) << U8(c.name);
  }
  Statement st;
  st.t->Set(u"職業", u"<![CDATA[a<b]]>");
  Built b(st);
  EXPECT_EQ(b.rollBack.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/IT/SHOKUGYO")})
                .Node(u"firstChild")
                .Get(u"nodeType")
                .lVal,
            4);  // a CDATA section
}

TEST_F(Taxpayer, Rules) {
  // The statement's name wins when it has one.
  struct Names {
    const char16_t *s, *t, *expected;
  } names[] = {{u"", u"部の名", u"部の名"}, {u"申告の名", u"部の名", u"申告の名"}, {u"", u"", u""}};
  for (const Names& n : names) {
    Statement st;
    st.s->Set(u"氏名名称", n.s);
    st.t->Set(u"氏名名称", n.t);
    st.s->Set(u"代表者氏名", n.s);
    st.t->Set(u"代表者氏名", n.t);
    Built b(st);
    EXPECT_EQ(b.At(u"NOZEISHA_NM"), n.expected);
    EXPECT_EQ(b.At(u"DAIHYO_NM"), n.expected);
  }
  // The name of the sex code.
  for (auto [code, name] : {std::pair{u"1", u"男"}, {u"2", u"女"}, {u"3", u""}, {u"", u""}, {u"x", u""}}) {
    Statement st;
    st.t->Set(u"性別", code);
    Built b(st);
    EXPECT_EQ(b.At(u"SEIBETSU/kubun_CD"), code);
    EXPECT_EQ(b.At(u"SEIBETSU/kubun_NM"), name) << U8(code);
  }
  // The January-1 address follows the current one only when all five values say so.
  struct January {
    const char16_t *tax, *kind, *person, *itFlag, *adrFlag;
    bool follows;
  } january[] = {{u"020", u"申告", u"0", u"0", u"0", true},  {u"030", u"申告", u"0", u"0", u"0", false},
                 {u"020", u"申請", u"0", u"0", u"0", false}, {u"020", u"申告", u"1", u"0", u"0", false},
                 {u"020", u"申告", u"0", u"1", u"0", false}, {u"020", u"申告", u"0", u"0", u"1", false}};
  for (const January& j : january) {
    Statement st;
    st.s->Set(u"税目コード", j.tax);
    st.s->Set(u"申告等種類", j.kind);
    st.t->Set(u"個人法人フラグ", j.person);
    st.s->Set(u"IT部更新フラグ", j.itFlag);
    st.s->Set(u"1月1日住所-フラグ", j.adrFlag);
    st.s->Set(u"納税者所在地", u"現住所");
    st.t->Set(u"納税者所在地-全国地方公共団体コード", u"131016");
    st.t->Set(u"1月1日住所", u"旧住所");
    st.t->Set(u"1月1日住所-全国地方公共団体コード", u"011002");
    Built b(st);
    EXPECT_EQ(b.At(u"ICHIGATSUIPPI_ADR"), j.follows ? u"現住所" : u"旧住所");
    EXPECT_EQ(b.At(u"ICHIGATSUIPPI_ADR_CODE"), j.follows ? u"131016" : u"011002");
  }
}

TEST_F(Taxpayer, RefundAccount) {
  // The children of the account as name[attributes]=text.
  auto block = [](std::initializer_list<std::pair<const char16_t*, const char16_t*>> values) {
    Statement st;
    for (auto [name, value] : values) st.t->Set(name, value);
    Built b(st);
    Auto children = b.rollBack.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/IT/KANPU_KINYUKIKAN")})
                        .Node(u"childNodes");
    std::u16string shape;
    for (long i = 0; i < children.Get(u"length").lVal; ++i) {
      Auto c = children.Node(u"item", {CComVariant(i)});
      shape += c.Text(u"nodeName");
      Auto attrs = c.Node(u"attributes");
      for (long k = 0; k < attrs.Get(u"length").lVal; ++k) {
        Auto a = attrs.Node(u"item", {CComVariant(k)});
        shape += u"[" + a.Text(u"nodeName") + u"=" + a.Text(u"text") + u"]";
      }
      shape += u"=" + c.Text(u"text") + u";";
    }
    return shape;
  };
  EXPECT_EQ(block({{u"還付先金融機関-金融機関名", u"試験銀行"},
                   {u"還付先金融機関-支店名", u"本店"},
                   {u"還付先金融機関-口座番号", u"1234567"}}),
            u"gen:kinyukikan_NM[kinyukikan_KB=]=試験銀行;gen:shiten_NM=本店;gen:kinyukikan_CD=;gen:shiten_CD="
            u";gen:yokin=;"
            u"gen:koza=1234567;");
  EXPECT_EQ(block({{u"還付先金融機関-金融機関名", u"試験銀行"},
                   {u"還付先金融機関-金融機関コード", u"1"},
                   {u"還付先金融機関-支店コード", u"2"}}),
            u"gen:kinyukikan_NM[kinyukikan_KB=1]=試験銀行;gen:shiten_NM[shiten_KB=2]=;gen:kinyukikan_CD=;gen:"
            u"shiten_CD=;"
            u"gen:yokin=;gen:koza=;");
  // A savings number wins over a bank name.
  EXPECT_EQ(block({{u"還付先金融機関-金融機関名", u"試験銀行"},
                   {u"還付先金融機関-貯金記号番号-下", u"55"},
                   {u"還付先金融機関-郵便局番号", u"9"}}),
            u"gen:yubinkyoku_NM=;gen:yubinkyoku_CD=9;gen:kigobango1=;gen:kigobango2=55;");
  EXPECT_EQ(block({}), u"");
}

TEST_F(Taxpayer, FailureTable) {
  Statement st;
  Auto fresh = NewManager();
  Check(fresh, {u"SetITData", {st.Disp()}, E_POINTER, {{"CLCMSXML::SetITData", u""}}, {}, 5}, log);
  Filled noBlock;  // initialised without the block
  const std::u16string before = noBlock.RollBack();
  Check(noBlock.m, {u"SetITData", {st.Disp()}, E_FAIL, {{"CLCMSXML::SetITData", u" "}}, {8}, 0}, log);
  EXPECT_EQ(noBlock.RollBack(), before);
  // A taxpayer part that is no item, a value the item does not hold: the old block stays.
  Built b(st);
  const std::u16string kept = Canon(b.rollBack.Text(u"xml"));
  Statement broken;
  broken.s->values[u"納税者等情報内容部"] = CComVariant(static_cast<IDispatch*>(b.f.m.p.p));
  Check(b.f.m, {u"SetITData", {broken.Disp()}, E_FAIL, {{"CLCMSXML::SetITData", u" "}}, {8}, 0}, log);
  Statement missing;
  missing.t->values.erase(u"屋号");
  Check(b.f.m, {u"SetITData", {missing.Disp()}, E_FAIL, {{"CLCMSXML::SetITData", u" "}}, {8}, 0}, log);
  EXPECT_EQ(Canon(b.rollBack.Text(u"xml")), kept);
}

// The tax-office table is read from beside the running program.
class TaxOfficeFile {
 public:
  TaxOfficeFile() : path_(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "TaxOffices.xml") {
    std::ofstream(path_) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TaxOffices>"
                            "<TaxOffice OfficeType=\"1\" OfficeCode=\"01101\" PrefectureCode=\"011\" "
                            "PrefectureName=\"東京都\" OfficeName=\"試験第一税務署\"/></TaxOffices>\n";
  }
  ~TaxOfficeFile() { std::filesystem::remove(path_); }

 private:
  std::filesystem::path path_;
};

TEST_F(WriteBack, StoresTheBlockIntoTheStatementAndItsTaxpayerPart) {
  TaxOfficeFile offices;
  Statement from;
  from.s->Set(u"提出先税務署番号", u"01101");
  from.s->Set(u"提出先税務署", u"古い名");
  from.s->Set(u"連結法人情報税務署番号", u"09999");
  from.t->Set(u"氏名名称", u"試験 太郎");
  from.t->Set(u"利用者識別番号", u"1111");
  from.t->Set(u"代理人等利用者識別番号", u"2222");
  from.t->Set(u"性別", u"1");
  from.t->Set(u"還付先金融機関-金融機関名", u"試験銀行");
  from.t->Set(u"還付先金融機関-金融機関コード", u"1");
  from.t->Set(u"屋号", u"é商店");  // é has no place in the ANSI code page
  from.s->Set(u"年分年", u"5");
  Built b(from);

  Statement into;
  into.s->Set(u"提出先税務署", u"元の名");
  into.s->Set(u"連結法人情報税務署番号", u"08888");
  into.s->Set(u"氏名名称", u"申告の名");
  into.t->Set(u"還付先金融機関-支店コード", u"keep");
  ASSERT_EQ(b.f.m.Call(u"SetITToStatement", {into.Disp()}), S_OK);
  EXPECT_EQ(into.s->Value(u"提出先税務署番号"), u"01101");
  EXPECT_EQ(into.s->Value(u"提出先税務署"), u"試験第一税務署");   // from the table, not the block
  EXPECT_EQ(into.s->Value(u"連結法人情報税務署番号"), u"08888");  // an unknown office changes nothing
  EXPECT_EQ(into.s->Value(u"氏名名称"), u"申告の名");             // the statement's own name stays
  EXPECT_EQ(into.t->Value(u"氏名名称"), u"試験 太郎");
  EXPECT_EQ(into.t->Value(u"利用者識別番号"), u"1111");
  EXPECT_EQ(into.t->Value(u"代理人等利用者識別番号"), u"2222");
  EXPECT_EQ(into.t->Value(u"性別"), u"1");
  EXPECT_EQ(into.t->Value(u"還付先金融機関-金融機関名"), u"試験銀行");
  EXPECT_EQ(into.t->Value(u"還付先金融機関-金融機関コード"), u"1");
  EXPECT_EQ(into.t->Value(u"還付先金融機関-支店コード"), u"keep");  // no shiten_KB attribute
  EXPECT_EQ(into.t->Value(u"屋号"), u"e商店");                      // the code page's nearest character
  EXPECT_EQ(into.s->Value(u"年分年"), u"5");
  EXPECT_EQ(into.s->Value(u"共通番号-個人"), u"");
}

TEST_F(WriteBack, AgentEqualToTheTaxpayerStopsWithAnError) {
  TaxOfficeFile offices;
  Statement from;
  from.t->Set(u"利用者識別番号", u"1111");
  from.t->Set(u"代理人等利用者識別番号", u"1111");
  from.t->Set(u"代理人等氏名", u"代理");
  from.s->Set(u"手続きID", u"P1");
  Built b(from);
  Statement into;
  Check(b.f.m,
        {u"SetITToStatement",
         {into.Disp()},
         E_FAIL,
         {{"CLCMSXML::SetITToStatement", u"代理人の利用者識別番号が本人と重複しています。"}},
         {},
         8},
        log);
  EXPECT_EQ(into.t->Value(u"代理人等利用者識別番号"), u"1111");  // stored before the check
  EXPECT_EQ(into.t->Value(u"代理人等氏名"), u"");                // later rows are not
  EXPECT_EQ(into.s->Value(u"手続きID"), u"");
  CComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  CComBSTR description;
  info->GetDescription(&description);
  EXPECT_EQ(com::BstrText(description), u"代理人の利用者識別番号が本人と重複しています。");
}

TEST_F(WriteBack, FailureTable) {
  Statement st;
  Auto fresh = NewManager();
  Check(fresh, {u"SetITToStatement", {st.Disp()}, E_POINTER, {{"CLCMSXML::SetITToStatement", u""}}, {}, 5},
        log);
  Built b(st);
  {
    // No tax-office table beside the program.
    log.Mark();
    EXPECT_EQ(b.f.m.Call(u"SetITToStatement", {st.Disp()}), E_FAIL);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].function, "CLCTaxOfficeManager::load");
    EXPECT_EQ(entries[1], (LogWatch::Entry{"CLCMSXML::SetITToStatement", u" "}));
    EXPECT_EQ(log.Shown(), std::vector<int>{8});
  }
  TaxOfficeFile offices;
  Statement missing;  // the taxpayer part does not hold a value the block has
  missing.t->values.erase(u"屋号");
  Check(b.f.m,
        {u"SetITToStatement", {missing.Disp()}, E_FAIL, {{"CLCMSXML::SetITToStatement", u" "}}, {8}, 0}, log);
}

TEST_F(WriteBack, CopiesTheBlockBetweenRollBackAndReport) {
  Statement st;
  st.t->Set(u"屋号", u"元");
  Built b(st);
  CComVariant report = b.f.Report(u"HOA110-1", Missing());
  Auto doc{report.pdispVal};
  doc.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/IT/NOZEISHA_YAGO")}).Put(u"text", Str(u"新"));
  ASSERT_EQ(b.f.m.Call(u"UpdateFromReportIT", {Str(u"HOA110-1")}), S_OK);
  EXPECT_EQ(b.At(u"NOZEISHA_YAGO"), u"新");
  EXPECT_EQ(
      b.rollBack.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS")}).Node(u"lastChild").Text(u"nodeName"),
      u"IT");

  b.rollBack.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/IT/NOZEISHA_YAGO")}).Put(u"text", Str(u"戻"));
  doc.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS")})
      .Call(u"insertBefore",
            {CComVariant(doc.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/IT")}).p.p),
             CComVariant(doc.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/HOA110")}).p.p)});
  ASSERT_EQ(b.f.m.Call(u"UpdateFromRollBackIT", {Str(u"HOA110-1")}), S_OK);
  Auto contents = doc.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS")});
  EXPECT_EQ(contents.Node(u"lastChild").Text(u"nodeName"), u"IT");
  EXPECT_EQ(contents.Node(u"selectNodes", {Str(u"IT")}).Get(u"length").lVal, 1);
  EXPECT_EQ(doc.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/IT/NOZEISHA_YAGO")}).Text(u"text"), u"戻");

  const Failure cases[] = {
      {u"UpdateFromReportIT", {Str(u"")}, E_POINTER, {{"CLCMSXML::UpdateFromReportIT", u""}}, {}, 5},
      {u"UpdateFromRollBackIT", {Str(u"")}, E_POINTER, {{"CLCMSXML::UpdateFromRollBackIT", u""}}, {}, 5},
      {u"UpdateFromReportIT", {Str(u"HOB200-1")}, E_FAIL, {{"CLCMSXML::UpdateFromReportIT", u""}}, {8}, 0},
      {u"UpdateFromRollBackIT", {Str(u"NONE-1")}, E_FAIL, {{"CLCMSXML::UpdateFromRollBackIT", u""}}, {8}, 0},
  };
  for (const auto& c : cases) Check(b.f.m, c, log);
  // A working copy without the block (made without it) cannot give or take one.
  b.f.Report(u"HOB200-1");
  Check(b.f.m,
        {u"UpdateFromReportIT", {Str(u"HOB200-1")}, E_FAIL, {{"CLCMSXML::UpdateFromReportIT", u" "}}, {8}, 0},
        log);
  Check(b.f.m,
        {u"UpdateFromRollBackIT",
         {Str(u"HOB200-1")},
         E_FAIL,
         {{"CLCMSXML::UpdateFromRollBackIT", u" "}},
         {8},
         0},
        log);
  EXPECT_EQ(b.At(u"NOZEISHA_YAGO"), u"戻");
}

}  // namespace
}  // namespace qebo::qbreportdom::test
