// Loading through the parser, saving through the writer, and the trees built on the loaded
// declarations, on our fixtures in testdata/kvdom.
#include <gtest/gtest.h>
#include <winapi/winnls.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kvdom.h"
#include "model.h"
#include "testsupport/testroot.h"

namespace qebo::kvdom::test {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const text& s) {
  int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

text U(const std::string& utf8) {
  text out;
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  out.resize(size_t(n > 0 ? n : 0));
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Load : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = qebo::test::dataRoot() / "kvdom" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
    for (auto& e : fs::directory_iterator(qebo::test::sourceDir() / "testdata" / "kvdom"))
      fs::copy_file(e.path(), dir_ / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  std::string P(const std::string& name) { return (dir_ / name).string(); }
  size_t FileCount() { return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }
  fs::path dir_;
};

TEST_F(Load, XmlDocumentIntoTheDom) {
  size_t files = FileCount();
  CDOMDocument doc;
  doc.errorFile = P("sp.log");
  ASSERT_EQ(doc.LoadFile(P("return.xml"), 1), 1) << ReadAll(P("sp.log"));
  EXPECT_EQ(FileCount(), files + 1);  // the error file, and no working copy left
  EXPECT_EQ(doc.validationLevel, 1);
  EXPECT_TRUE(doc.xmlDocument);
  EXPECT_EQ(doc.fileName, P("return.xml"));
  EXPECT_EQ(Utf8(doc.styleSheet), "xml-stylesheet type=\"text/xsl\" href=\"r.xsl\"");
  EXPECT_EQ(Utf8(doc.systemId), "return.dtd");
  ASSERT_NE(doc.GetDoctype(), nullptr);
  EXPECT_EQ(Utf8(doc.GetDoctype()->GetNodeValue()), "<!DOCTYPE 申告 SYSTEM \"return.dtd\">");
  CDOMElement* root = doc.GetDocumentElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Utf8(root->GetNodeName()), "申告");
  EXPECT_EQ(Utf8(root->GetAttribute(u"版")), "1.0");
  EXPECT_EQ(Utf8(root->GetAttribute(U("区分"))), "本人");  // the declared default
  EXPECT_EQ(Children(root), "氏名 明細 #comment 明細 現金");
  EXPECT_EQ(Utf8(root->GetChild(0)->GetFirstChild()->GetNodeValue()), "山田 & 太郎");
  CDOMNode* detail = root->GetChild(1);
  EXPECT_EQ(Children(detail), "#text 強調 #text");
  EXPECT_EQ(Utf8(root->GetChild(2)->GetNodeValue()), " 注記 ");
  EXPECT_EQ(Children(root->GetChild(3)), "#cdata-section");
  EXPECT_EQ(Utf8(root->GetChild(3)->GetFirstChild()->GetNodeValue()), "<raw>");

  // Declarations taken over from the DTD.
  ASSERT_NE(doc.GetElementDecl(U("申告")), nullptr);
  EXPECT_EQ(Utf8(doc.GetElementDecl(U("申告"))->GetText()),
            "<!ELEMENT 申告 (氏名,明細+,備考?,(現金|振込),添付*)>");
  EXPECT_EQ(Utf8(doc.GetElementDecl(U("明細"))->GetText()), "<!ELEMENT 明細 (#PCDATA|強調)*>");
  EXPECT_EQ(Utf8(doc.GetElementDecl(U("現金"))->GetText()), "<!ELEMENT 現金 EMPTY>");
  EXPECT_EQ(Utf8(doc.GetElementDecl(U("添付"))->GetText()), "<!ELEMENT 添付 (#PCDATA)>");
  EXPECT_EQ(Utf8(doc.GetAttributeDecl(U("申告"), U("区分"))->GetText()), "区分 (本人|代理) \"本人\"");
  EXPECT_EQ(Utf8(doc.GetAttributeDecl(U("申告"), U("版"))->GetText()), "版 CDATA #REQUIRED");
  EXPECT_EQ(Utf8(doc.GetEntityDecl(U("会社"))->GetText()), "<!ENTITY 会社 \"株式会社テスト\">");
  EXPECT_EQ(Utf8(doc.GetEntityDecl(U("common"))->GetText()), "<!ENTITY % common SYSTEM \"common.ent\">");
  EXPECT_EQ(Utf8(doc.GetNotationDecl(U("gif"))->GetText()), "<!NOTATION gif SYSTEM \"viewer\">");

  // The loaded tree validates, and level 3 guards it.
  EXPECT_TRUE(doc.ValidateChildren(root));
  doc.validationLevel = 3;
  EXPECT_THROW(root->AppendChild(doc.CreateElement(U("氏名"))), CDOMException);
  EXPECT_EQ(Children(root), "氏名 明細 #comment 明細 現金");
}

TEST_F(Load, ResultsByKindAndInput) {
  fs::create_directories(dir_ / "sub");  // opens, but the parser cannot read it
  struct Case {
    const char* file;
    int kind;
    int result;
  } cases[] = {
      {"return.xml", 0, 1},  {"return.xml", 2, 1},      {"return.xml", 6, 1},  {"invalid.xml", 1, 6},
      {"invalid.xml", 6, 1}, {"return-sjis.xml", 1, 1}, {"missing.xml", 1, 5}, {"return.xml", 9, 0},
      {"pseudo.dtd", 4, 9},  {"sgml.dat", 0, 7},        {"bom.txt", 0, 6},
  };
  for (auto& c : cases) {
    CDOMDocument doc;
    EXPECT_EQ(doc.LoadFile(P(c.file), c.kind), c.result) << c.file << " kind " << c.kind;
    EXPECT_EQ(doc.recording, true);
  }
}

TEST_F(Load, DetectsTheKind) {
  std::ofstream(P("le.dat"), std::ios::binary).write("\xFF\xFE<\0?\0x\0m\0l\0", 12);
  std::ofstream(P("be.bin"), std::ios::binary).write("\0<\0?\0x\0m\0l", 10);
  std::ofstream(P("c.html"), std::ios::binary) << "<?xml version=\"1.0\"?>";
  struct Case {
    const char* file;
    int kind;
  } cases[] = {{"bom.txt", 1}, {"sgml.dat", 3}, {"c.html", 3},   {"le.dat", 1},
               {"be.bin", 1},  {"x.XML", 1},    {"none.dat", 0}, {"d.SGM", 3}};
  for (auto& c : cases) EXPECT_EQ(CDOMDocument::DetectDocumentKind(P(c.file)), c.kind) << c.file;
}

TEST_F(Load, ExternalEntitiesOutsideTheFolderAreNotRead) {
  CDOMDocument doc;
  doc.errorFile = P("sp.log");
  ASSERT_EQ(doc.LoadFile(P("external.xml"), 1), 6);
  ASSERT_NE(doc.GetDocumentElement(), nullptr);
  EXPECT_EQ(Children(doc.GetDocumentElement()), "");  // neither entity brought anything
  std::string log = ReadAll(P("sp.log"));
  EXPECT_NE(log.find("cannot find \"/etc/hostname\""), std::string::npos) << log;
  EXPECT_EQ(log.find("error connecting"), std::string::npos) << log;
}

TEST_F(Load, SgmlDtdOnly) {
  CDOMDocument doc;
  ASSERT_EQ(doc.LoadFile(P("sgml.dtd"), 5), 10);
  EXPECT_FALSE(doc.xmlDocument);
  ASSERT_NE(doc.GetElementDecl(u"DOC"), nullptr);
  EXPECT_EQ(doc.GetElementDecl(u"DOC")->GetText(), u"<!ELEMENT DOC (P+)>");
  EXPECT_EQ(doc.GetAttributeDecl(u"P", u"ID")->GetText(), u"ID ID #IMPLIED");
}

TEST_F(Load, DtdOnly) {
  CDOMDocument doc;
  doc.errorFile = P("sp.log");
  ASSERT_EQ(doc.LoadFile(P("pseudo.dtd"), 4), 9);
  EXPECT_EQ(ReadAll(P("sp.log")), "");
  EXPECT_EQ(doc.GetDocumentElement(), nullptr);
  EXPECT_EQ(doc.GetElementDecl(u"XCPseudoRoot"), nullptr);
  ASSERT_NE(doc.GetElementDecl(U("本体")), nullptr);
  EXPECT_EQ(Utf8(doc.GetElementDecl(U("本体"))->GetText()), "<!ELEMENT 本体 (項目*)>");
  EXPECT_FALSE(fs::exists(P("temp.dcl")));

  // A new document from a definition holds the root with its required content.
  CDOMDocument fresh;
  ASSERT_EQ(fresh.NewDocumentFromDefinition(P("return.xml"), P("new.xml"), 1), 1);
  EXPECT_EQ(Children(fresh.GetDocumentElement()), "氏名 明細 現金");
  std::string bytes = ReadAll(P("new.xml"));
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
}

TEST_F(Load, WriteLoadWriteIsStable) {
  CDOMDocument doc;
  ASSERT_EQ(doc.LoadFile(P("return.xml"), 1), 1);
  struct Case {
    int encoding;
    const char* name;
  } cases[] = {{0, "out-sjis.xml"}, {1, "out-utf8.xml"}, {2, "out-utf16.xml"}};
  std::string first;
  for (auto& c : cases) {
    ASSERT_NE(doc.SaveFile(P(c.name), 1, c.encoding), 0);
    CDOMDocument again;
    ASSERT_EQ(again.LoadFile(P(c.name), 1), 1) << c.name;
    ASSERT_NE(again.SaveFile(P(std::string("re-") + c.name), 1, c.encoding), 0);
    EXPECT_EQ(ReadAll(P(c.name)), ReadAll(P(std::string("re-") + c.name))) << c.name;
  }
  std::string utf8 = ReadAll(P("out-utf8.xml"));
  EXPECT_EQ(utf8,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<?xml-stylesheet type=\"text/xsl\" href=\"r.xsl\"?>\r\n"
            "<!DOCTYPE 申告 SYSTEM \"return.dtd\">\r\n"
            "<申告 区分=\"本人\" 版=\"1.0\">\r\n"
            "\t<氏名>山田 &amp; 太郎</氏名>\r\n"
            "\t<明細>一行目<強調>重要</強調>末尾</明細>\r\n"
            "\t<!-- 注記 -->\r\n"
            "\t<明細><![CDATA[<raw>]]></明細>\r\n"
            "\t<現金/>\r\n"
            "</申告>\r\n");
  // The Shift_JIS file loads to the same document.
  CDOMDocument sjis;
  ASSERT_EQ(sjis.LoadFile(P("return-sjis.xml"), 1), 1);
  ASSERT_NE(sjis.SaveFile(P("from-sjis.xml"), 1, 1), 0);
  EXPECT_EQ(ReadAll(P("from-sjis.xml")), utf8);
  // The EUC-JP file too, and a file without document type declaration given one by the caller.
  CDOMDocument euc;
  ASSERT_EQ(euc.LoadFile(P("return-eucjp.xml"), 1), 1);
  ASSERT_NE(euc.SaveFile(P("from-euc.xml"), 1, 1), 0);
  EXPECT_EQ(ReadAll(P("from-euc.xml")), utf8);
  CDOMDocument bare;
  ASSERT_EQ(bare.LoadFile(P("bare.xml"), 1, u"<!DOCTYPE 申告 SYSTEM \"return.dtd\">"), 1);
  ASSERT_NE(bare.SaveFile(P("from-bare.xml"), 1, 1), 0);
  EXPECT_EQ(ReadAll(P("from-bare.xml")), utf8);
  // Form 3 by extension: SGML for .sgm even for an XML document.
  ASSERT_NE(doc.SaveFile(P("x.sgm"), 3, 1), 0);
  EXPECT_EQ(ReadAll(P("x.sgm")).substr(0, 9), "<!DOCTYPE");
  EXPECT_NE(ReadAll(P("x.sgm")).find("\t<現金>\r\n"), std::string::npos);
  ASSERT_NE(doc.SaveFile(P("x.dat"), 3, 1), 0);
  EXPECT_EQ(ReadAll(P("x.dat")).substr(0, 5), "<?xml");
}

TEST(Writer, ExactForms) {
  CDOMDocument doc;
  Declare(doc, "r", "(p,q,e)");
  Declare(doc, "p", "(#PCDATA|b)*");
  Declare(doc, "b", "(#PCDATA)");
  Declare(doc, "q", "(#PCDATA)");
  Declare(doc, "e", "EMPTY");
  CDOMElement* r = doc.CreateElement(u"r");
  doc.SetDocumentElement(r);
  CDOMElement* p = doc.CreateElement(u"p");
  r->AppendChild(p);
  p->AppendChild(doc.CreateTextNode(u"a"));
  CDOMElement* b = doc.CreateElement(u"b");
  b->AppendChild(doc.CreateTextNode(u"x"));
  p->AppendChild(b);
  p->AppendChild(doc.CreateTextNode(u"c"));
  CDOMElement* q = doc.CreateElement(u"q");
  q->AppendChild(doc.CreateTextNode(u"1<2 & 3>2\n\u2460\uE000漢"));
  r->AppendChild(q);
  CDOMElement* e = doc.CreateElement(u"e");
  e->AppendChild(doc.CreateTextNode(u"dropped"));
  r->SetAttribute(u"d", u"say \"x\" it's");
  r->SetAttribute(u"s", u"say \"x\"");
  r->AppendChild(e);
  struct Case {
    int kind, encoding;
    bool indent;
    std::string expected;
  } cases[] = {
      {2, 2, true,
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<r d=\"say &quot;x&quot; it&apos;s\" "
       "s='say \"x\"'>\r\n"
       "\t<p>a<b>x</b>c</p>\r\n\t<q>1&lt;2 &amp; 3&gt;2\r\n①\uE000漢</q>\r\n\t<e/>\r\n</r>\r\n"},
      {0, 0, false,
       "<r d=\"say &quot;x&quot; it&apos;s\" s='say \"x\"'>\r\n<p>a<b>x</b>c</p>\r\n<q>"
       "1&lt;2 &amp; 3&gt;2\r\n&#x2460;&#xE000;漢</q>\r\n<e>\r\n</r>\r\n"},
  };
  for (auto& c : cases) {
    doc.indent = c.indent;
    CDOMWriter writer(&doc, c.encoding);
    text out;
    ASSERT_TRUE(writer.WriteUtf16(out, c.kind));
    if (c.encoding == 0) {
      // What the Shift_JIS file holds, read back.
      std::string path = (qebo::test::dataRoot() / "writer-sjis.sgm").string();
      ASSERT_EQ(writer.Write(path, c.kind), 1);
      std::string bytes = ReadAll(path);
      text back;
      int n = MultiByteToWideChar(932, 0, bytes.data(), int(bytes.size()), nullptr, 0);
      back.resize(size_t(n));
      MultiByteToWideChar(932, 0, bytes.data(), int(bytes.size()), back.data(), n);
      EXPECT_EQ(Utf8(back), c.expected);
    } else {
      EXPECT_EQ(Utf8(out), c.expected);
    }
  }
  CDOMWriter bad(&doc, 1);
  EXPECT_EQ(bad.Write((qebo::test::dataRoot() / "never.xml").string(), 3), 0);
  EXPECT_FALSE(fs::exists(qebo::test::dataRoot() / "never.xml"));
}

TEST_F(Load, ElementDefinitionTree) {
  CDOMDocument doc;
  ASSERT_EQ(doc.LoadFile(P("return.xml"), 1), 1);
  CDTDInfo info;
  ASSERT_TRUE(info.BuildTree(&doc));
  struct Case {
    const char* xpath;
    bool create;
    const char* found;  // its XPath, or null
  } cases[] = {
      {"/申告[1]", false, "/申告[1]"},
      {"/申告[1]/氏名[1]/text()[1]", false, "/申告[1]/氏名[1]/text()[1]"},
      {"/申告[1]/明細[3]", false, nullptr},
      {"/申告[1]/明細[3]", true, "/申告[1]/明細[3]/text()[1]"},
      {"/申告[1]/明細[2]", false, "/申告[1]/明細[2]/text()[1]"},
      {"/申告[1]/現金[1]/text()[1]", false, nullptr},
      {"/申告[1]/@区分", false, "/申告[1]/@区分"},
      {"/申告[1]/@無い", false, nullptr},
      {"/申告[2]", false, nullptr},
      {"/他[1]", false, nullptr},
      {"/申告[1]/氏名", false, nullptr},
      {"/申告[1]/氏名[1]/text()[1]/x[1]", false, nullptr},
      {"/申告[1]/明細[x]", false, nullptr},
      {"/申告[1]/明細[2000000]", true, nullptr},
  };
  for (auto& c : cases) {
    CDTDNode* node = info.FindNode(U(c.xpath), c.create);
    if (!c.found) {
      EXPECT_EQ(node, nullptr) << c.xpath;
    } else {
      ASSERT_NE(node, nullptr) << c.xpath;
      EXPECT_EQ(Utf8(node->GetXPath()), c.found) << c.xpath;
    }
  }
  std::string steps;
  for (auto& child : info.GetRoot()->GetChildren()) steps += Utf8(child->GetStep());
  EXPECT_EQ(steps, "/氏名[1]/明細[1]/明細[2]/明細[3]/備考[1]/現金[1]/振込[1]/添付[1]");
  auto* attr = static_cast<CAttributeDef*>(info.FindNode(U("/申告[1]/@区分"), false));
  EXPECT_EQ(attr->GetType(), 9);
  EXPECT_EQ(attr->GetValues().size(), 2u);
  EXPECT_EQ(attr->GetDefaultKind(), 1);
  EXPECT_EQ(static_cast<CAttributeDef*>(info.FindNode(U("/申告[1]/@版"), false))->GetDefaultKind(), 0);
}

TEST(XPath, Subset) {
  struct Case {
    const char16_t* expression;
    bool ok;
    bool absolute;
    const char* steps;  // per step: axis.test.name.predicateKind.position, '|' between
  } cases[] = {
      {u"/root[1]/list[3]/item[1]/text()[1]", true, true, "0.0.root.1.1|0.0.list.1.3|0.0.item.1.1|0.1..1.1"},
      {u"/root[1]/@code", true, true, "0.0.root.1.1|8.0.code.0.0"},
      {u"child::a[2]", true, false, "0.0.a.1.2"},
      {u"attribute::b", true, false, "8.0.b.0.0"},
      {u"a[x]", true, false, "0.0.a.2.0"},
      {u"a[0]", false, false, ""},
      {u"a[x", false, false, ""},
      {u"a]x[", false, false, ""},
      {u"/a//b", false, false, ""},
      {u"/", true, true, ""},
      {u"a/", true, false, "0.0.a.0.0"},
      {u"a/b", true, false, "0.0.a.0.0|0.0.b.0.0"},
      {u"bogus::a", false, false, ""},
      {u"/a[1]/descendant::b[1]", true, true, "0.0.a.1.1|1.0.b.1.1"},
      {u"node()", true, false, "0.4..0.0"},
      {u"a[]", true, false, "0.0.a.0.0"},
  };
  for (auto& c : cases) {
    CXPath path;
    EXPECT_EQ(path.SetExpression(c.expression), c.ok) << Utf8(c.expression);
    std::string steps;
    for (auto& s : path.GetSteps()) {
      if (!steps.empty()) steps += "|";
      steps += std::to_string(s->GetStepAxis()) + "." + std::to_string(s->GetNodeTest()) + "." +
               Utf8(s->GetName()) + "." + std::to_string(s->GetPredicateKind()) + "." +
               std::to_string(s->GetPosition());
    }
    EXPECT_EQ(steps, c.steps) << Utf8(c.expression);
    if (c.ok) EXPECT_EQ(path.IsAbsolute(), c.absolute) << Utf8(c.expression);
  }
  struct Classified {
    const char16_t* step;
    bool ok;
    int kind;
    const char* name;
    int position;
  } classes[] = {
      {u"a[2]", true, 1, "a", 2}, {u"text()[1]", true, 2, "", 1},      {u"@id", true, 3, "id", -1},
      {u"a[x]", false, 0, "", 0}, {u"descendant::b", false, 0, "", 0}, {u"comment()", false, 0, "", 0},
  };
  for (auto& c : classes) {
    CXPathLocationStep step;
    ASSERT_TRUE(step.Parse(c.step));
    int kind = 0, position = -1;
    text name;
    EXPECT_EQ(step.Classify(kind, name, position), c.ok) << Utf8(c.step);
    if (c.ok) {
      EXPECT_EQ(kind, c.kind);
      EXPECT_EQ(Utf8(name), c.name);
      EXPECT_EQ(position, c.position);
    }
  }
}

TEST(Conversion, EscapesAndClasses) {
  text s = u"\u2460漢\uE000a\u00A0";
  EscapeUnmappableChars(s);
  EXPECT_EQ(Utf8(s), "&#x2460;漢&#xE000;a&#x00A0;");
  EXPECT_TRUE(IsVendorChar(u'\u2460'));
  EXPECT_FALSE(IsVendorChar(u'漢'));
  EXPECT_TRUE(IsUserDefinedChar(u'\uE000'));
  EXPECT_FALSE(IsUserDefinedChar(u'漢'));
  text doc = u"<?xml version=\"1.0\"?>\r\n<r/>";
  EXPECT_TRUE(InsertDoctype(doc, u" <!DOCTYPE r SYSTEM \"r.dtd\">\n"));
  EXPECT_EQ(Utf8(doc), "<?xml version=\"1.0\"?>\r\n<!DOCTYPE r SYSTEM \"r.dtd\">\r\n<r/>");
  EXPECT_FALSE(InsertDoctype(doc, u"<!DOCTYPE x SYSTEM \"x\">"));
}

}  // namespace
}  // namespace qebo::kvdom::test
