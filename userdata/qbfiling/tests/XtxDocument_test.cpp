// The filing document object's members: creation, loading, XPath access, basic information,
// result codes and the Japanese messages of the failure paths.
#include <windows.h>

#include "XtxDocument.h"
#include "xtxtest.h"

namespace qebo::qbfiling {
namespace {

using test::Fixture;
using test::LogCapture;
using test::ReadFile;
using test::U;

constexpr char16_t kNs[] = u"http://xml.example.invalid/XSD/abc";

class Document : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(doc.Initialize().hr, kS_OK);
    ASSERT_EQ(doc.CreateXtx(kNs, u"", u"P1", u"1.0", std::nullopt, std::nullopt).hr, kS_OK);
  }
  std::u16string Xml(std::u16string_view xpath) {
    std::u16string out;
    EXPECT_EQ(doc.GetXml(xpath, out).hr, kS_OK) << utf8(xpath);
    return out;
  }
  OptText Get(std::u16string_view xpath) {
    OptText v;
    doc.GetXmlValue(xpath, v);
    return v;
  }
  XtxDocument doc;
};

TEST_F(Document, NewFilingHasTheFixedStructure) {
  EXPECT_EQ(doc.BaseExpression(), u"/abc:DATA/P1");
  EXPECT_EQ(doc.Namespace(), kNs);
  EXPECT_EQ(Xml(u"/abc:DATA/@id/.."), Xml(u"/*"));
  EXPECT_EQ(doc.Dom()->GetAttribute(doc.Dom()->SelectSingleNode(u"/abc:DATA"), u"id"), u"DATA");
  std::vector<DOMNode*> attrs;
  ASSERT_TRUE(doc.Dom()->SelectNodes(u"/abc:DATA/P1/@*", attrs));
  EXPECT_EQ(attrs.size(), 2u) << "VR and id only";
  OptText v;
  EXPECT_EQ(doc.GetXmlValue(u"/DATA/P1/@VR", v).hr, kS_OK);
  EXPECT_EQ(v, u"1.0");
  long n = 0;
  EXPECT_EQ(doc.GetNodeCount(u"/DATA/P1/CONTENTS/IT/*[@ID=local-name()]", n).hr, kS_OK);
  EXPECT_EQ(n, 80);
  EXPECT_EQ(doc.Dom()->GetNodeName(u"/abc:DATA/P1/CONTENTS/IT/*[1]"), u"ZEIMUSHO");
  EXPECT_EQ(doc.Dom()->GetNodeName(u"/abc:DATA/P1/CONTENTS/IT/*[80]"), u"GROUP_OYA_HOJIN_ID");
  EXPECT_EQ(Get(u"/DATA/P1/CONTENTS/IT/@VR"), u"1.5");
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CATALOG"),
            u"<CATALOG id=\"CATALOG\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
            u"<rdf:description id=\"REPORT\"><SEND_DATA/><IT_SEC><rdf:description about=\"#IT\"/></IT_SEC>"
            u"<FORM_SEC><rdf:Seq/></FORM_SEC><TENPU_SEC/><XBRL_SEC/><XBRL2_1_SEC/><SOFUSHO_SEC/><ATTACH_SEC/>"
            u"<CSV_SEC/></rdf:description></rdf:RDF></CATALOG>");
}

TEST_F(Document, SavedFormOfASmallFiling) {
  ASSERT_EQ(
      doc.CreateXtx(kNs, u"", u"P1", u"1.0", std::u16string(u"<IT VR=\"1.5\" id=\"IT\"><NOZEISHA_NM/></IT>"),
                    std::u16string(u"G1"))
          .hr,
      kS_OK);
  ASSERT_EQ(doc.SetXmlValue(u"/DATA/P1/CONTENTS/IT/NOZEISHA_NM", std::u16string(u"山田 <太郎> & 'co'")).hr,
            kS_OK);
  std::u16string saved;
  ASSERT_EQ(doc.ConvertSaveFormatXml(saved).hr, kS_OK);
  EXPECT_EQ(utf8(saved),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
            "<DATA xmlns=\"http://xml.example.invalid/XSD/abc\" id=\"DATA\" "
            "xmlns:gen=\"http://xml.example.invalid/XSD/general\" "
            "xmlns:kyo=\"http://xml.example.invalid/XSD/kyotsu\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "\n"
            "  <P1 VR=\"1.0\" id=\"P1\" pid=\"G1\">\n"
            "    <CATALOG id=\"CATALOG\">\n"
            "      <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "        <rdf:description id=\"REPORT\">\n"
            "          <SEND_DATA/>\n"
            "          <IT_SEC>\n"
            "            <rdf:description about=\"#IT\"/>\n"
            "          </IT_SEC>\n"
            "          <FORM_SEC>\n"
            "            <rdf:Seq/>\n"
            "          </FORM_SEC>\n"
            "          <TENPU_SEC/>\n"
            "          <XBRL_SEC/>\n"
            "          <XBRL2_1_SEC/>\n"
            "          <SOFUSHO_SEC/>\n"
            "          <ATTACH_SEC/>\n"
            "          <CSV_SEC/>\n"
            "        </rdf:description>\n"
            "      </rdf:RDF>\n"
            "    </CATALOG>\n"
            "    <CONTENTS id=\"CONTENTS\">\n"
            "      <IT VR=\"1.5\" id=\"IT\">\n"
            "        <NOZEISHA_NM>山田 &lt;太郎&gt; &amp; 'co'</NOZEISHA_NM>\n"
            "      </IT>\n"
            "    </CONTENTS>\n"
            "  </P1>\n"
            "\n"
            "</DATA>\n");
  long size = 0;
  EXPECT_EQ(doc.GetSaveFileSize(size).hr, kS_OK);
  EXPECT_EQ(size, static_cast<long>(utf8(saved).size()));
}

TEST_F(Document, CreateXtxArguments) {
  struct Case {
    const char16_t *ns, *proc, *ver;
    long hr;
    const char16_t* message;
  };
  const Case cases[] = {
      {u"", u"P1", u"1.0", kE_INVALIDARG, u"不正なネームスペースが指定されています。"},
      {kNs, u"", u"1.0", kE_INVALIDARG, u"不正な手続きIDが指定されています。"},
      {kNs, u"P1", u"", kE_INVALIDARG, u"不正なバージョンが指定されています。"},
      // values that would change the written text are refused
      {u"urn:no-prefix", u"P1", u"1.0", kE_INVALIDARG, u"不正なネームスペースが指定されています。"},
      {kNs, u"P1 evil=\"1\"", u"1.0", kE_INVALIDARG, u"不正な手続きIDが指定されています。"},
      {kNs, u"P1><X", u"1.0", kE_INVALIDARG, u"不正な手続きIDが指定されています。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.proc));
    LogCapture log;
    Status s = doc.CreateXtx(c.ns, u"", c.proc, c.ver, std::nullopt, std::nullopt);
    EXPECT_EQ(s.hr, c.hr);
    EXPECT_EQ(s.message, c.message);
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_EQ(log.LastKind(), 3);
  }
  // Attribute values are written escaped.
  ASSERT_EQ(doc.CreateXtx(kNs, u"", u"P1", u"1\" x=\"<", std::nullopt, std::u16string(u"'&'")).hr, kS_OK);
  EXPECT_EQ(Get(u"/DATA/P1/@VR"), u"1\" x=\"<");
  EXPECT_EQ(Get(u"/DATA/P1/@pid"), u"'&'");
  EXPECT_EQ(Get(u"/DATA/P1/@x"), std::nullopt);
  // IT text that is not well-formed fails the creation.
  LogCapture log;
  EXPECT_EQ(doc.CreateXtx(kNs, u"", u"P1", u"1.0", std::u16string(u"<IT>"), std::nullopt).hr, kE_FAIL);
}

TEST(DocumentNotInitialised, EveryMemberFailsWithTheMessage) {
  XtxDocument doc;
  LogCapture log;
  std::u16string s;
  OptText v;
  long n = 0;
  bool b = false;
  unsigned int len = 0;
  unsigned char* data = nullptr;
  const Status results[] = {
      doc.CreateXtx(kNs, u"", u"P1", u"1", std::nullopt, std::nullopt),
      doc.GetXTX(s),
      doc.Load(u"x"),
      doc.LoadXml(u"<a/>"),
      doc.LoadXml2("<a/>"),
      doc.Save(u"x"),
      doc.GetIT(u"A", v),
      doc.PutIT(u"A", std::u16string(u"1")),
      doc.GetITDataPKG(),
      doc.CreateDoucmnet(kNs, u"DATA"),
      doc.GetXml(u"/", s),
      doc.GetSaveFileSize(n),
      doc.ConvertSaveFormatXml(s),
      doc.GetConvertXml(len, data),
      doc.ClearRootPrefix(),
      doc.ValidateXml(u"x", kNs, u"x", n),
      doc.ValidateXmlData("<a/>", kNs, u"x", n),
      doc.OutputDOM(0),
      doc.GetXmlValue(u"/DATA", v),
      doc.SetXmlValue(u"/DATA", std::u16string(u"1")),
      doc.SelectNode(u"/DATA"),
      doc.SelectNodeAddPrifix(u"/DATA"),
      doc.GetAttribute(u"a", s),
      doc.SetAttribute(u"a", u"1"),
      doc.CreateElement(u"a"),
      doc.GetNodeCount(u"/DATA", n),
      doc.GetNodeName(XtxDocument::NameKind::Local, std::nullopt, s),
      doc.NodeWalk(1, b),
      doc.MoveRootNode(),
      doc.Remove(XtxDocument::Removal::Node, u"/DATA"),
      doc.Remove(XtxDocument::Removal::Force, u""),
      doc.Remove(XtxDocument::Removal::Children, u""),
  };
  for (const Status& r : results) {
    EXPECT_EQ(r.hr, kE_FAIL);
    EXPECT_EQ(r.message, u"XMLパーサーが初期化されていません。");
  }
}

TEST_F(Document, LoadingAdoptsPrefixAndBase) {
  auto dir = test::Scratch("LoadingAdoptsPrefixAndBase");
  test::WriteFile(
      dir / "f.xtx",
      "<?xml version=\"1.0\"?><DATA xmlns=\"http://xml.example.invalid/XSD/xyz\"><Q9 VR=\"2\"/></DATA>");
  ASSERT_EQ(doc.Load(U(dir / "f.xtx")).hr, kS_OK);
  EXPECT_EQ(doc.BaseExpression(), u"/xyz:DATA/Q9");
  EXPECT_EQ(doc.Namespace(), u"http://xml.example.invalid/XSD/xyz");
  EXPECT_EQ(Get(u"/DATA/Q9/@VR"), u"2");
  // Failures, with their messages.
  LogCapture log;
  Status s = doc.Load(U(dir / "missing.xtx"));
  EXPECT_EQ(s.hr, kE_INVALIDARG);
  EXPECT_EQ(s.message, u"指定されたファイルが見つかりません。");
  test::WriteFile(dir / "bad.xtx", "<DATA>");
  s = doc.Load(U(dir / "bad.xtx"));
  EXPECT_EQ(s.hr, kE_FAIL);
  EXPECT_EQ(s.message, u"ファイルの読込みに失敗しました。");
  s = doc.LoadXml(u"");
  EXPECT_EQ(s.hr, kE_INVALIDARG);
  EXPECT_EQ(s.message, u"指定されたXMLが不正です。");
  s = doc.LoadXml(nullptr);
  EXPECT_EQ(s.hr, kE_FAIL);
  EXPECT_EQ(s.message, u"");
  s = doc.LoadXml(u"<DATA>");
  EXPECT_EQ(s.message, u"XMLの読込みに失敗しました。");
  s = doc.LoadXml2(nullptr);
  EXPECT_EQ(s.hr, kE_INVALIDARG);
  EXPECT_EQ(s.message, u"パラメータ不正です。");
  s = doc.Save(U(dir / "no" / "such" / "folder.xtx"));
  EXPECT_EQ(s.hr, kE_FAIL);
  EXPECT_EQ(s.message, u"ファイルへの保存に失敗しました。");
  // The document loaded first is still there.
  EXPECT_EQ(Get(u"/DATA/Q9/@VR"), u"2");
}

TEST_F(Document, ValuesByXPath) {
  const std::u16string field = u"/DATA/P1/CONTENTS/F1/F1-1/G/V";
  ASSERT_EQ(doc.SetXmlValue(u"/DATA/P1/CONTENTS/F1/@page", std::u16string(u"1")).hr, kS_OK);
  // With and without the prefix, the same node.
  ASSERT_EQ(doc.SetXmlValue(field, std::u16string(u"12")).hr, kS_OK);
  EXPECT_EQ(Get(field), u"12");
  EXPECT_EQ(Get(u"/abc:DATA/P1/CONTENTS/F1/F1-1/G/V"), u"12");
  // An empty value removes the node and its emptied parents up to the form element.
  EXPECT_EQ(doc.SetXmlValue(field, std::u16string()).hr, kS_OK);
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1"), u"<F1 page=\"1\"/>");
  EXPECT_EQ(doc.SetXmlValue(field, std::nullopt).hr, kS_FALSE);
  OptText v = u"x";
  EXPECT_EQ(doc.GetXmlValue(field, v).hr, kS_FALSE);
  EXPECT_EQ(v, std::nullopt);
  // Markup in a value stays text of the filing.
  ASSERT_EQ(doc.SetXmlValue(field, std::u16string(u"<!--x--><?pi y?><b>z</b>")).hr, kS_OK);
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1/F1-1/G/V"),
            u"<V>&lt;!--x--&gt;&lt;?pi y?&gt;&lt;b&gt;z&lt;/b&gt;</V>");
  // A quote in a predicate value is part of the value.
  ASSERT_EQ(doc.SetXmlValue(u"/DATA/P1/CONTENTS/F1/R[@id=\"a' or '1'='1\"]/V", std::u16string(u"q")).hr,
            kS_OK);
  long n = 0;
  ASSERT_EQ(doc.GetNodeCount(u"/DATA/P1/CONTENTS/F1/R", n).hr, kS_OK);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Get(u"/DATA/P1/CONTENTS/F1/R/@id"), u"a' or '1'='1");
}

TEST_F(Document, ExpressionsTheRootPrefixRuleWouldDamageAreRefused) {
  const char16_t* bad[] = {u"//V", u"DATA/P1", u"P1/CONTENTS", u"/", u"/@id", u"/(DATA)"};
  for (const char16_t* e : bad) {
    SCOPED_TRACE(utf8(e));
    LogCapture log;
    OptText v;
    long n = 0;
    for (Status s : {doc.GetXmlValue(e, v), doc.SetXmlValue(e, std::u16string(u"1")),
                     doc.SelectNodeAddPrifix(e), doc.GetNodeCount(e, n)}) {
      EXPECT_EQ(s.hr, kE_INVALIDARG);
      EXPECT_EQ(s.message, u"不正なXPathが指定されています。");
    }
  }
  long n = 0;
  ASSERT_EQ(doc.GetNodeCount(u"/*", n).hr, kS_OK);
  EXPECT_EQ(n, 1);
  // An expression the evaluator rejects counts -1.
  LogCapture log;
  ASSERT_EQ(doc.GetNodeCount(u"/DATA/[", n).hr, kS_OK);
  EXPECT_EQ(n, -1);
}

TEST_F(Document, ArgumentErrors) {
  LogCapture log;
  OptText v;
  std::u16string s;
  bool moved = true;
  struct Case {
    Status status;
    long hr;
    const char16_t* message;
  };
  const Case cases[] = {
      {doc.GetXmlValue(u"", v), kE_POINTER, u"引数が不正です。"},
      {doc.SetXmlValue(u"", std::u16string(u"1")), kE_POINTER, u"引数が不正です。"},
      {doc.SelectNode(u""), kE_INVALIDARG, u"不正なXPathが指定されています。"},
      {doc.SelectNodeAddPrifix(u""), kE_POINTER, u"引数が不正です。"},
      {doc.GetAttribute(u"", s), kE_INVALIDARG, u"不正な名称が指定されています。"},
      {doc.SetAttribute(u"", u"1"), kE_INVALIDARG, u"不正な名称が指定されています。"},
      {doc.CreateElement(u""), kE_INVALIDARG, u"不正な名称が指定されています。"},
      {doc.CreateDoucmnet(kNs, u""), kE_INVALIDARG, u"不正な名称が指定されています。"},
      {doc.NodeWalk(0, moved), kE_INVALIDARG, u"不正な移動種別が指定されています。"},
      {doc.NodeWalk(6, moved), kE_INVALIDARG, u"不正な移動種別が指定されています。"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.status.hr, c.hr);
    EXPECT_EQ(c.status.message, c.message);
  }
  // An XBRL path goes to the XBRL part; with no instance at its location it fails.
  EXPECT_EQ(doc.SetXmlValue(u"/DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE/x", std::u16string(u"1")).hr, kE_FAIL);
}

TEST_F(Document, CurrentNodeMembers) {
  std::u16string s;
  bool moved = false;
  ASSERT_EQ(doc.MoveRootNode().hr, kS_OK);
  ASSERT_EQ(doc.GetNodeName(XtxDocument::NameKind::Qualified, std::nullopt, s).hr, kS_OK);
  EXPECT_EQ(s, u"abc:DATA");
  ASSERT_EQ(doc.SelectNode(u"/abc:DATA/P1/CONTENTS/IT/ZEIMUSHO").hr, kS_OK);
  EXPECT_EQ(doc.SelectNode(u"/abc:DATA/none").hr, kS_FALSE);
  ASSERT_EQ(doc.NodeWalk(3, moved).hr, kS_OK);
  EXPECT_FALSE(moved);
  ASSERT_EQ(doc.NodeWalk(1, moved).hr, kS_OK);
  EXPECT_TRUE(moved);
  ASSERT_EQ(doc.GetNodeName(XtxDocument::NameKind::Local, std::nullopt, s).hr, kS_OK);
  EXPECT_EQ(s, u"TEISYUTSU_DAY");
  ASSERT_EQ(doc.SetAttribute(u"kind", u"a\"b").hr, kS_OK);
  ASSERT_EQ(doc.GetAttribute(u"kind", s).hr, kS_OK);
  EXPECT_EQ(s, u"a\"b");
  ASSERT_EQ(doc.CreateElement(u"SUB").hr, kS_OK);
  ASSERT_EQ(doc.GetNodeName(XtxDocument::NameKind::Qualified, std::nullopt, s).hr, kS_OK);
  EXPECT_EQ(s, u"SUB");
  ASSERT_EQ(doc.NodeWalk(5, moved).hr, kS_OK);
  EXPECT_TRUE(moved);
  ASSERT_EQ(doc.GetNodeName(XtxDocument::NameKind::Qualified, std::u16string(u"/abc:DATA"), s).hr, kS_OK);
  EXPECT_EQ(s, u"abc:DATA");
  ASSERT_EQ(doc.GetNodeName(XtxDocument::NameKind::NamespaceUri, std::u16string(u"/abc:DATA"), s).hr, kS_OK);
  EXPECT_EQ(s, kNs);
  // The name members do not move the current node.
  ASSERT_EQ(doc.GetNodeName(XtxDocument::NameKind::Local, std::nullopt, s).hr, kS_OK);
  EXPECT_EQ(s, u"TEISYUTSU_DAY");
  LogCapture log;
  doc.Dom()->SetCurrentNode(nullptr);
  Status st = doc.CreateElement(u"X");
  EXPECT_EQ(st.hr, kE_FAIL);
  EXPECT_EQ(st.message, u"要素の作成に失敗しました。");
  st = doc.SetAttribute(u"a", u"1");
  EXPECT_EQ(st.hr, kE_FAIL);
  EXPECT_EQ(st.message, u"属性の設定に失敗しました。");
}

TEST_F(Document, Removal) {
  using R = XtxDocument::Removal;
  ASSERT_EQ(doc.SetXmlValue(u"/DATA/P1/CONTENTS/F1/F1-1/V", std::u16string(u"1")).hr, kS_OK);
  EXPECT_EQ(doc.Remove(R::Node, u"/abc:DATA/P1/CONTENTS/F1").hr, kS_OK);
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1"), u"<F1><F1-1><V>1</V></F1-1></F1>");
  EXPECT_EQ(doc.Remove(R::Children, u"/abc:DATA/P1/CONTENTS/F1/F1-1").hr, kS_OK);
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1"), u"<F1><F1-1/></F1>");
  EXPECT_EQ(doc.Remove(R::Force, u"/abc:DATA/P1/CONTENTS/F1").hr, kS_OK);
  long n = 0;
  ASSERT_EQ(doc.GetNodeCount(u"/DATA/P1/CONTENTS/F1", n).hr, kS_OK);
  EXPECT_EQ(n, 0);
  LogCapture log;
  EXPECT_EQ(doc.Remove(R::Node, u"/abc:DATA/P1/none").hr, kS_FALSE);
  EXPECT_EQ(doc.Remove(R::Children, u"/abc:DATA/P1/none").hr, kS_FALSE);
  // Without an expression the current node is meant; after a removal there is none.
  ASSERT_EQ(doc.SelectNode(u"/abc:DATA/P1/CONTENTS/IT/ZEIMUSHO").hr, kS_OK);
  EXPECT_EQ(doc.Remove(R::Node, u"").hr, kS_OK);
  EXPECT_EQ(doc.Remove(R::Node, u"").hr, kS_FALSE);
}

TEST_F(Document, BasicInformation) {
  OptText v;
  EXPECT_EQ(doc.GetIT(u"NOZEISHA_NM", v).hr, kS_OK);
  EXPECT_EQ(v, u"");
  EXPECT_EQ(doc.GetIT(u"MISSING", v).hr, kS_FALSE);
  EXPECT_EQ(v, std::nullopt);
  ASSERT_EQ(doc.PutIT(u"NOZEISHA_NM", std::u16string(u"山田<b>")).hr, kS_OK);
  // An empty value leaves the text and still creates a missing item.
  ASSERT_EQ(doc.PutIT(u"NOZEISHA_NM", std::u16string()).hr, kS_OK);
  ASSERT_EQ(doc.PutIT(u"NEW_ITEM", std::nullopt).hr, kS_OK);
  EXPECT_EQ(doc.GetIT(u"NEW_ITEM", v).hr, kS_OK);
  EXPECT_EQ(doc.GetIT(u"NOZEISHA_NM", v).hr, kS_OK);
  EXPECT_EQ(v, u"山田<b>");
  ASSERT_EQ(doc.SetXmlValue(u"/DATA/P1/CONTENTS/IT/SONOTA_ID", std::u16string(u"s1")).hr, kS_OK);
  ASSERT_EQ(doc.SetXmlValue(u"/DATA/P1/CONTENTS/IT/SONOTA_ID[2]", std::u16string(u"s2")).hr, kS_OK);
  ASSERT_EQ(doc.SetXmlValue(u"/DATA/P1/CONTENTS/IT/KANPU_KINYUKIKAN/gen:kinyukikan_NM/@kinyukikan_KB",
                            std::u16string(u"1"))
                .hr,
            kS_OK);
  ASSERT_EQ(
      doc.SetXmlValue(u"/DATA/P1/CONTENTS/IT/KANPU_KINYUKIKAN/gen:kinyukikan_NM", std::u16string(u"銀行")).hr,
      kS_OK);
  ASSERT_EQ(doc.GetITDataPKG().hr, kS_OK);
  EXPECT_EQ(doc.GetIT(u"SONOTA_ID[2]", v).hr, kS_OK);
  EXPECT_EQ(v, u"s2");
  EXPECT_EQ(doc.GetIT(u"SONOTA_ID", v).hr, kS_FALSE);
  EXPECT_EQ(doc.GetIT(u"KANPU_KINYUKIKAN/gen:kinyukikan_NM", v).hr, kS_OK);
  EXPECT_EQ(v, u"銀行");
  EXPECT_EQ(doc.GetIT(u"KANPU_KINYUKIKAN/gen:kinyukikan_NM/@kinyukikan_KB", v).hr, kS_OK);
  EXPECT_EQ(v, u"1");
  EXPECT_EQ(doc.GetIT(u"MISSING", v).hr, kS_FALSE);
  // A write after the package was filled is what a later read answers.
  ASSERT_EQ(doc.PutIT(u"NOZEISHA_NM", std::u16string(u"佐藤")).hr, kS_OK);
  EXPECT_EQ(doc.GetIT(u"NOZEISHA_NM", v).hr, kS_OK);
  EXPECT_EQ(v, u"佐藤");
}

TEST_F(Document, ExportsAndValidation) {
  std::u16string s;
  ASSERT_EQ(doc.GetXTX(s).hr, kS_OK);
  EXPECT_EQ(s.substr(0, 10), u"<abc:DATA ");
  EXPECT_EQ(doc.GetXml(u"/abc:DATA/none", s).hr, kS_FALSE);
  EXPECT_EQ(s, u"");
  unsigned int len = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(doc.GetConvertXml(len, data).hr, kS_OK);
  std::u16string wide;
  ASSERT_EQ(doc.ConvertSaveFormatXml(wide).hr, kS_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), len), utf8(wide));
  HeapFree(GetProcessHeap(), 0, data);
  ASSERT_EQ(doc.ClearRootPrefix().hr, kS_OK);
  EXPECT_EQ(doc.BaseExpression(), u"/abc:DATA/P1") << "the object's strings stay";

  long status = 7;
  LogCapture log;
  Status st = doc.ValidateXml(U(Fixture("none.xtx")), kNs, U(Fixture("abc.xsd")), status);
  EXPECT_EQ(st.hr, kE_INVALIDARG);
  EXPECT_EQ(st.message, u"指定されたファイルが見つかりません。");
  EXPECT_EQ(status, 7);
  ASSERT_EQ(doc.ValidateXml(U(Fixture("abc-valid.xtx")), kNs, U(Fixture("abc.xsd")), status).hr, kS_OK);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(doc.ValidateXml(U(Fixture("abc-two-errors.xtx")), kNs, U(Fixture("abc.xsd")), status).hr, kS_OK);
  EXPECT_EQ(status, 1);
  std::string bytes = ReadFile(Fixture("abc-valid.xtx"));
  ASSERT_EQ(doc.ValidateXmlData(bytes.c_str(), kNs, U(Fixture("abc.xsd")), status).hr, kS_OK);
  EXPECT_EQ(status, 0);
  st = doc.ValidateXmlData(nullptr, kNs, U(Fixture("abc.xsd")), status);
  EXPECT_EQ(st.hr, kE_INVALIDARG);
  EXPECT_EQ(st.message, u"パラメータ不正です。");
}

}  // namespace
}  // namespace qebo::qbfiling
