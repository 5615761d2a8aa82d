// Loading, the two namespace forms, printing and saving of the filing document layer.
#include <sys/stat.h>

#include <functional>
#include <windows.h>
#include <winapi/qeboroot.h>

#include "CLCXTXDOM.h"
#include "xtxtest.h"

namespace qebo::qbfiling {
namespace {

using test::LogCapture;
using test::ReadFile;
using test::U;
using test::WriteFile;

constexpr char kSaved[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<DATA xmlns=\"http://xml.example.invalid/XSD/abc\" id=\"DATA\"><P1 VR=\"1.0\"><X "
    "a=\"1&amp;2\">t&lt;u</X>"
    "<![CDATA[<c>]]><!--cm--><?pi d?><Y/></P1></DATA>\n";

// What Save writes for kSaved: the library's declaration, pretty-printed, LF line ends, the
// procedure namespace back as the default namespace and nothing undeclared below it.
constexpr char kSavedForm[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
    "<DATA xmlns=\"http://xml.example.invalid/XSD/abc\" id=\"DATA\">\n"
    "\n"
    "  <P1 VR=\"1.0\">\n"
    "    <X a=\"1&amp;2\">t&lt;u</X><![CDATA[<c>]]>\n"
    "    <!--cm-->\n"
    "    <?pi d?>\n"
    "    <Y/>\n"
    "  </P1>\n"
    "\n"
    "</DATA>\n";

class DomLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dom.InitDOM());
    dir = test::Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::u16string Xml(std::u16string_view xpath = u"/") {
    std::u16string out;
    EXPECT_TRUE(dom.GetXml(xpath, out));
    return out;
  }
  CLCXTXDOM dom;
  std::filesystem::path dir;
};

TEST_F(DomLoad, DefaultNamespaceMovesToRootPrefixAndBackOnSave) {
  WriteFile(dir / "a.xtx", kSaved);
  ASSERT_TRUE(dom.Load(U(dir / "a.xtx")));
  EXPECT_EQ(dom.GetNodeName(u"/*"), u"abc:DATA");
  EXPECT_EQ(dom.GetNodeNamespaceUri(u"/abc:DATA"), u"http://xml.example.invalid/XSD/abc");
  EXPECT_EQ(dom.GetNodeName(u"/abc:DATA/P1/X"), u"X");
  EXPECT_EQ(dom.GetNodeNamespaceUri(u"/abc:DATA/P1/X"), u"");
  EXPECT_EQ(Xml(),
            u"<abc:DATA id=\"DATA\" xmlns:abc=\"http://xml.example.invalid/XSD/abc\"><P1 VR=\"1.0\">"
            u"<X a=\"1&amp;2\">t&lt;u</X><![CDATA[<c>]]><!--cm--><?pi d?><Y/></P1></abc:DATA>\n");

  ASSERT_TRUE(dom.Save(U(dir / "b.xtx")));
  EXPECT_EQ(ReadFile(dir / "b.xtx"), kSavedForm);
  EXPECT_EQ(dom.GetSaveSize(), static_cast<long>(sizeof kSavedForm - 1));
  // Saving leaves the in-memory form as it was.
  EXPECT_EQ(dom.GetNodeName(u"/*"), u"abc:DATA");

  // The saved form loads back to the same in-memory form.
  CLCXTXDOM again;
  ASSERT_TRUE(again.InitDOM());
  ASSERT_TRUE(again.Load(U(dir / "b.xtx")));
  EXPECT_EQ(again.GetText(u"/abc:DATA/P1/X"), u"t<u");
}

TEST_F(DomLoad, DocumentWithoutDefaultNamespaceIsUnchanged) {
  std::string bytes = "<DATA><X>1</X></DATA>";
  ASSERT_TRUE(dom.LoadXml2(bytes.c_str()));
  EXPECT_EQ(Xml(), u"<DATA><X>1</X></DATA>\n");
  EXPECT_EQ(dom.GetText(u"/DATA/X"), u"1");
}

TEST_F(DomLoad, NamespaceWithoutUsablePrefixStaysDefault) {
  // "2020" is no prefix; the document keeps its default namespace.
  ASSERT_TRUE(dom.LoadXml2("<DATA xmlns=\"http://xml.example.invalid/2020\"><X/></DATA>"));
  EXPECT_EQ(dom.GetNodeName(u"/*"), u"DATA");
  EXPECT_EQ(dom.GetNodeNamespaceUri(u"/*"), u"http://xml.example.invalid/2020");
}

TEST_F(DomLoad, LoadXmlTakesTextWithoutDeclarationOnly) {
  EXPECT_TRUE(dom.LoadXml(u"<DATA><名前>値</名前></DATA>"));
  EXPECT_EQ(dom.GetText(u"/DATA/名前"), u"値");
  EXPECT_FALSE(dom.LoadXml(u"<?xml version=\"1.0\"?><DATA/>"));
  EXPECT_FALSE(dom.LoadXml(u""));
  EXPECT_FALSE(dom.LoadXml2(nullptr));
  // A failed parse keeps the previous document.
  EXPECT_EQ(dom.GetText(u"/DATA/名前"), u"値");
}

TEST_F(DomLoad, ShiftJisDocumentLoadsAndSavesAsUtf8) {
  // "<?xml version="1.0" encoding="Shift_JIS"?><DATA xmlns="…/XSD/abc"><N>山田</N></DATA>" in Shift_JIS.
  std::string sjis =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
      "<DATA xmlns=\"http://xml.example.invalid/XSD/abc\"><N>\x8E\x52\x93\x63</N></DATA>";
  ASSERT_TRUE(dom.LoadXml2(sjis.c_str()));
  EXPECT_EQ(dom.GetText(u"/abc:DATA/N"), u"山田");
  std::string saved;
  ASSERT_TRUE(dom.SaveToBytes(saved));
  EXPECT_EQ(saved,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
            "<DATA xmlns=\"http://xml.example.invalid/XSD/abc\">\n"
            "\n"
            "  <N>\xE5\xB1\xB1\xE7\x94\xB0</N>\n"
            "\n"
            "</DATA>\n");
  std::u16string wide;
  ASSERT_TRUE(dom.ConvertSaveFormatXml(wide));
  EXPECT_EQ(utf8(wide), saved);
  unsigned int len = 0;
  unsigned char* data = nullptr;
  ASSERT_TRUE(dom.GetConvertXml(len, data));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), len), saved);
  EXPECT_EQ(data[len], 0);
  HeapFree(GetProcessHeap(), 0, data);
}

TEST_F(DomLoad, CreateDocument) {
  ASSERT_TRUE(dom.CreateDocument(u"http://xml.example.invalid/XSD/abc", u"DATA", u""));
  EXPECT_EQ(Xml(), u"<abc:DATA xmlns:abc=\"http://xml.example.invalid/XSD/abc\"/>\n");
  ASSERT_TRUE(dom.CreateDocument(u"", u"DATA", u"id=\"DATA\" xmlns:gen=\"urn:g\""));
  EXPECT_EQ(Xml(), u"<DATA id=\"DATA\" xmlns:gen=\"urn:g\"/>\n");
  // A quote in the namespace is written escaped, so it cannot add attributes.
  ASSERT_TRUE(dom.CreateDocument(u"urn:x\" evil=\"1/XSD/abc", u"DATA", u""));
  EXPECT_EQ(dom.GetNodeNamespaceUri(u"/*"), u"urn:x\" evil=\"1/XSD/abc");
  EXPECT_EQ(dom.GetAttribute(dom.SelectSingleNode(u"/*"), u"evil"), u"");
  // Names that are not names are refused instead of pasted into the text.
  EXPECT_FALSE(dom.CreateDocument(u"", u"DATA><X", u""));
  EXPECT_FALSE(dom.CreateDocument(u"urn:none", u"DATA", u""));
}

TEST_F(DomLoad, GetXmlPrintsNodes) {
  ASSERT_TRUE(dom.LoadXml(u"<DATA><E/><T a=\"&lt;&quot;&gt;\">&lt;&amp;&gt;&quot;'</T></DATA>"));
  EXPECT_EQ(Xml(u"/DATA/E"), u"<E/>");
  EXPECT_EQ(Xml(u"/DATA/T"), u"<T a=\"&lt;&quot;>\">&lt;&amp;&gt;&quot;&apos;</T>");
  std::u16string out;
  EXPECT_FALSE(dom.GetXml(u"/DATA/none", out));
  // Without a path the current node is printed.
  ASSERT_TRUE(dom.SelectNode(u"/DATA/E", false));
  EXPECT_TRUE(dom.GetXml(u"", out));
  EXPECT_EQ(out, u"<E/>");
}

TEST_F(DomLoad, ClearRootPrefixMakesDefaultNamespaceInMemory) {
  ASSERT_TRUE(dom.LoadXml2("<DATA xmlns=\"http://xml.example.invalid/XSD/abc\"><X/></DATA>"));
  EXPECT_TRUE(dom.ClearRootPrefix());
  EXPECT_EQ(Xml(u"/*"), u"<DATA xmlns=\"http://xml.example.invalid/XSD/abc\"><X/></DATA>");
}

TEST_F(DomLoad, FailedSaveKeepsTheExistingFile) {
  auto file = dir / "keep.xtx";
  WriteFile(file, "old content");
  ASSERT_TRUE(dom.LoadXml(u"<DATA><X/></DATA>"));
  // A comment with two hyphens cannot be written as XML: the save fails.
  dom.Document()->getDocumentElement()->appendChild(dom.Document()->createComment(u"a--b"));
  LogCapture log;
  EXPECT_FALSE(dom.Save(U(file)));
  EXPECT_EQ(ReadFile(file), "old content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";
  EXPECT_FALSE(dom.Save(U(dir / "missing" / "x.xtx")));
}

TEST_F(DomLoad, SaveRefusedByTheWriteCheckTouchesNothing) {
  auto file = dir / "readonly.xtx";
  WriteFile(file, "old content");
  ::chmod(file.c_str(), 0444);
  ASSERT_TRUE(dom.LoadXml(u"<DATA/>"));
  LogCapture log;
  EXPECT_FALSE(dom.Save(U(file)));
  EXPECT_EQ(ReadFile(file), "old content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  ::chmod(file.c_str(), 0644);
}

TEST_F(DomLoad, SaveReplacesFileKeepingItsMode) {
  auto file = dir / "mode.xtx";
  WriteFile(file, "old");
  ::chmod(file.c_str(), 0600);
  ASSERT_TRUE(dom.LoadXml(u"<DATA/>"));
  ASSERT_TRUE(dom.Save(U(file)));
  EXPECT_EQ(ReadFile(file), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<DATA/>\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Outside documents never pull in anything: external entities and DTDs are refused and entity
// expansion is bounded. Each case fails to load and the previous document stays.
TEST_F(DomLoad, HostileDocumentsAreRefused) {
  auto secret = dir / "secret.txt";
  WriteFile(secret, "SECRET-CONTENT");
  std::string file = "file://" + secret.string();
  std::string bomb = "<!DOCTYPE DATA [<!ENTITY a0 \"xxxxxxxxxx\">";
  for (int i = 1; i < 10; ++i) {
    bomb += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) bomb += "&a" + std::to_string(i - 1) + ";";
    bomb += "\">";
  }
  bomb += "]><DATA>&a9;</DATA>";
  const std::string cases[] = {
      "<!DOCTYPE DATA [<!ENTITY x SYSTEM \"" + file + "\">]><DATA>&x;</DATA>",
      "<!DOCTYPE DATA [<!ENTITY x SYSTEM \"" + secret.string() + "\">]><DATA>&x;</DATA>",
      "<!DOCTYPE DATA [<!ENTITY % p SYSTEM \"" + file + "\"> %p;]><DATA/>",
      "<!DOCTYPE DATA SYSTEM \"http://127.0.0.1:9/x.dtd\"><DATA/>",
      "<!DOCTYPE DATA SYSTEM \"" + file + "\"><DATA/>",
      bomb,
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    ASSERT_TRUE(dom.LoadXml(u"<DATA><OLD/></DATA>"));
    LogCapture log;
    EXPECT_FALSE(dom.LoadXml2(text.c_str()));
    EXPECT_FALSE(dom.LoadXml(fromUtf8(text)));
    WriteFile(dir / "h.xtx", text);
    EXPECT_FALSE(dom.Load(U(dir / "h.xtx")));
    EXPECT_EQ(Xml(), u"<DATA><OLD/></DATA>\n");
  }
  // Internal entities within the bound still expand.
  ASSERT_TRUE(dom.LoadXml2("<!DOCTYPE DATA [<!ENTITY e \"hello\">]><DATA>&e;</DATA>"));
  EXPECT_EQ(dom.GetText(u"/DATA"), u"hello");
}

// The saved form is written straight from the document where that gives the same bytes as the
// long way (printed, read again, written), and goes the long way where it would not.
TEST_F(DomLoad, SavedFormStraightIsTheLongWay) {
  const char* kNs = "http://xml.example.invalid/XSD/abc";
  struct Case {
    const char* what;
    std::string bytes;  // read by LoadXml2; empty: `text` by LoadXml
    std::u16string text;
    std::function<void(CLCXTXDOM&)> edit;
  };
  auto ns = [&](const std::string& rest) { return "<DATA xmlns=\"" + std::string(kNs) + "\"" + rest; };
  const Case cases[] = {
      {"attributes on both sides of the declaration",
       ns(" b=\"1\" z=\"&lt;&amp;&quot;>\" xmlns:gen=\"urn:g\"><P1><gen:X gen:a=\"1\">t</gen:X></P1></DATA>"),
       u"",
       {}},
      {"comments and instructions around the root",
       "<?pi x?><!--c-->" + ns("><A/></DATA><!--e--><?z?>"),
       u"",
       {}},
      {"a default namespace declared again below",
       ns("><A xmlns=\"urn:o\"><B/></A><C xmlns=\"" + std::string(kNs) + "\"/></DATA>"),
       u"",
       {}},
      {"the root's prefix bound below", ns("><A xmlns:abc=\"urn:x\"><abc:B/></A></DATA>"), u"", {}},
      {"the root's prefix bound to another namespace", ns(" xmlns:abc=\"urn:x\"><A/></DATA>"), u"", {}},
      {"carriage return and line feed from references",
       ns(" a=\"x&#10;y&#9;\"><A>1&#13;2</A><B><![CDATA[c]]></B></DATA>"),
       u"",
       {}},
      {"document type with a default",
       "<!DOCTYPE DATA [<!ATTLIST DATA d CDATA 'v'>]>" + ns("><A/></DATA>"),
       u"",
       {}},
      {"no namespace", "<DATA id=\"DATA\"><A>x</A><!--c--></DATA>", u"", {}},
      {"an empty root", ns("/>"), u"", {}},
      {"a prefixed root read as written",
       "",
       u"<abc:DATA xmlns:abc=\"http://xml.example.invalid/XSD/abc\"><P1/></abc:DATA>",
       {}},
      {"elements made in other namespaces", ns("><P1/></DATA>"), u"",
       [](CLCXTXDOM& d) {
         ASSERT_TRUE(d.SelectNode(u"/abc:DATA/P1", false));
         ASSERT_TRUE(d.CreateElement(u"N", u"", u"urn:other"));
         ASSERT_TRUE(d.SelectNode(u"/abc:DATA/P1", false));
         ASSERT_TRUE(d.CreateElement(u"M", u"q", u"urn:q"));
       }},
      {"an imported part in the document's namespace", ns("><P1><CONTENTS/></P1></DATA>"), u"",
       [](CLCXTXDOM& d) {
         CLCXTXDOM part;
         ASSERT_TRUE(part.InitDOM());
         ASSERT_TRUE(part.LoadXml(
             u"<DATA xmlns=\"http://xml.example.invalid/XSD/abc\"><F1 page=\"1\"><V>1</V></F1></DATA>"));
         ASSERT_TRUE(d.SelectNode(u"/abc:DATA/P1/CONTENTS", false));
         ASSERT_TRUE(d.AppendChild(part, u"/*/*"));
       }},
      {"values set with markup and edits", ns("><P1><V/></P1></DATA>"), u"",
       [](CLCXTXDOM& d) {
         ASSERT_TRUE(d.SelectNode(u"/abc:DATA/P1/V", false));
         ASSERT_TRUE(d.SetText(u"a<![CDATA[b]]>c<!--d--><?e f?>", true));
         ASSERT_TRUE(d.SelectNode(u"/abc:DATA/P1/W/@x", true));
         ASSERT_TRUE(d.SetText(u"1\"2", false));
       }},
      {"the root prefix cleared", ns("><P1/></DATA>"), u"",
       [](CLCXTXDOM& d) { ASSERT_TRUE(d.ClearRootPrefix()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLCXTXDOM d;
    ASSERT_TRUE(d.InitDOM());
    d.AddNamespace(u"http://xml.example.invalid/XSD/abc", u"abc");
    ASSERT_TRUE(c.bytes.empty() ? d.LoadXml(c.text) : d.LoadXml2(c.bytes.c_str()));
    if (c.edit) c.edit(d);
    std::u16string before, after;
    ASSERT_TRUE(d.GetXml(u"/", before));
    std::string straight, longWay;
    const bool saved = d.SaveToBytes(straight);
    ASSERT_TRUE(d.GetXml(u"/", after));
    EXPECT_EQ(before, after) << "writing leaves the document as it was";
    EXPECT_EQ(saved, d.ReparseSavedForm(longWay));
    EXPECT_EQ(straight, longWay);
  }
}

// Elements nested `depth` levels deep under the filing root, the innermost holding "x".
std::string Nested(size_t depth) {
  std::string open, close;
  for (size_t i = 1; i < depth; ++i) {
    open += "<a>";
    close += "</a>";
  }
  return "<DATA xmlns=\"http://xml.example.invalid/XSD/abc\">" + open + "x" + close + "</DATA>";
}

// Nesting is bounded: a document as deep as the bound loads, prints, saves, reads back and is
// pruned (the walks keep no stack per level); one level more, or the 3,000 levels that once
// overflowed the stack while the namespace was moved, is refused with the reason logged, and
// the loaded document stays.
TEST_F(DomLoad, NestingIsBounded) {
  const size_t max = CLCXTXDOM::kMaxDepth;
  WriteFile(dir / "deep.xtx", Nested(max));
  ASSERT_TRUE(dom.Load(U(dir / "deep.xtx")));
  std::u16string printed = Xml();
  EXPECT_EQ(printed.size(), 57 + 7 * (max - 1) + 1 + 11 + 1);
  EXPECT_EQ(printed.substr(0, 63), u"<abc:DATA xmlns:abc=\"http://xml.example.invalid/XSD/abc\"><a><a>");
  std::string saved;
  ASSERT_TRUE(dom.SaveToBytes(saved));
  CLCXTXDOM again;
  ASSERT_TRUE(again.InitDOM());
  ASSERT_TRUE(again.LoadXml2(saved.c_str()));
  EXPECT_EQ(again.GetNodeCount(u"//a"), static_cast<long>(max - 1));
  std::u16string innermost = u"/abc:DATA";
  for (size_t i = 1; i < max; ++i) innermost += u"/a";
  EXPECT_EQ(again.GetText(innermost), u"x");
  ASSERT_TRUE(dom.SelectNode(innermost, false));
  ASSERT_TRUE(dom.SetText(u"", false));  // the innermost element is now empty
  ASSERT_TRUE(dom.DeleteEmptyNodes(u"/*", false));
  EXPECT_EQ(Xml(), u"<abc:DATA xmlns:abc=\"http://xml.example.invalid/XSD/abc\"/>\n");

  ASSERT_TRUE(dom.LoadXml(u"<DATA><OLD/></DATA>"));
  for (size_t depth : {max + 1, size_t{3000}}) {
    SCOPED_TRACE(depth);
    LogCapture log;
    WriteFile(dir / "deeper.xtx", Nested(depth));
    EXPECT_FALSE(dom.Load(U(dir / "deeper.xtx")));
    EXPECT_FALSE(dom.LoadXml2(Nested(depth).c_str()));
    EXPECT_FALSE(dom.LoadXml(fromUtf8(Nested(depth))));
    EXPECT_EQ(log.Functions(),
              (std::vector<std::string>{"CLCXTXDOM::Load", "CLCXTXDOM::LoadXml2", "CLCXTXDOM::LoadXml"}));
    for (const auto& r : log.Records()) EXPECT_EQ(r.message, u"elements nest deeper than 1000 levels");
    EXPECT_EQ(Xml(), u"<DATA><OLD/></DATA>\n");
  }
}

// An import that would nest deeper than the bound is refused and adds nothing.
TEST_F(DomLoad, ImportBeyondTheBoundIsRefused) {
  const size_t max = CLCXTXDOM::kMaxDepth;
  CLCXTXDOM part;
  ASSERT_TRUE(part.InitDOM());
  ASSERT_TRUE(part.LoadXml2(Nested(max).c_str()));  // DATA and 999 levels below it
  ASSERT_TRUE(dom.LoadXml(u"<R><S/></R>"));
  ASSERT_TRUE(dom.SelectNode(u"/R", false));
  ASSERT_TRUE(dom.AppendChild(part, u"/*/a"));  // R and 999 levels
  EXPECT_EQ(dom.GetNodeCount(u"//a"), static_cast<long>(max - 1));
  ASSERT_TRUE(dom.SelectNode(u"/R/S", false));
  LogCapture log;
  EXPECT_FALSE(dom.AppendChild(part, u"/*/a"));  // R, S and 999 levels
  ASSERT_EQ(log.Records().size(), 1u);
  EXPECT_EQ(log.Records()[0].message, u"the copy would nest deeper than 1000 levels");
  EXPECT_EQ(dom.GetNodeCount(u"//a"), static_cast<long>(max - 1));
}

TEST_F(DomLoad, LoadDropsNodesOfTheReleasedDocument) {
  ASSERT_TRUE(dom.LoadXml(u"<DATA><A/></DATA>"));
  ASSERT_TRUE(dom.MoveRoot());
  ASSERT_TRUE(dom.SelectNode(u"/DATA/A", false));
  ASSERT_TRUE(dom.LoadXml(u"<ROOT2><B/></ROOT2>"));
  EXPECT_EQ(dom.CurrentNode(), nullptr);
  ASSERT_TRUE(dom.MoveRoot());
  EXPECT_EQ(dom.GetNodeName(), u"ROOT2");
  ASSERT_TRUE(dom.CreateDocument(u"", u"NEW", u""));
  EXPECT_EQ(dom.CurrentNode(), nullptr);
  ASSERT_TRUE(dom.MoveRoot());
  EXPECT_EQ(dom.GetNodeName(), u"NEW");
}

TEST_F(DomLoad, OutputDomAppendsOwnerOnlyDump) {
  ASSERT_TRUE(dom.LoadXml(u"<DATA><X>1</X></DATA>"));
  dom.OutputDOM(3);
  dom.OutputDOM(9);
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(qebo::tempFolder()))
    if (e.path().filename().string().starts_with("_PFJ_QBFILING_")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().substr(0, 14), "_PFJ_QBFILING_");
  std::string text = ReadFile(files[0]);
  EXPECT_NE(text.find("\r\n-----出力開始 OUTPUT_DOM[CreateXtx処理後] "), std::string::npos);
  EXPECT_NE(text.find("-----\r\n\r\n<DATA><X>1</X></DATA>\r\n-----\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n-----出力開始  "), std::string::npos) << "empty label";
  struct stat st {};
  ASSERT_EQ(::stat(files[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace qebo::qbfiling
