// The value map's order, the value text form, the two XML writers and the name sequence.
#include <gtest/gtest.h>

#include <com/guard.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "CLCPropertyMap.h"
#include "CLCXmlWriter.h"
#include "CLCXmlWriterToFile.h"
#include "ItemValues.h"
#include "NameSequence.h"
#include "UserFileText.h"
#include "testsupport/testroot.h"

using namespace qebo::qbcabinet;

namespace {

std::string Utf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size())
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(PropertyMap, OrdersNamesByTheirCp932Bytes) {
  CLCPropertyMapT<int> map;
  // The cabinet's values in the order they are defined; the file lists them by CP932 bytes.
  const char16_t* defined[] = {u"リビジョン", u"納税者等情報",   u"申告等管理",       u"添付書類管理",
                               u"ゴミ箱",     u"申告等名称管理", u"添付書類名称管理", u"ごみ箱名称管理"};
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(map.Add(defined[i], i));
  std::vector<std::u16string> order;
  for (auto& [key, entry] : map) order.push_back(entry.name);
  std::vector<std::u16string> expected = {u"ごみ箱名称管理",   u"ゴミ箱",         u"リビジョン",
                                          u"申告等管理",       u"申告等名称管理", u"添付書類管理",
                                          u"添付書類名称管理", u"納税者等情報"};
  EXPECT_EQ(order, expected);
}

TEST(PropertyMap, ShorterPrefixFirstAndDigitsByByte) {
  CLCPropertyMapT<int> map;
  for (auto n : {u"B", u"A", u"10", u"9", u"署名日時", u"署名利用者識別番号", u"署名者名", u"帳票データ",
                 u"帳票データ２"})
    map.Add(n, 0);
  std::vector<std::u16string> order;
  for (auto& [key, entry] : map) order.push_back(entry.name);
  std::vector<std::u16string> expected = {
      u"10",         u"9",           u"A", u"B", u"署名者名", u"署名日時", u"署名利用者識別番号",
      u"帳票データ", u"帳票データ２"};
  EXPECT_EQ(order, expected);
}

TEST(PropertyMap, RefusesPresentNameAndFoldsUnmappableCharacters) {
  CLCPropertyMapT<int> map;
  EXPECT_TRUE(map.Add(u"A", 1));
  EXPECT_FALSE(map.Add(u"A", 2));
  EXPECT_EQ(*map.Find(u"A"), 1);
  // Characters CP932 lacks fall together as '?'.
  EXPECT_TRUE(map.Add(u"x\u0E01", 3));
  EXPECT_FALSE(map.Add(u"x\u0E02", 4));
  EXPECT_TRUE(map.Contains(u"x?"));
  EXPECT_TRUE(map.Remove(u"A"));
  EXPECT_FALSE(map.Remove(u"A"));
  EXPECT_EQ(map.Find(u"A"), nullptr);
  EXPECT_EQ(map.Count(), 1u);
}

TEST(XmlEscape, TextCases) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"a<b&c", u"a&lt;b&amp;c"},
      {u"\"'>", u"&quot;&apos;&gt;"},
      {u"x<![CDATA[a<b]]>y<z", u"x<![CDATA[a<b]]>y&lt;z"},
      {u"<!-- a<b -->", u"<!-- a<b -->"},
      {u"<?pi a<b?>", u"<?pi a<b?>"},
      {u"<?pi?>", u"<?pi?>"},
      // An opener without its closer is plain text.
      {u"<!-- open", u"&lt;!-- open"},
      // Runs that would not read back exactly are escaped like plain text.
      {u"<?x?>", u"<?x?>"},
      {u"<?>", u"&lt;?&gt;"},
      {u"<!-- a -- b -->", u"&lt;!-- a -- b --&gt;"},
      {u"<!-->", u"&lt;!--&gt;"},
      {u"<!--a--->", u"&lt;!--a---&gt;"},
      {u"<?xml version=\"1.0\"?><r/>", u"&lt;?xml version=&quot;1.0&quot;?&gt;&lt;r/&gt;"},
      {u"<?XmL x?>", u"&lt;?XmL x?&gt;"},
      {u"<?a  b?>", u"&lt;?a  b?&gt;"},
      {u"<?a b ?>", u"<?a b ?>"},
      {u"<?名前 b?>", u"&lt;?名前 b?&gt;"},
      {u"<![CDATA[a\rb]]>", u"&lt;![CDATA[a&#13;b]]&gt;"},
      {u"]]>", u"]]&gt;"},
      // Line breaks and characters XML cannot carry.
      {u"a\r\nb\tc", u"a&#13;\nb\tc"},
      {u"a\x01z", u"a<?qebo-char 0001?>z"},
      {u"\uFFFF", u"<?qebo-char FFFF?>"},
      {u"\xD800x", u"<?qebo-char D800?>x"},
      {u"\U0001F600", u"\U0001F600"},
      {u"<?qebo-char 0001?>", u"&lt;?qebo-char 0001?&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(EscapeXmlText(c.in)), Utf8(c.out)) << Utf8(c.in);
}

TEST(XmlEscape, AttributesAreEscapedFully) {
  EXPECT_EQ(EscapeXmlAttribute(u"<?x?>&\"'"), u"&lt;?x?&gt;&amp;&quot;&apos;");
  EXPECT_EQ(EscapeXmlAttribute(u"<![CDATA[a]]>"), u"&lt;![CDATA[a]]&gt;");
  EXPECT_EQ(EscapeXmlAttribute(u"a\tb\nc\rd"), u"a&#9;b&#10;c&#13;d");
  EXPECT_EQ(EscapeXmlAttribute(u"a\x02"), std::nullopt);
}

TEST(XmlEscape, UnescapeIsOneStep) {
  EXPECT_EQ(UnescapeXml(u"a&amp;lt;"), u"a&lt;");
  EXPECT_EQ(UnescapeXml(u"&lt;&gt;&quot;&apos;&amp;"), u"<>\"'&");
  EXPECT_EQ(UnescapeXml(u"&#60; & &x;"), u"&#60; & &x;");
  EXPECT_EQ(UnescapeXml(u"<![CDATA[&amp;]]>"), u"<![CDATA[&]]>");
}

TEST(XmlEscape, LargeTextGoesOutInPiecesAndRunsOnTheirOwn) {
  std::u16string text(3 * 1048576, u'&');
  text += u"<!--c-->";
  text += u"tail";
  std::vector<size_t> sizes;
  std::u16string joined;
  EscapeXmlTextTo(text, [&](std::u16string_view p) {
    sizes.push_back(p.size());
    joined += p;
  });
  ASSERT_GE(sizes.size(), 4u);
  for (size_t s : sizes) EXPECT_LE(s, 1048576u + 1024 * 18);  // the limit plus one escaped slice
  EXPECT_EQ(sizes[sizes.size() - 2], 8u);                     // the comment alone
  EXPECT_EQ(joined, EscapeXmlText(text));
  EXPECT_EQ(joined.size(), 3u * 1048576 * 5 + 12);
}

TEST(ValueNames, OneSlotPerCp932FormInKeyOrder) {
  // Names a code page lacks a character of fall together ("x?"); the first one defined names
  // the slot, and every spelling finds it. Slots follow the CP932 bytes; initial values are
  // made in the order of definition.
  static const std::vector<ValueDef> defs = {{u"申告", ValueKind::Empty},
                                             {u"x\u00e9", ValueKind::Number, 1},
                                             {u"b", ValueKind::Text, 0, u"t"},
                                             {u"x\u00e8", ValueKind::Number, 2}};
  ValueNames names(defs);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names.name(0), u"b");
  EXPECT_EQ(names.name(1), u"x\u00e9");
  EXPECT_EQ(names.name(2), u"申告");
  EXPECT_EQ(names.def(1).number, 1);
  EXPECT_EQ(names.find(u"x\u00e8"), 1u);
  EXPECT_EQ(names.find(u"申告"), 2u);
  EXPECT_EQ(names.find(u"c"), ValueNames::npos);
  EXPECT_EQ(names.definitionOrder(), (std::vector<size_t>{2, 1, 0}));
  ItemValues values(names);
  ASSERT_NE(values.Find(u"x\u00e8"), nullptr);
  EXPECT_EQ(values.Find(u"x\u00e8"), &values[1]);
  EXPECT_EQ(values.Find(u"none"), nullptr);
  EXPECT_EQ(ItemValues().Find(u"b"), nullptr);
}

TEST(XmlWriter, SignatureItemStringForm) {
  CLCXmlWriter w;
  w.StartElement(u"itemclass");
  w.AddAttribute(u"name", u"署名");
  w.AddAttribute(u"progId", u"pfj.CLCSignature.1");
  w.StartElement(u"param");
  w.AddAttribute(u"name", u"署名者名");
  w.AppendRaw(EscapeXmlText(u"A&B"));
  w.EndElement(u"param");
  w.StartElement(u"param");
  w.AddAttribute(u"name", u"署名日時");
  w.AppendRaw(u"");
  w.EndElement(u"param");
  w.StartElement(u"param");
  w.AddAttribute(u"name", u"署名利用者識別番号");
  w.AppendRaw(u"U1");
  w.EndElement(u"param");
  w.EndElement(u"itemclass");
  EXPECT_EQ(Utf8(w.GetXml()),
            "<itemclass name=\"署名\" progId=\"pfj.CLCSignature.1\">\n"
            "\t<param name=\"署名者名\">A&amp;B</param>\n"
            "\t<param name=\"署名日時\"></param>\n"
            "\t<param name=\"署名利用者識別番号\">U1</param>\n"
            "</itemclass>\n");
}

TEST(XmlWriter, NestedWriterWritesTheChildsOwnText) {
  // A child written through a nested writer gives the parent the same text as its own writer
  // would, inserted as raw text.
  CLCXmlWriter w;
  w.StartElement(u"itemclass");
  w.StartElement(u"param");
  w.AddAttribute(u"name", u"p");
  {
    CLCXmlWriter child(w);
    child.StartElement(u"container");
    child.StartElement(u"item");
    child.AddAttribute(u"name", u"a");
    child.EndElement(u"item");
    child.EndElement(u"container");
  }
  w.EndElement(u"param");
  w.StartElement(u"param");
  w.AddAttribute(u"name", u"q");
  w.AppendRaw(u"x");
  w.EndElement(u"param");
  w.EndElement(u"itemclass");
  EXPECT_EQ(Utf8(w.GetXml()),
            "<itemclass>\n\t<param name=\"p\"><container>\n\t<item name=\"a\"/>\n</container>\n</param>\n"
            "\t<param name=\"q\">x</param>\n</itemclass>\n");
}

TEST(XmlWriter, NestingIsBounded) {
  // 256 objects nest; the 257th is refused before it writes anything, in both writers.
  std::vector<std::unique_ptr<CLCXmlWriter>> writers;
  writers.push_back(std::make_unique<CLCXmlWriter>());
  for (size_t i = 1; i < 256; ++i) {
    writers.back()->StartElement(u"e");
    writers.push_back(std::make_unique<CLCXmlWriter>(*writers.back()));
  }
  try {
    CLCXmlWriter tooDeep(*writers.back());
    ADD_FAILURE() << "the 257th level was written";
  } catch (const qebo::com::ComError& e) {
    EXPECT_EQ(e.hr, E_FAIL);
    EXPECT_EQ(e.description, u"フォルダなどの階層が深すぎるため、書き出せません。");
  }

  auto path = std::filesystem::path(qebo::test::dataRoot()) / "nesting.xml";
  CLCXmlWriterToFile file(path);
  std::vector<std::unique_ptr<CLCXmlWriterToFile::ObjectScope>> scopes;
  for (size_t i = 0; i < 256; ++i) scopes.push_back(std::make_unique<CLCXmlWriterToFile::ObjectScope>(file));
  EXPECT_THROW(CLCXmlWriterToFile::ObjectScope tooDeep(file), qebo::com::ComError);
  scopes.pop_back();
  EXPECT_NO_THROW(CLCXmlWriterToFile::ObjectScope again(file));
}

TEST(XmlWriter, NestedChildTextIsInsertedUnchanged) {
  CLCXmlWriter child;
  child.StartElement(u"container");
  child.AddAttribute(u"name", u"ゴミ箱");
  child.EndElement(u"container");
  CLCXmlWriter w;
  w.StartElement(u"itemclass");
  w.StartElement(u"param");
  w.AddAttribute(u"name", u"p");
  w.AppendRaw(child.GetXml());
  w.EndElement(u"param");
  w.EndElement(u"itemclass");
  EXPECT_EQ(Utf8(w.GetXml()),
            "<itemclass>\n\t<param name=\"p\"><container name=\"ゴミ箱\"/>\n</param>\n</itemclass>\n");
  CLCXmlWriter empty;
  empty.StartElement(u"itemclass");
  empty.AddAttribute(u"name", u"n");
  empty.EndElement(u"itemclass");
  EXPECT_EQ(Utf8(empty.GetXml()), "<itemclass name=\"n\"/>\n");
}

class FileWriterTest : public ::testing::Test {
 protected:
  std::filesystem::path path_ = qebo::test::dataRoot() / "writer-test.xml";
  void SetUp() override { std::filesystem::remove(path_); }
};

TEST_F(FileWriterTest, LayoutByDepth) {
  {
    CLCXmlWriterToFile w(path_);
    CLCXmlWriterToFile::Installation installed(w);
    auto& cur = CLCXmlWriterToFile::GetInstance();
    cur.StartElement(u"itemclass");
    cur.WriteAttribute(u"name", u"署名");
    cur.StartElement(u"param");
    cur.WriteAttribute(u"name", u"a");
    cur.WriteString(u"A&amp;B");
    cur.EndElement(u"param");
    cur.StartElement(u"param");
    cur.WriteAttribute(u"name", u"b");
    cur.EndElement(u"param");
    cur.StartElement(u"param");
    cur.WriteAttribute(u"name", u"c");
    cur.StartElement(u"container");
    cur.StartElement(u"item");
    cur.StartElement(u"itemclass");
    cur.EndElement(u"itemclass");
    cur.EndElement(u"item");
    cur.EndElement(u"container");
    cur.EndElement(u"param");
    cur.EndElement(u"itemclass");
    EXPECT_EQ(cur.GetXml(), u"");
    w.Close();
  }
  EXPECT_EQ(ReadFile(path_),
            "<itemclass name=\"署名\">\n"
            "\t<param name=\"a\">A&amp;B</param>\n"
            "\t<param name=\"b\"/>\n"
            "\t<param name=\"c\">\n"
            "\t\t<container>\n"
            "\t\t\t<item>\n"
            "\t\t\t\t<itemclass/>\n"
            "\t\t\t</item>\n"
            "\t\t</container>\n"
            "\t</param>\n"
            "</itemclass>\n");
}

TEST_F(FileWriterTest, IndentationStopsAtFifteenTabsAndAppendsToTheFile) {
  {
    std::ofstream(path_, std::ios::binary) << "HEAD\n";
    CLCXmlWriterToFile w(path_);
    for (int i = 0; i < 18; ++i) w.StartElement(u"e");
    for (int i = 0; i < 18; ++i) w.EndElement(u"e");
    w.Close();
  }
  std::string text = ReadFile(path_);
  EXPECT_EQ(text.substr(0, 5), "HEAD\n");
  EXPECT_NE(text.find(std::string(15, '\t') + "<e>"), std::string::npos);
  EXPECT_EQ(text.find(std::string(16, '\t')), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "</e>\n");
  EXPECT_EQ(text.substr(5, 4), "<e>\n");
}

TEST_F(FileWriterTest, LongTextKeepsSurrogatePairsAcrossFlushes) {
  // A pair that straddles the buffer limit must still become one four-byte character.
  std::u16string text(CLCXmlWriterToFile::kBufferLimit - 1, u'a');
  text += u"\U0001F600";
  text += std::u16string(10, u'b');
  {
    CLCXmlWriterToFile w(path_);
    w.StartElement(u"p");
    w.WriteString(text.substr(0, CLCXmlWriterToFile::kBufferLimit - 4));
    w.WriteString(text.substr(CLCXmlWriterToFile::kBufferLimit - 4));
    w.EndElement(u"p");
    w.Close();
  }
  std::string expected = "<p>" + Utf8(text) + "</p>\n";
  EXPECT_EQ(ReadFile(path_), expected);
}

TEST_F(FileWriterTest, InstanceSlotAndOpenFailure) {
  EXPECT_THROW(
      {
        try {
          CLCXmlWriterToFile::GetInstance();
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "not set up an instance yet.");
          throw;
        }
      },
      std::logic_error);
  CLCXmlWriterToFile a(path_);
  CLCXmlWriterToFile::Installation installed(a);
  try {
    CLCXmlWriterToFile::SetInstance(&a);
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Already set instance.");
  }
  try {
    CLCXmlWriterToFile bad(qebo::test::dataRoot() / "no-such-folder" / "x.xml");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "利用者ファイルを開けません。");
  }
}

TEST(FileWriterFailure, FullDeviceIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
  CLCXmlWriterToFile w("/dev/full");
  w.StartElement(u"a");
  try {
    w.WriteString(std::u16string(100, u'x'));
    w.EndElement(u"a");
    w.Close();
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "利用者ファイルの出力に失敗しました。");
  }
}

TEST(NameSequence, Numbering) {
  std::set<std::u16string> taken;
  auto isTaken = [&](std::u16string_view n) { return taken.count(std::u16string(n)) != 0; };
  EXPECT_EQ(FindFreeName(u"N", 1, isTaken).name, u"N");
  taken = {u"N"};
  EXPECT_EQ(FindFreeName(u"N", 1, isTaken).name, u"N(2)");
  taken = {u"N", u"N(2)"};
  auto f = FindFreeName(u"N", 1, isTaken);
  EXPECT_EQ(f.name, u"N(3)");
  EXPECT_EQ(f.number, 3);
  taken = {u"N(2)"};
  EXPECT_EQ(FindFreeName(u"N", 1, isTaken).name, u"N");
  EXPECT_EQ(FindFreeName(u"", 1, [](std::u16string_view n) { return n.empty(); }).name, u"(2)");
  // Every candidate up to the old bound taken: probing goes on to a free one.
  taken = {u"N(5)", u"N(6)"};
  f = FindFreeName(u"N", 5, isTaken);
  EXPECT_EQ(f.name, u"N(7)");
  EXPECT_EQ(f.number, 7);
  // A long wished name keeps its number.
  std::u16string longName(2000, u'名');
  taken = {longName};
  EXPECT_EQ(FindFreeName(longName, 1, isTaken).name, longName + u"(2)");
}

TEST(NameSequence, CounterFromText) {
  int32_t c = 0;
  EXPECT_TRUE(CounterFromText(u"4", c));
  EXPECT_EQ(c, 5);
  EXPECT_TRUE(CounterFromText(u"0", c));
  EXPECT_EQ(c, 1);
  EXPECT_FALSE(CounterFromText(u"x", c));
  EXPECT_FALSE(CounterFromText(u"", c));
  EXPECT_FALSE(CounterFromText(u"2147483647", c));
}
