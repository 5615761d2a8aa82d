// Guarded parsing: what outside documents may hold, for the DOM parser and the SAX2 reader
// alike, and the whole round of a simple reader.
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include <testsupport/testroot.h>

#include <fstream>
#include <string>

#include <xmlkit/parse.h>
#include <xmlkit/platform.h>
#include <xmlkit/text.h>

namespace {

using qebo::xml::Guard;
using qebo::xml::ParseError;

const std::u16string kCount =
    u"parser has encountered more than '10000' entity expansions in the document; this is the limit "
    u"imposed by the application";
const std::u16string kDoctype = u"a DOCTYPE is not allowed in this document";

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string withEntity(const std::string& value, int refs) {
  return "<!DOCTYPE r [<!ENTITY e \"" + value + "\">]><r>" + repeat("&e;", refs) + "</r>";
}

// Nested entities: a0 holds `width` x's, each next one `fan` references to the one before.
std::string nested(int width, int fan, int levels) {
  std::string doc = "<!DOCTYPE r [<!ENTITY a0 \"" + std::string(width, 'x') + "\">";
  for (int i = 1; i <= levels; ++i)
    doc += "<!ENTITY a" + std::to_string(i) + " \"" + repeat("&a" + std::to_string(i - 1) + ";", fan) + "\">";
  return doc + "]><r>&a" + std::to_string(levels) + ";</r>";
}

struct Case {
  const char* what;
  std::string xml;
  Guard guard;
  std::u16string error;   // empty: the document loads
  size_t textLength = 0;  // of the root's text when it loads
};

std::vector<Case> cases() {
  return {
      {"plain", "<r a='1'>text &amp; more</r>", {}, u"", 11},
      {"entity within bounds", withEntity("hello", 2), {}, u"", 10},
      {"entity of the largest size", withEntity(std::string(256, 'x'), 1), {}, u"", 256},
      {"entity one character too large",
       withEntity(std::string(257, 'x'), 1),
       {},
       u"entity 'e' stands for more than 256 characters"},
      {"one large entity referenced many times",
       withEntity(std::string(200000, 'x'), 5000),
       {},
       u"entity 'e' stands for more than 256 characters"},
      {"nested to the largest size", nested(16, 16, 1), {}, u"", 256},
      {"nested past the size", nested(10, 10, 9), {}, u"entity 'a2' stands for more than 256 characters"},
      {"reference to a later entity",
       "<!DOCTYPE r [<!ENTITY a \"&b;&b;\"><!ENTITY b \"x\">]><r>&a;</r>",
       {},
       u"entity 'a' refers to 'b', which is not declared before it"},
      {"expansions up to the count", withEntity("x", 10000), {}, u"", 10000},
      {"expansions past the count", withEntity("x", 10001), {}, kCount},
      {"expansions in attribute values count",
       "<!DOCTYPE r [<!ENTITY e \"x\">]><r a='" + repeat("&e;", 10001) + "'/>",
       {},
       kCount},
      {"parameter entity too large",
       "<!DOCTYPE r [<!ENTITY % p \"<!--" + std::string(300, 'x') + "-->\"> %p;]><r/>",
       {},
       u"entity 'p' stands for more than 256 characters"},
      {"attribute default from an entity",
       "<!DOCTYPE r [<!ENTITY e \"xy\"><!ATTLIST r a CDATA \"&e;&e;\">]><r/>",
       {},
       u"",
       0},
      {"doctype allowed", "<!DOCTYPE r><r>t</r>", {}, u"", 1},
      {"doctype refused", "<!DOCTYPE r><r>t</r>", {.refuseDoctype = true}, kDoctype},
      {"doctype with subset refused",
       withEntity(std::string(200000, 'x'), 5000),
       {.refuseDoctype = true},
       kDoctype},
      {"no doctype, refusal asked", "<r>t</r>", {.refuseDoctype = true}, u"", 1},
      {"nested to the depth bound", "<r><a>t<b/></a><c/></r>", {.maxDepth = 3}, u"", 1},
      {"nested past the depth bound",
       "<r><a><b><c/></b></a></r>",
       {.maxDepth = 3},
       u"elements nest deeper than 3 levels"},
      {"no depth bound", "<r>" + repeat("<a>", 500) + "t" + repeat("</a>", 500) + "</r>", {}, u"", 1},
  };
}

class Parse : public ::testing::Test {
 protected:
  qebo::xml::Platform platform;
};

TEST_F(Parse, DomParserGuards) {
  ASSERT_TRUE(platform.ok());
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    ParseError error;
    auto doc = qebo::xml::parseMemory(c.xml, error, {.guard = c.guard});
    if (c.error.empty()) {
      ASSERT_TRUE(doc) << qebo::xml::utf8(error.message);
      EXPECT_EQ(qebo::xml::view(doc->getDocumentElement()->getTextContent()).size(), c.textLength);
    } else {
      EXPECT_FALSE(doc);
      EXPECT_EQ(error.message, c.error);
      EXPECT_EQ(error.systemId, u"memory");
      EXPECT_EQ(error.line, 1);
    }
  }
}

// Records what the reader delivers and the fatal error it reports.
class Recorder : public xercesc::DefaultHandler {
 public:
  void characters(const XMLCh* const, const XMLSize_t length) override { chars += length; }
  void fatalError(const xercesc::SAXParseException& e) override {
    error = qebo::xml::text(e.getMessage());
    throw e;
  }
  size_t chars = 0;
  std::u16string error;
};

TEST_F(Parse, SaxReaderGuards) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    auto reader = qebo::xml::createReader(c.guard);
    Recorder recorder;
    reader->setContentHandler(&recorder);
    reader->setErrorHandler(&recorder);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(c.xml.data()), c.xml.size(), "memory");
    bool threw = false;
    try {
      reader->parse(source);
    } catch (const xercesc::SAXParseException&) {
      threw = true;
    }
    EXPECT_EQ(threw, !c.error.empty());
    EXPECT_EQ(recorder.error, c.error);
    if (c.error.empty() && c.textLength) {
      EXPECT_EQ(recorder.chars, c.textLength);
    }
  }
}

// A refusal comes back from a caller's own parser set-up too, and the parser can be used again.
TEST_F(Parse, DomParserIsReusable) {
  qebo::xml::DomParser parser;
  qebo::xml::ParseError error;
  qebo::xml::ErrorRecorder recorder(error);
  parser.setErrorHandler(&recorder);
  const std::string bad = nested(10, 10, 3), good = withEntity("ok", 3);
  xercesc::MemBufInputSource badSource(reinterpret_cast<const XMLByte*>(bad.data()), bad.size(), "bad");
  EXPECT_THROW(parser.parse(badSource), xercesc::SAXParseException);
  EXPECT_EQ(error.message, u"entity 'a2' stands for more than 256 characters");
  EXPECT_EQ(error.systemId, u"bad");
  xercesc::MemBufInputSource goodSource(reinterpret_cast<const XMLByte*>(good.data()), good.size(), "good");
  parser.parse(goodSource);
  EXPECT_EQ(qebo::xml::view(parser.getDocument()->getDocumentElement()->getTextContent()), u"okokok");
}

TEST_F(Parse, NothingOutsideIsRead) {
  const auto secret = qebo::test::dataRoot() / "secret.txt";
  std::ofstream(secret) << "SECRET";
  for (const std::string& xml : {
           "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret.string() + "\">]><r>&x;</r>",
           "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret.string() + "\">]><r>&x;</r>",
           "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + secret.string() + "\"> %p;]><r/>",
       }) {
    SCOPED_TRACE(xml);
    ParseError error;
    EXPECT_FALSE(qebo::xml::parseMemory(xml, error));
    EXPECT_FALSE(error.message.empty());
  }
  // An external DTD is not read at all; the document stands on its own.
  ParseError error;
  auto doc = qebo::xml::parseMemory("<!DOCTYPE r SYSTEM \"" + secret.string() + "\"><r>t</r>", error);
  ASSERT_TRUE(doc);
  EXPECT_EQ(qebo::xml::view(doc->getDocumentElement()->getTextContent()), u"t");
}

TEST_F(Parse, FileRound) {
  const auto file = qebo::test::dataRoot() / "doc.xml";
  std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<r>\x90\xc5</r>";
  ParseError error;
  auto doc = qebo::xml::parseFile(qebo::xml::fromUtf8(file.string()), error);
  ASSERT_TRUE(doc);
  EXPECT_EQ(qebo::xml::view(doc->getDocumentElement()->getTextContent()), u"税");

  std::ofstream(file) << "<r>\n<a></b></r>";
  EXPECT_FALSE(qebo::xml::parseFile(qebo::xml::fromUtf8(file.string()), error));
  EXPECT_EQ(error.message, u"expected end of tag 'a'");
  EXPECT_EQ(error.line, 2);
  EXPECT_EQ(error.column, 6);
  EXPECT_EQ(qebo::xml::utf8(error.systemId), file.string());

  EXPECT_FALSE(
      qebo::xml::parseFile(qebo::xml::fromUtf8((qebo::test::dataRoot() / "none.xml").string()), error));
  EXPECT_FALSE(error.message.empty());
}

}  // namespace
