// The XML kit's small pieces: text, start and stop, escaping, writing.
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include <testsupport/testroot.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <xmlkit/xmlkit.h>

namespace {

TEST(XmlText, Views) {
  EXPECT_EQ(qebo::xml::view(nullptr), u"");
  EXPECT_EQ(qebo::xml::text(u"税務署"), u"税務署");
  EXPECT_EQ(qebo::xml::utf8(u"税務署"), "\xe7\xa8\x8e\xe5\x8b\x99\xe7\xbd\xb2");
  EXPECT_EQ(qebo::xml::fromUtf8("\xe7\xa8\x8e"), u"税");
}

TEST(XmlEscape, CharacterSets) {
  const std::u16string input = u"a<b>&\"c\"'d'\te\nf\rg税";
  struct Row {
    unsigned chars;
    std::u16string expected;
  } rows[] = {
      {qebo::xml::kEscapeText, u"a&lt;b&gt;&amp;\"c\"'d'\te\nf\rg税"},
      {qebo::xml::kEscapeAttribute, u"a&lt;b>&amp;&quot;c&quot;'d'\te\nf\rg税"},
      {qebo::xml::kEscapeMarkup, u"a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;\te\nf\rg税"},
      {qebo::xml::kEscapeAll, u"a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;&#9;e&#10;f&#13;g税"},
      {0, input},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.chars);
    EXPECT_EQ(qebo::xml::escape(input, r.chars), r.expected);
    std::u16string out = u"<";
    qebo::xml::appendEscaped(out, input, r.chars);
    EXPECT_EQ(out, u"<" + r.expected);
  }
}

// Starts and stops from many threads at once while one scope keeps the library up.
TEST(XmlPlatform, CountedAndThreadSafe) {
  qebo::xml::Platform outer;
  ASSERT_TRUE(outer.ok());
  EXPECT_EQ(outer.error(), u"");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) {
        qebo::xml::Platform inner;
        qebo::xml::ParseError error;
        EXPECT_TRUE(qebo::xml::parseMemory("<r/>", error));
      }
    });
  }
  for (auto& t : threads) t.join();
  qebo::xml::ParseError error;
  EXPECT_TRUE(qebo::xml::parseMemory("<r>still up</r>", error));
}

class XmlWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform.ok());
    qebo::xml::ParseError error;
    doc = qebo::xml::parseMemory("<r a=\"x&amp;y\"><c>税 &lt; 1</c></r>", error);
    ASSERT_TRUE(doc);
  }
  qebo::xml::Platform platform;
  qebo::xml::DocumentPtr doc;
};

TEST_F(XmlWrite, TextBytesAndFile) {
  EXPECT_EQ(qebo::xml::writeText(*doc, {.declaration = false}), u"<r a=\"x&amp;y\"><c>税 &lt; 1</c></r>");
  EXPECT_EQ(qebo::xml::writeText(*doc->getDocumentElement()->getFirstChild()), u"<c>税 &lt; 1</c>");

  EXPECT_EQ(qebo::xml::writeBytes(*doc, {.encoding = u"Shift_JIS"}),
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"no\" ?>"
            "<r a=\"x&amp;y\"><c>\x90\xc5 &lt; 1</c></r>");
  // Characters the code page lacks become references to their whole code point, also outside the
  // basic plane; the declaration names the encoding as asked.
  qebo::xml::ParseError parseError;
  auto wide =
      qebo::xml::parseMemory("<r a=\"\xF0\x9F\x98\x80\">\xE2\x82\xAC\xF0\xA0\x80\x8B\xEF\xBD\x9E</r>", parseError);
  ASSERT_TRUE(wide);
  EXPECT_EQ(qebo::xml::writeBytes(*wide, {.encoding = u"windows-31J"}),
            "<?xml version=\"1.0\" encoding=\"windows-31J\" standalone=\"no\" ?>"
            "<r a=\"&#x1F600;\">&#x20AC;&#x2000B;\x81\x60</r>");
  EXPECT_EQ(qebo::xml::writeBytes(*wide->getDocumentElement(), {.encoding = u"SHIFT_JIS"}),
            "<r a=\"&#x1F600;\">&#x20AC;&#x2000B;\x81\x60</r>");

  EXPECT_EQ(qebo::xml::writeBytes(*doc, {.declaration = false, .prettyPrint = true}),
            "\n<r a=\"x&amp;y\">\n\n  <c>\xe7\xa8\x8e &lt; 1</c>\n\n</r>\n");

  const auto file = qebo::test::dataRoot() / "out.xml";
  EXPECT_TRUE(qebo::xml::writeFile(*doc, qebo::xml::fromUtf8(file.string()), {.declaration = false}));
  std::stringstream written;
  written << std::ifstream(file).rdbuf();
  EXPECT_EQ(written.str(), "<r a=\"x&amp;y\"><c>\xe7\xa8\x8e &lt; 1</c></r>");
  EXPECT_TRUE(qebo::xml::writeFile(*doc, qebo::xml::fromUtf8(file.string()),
                                   {.encoding = u"Shift_JIS", .declaration = false}));
  written = std::stringstream();
  written << std::ifstream(file).rdbuf();
  EXPECT_EQ(written.str(), "<r a=\"x&amp;y\"><c>\x90\xc5 &lt; 1</c></r>");

  std::u16string error;
  EXPECT_FALSE(qebo::xml::writeFile(
      *doc, qebo::xml::fromUtf8((qebo::test::dataRoot() / "no/such/x.xml").string()), {}, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
