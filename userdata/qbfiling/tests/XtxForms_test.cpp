// Forms with their catalogue entries, the report walk, counting, sorting, pruning, imports and
// signatures of the filing document object.
#include <regex>

#include "XtxDocument.h"
#include "xtxtest.h"

namespace qebo::qbfiling {
namespace {

constexpr char16_t kNs[] = u"http://xml.example.invalid/XSD/abc";

// A filing as it is saved, with the given content of CONTENTS after IT and the given elements
// after the procedure element.
std::u16string Filing(std::u16string_view contents, std::u16string_view tail = u"") {
  return u"<DATA xmlns=\"http://xml.example.invalid/XSD/abc\" id=\"DATA\"><P1 VR=\"1.0\" id=\"P1\" "
         u"pid=\"PX\">"
         u"<CATALOG id=\"CATALOG\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         u"<rdf:description id=\"REPORT\"><SEND_DATA/><IT_SEC><rdf:description about=\"#IT\"/></IT_SEC>"
         u"<FORM_SEC><rdf:Seq/></FORM_SEC><TENPU_SEC/><XBRL_SEC/><XBRL2_1_SEC/><SOFUSHO_SEC/><ATTACH_SEC/>"
         u"<CSV_SEC/></rdf:description></rdf:RDF></CATALOG><CONTENTS id=\"CONTENTS\"><IT VR=\"1.5\" "
         u"id=\"IT\"/>" +
         std::u16string(contents) + u"</CONTENTS></P1>" + std::u16string(tail) + u"</DATA>";
}

class Forms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(doc.Initialize().hr, kS_OK);
    ASSERT_EQ(doc.CreateXtx(kNs, u"", u"P1", u"1.0", std::nullopt, std::nullopt).hr, kS_OK);
  }
  void Load(std::u16string_view contents, std::u16string_view tail = u"") {
    // Loading a file moves the saved form into the in-memory form.
    auto file = test::Scratch("forms") / "filing.xml";
    test::WriteFile(file, utf8(Filing(contents, tail)));
    ASSERT_EQ(doc.Load(test::U(file)).hr, kS_OK);
  }
  std::u16string Xml(std::u16string_view xpath) {
    std::u16string out;
    doc.GetXml(xpath, out);
    return out;
  }
  std::u16string Tree() { return Xml(u"/*"); }
  // "name#id" of every element the XPath selects.
  std::vector<std::u16string> Names(std::u16string_view xpath) {
    std::vector<DOMNode*> nodes;
    doc.Dom()->SelectNodes(xpath, nodes);
    std::vector<std::u16string> out;
    for (DOMNode* n : nodes) {
      std::u16string id = CLCXTXDOM::GetAttribute(n, u"id");
      out.push_back(std::u16string(n->getNodeName()) + (id.empty() ? u"" : u"#" + id));
    }
    return out;
  }
  std::vector<std::u16string> Catalogue(std::u16string_view section) {
    std::vector<DOMNode*> nodes;
    doc.Dom()->SelectNodes(u"//" + std::u16string(section) + u"//*[@about]", nodes);
    std::vector<std::u16string> out;
    for (DOMNode* n : nodes) out.push_back(CLCXTXDOM::GetAttribute(n, u"about"));
    return out;
  }
  Status Add(XtxDocument::FormKind kind, std::u16string_view form, std::u16string_view page, long sides,
             std::u16string& id) {
    return doc.AddForm(kind, u"作成者", u"SOFT", u"2026-01-02", form, u"1.0", page, sides, u"", id);
  }
  XtxDocument doc;
  using K = XtxDocument::FormKind;
};

TEST_F(Forms, AddedFormsGetNumberedIdsAndCatalogueEntries) {
  std::u16string id1, id2, g, s, x1, x2;
  ASSERT_EQ(Add(K::Report, u"ABC001", u"1", 2, id1).hr, kS_OK);
  ASSERT_EQ(Add(K::Report, u"ABC001", u"2", 1, id2).hr, kS_OK);
  EXPECT_EQ(id1, u"ABC001-1");
  EXPECT_EQ(id2, u"ABC001-2");
  ASSERT_EQ(Add(K::General, u"GEN01", u"1", 1, g).hr, kS_OK);
  EXPECT_EQ(g, u"GEN01-1");
  ASSERT_EQ(Add(K::Send, u"SOF01", u"1", 0, s).hr, kS_OK);
  ASSERT_EQ(Add(K::Xbrl, u"XB01", u"1", 5, x1).hr, kS_OK);
  ASSERT_EQ(Add(K::Xbrl, u"XB01", u"1", 0, x2).hr, kS_OK);
  EXPECT_EQ(x2, u"XB01-2");

  EXPECT_EQ(Names(u"/abc:DATA/P1/CONTENTS/*"),
            (std::vector<std::u16string>{u"IT#IT", u"ABC001#ABC001-1", u"ABC001#ABC001-2", u"TEK000#GEN01-1",
                                         u"SOFUSHO#SOF01-1", u"XBRL", u"XBRL"}));
  // Sides belong to the instance the call created, also for general forms.
  EXPECT_EQ(Names(u"//ABC001[@id='ABC001-1']/*"), (std::vector<std::u16string>{u"ABC001-1", u"ABC001-2"}));
  EXPECT_EQ(Names(u"//ABC001[@id='ABC001-2']/*"), (std::vector<std::u16string>{u"ABC001-1"}));
  EXPECT_EQ(Names(u"//TEK000/*"), (std::vector<std::u16string>{u"GEN01-1"}));
  EXPECT_EQ(Xml(u"//ABC001[1]/@*/.."),
            u"<ABC001 VR=\"1.0\" id=\"ABC001-1\" page=\"1\" sakuseiDay=\"2026-01-02\" sakuseiNM=\"作成者\" "
            u"softNM=\"SOFT\"><ABC001-1/><ABC001-2/></ABC001>");
  EXPECT_EQ(Xml(u"//XBRL[2]"),
            u"<XBRL><XBRL_INSTANCE FORM=\"XB01\" VR=\"1.0\" id=\"XB01-2\" page=\"1\" "
            u"sakuseiDay=\"2026-01-02\" sakuseiNM=\"作成者\" softNM=\"SOFT\"/></XBRL>");

  EXPECT_EQ(Catalogue(u"FORM_SEC"), (std::vector<std::u16string>{u"#ABC001-1", u"#ABC001-2", u"#GEN01-1"}));
  EXPECT_EQ(Catalogue(u"SOFUSHO_SEC"), (std::vector<std::u16string>{u"#SOF01-1"}));
  EXPECT_EQ(Xml(u"//XBRL_SEC"),
            u"<XBRL_SEC><rdf:Seq><rdf:li><rdf:description><Instance><rdf:Bag>"
            u"<rdf:li><rdf:description about=\"#XB01-1\"/></rdf:li>"
            u"<rdf:li><rdf:description about=\"#XB01-2\"/></rdf:li>"
            u"</rdf:Bag></Instance></rdf:description></rdf:li></rdf:Seq></XBRL_SEC>");
}

TEST_F(Forms, EmptyDateIsTodayAndCsvNameIsRecorded) {
  std::u16string id;
  ASSERT_EQ(doc.AddForm(K::Report, u"", u"SOFT", u"", u"ABC001", u"1.0", u"1", 0, u"a.csv", id).hr, kS_OK);
  std::u16string day = CLCXTXDOM::GetAttribute(doc.Dom()->SelectSingleNode(u"//ABC001"), u"sakuseiDay");
  EXPECT_TRUE(std::regex_match(utf8(day), std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]"))) << utf8(day);
  EXPECT_EQ(CLCXTXDOM::GetAttribute(doc.Dom()->SelectSingleNode(u"//ABC001"), u"csvFileNM"), u"a.csv");
}

TEST_F(Forms, FailingAddLeavesTheDocumentAsItWas) {
  std::u16string id;
  ASSERT_EQ(Add(K::Report, u"ABC001", u"1", 0, id).hr, kS_OK);
  const std::u16string before = Tree();
  struct Case {
    K kind;
    const char16_t* form;
    long hr;
    const char16_t* message;
  } cases[] = {
      {K::Report, u"", kE_INVALIDARG, u"不正な帳票IDが指定されています。"},
      {K::Report, u"1 bad", kE_FAIL, u"要素[帳票]の作成に失敗しました。"},
  };
  for (const Case& c : cases) {
    Status st = Add(c.kind, c.form, u"1", 1, id);
    EXPECT_EQ(st.hr, c.hr) << utf8(c.form);
    EXPECT_EQ(st.message, c.message);
    EXPECT_EQ(Tree(), before);
  }
  EXPECT_EQ(doc.AddForm(K::Report, u"", u"", u"", u"ABC001", u"", u"1", 0, u"", id).message,
            u"不正なバージョンが指定されています。");
  // A missing catalogue section takes the added form back out.
  for (auto [kind, section] : {std::pair{K::Send, u"//SOFUSHO_SEC"}, std::pair{K::General, u"//FORM_SEC"},
                               std::pair{K::Xbrl, u"//XBRL_SEC"}}) {
    SetUp();
    ASSERT_TRUE(doc.Dom()->RemoveNode(section));
    const std::u16string without = Tree();
    EXPECT_EQ(Add(kind, u"X01", u"1", 1, id).hr, kE_FAIL) << utf8(section);
    EXPECT_EQ(Tree(), without) << utf8(section);
  }
}

TEST_F(Forms, DeleteRemovesTheNamedFormAndItsEntryOnly) {
  std::u16string id;
  ASSERT_EQ(Add(K::Report, u"ABC001", u"1", 0, id).hr, kS_OK);
  ASSERT_EQ(Add(K::Report, u"ABC001", u"2", 0, id).hr, kS_OK);
  ASSERT_EQ(Add(K::General, u"GEN01", u"1", 0, id).hr, kS_OK);
  ASSERT_EQ(Add(K::Send, u"SOF01", u"1", 0, id).hr, kS_OK);
  const std::u16string before = Tree();
  // Nothing matches: no change. Quotes in the values select nothing either.
  EXPECT_EQ(doc.DeleteForm(K::Report, u"ABC001", u"1.0", u"3").hr, kE_FAIL);
  EXPECT_EQ(doc.DeleteForm(K::Report, u"ABC001", u"1.0' or '1'='1", u"1").hr, kE_FAIL);
  EXPECT_EQ(doc.DeleteForm(K::General, u"GEN01", u"2.0", u"1").hr, kE_FAIL);
  EXPECT_EQ(Tree(), before);

  ASSERT_EQ(doc.DeleteForm(K::Report, u"ABC001", u"1.0", u"1").hr, kS_OK);
  EXPECT_EQ(Catalogue(u"FORM_SEC"), (std::vector<std::u16string>{u"#ABC001-2", u"#GEN01-1"}));
  // The remaining instance has page 2 and id ABC001-2; renumber its page: its entry is still found.
  ASSERT_TRUE(doc.Dom()->SelectNode(u"//ABC001", false));
  ASSERT_TRUE(doc.Dom()->SetAttribute(u"page", u"1"));
  ASSERT_EQ(doc.DeleteForm(K::Report, u"ABC001", u"1.0", u"1").hr, kS_OK);
  ASSERT_EQ(doc.DeleteForm(K::General, u"GEN01", u"1.0", u"1").hr, kS_OK);
  EXPECT_EQ(Catalogue(u"FORM_SEC"), std::vector<std::u16string>{});
  EXPECT_EQ(Xml(u"//FORM_SEC"), u"<FORM_SEC><rdf:Seq/></FORM_SEC>");
  ASSERT_EQ(doc.DeleteForm(K::Send, u"SOF01", u"1.0", u"1").hr, kS_OK);
  EXPECT_EQ(Xml(u"//SOFUSHO_SEC"), u"<SOFUSHO_SEC/>");
  EXPECT_EQ(Names(u"/abc:DATA/P1/CONTENTS/*"), std::vector<std::u16string>{u"IT#IT"});
  // After the last form went, forms can be added again.
  ASSERT_EQ(Add(K::Report, u"ABC001", u"1", 0, id).hr, kS_OK);
  EXPECT_EQ(Catalogue(u"FORM_SEC"), std::vector<std::u16string>{u"#ABC001-1"});

  // A form whose catalogue entry is missing stays.
  ASSERT_TRUE(doc.Dom()->RemoveNode(u"//FORM_SEC//*[@about]"));
  const std::u16string noEntry = Tree();
  EXPECT_EQ(doc.DeleteForm(K::Report, u"ABC001", u"1.0", u"1").hr, kE_FAIL);
  EXPECT_EQ(Tree(), noEntry);
}

TEST_F(Forms, CatalogueRebuiltListsEachFormOnce) {
  Load(
      u"<A id=\"A-1\"/><A id=\"A-2\"/><TEK000 fid=\"G1\" id=\"G1-1\"/><TENPU id=\"TENPU\"><T/></TENPU>"
      u"<SOFUSHO fid=\"S1\" id=\"S1-1\"/><CSV id=\"CSV\"/>"
      u"<XBRL><XBRL_INSTANCE id=\"X1-1\"/><XBRL_LINKBASE id=\"L1\"/><XBRL_TAXONOMY id=\"T1\"/></XBRL>");
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(doc.StructRdf().hr, kS_OK);
    EXPECT_EQ(Catalogue(u"FORM_SEC"), (std::vector<std::u16string>{u"#A-1", u"#A-2", u"#G1-1"}));
    EXPECT_EQ(Catalogue(u"TENPU_SEC"), std::vector<std::u16string>{u"#TENPU"});
    EXPECT_EQ(Catalogue(u"SOFUSHO_SEC"), std::vector<std::u16string>{u"#S1-1"});
    EXPECT_EQ(Catalogue(u"CSV_SEC"), std::vector<std::u16string>{u"#CSV"});
    EXPECT_EQ(Catalogue(u"ATTACH_SEC"), std::vector<std::u16string>{});
    EXPECT_EQ(
        Xml(u"//XBRL_SEC"),
        u"<XBRL_SEC><rdf:Seq><rdf:li><rdf:description><Instance><rdf:Bag>"
        u"<rdf:li><rdf:description about=\"#X1-1\"/></rdf:li></rdf:Bag></Instance></rdf:description></rdf:li>"
        u"<rdf:li><rdf:description><taxonomy><rdf:Bag>"
        u"<rdf:li><rdf:description about=\"#T1\"/></rdf:li><rdf:li><rdf:description about=\"#L1\"/></rdf:li>"
        u"</rdf:Bag></taxonomy></rdf:description></rdf:li></rdf:Seq></XBRL_SEC>");
  }
  // A section the contents need is missing: nothing changes.
  ASSERT_TRUE(doc.Dom()->RemoveNode(u"//CSV_SEC"));
  ASSERT_TRUE(doc.Dom()->RemoveNode(u"//FORM_SEC//*[@about='#A-1']"));
  const std::u16string before = Tree();
  EXPECT_EQ(doc.StructRdf().hr, kE_FAIL);
  EXPECT_EQ(Tree(), before);
}

TEST_F(Forms, SortPutsFormsIntoTheProcedureOrder) {
  auto dir = test::Scratch("sort");
  test::WriteFile(
      dir / "rules.xml",
      "<procedure><proc id=\"P0\"><report id=\"C\"/></proc>"
      "<proc id=\"P1\"><report id=\"B\" nameSpace=\"urn:b\"/><report id=\"A\" nameSpace=\"\"/></proc>"
      "</procedure>");
  test::WriteFile(dir / "other.xml", "<procedure><proc id=\"P9\"><report id=\"A\"/></proc></procedure>");
  Load(u"<A n=\"1\"><E/></A><C/><B><E/></B><A n=\"2\"/>");
  const std::u16string before = Tree();
  EXPECT_EQ(doc.SortXTX(test::U(dir / "other.xml"), false).hr, kE_FAIL);
  Status missing = doc.SortXTX(test::U(dir / "none.xml"), false);
  EXPECT_EQ(missing.hr, kE_INVALIDARG);
  EXPECT_EQ(missing.message, u"指定されたファイルが見つかりません。");
  EXPECT_EQ(Tree(), before);

  ASSERT_EQ(doc.SortXTX(test::U(dir / "rules.xml"), false).hr, kS_OK);
  EXPECT_EQ(Names(u"/abc:DATA/P1/CONTENTS/*"),
            (std::vector<std::u16string>{u"IT#IT", u"C", u"B", u"A", u"A"}));
  EXPECT_EQ(CLCXTXDOM::GetAttribute(doc.Dom()->SelectSingleNode(u"//B"), u"xmlns"), u"urn:b");
  EXPECT_EQ(Xml(u"//A[1]"), u"<A n=\"1\"><E/></A>") << "no pruning without the option";
  ASSERT_EQ(doc.SortXTX(test::U(dir / "rules.xml"), true).hr, kS_OK);
  EXPECT_EQ(Xml(u"//A[1]"), u"<A n=\"1\"/>");

  // Pruning on its own: a target expression, or every report.
  Load(u"<A><E/></A><B><E/></B>");
  ASSERT_EQ(doc.DeleteEmptyNodesInDirect(test::U(dir / "rules.xml"), u"/abc:DATA/P1/CONTENTS/B", false).hr,
            kS_OK);
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS"),
            u"<CONTENTS id=\"CONTENTS\"><IT VR=\"1.5\" id=\"IT\"/><A><E/></A><B/></CONTENTS>");
  ASSERT_EQ(doc.DeleteEmptyNodesInDirect(test::U(dir / "rules.xml"), u"", false).hr, kS_OK);
  EXPECT_EQ(Xml(u"//A"), u"<A/>");
  EXPECT_EQ(doc.DeleteEmptyNodesInDirect(test::U(dir / "other.xml"), u"", false).hr, kE_FAIL);
}

TEST_F(Forms, TaxonomiesAddedToAnXbrlStatementAndItsCatalogue) {
  std::u16string id;
  ASSERT_EQ(Add(K::Xbrl, u"X1", u"1", 0, id).hr, kS_OK);
  const char16_t* inst = u"/DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE";
  const std::u16string before = Tree();
  EXPECT_EQ(doc.ImportXbrlExt(inst, u"").hr, kS_OK);
  EXPECT_EQ(doc.ImportXbrlExt(u"/DATA/P1/CONTENTS/XBRL", u"<XBRL_TAXONOMY id=\"T0\"/>").hr, kS_OK);
  EXPECT_EQ(doc.ImportXbrlExt(inst, u"<XBRL_TAXONOMY").hr, kE_FAIL);
  EXPECT_EQ(doc.ImportXbrlExt(u"/DATA/P1/CONTENTS/IT/XBRL_INSTANCE", u"<XBRL_TAXONOMY id=\"T0\"/>").hr,
            kE_FAIL);
  EXPECT_EQ(Tree(), before);

  ASSERT_EQ(doc.ImportXbrlExt(inst, u"<XBRL_TAXONOMY id=\"T1\"/><XBRL_LINKBASE id=\"L1\"/>").hr, kS_OK);
  ASSERT_EQ(doc.ImportXbrlExt(inst, u"<XBRL_TAXONOMY id=\"T2\"/>").hr, kS_OK);
  EXPECT_EQ(Names(u"//XBRL/*"), (std::vector<std::u16string>{u"XBRL_INSTANCE#X1-1", u"XBRL_TAXONOMY#T1",
                                                             u"XBRL_LINKBASE#L1", u"XBRL_TAXONOMY#T2"}));
  EXPECT_EQ(Catalogue(u"XBRL_SEC"), (std::vector<std::u16string>{u"#X1-1", u"#T1", u"#T2", u"#L1"}));
  EXPECT_EQ(Names(u"//XBRL_SEC/*/*"), (std::vector<std::u16string>{u"rdf:li", u"rdf:li"}))
      << "one taxonomy list";

  ASSERT_EQ(doc.RemoveXbrlExt(inst).hr, kS_OK);
  EXPECT_EQ(Names(u"//XBRL/*"), std::vector<std::u16string>{u"XBRL_INSTANCE#X1-1"});
  EXPECT_EQ(doc.RemoveXbrlExt(u"/DATA/P1/CONTENTS/IT").hr, kS_OK) << "not an instance: nothing to do";
}

constexpr char16_t kReports[] =
    u"<A id=\"A-1\" VR=\"2.0\" page=\"1\"/><A id=\"A-2\" VR=\"2.0\" page=\"2\"/>"
    u"<TEK000 fid=\"G1\" VR=\"3.0\"/>"
    u"<TENPU id=\"TENPU\"><SOZ070 VR=\"1\"/><Z/></TENPU>"
    u"<SOFUSHO fid=\"S1\" VR=\"4.0\"/>"
    u"<ATTACH id=\"ATTACH\"/>"
    u"<CSV id=\"CSV\"><C1 VR=\"5\"/></CSV>"
    u"<XBRL><XBRL_INSTANCE FORM=\"X1\" VR=\"6.0\"/></XBRL>"
    u"<XBRL2_1><XBRL2_1_INSTANCE VR=\"7.0\"/></XBRL2_1>"
    u"<ATTACH id=\"ATTACH\"><AT1/></ATTACH>"
    u"<B VR=\"8.0\"/>";

TEST_F(Forms, ReportWalkVisitsEveryReportAndAttachment) {
  Load(kReports);
  struct Step {
    std::u16string id, version;
    long kind;
  };
  std::vector<Step> seen;
  std::u16string id, version;
  long kind = 0, pos = 0;
  ASSERT_EQ(doc.ResetReportPos().hr, kS_OK);
  for (int guard = 0; guard < 20; ++guard) {
    ASSERT_EQ(doc.NextReportPos(id, version, kind, pos).hr, kS_OK);
    if (pos == -1) break;
    seen.push_back({id, version, kind});
    if (id == u"A") {
      long leaf = -1;
      EXPECT_EQ(doc.NextLeafPos(u"A", leaf).hr, kS_OK);
      EXPECT_EQ(leaf, 0) << "second page of A";
      EXPECT_EQ(doc.Dom()->GetAttribute(u"id"), u"A-2");
      EXPECT_EQ(doc.NextLeafPos(u"A", leaf).hr, kS_OK);
      EXPECT_EQ(leaf, -1);
    }
  }
  std::vector<std::u16string> got;
  for (const Step& s : seen) got.push_back(s.id + u"/" + s.version + u"/" + fromUtf8(std::to_string(s.kind)));
  EXPECT_EQ(got,
            (std::vector<std::u16string>{u"A/2.0/1", u"G1/3.0/2", u"SOZ070/1/4", u"Z//4", u"S1/4.0/5",
                                         u"C1/5/8", u"X1/6.0/3", u"HOT010/7.0/6", u"AT1//7", u"B/8.0/1"}));
  EXPECT_EQ(pos, -1);
  // The position stays at the end; a reset starts again.
  long ret = -1;
  EXPECT_EQ(doc.SelectReportNode(ret).hr, kS_OK);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(doc.Dom()->GetNodeName(), u"B");
  ASSERT_EQ(doc.ResetReportPos().hr, kS_OK);
  EXPECT_EQ(doc.SelectReportNode(ret).hr, kS_OK);
  EXPECT_EQ(ret, -1);
  ASSERT_EQ(doc.NextReportPos(id, version, kind, pos).hr, kS_OK);
  EXPECT_EQ(id, u"A");
  long leaf = 0;
  EXPECT_EQ(doc.NextLeafPos(u"", leaf).hr, kS_OK);
  EXPECT_EQ(leaf, -1);

  // Counting by report id.
  for (auto [rid, n] : {std::pair{u"A", 2L}, std::pair{u"G1", 1L}, std::pair{u"X1", 1L},
                        std::pair{u"HOT010", 1L}, std::pair{u"S1", 1L}, std::pair{u"none", 0L}}) {
    long count = -1;
    EXPECT_EQ(doc.GetReportIdCount(rid, count).hr, kS_OK);
    EXPECT_EQ(count, n) << utf8(rid);
  }
  long count = 0;
  EXPECT_EQ(doc.GetReportIdCount(u"", count).hr, kE_INVALIDARG);
}

TEST_F(Forms, ReportWalkOnAnEmptyContents) {
  Load(u"<TENPU id=\"TENPU\"/>");
  std::u16string id, version;
  long kind = 0, pos = 0;
  EXPECT_EQ(doc.NextReportPos(id, version, kind, pos).hr, kS_OK);
  EXPECT_EQ(pos, -1);
}

TEST_F(Forms, CountFailsOnXbrlWithoutInstance) {
  Load(u"<XBRL/>");
  long count = 0;
  EXPECT_EQ(doc.GetReportIdCount(u"X", count).hr, kE_FAIL);
}

TEST_F(Forms, AttachmentsSortByNameWithTheFixedFormsLast) {
  Load(u"<TENPU id=\"TENPU\"><SOZ070/><Z n=\"1\"/><SOZ074/><A/><Z n=\"2\"/><SOZ071/></TENPU>");
  ASSERT_EQ(doc.SortTenpuNode().hr, kS_OK);
  std::u16string tenpu = Xml(u"//TENPU");
  EXPECT_EQ(tenpu, u"<TENPU id=\"TENPU\"><A/><Z n=\"1\"/><Z n=\"2\"/><SOZ070/><SOZ071/><SOZ074/></TENPU>");
  Load(u"");
  EXPECT_EQ(doc.SortTenpuNode().hr, kE_FAIL);
}

TEST_F(Forms, PruningKeepsWhatIsReferencedSignedOrAttributed) {
  Load(
      u"<F1><G><H/></G><V>1</V><W kind=\"x\"/><dsig:S "
      u"xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\"/></F1>"
      u"<F2><T ID=\"X\">v</T><R IDREF=\"X\"/><R IDREF=\"X\"/></F2>"
      u"<F3><R IDREF=\"Y\"/><E ID=\"Y\"/></F3>"
      u"<F4><P ID=\"C1\" IDREF=\"C2\"/><Q ID=\"C2\" IDREF=\"C1\"/></F4>"
      u"<TENPU id=\"TENPU\"><EMPTY/></TENPU>");
  ASSERT_TRUE(doc.Dom()->MoveContents());
  ASSERT_TRUE(doc.Dom()->MakeIDREFMap());
  ASSERT_EQ(doc.DeleteReportEmptyNodes().hr, kS_OK);
  EXPECT_EQ(Xml(u"//F1"), u"<F1><V>1</V><dsig:S xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\"/></F1>");
  EXPECT_EQ(Xml(u"//F2"), u"<F2><T ID=\"X\">v</T><R IDREF=\"X\"/><R IDREF=\"X\"/></F2>");
  EXPECT_EQ(Xml(u"//F3"), u"<F3/>") << "the only reference to an empty element: both go";
  // A cycle of empty elements ends the search and keeps its members.
  EXPECT_EQ(Xml(u"//F4"), u"<F4><P ID=\"C1\" IDREF=\"C2\"/><Q ID=\"C2\" IDREF=\"C1\"/></F4>");
  EXPECT_EQ(Xml(u"//TENPU"), u"<TENPU id=\"TENPU\"><EMPTY/></TENPU>");

  // With the attribute flag, an element with attributes other than its id stays.
  Load(u"<F1><W kind=\"x\"/><Y id=\"y\"/></F1>");
  const char16_t* top = u"/abc:DATA/P1/CONTENTS/F1";
  ASSERT_EQ(doc.DeleteEmptyNodes(top, true).hr, kS_OK);
  EXPECT_EQ(Xml(u"//F1"), u"<F1><W kind=\"x\"/></F1>");
  EXPECT_EQ(doc.DeleteEmptyNodes(nullptr, false).hr, kE_INVALIDARG);
  EXPECT_EQ(doc.DeleteEmptyNodes(u"", false).hr, kE_FAIL);
}

TEST_F(Forms, ImportsOfReportsAttachmentsAndCsvForms) {
  ASSERT_EQ(doc.ImportReportByXml(u"<DATA><R1 id=\"R1-1\"/><R2 id=\"R2-1\"/></DATA>").hr, kS_OK);
  EXPECT_EQ(Names(u"/abc:DATA/P1/CONTENTS/*"),
            (std::vector<std::u16string>{u"IT#IT", u"R1#R1-1", u"R2#R2-1"}));
  const std::u16string before = Tree();
  EXPECT_EQ(doc.ImportReportByXml(u"<x:DATA xmlns:x=\"urn:x\"><R3/></x:DATA>").hr, kE_FAIL);
  EXPECT_EQ(doc.ImportReportByXml(u"<DATA>").hr, kE_FAIL);
  EXPECT_EQ(doc.ImportReportByXml(u"").hr, kE_INVALIDARG);
  EXPECT_EQ(doc.ImportAttachedByXml(u"<SOZ070", 0).hr, kE_INVALIDARG);
  EXPECT_EQ(Tree(), before) << "failed imports change nothing";

  ASSERT_EQ(doc.ImportAttachedByXml(u"<SOZ070 id=\"old\"><V>1</V></SOZ070>", 0).hr, kS_OK);
  ASSERT_EQ(doc.ImportAttachedByXml(u"<SOZ070 id=\"old\"><V>2</V></SOZ070>", 0).hr, kS_OK);
  ASSERT_EQ(doc.ImportAttachedByXml(u"<s:SOZ071 xmlns:s=\"urn:s\" id=\"signed\"/>", 1).hr, kS_OK);
  std::vector<std::u16string> names = Names(u"//TENPU/*");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(Names(u"/abc:DATA/P1/CONTENTS/TENPU"), std::vector<std::u16string>{u"TENPU#TENPU"});
  std::regex idPattern("SOZ070#SOZ070[0-9]{17}");
  EXPECT_TRUE(std::regex_match(utf8(names[0]), idPattern)) << utf8(names[0]);
  EXPECT_TRUE(std::regex_match(utf8(names[1]), idPattern)) << utf8(names[1]);
  EXPECT_NE(names[0], names[1]) << "two imports at once get different ids";
  EXPECT_EQ(names[2], u"SOZ071#signed");
  EXPECT_EQ(doc.Dom()->GetNodeNamespaceUri(u"//TENPU/*[3]"), u"urn:s");

  ASSERT_EQ(doc.ImportCsvByXml(u"<CSVFORM><ROW/></CSVFORM>", u"CSV1", 2).hr, kS_OK);
  EXPECT_EQ(Xml(u"//CSV"), u"<CSV id=\"CSV\"><CSVFORM id=\"CSV1-2\" page=\"2\"><ROW/></CSVFORM></CSV>");

  // A text whose root is pageData gives its children.
  ASSERT_EQ(doc.ImportNodeByXml(u"//R1", u"<pageData><a>1</a><b/></pageData>", u"/*[1]").hr, kS_OK);
  EXPECT_EQ(Xml(u"//R1"), u"<R1 id=\"R1-1\"><a>1</a><b/></R1>");
  ASSERT_EQ(doc.ImportNodeByXml(u"//R2", u"<x><a/><b/><c/></x>", u"/x/b").hr, kS_OK);
  EXPECT_EQ(Xml(u"//R2"), u"<R2 id=\"R2-1\"><b/><c/></R2>");
  const std::u16string after = Tree();
  EXPECT_EQ(doc.ImportNodeByXml(u"//R2", u"<x", u"/*[1]").hr, kE_FAIL);
  EXPECT_EQ(doc.ImportNodeByXml(u"//none", u"<x/>", u"/*[1]").hr, kE_FAIL);
  EXPECT_EQ(doc.ImportNodeByXml(u"//R2", u"<x/>", u"/y").hr, kE_FAIL);
  EXPECT_EQ(Tree(), after);

  long status = -1;
  ASSERT_EQ(doc.ExchangeTenpuIdAttr(status).hr, kS_OK);
  EXPECT_EQ(status, 0);
  std::u16string rootId = CLCXTXDOM::GetAttribute(doc.Dom()->SelectSingleNode(u"/*"), u"id");
  EXPECT_TRUE(std::regex_match(utf8(rootId), std::regex("DATA[0-9]{17}"))) << utf8(rootId);
}

std::u16string Sig(std::u16string_view id) {
  return u"<dsig:Signature xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"" + std::u16string(id) +
         u"\"/>";
}

TEST_F(Forms, SignaturesCountedAndRemovedByTheirOwnId) {
  const std::u16string a = u"SIG-0123456789AB-first", b = u"SIG-0123456789AB-second", c = u"OTHER";
  Load(u"", Sig(a) + Sig(b) + u"<Note/>" + Sig(c));
  long n = 0;
  ASSERT_EQ(doc.GetSignatureCount(false, n).hr, kS_OK);
  EXPECT_EQ(n, 3);
  ASSERT_EQ(doc.GetSignatureCount(true, n).hr, kS_OK);
  EXPECT_EQ(n, 1);
  auto ids = [&] {
    std::vector<std::u16string> out;
    std::vector<DOMNode*> nodes;
    doc.Dom()->SelectNodes(u"/*/*", nodes);
    for (DOMNode* s : nodes)
      out.push_back(std::u16string(s->getLocalName()) + u":" + CLCXTXDOM::GetAttribute(s, u"Id"));
    return out;
  };
  // The two first ids agree over the compared length: a shortened id names neither.
  const std::u16string before = Tree();
  EXPECT_EQ(doc.DeleteSignature(a.substr(0, 16) + u"x", false).hr, kE_FAIL);
  EXPECT_EQ(doc.DeleteSignature(u"NONE", true).hr, kE_FAIL);
  EXPECT_EQ(Tree(), before);
  // The full id names exactly one.
  ASSERT_EQ(doc.DeleteSignature(b, false).hr, kS_OK);
  EXPECT_EQ(ids(), (std::vector<std::u16string>{u"P1:", u"Signature:" + a, u"Note:", u"Signature:OTHER"}));
  // With one candidate left, the compared length is enough.
  ASSERT_EQ(doc.DeleteSignature(a.substr(0, 16) + u"-other-tail", false).hr, kS_OK);
  EXPECT_EQ(ids(), (std::vector<std::u16string>{u"P1:", u"Note:", u"Signature:OTHER"}));
  // Without an id the trailing signatures go; the first element that is not one stops it.
  ASSERT_EQ(doc.DeleteSignature(std::nullopt, false).hr, kS_OK);
  EXPECT_EQ(ids(), (std::vector<std::u16string>{u"P1:", u"Note:"}));
  ASSERT_EQ(doc.DeleteSignature(std::nullopt, false).hr, kS_OK);
  EXPECT_EQ(doc.DeleteSignature(std::nullopt, true).hr, kE_FAIL) << "no signature to remove";

  Load(u"", u"<Note/>" + Sig(u"X1") + Sig(u"X2"));
  ASSERT_EQ(doc.DeleteSignature(std::nullopt, true).hr, kS_OK);
  EXPECT_EQ(ids(), (std::vector<std::u16string>{u"P1:", u"Note:", u"Signature:X2"}));
}

TEST_F(Forms, PidOfTheProcedure) {
  std::u16string pid = u"?";
  ASSERT_EQ(doc.GetPid(pid).hr, kS_OK);
  EXPECT_EQ(pid, u"");
  Load(u"");
  ASSERT_EQ(doc.GetPid(pid).hr, kS_OK);
  EXPECT_EQ(pid, u"PX");
}

TEST(FormsUninitialised, MembersRefuseWithoutDocument) {
  XtxDocument doc;
  std::u16string id;
  long n = 0;
  EXPECT_EQ(doc.AddForm(XtxDocument::FormKind::Report, u"", u"", u"", u"A", u"1", u"1", 0, u"", id).message,
            u"XMLパーサーが初期化されていません。");
  EXPECT_EQ(doc.DeleteForm(XtxDocument::FormKind::Report, u"A", u"1", u"1").hr, kE_FAIL);
  EXPECT_EQ(doc.GetSignatureCount(false, n).hr, kE_FAIL);
  EXPECT_EQ(doc.DeleteSignature(std::nullopt, false).hr, kE_FAIL);
  EXPECT_EQ(doc.ImportReportByXml(u"<DATA/>").hr, kE_FAIL);
  EXPECT_EQ(doc.DeleteReportEmptyNodes().hr, kE_FAIL);
}

}  // namespace
}  // namespace qebo::qbfiling
