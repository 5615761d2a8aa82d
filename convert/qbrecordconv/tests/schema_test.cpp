// The schema check's parser: the grammar cache of a procedure, a valid and an invalid document,
// and the codes of parser messages.
#include <gtest/gtest.h>
#include <windows.h>

#include "CLCSAX2Parser.h"
#include "Tables.h"

using namespace qebo::qbrecordconv;

namespace {

std::u16string Document(const std::string& contents) {
  const std::string host = kServiceNamespaceHost;
  return qebo::utf8ToWide(
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><DATA xmlns=\"" + host + "/XSD/hoteishiryo\" xmlns:gen=\"" +
      host +
      "/XSD/general\" id=\"DATA\"><PHS0051 VR=\"23.1.0\" id=\"PHS0051\"><CATALOG id=\"CATALOG\"/>"
      "<CONTENTS id=\"CONTENTS\">" +
      contents + "</CONTENTS></PHS0051></DATA>");
}

TEST(SchemaCheck, CachedGrammarsValidate) {
  CLCSAX2Parser parser;
  ASSERT_TRUE(parser.SetValidateSetting("PHS0051")) << qebo::wideToUtf8(parser.LastError());
  EXPECT_TRUE(parser.parse(Document("<HSZ610><gen:yy>05</gen:yy><ECF00000>short</ECF00000></HSZ610>")))
      << qebo::wideToUtf8(parser.LastError());
  CLCSAX2Parser strict;
  ASSERT_TRUE(strict.SetValidateSetting("PHS0051"));
  EXPECT_FALSE(strict.parse(Document("<HSZ610><gen:yy>5</gen:yy></HSZ610>")));
  EXPECT_EQ(SearchErrorCode(strict.LastError()), u"HE00155E") << qebo::wideToUtf8(strict.LastError());
}

TEST(SchemaCheck, ProceduresWithoutSchemas) {
  CLCSAX2Parser parser;
  EXPECT_FALSE(parser.SetValidateSetting("PHS0090"));
  EXPECT_FALSE(parser.SetValidateSetting("PHS9999"));
}

TEST(SchemaCheck, MessageCodes) {
  EXPECT_EQ(SearchErrorCode(u"The primary document entity could not be opened. Id=x"), u"HE00150E");
  EXPECT_EQ(SearchErrorCode(u"Invalid document structure"), u"HE00154E");
  EXPECT_EQ(SearchErrorCode(u"Invalid document structure; The primary document entity could not be opened"),
            u"HE00150E");
  EXPECT_EQ(SearchErrorCode(u"value '5' does not match any member types"), u"HE00155E");
}

}  // namespace
