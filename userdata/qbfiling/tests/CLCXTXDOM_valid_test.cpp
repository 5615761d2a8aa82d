// Validation of filing documents against the schema the caller names.
#include <algorithm>

#include "CLCXTXDOM.h"
#include "xtxtest.h"

namespace qebo::qbfiling {
namespace {

using test::Fixture;
using test::LogCapture;
using test::ReadFile;
using test::U;

constexpr char16_t kNs[] = u"http://xml.example.invalid/XSD/abc";

class DomValid : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dom.InitDOM()); }
  bool Valid(const char* file, const char* schema = "abc.xsd", int scheme = CLCXTXDOM::ValAlways) {
    return dom.ValidXml(U(Fixture(file)), kNs, U(Fixture(schema)), scheme);
  }
  CLCXTXDOM dom;
};

TEST_F(DomValid, ValidDocumentLogsNothing) {
  LogCapture log;
  EXPECT_TRUE(Valid("abc-valid.xtx"));
  EXPECT_TRUE(log.Records().empty());
  std::string bytes = ReadFile(Fixture("abc-valid.xtx"));
  std::u16string loc = U(Fixture("abc.xsd"));
  EXPECT_TRUE(dom.ValidXmlData(bytes.c_str(), kNs, loc.c_str(), CLCXTXDOM::ValAlways));
  // A file URI names the same schema.
  EXPECT_TRUE(dom.ValidXml(U(Fixture("abc-valid.xtx")), kNs, u"file://" + loc, CLCXTXDOM::ValAlways));
}

TEST_F(DomValid, EachErrorIsLoggedThenTheCall) {
  LogCapture log;
  EXPECT_FALSE(Valid("abc-two-errors.xtx"));
  EXPECT_EQ(log.Functions(), (std::vector<std::string>{"SAXCountHandlers::error", "SAXCountHandlers::error",
                                                       "CLCXTXDOM::ValidXml"}));
  EXPECT_FALSE(log.Records()[0].message.empty());
}

TEST_F(DomValid, NotWellFormedStopsAtTheFatalError) {
  LogCapture log;
  EXPECT_FALSE(Valid("abc-not-wellformed.xtx"));
  auto fns = log.Functions();
  EXPECT_EQ(std::count(fns.begin(), fns.end(), "SAXCountHandlers::fatalError"), 1);
  EXPECT_EQ(std::count(fns.begin(), fns.end(), "SAXCountHandlers::error"), 1) << "the error before it";
  EXPECT_EQ(fns.back(), "CLCXTXDOM::ValidXml");
}

TEST_F(DomValid, SchemaHintsInTheDocumentAreIgnored) {
  // The hint names a lenient schema; the named one still judges (and finds AMOUNT invalid).
  EXPECT_FALSE(Valid("abc-hint.xtx"));
}

TEST_F(DomValid, SchemasAreReadOnlyFromTheNamedFolder) {
  LogCapture log;
  EXPECT_FALSE(Valid("abc-valid.xtx", "escape/outside.xsd"));
  EXPECT_FALSE(Valid("abc-valid.xtx", "missing.xsd"));
  EXPECT_FALSE(
      dom.ValidXml(U(Fixture("abc-valid.xtx")), kNs, u"http://127.0.0.1:9/abc.xsd", CLCXTXDOM::ValAlways));
  // A schema of another namespace does not validate this one.
  EXPECT_FALSE(
      dom.ValidXml(U(Fixture("abc-valid.xtx")), u"urn:other", U(Fixture("abc.xsd")), CLCXTXDOM::ValAlways));
}

TEST_F(DomValid, ArgumentsAndSchemeNever) {
  LogCapture log;
  std::u16string loc = U(Fixture("abc.xsd"));
  EXPECT_FALSE(dom.ValidXmlData("<DATA/>", kNs, nullptr, CLCXTXDOM::ValAlways));
  EXPECT_FALSE(dom.ValidXmlData(nullptr, kNs, loc.c_str(), CLCXTXDOM::ValAlways));
  EXPECT_EQ(log.LastKind(), 3);
  ASSERT_EQ(log.Records().size(), 2u);
  EXPECT_EQ(log.Records()[0].function, "CLCXTXDOM::ValidXmlData");
  EXPECT_EQ(log.Records()[1].function, "CLCXTXDOM::ValidXmlData");
  // Scheme never: only well-formedness decides.
  EXPECT_TRUE(Valid("abc-two-errors.xtx", "abc.xsd", CLCXTXDOM::ValNever));
  EXPECT_FALSE(Valid("abc-not-wellformed.xtx", "abc.xsd", CLCXTXDOM::ValNever));
  EXPECT_FALSE(dom.ValidXml(U(Fixture("none.xtx")), kNs, loc, CLCXTXDOM::ValAlways));
}

TEST_F(DomValid, ValidationDoesNotChangeLaterLoads) {
  EXPECT_FALSE(Valid("abc-two-errors.xtx"));
  EXPECT_TRUE(dom.Load(U(Fixture("abc-two-errors.xtx"))));
  EXPECT_EQ(dom.GetText(u"/abc:DATA/P1/AMOUNT"), u"many");
}

TEST_F(DomValid, Utf8IsForcedForBytes) {
  // Shift_JIS bytes that declare Shift_JIS are read as UTF-8 and fail.
  std::string sjis =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
      "<DATA "
      "xmlns=\"http://xml.example.invalid/XSD/abc\"><P1><AMOUNT>1</AMOUNT><NAME>\x8E\x52</NAME></P1></DATA>";
  std::u16string loc = U(Fixture("abc.xsd"));
  LogCapture log;
  EXPECT_FALSE(dom.ValidXmlData(sjis.c_str(), kNs, loc.c_str(), CLCXTXDOM::ValAlways));
}

}  // namespace
}  // namespace qebo::qbfiling
