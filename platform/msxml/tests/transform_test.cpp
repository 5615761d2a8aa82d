// Transforms: to text and into another document, and the built-in style sheet of pages.
#include "script.h"

using namespace qebo::msxml::test;

namespace {

const char16_t* const kStyle =
    u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    u"<xsl:output method='xml' omit-xml-declaration='yes'/>"
    u"<xsl:template match='/'><list><xsl:for-each select='r/i'><xsl:sort select='@n' data-type='number'/>"
    u"<e><xsl:value-of select='concat(@n, \":\", .)'/></e></xsl:for-each></list></xsl:template>"
    u"</xsl:stylesheet>";

TEST(Transform, SmallStyleSheet) {
  Obj src = Loaded(u"<?xml version='1.0'?><r><i n='2'>b</i><i n='10'>c</i><i n='1'>a</i></r>");
  Obj style = Loaded(kStyle);
  EXPECT_EQ(src.str(u"transformNode", {style.v()}), u"<list><e>1:a</e><e>2:b</e><e>10:c</e></list>");

  Obj out = NewDocument();
  src.call(u"transformNodeToObject", {style.v(), out.v()});
  EXPECT_EQ(out.str(u"xml"), u"<list><e>1:a</e><e>2:b</e><e>10:c</e></list>\r\n");
  EXPECT_EQ(out.node(u"selectNodes", {u"/list/e"}).num(u"length"), 3);

  // The declaration of a text result says it is Unicode.
  Obj decl = Loaded(
      u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
      u"<xsl:template match='/'><o/></xsl:template></xsl:stylesheet>");
  EXPECT_EQ(src.str(u"transformNode", {decl.v()}), u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><o/>");

  // An element as the source: its own subtree.
  Obj copy = Loaded(
      u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
      u"<xsl:output method='text'/><xsl:template match='/'><xsl:value-of select='name(*)'/>"
      u"</xsl:template></xsl:stylesheet>");
  EXPECT_EQ(src.node(u"selectSingleNode", {u"r/i"}).str(u"transformNode", {copy.v()}), u"i");

  HRESULT hr = S_OK;
  src.call(u"transformNode", {Loaded(u"<not-a-style-sheet/>").v()}, &hr);
  EXPECT_EQ(hr, E_FAIL);
  src.call(u"transformNode", {NewDocument().v()}, &hr);
  EXPECT_EQ(hr, E_FAIL);
}

TEST(Transform, BuiltInPageStyleSheet) {
  Obj style = NewDocument();
  style.put(u"async", false);
  ASSERT_TRUE(style.flag(u"load", {u"res://msxml.dll/defaultss.xsl"}));
  Obj src = Loaded(u"<DATA kind='x&amp;y'><IT>text</IT><!--note--></DATA>");
  std::u16string page = src.str(u"transformNode", {style.v()});
  for (const char16_t* part : {u"<html>", u">DATA</span>", u">kind</span>", u">x&amp;y</span>", u">IT</span>",
                               u">text</span>", u"&lt;!--note--&gt;"})
    EXPECT_NE(page.find(part), std::u16string::npos) << U8(part) << "\n" << U8(page);
}

}  // namespace
