// Selection in both languages: the default patterns, where an unprefixed name matches in any
// namespace and indexes count from 0, and XPath 1.0 with the selection namespaces.
#include "Dom.h"
#include "script.h"

using namespace qebo::msxml::test;

namespace {

const char16_t* const kDoc =
    u"<DATA xmlns='urn:report' xmlns:x='urn:x'>"
    u"<CONTENTS id='A-1'><IT>t1</IT><ATTACH n='1'/></CONTENTS>"
    u"<CONTENTS id='A-2'><IT>t2</IT></CONTENTS>"
    u"<TuikaSend tuikaId='k' Version='9'/><TuikaSend tuikaId='k' Version='10'/><TuikaSend tuikaId='j' "
    u"Version='1'/>"
    u"<x:ext>e</x:ext>"
    u"</DATA>";

// What a selection gave: the nodes' names with their id or text.
std::u16string Found(const Obj& list) {
  std::u16string out;
  long n = list.num(u"length");
  for (long i = 0; i < n; ++i) {
    Obj node = list.node(u"item", {i});
    if (i) out += u",";
    out += node.str(u"nodeName");
    if (node.num(u"nodeType") == 1) {
      std::u16string id = node.str(u"getAttribute", {u"id"});
      out += u"(" + (id == u"<null>" ? node.str(u"text") : id) + u")";
    } else {
      out += u"=" + node.str(u"text");
    }
  }
  return out;
}

TEST(Select, DefaultPatterns) {
  Obj d = Loaded(kDoc);
  struct Case {
    std::u16string expr, found;
  } cases[] = {
      {u"/DATA/CONTENTS", u"CONTENTS(A-1),CONTENTS(A-2)"},
      {u"/DATA/CONTENTS[@id='A-2']", u"CONTENTS(A-2)"},
      {u"/DATA/CONTENTS/ATTACH", u"ATTACH()"},
      {u"//IT", u"IT(t1),IT(t2)"},
      {u"/DATA/CONTENTS[0]", u"CONTENTS(A-1)"},
      {u"/DATA/CONTENTS[1]/IT", u"IT(t2)"},
      {u"/DATA/CONTENTS[end()]", u"CONTENTS(A-2)"},
      {u"/DATA/CONTENTS[index() $gt$ 0]", u"CONTENTS(A-2)"},
      {u"//TuikaSend[@tuikaId $eq$ 'k' $and$ @Version $ne$ '9']/@Version", u"Version=10"},
      {u"//x:ext", u"x:ext(e)"},
      {u"//ext", u"x:ext(e)"},
      {u"/DATA/*[@id]", u"CONTENTS(A-1),CONTENTS(A-2)"},
      {u"//CONTENTS/IT/text()", u"#text=t1,#text=t2"},
      {u"/DATA/NONE", u""},
      {u"DATA/CONTENTS/IT[. = 't2']", u"IT(t2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(d.node(u"selectNodes", {c.expr})), c.found) << U8(c.expr);
  // From an element as context.
  Obj second = d.node(u"selectSingleNode", {u"/DATA/CONTENTS[1]"});
  EXPECT_EQ(second.node(u"selectSingleNode", {u"IT"}).str(u"text"), u"t2");
  EXPECT_EQ(second.node(u"selectSingleNode", {u"../CONTENTS"}).str(u"getAttribute", {u"id"}), u"A-1");
  EXPECT_FALSE(d.node(u"selectSingleNode", {u"/DATA/NONE"}));
  EXPECT_EQ(d.str(u"getProperty", {u"SelectionLanguage"}), u"XSLPattern");
}

TEST(Select, XPathWithNamespaces) {
  Obj d = Loaded(kDoc);
  d.call(u"setProperty", {u"SelectionLanguage", u"XPath"});
  d.call(u"setProperty", {u"SelectionNamespaces", u"xmlns:r='urn:report' xmlns:x=\"urn:x\""});
  struct Case {
    std::u16string expr, found;
  } cases[] = {
      {u"/DATA/CONTENTS", u""},  // unprefixed names are in no namespace
      {u"/r:DATA/r:CONTENTS", u"CONTENTS(A-1),CONTENTS(A-2)"},
      {u"/r:DATA/r:CONTENTS[1]", u"CONTENTS(A-1)"},
      {u"/r:DATA/r:CONTENTS[last()]/r:IT", u"IT(t2)"},
      {u"/r:DATA/r:TuikaSend[@tuikaId='k' and @Version<='9']", u"TuikaSend()"},
      {u"//x:ext", u"x:ext(e)"},
      {u"//*[local-name()='IT']", u"IT(t1),IT(t2)"},
      {u"/r:DATA/r:CONTENTS/@id", u"id=A-1,id=A-2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(d.node(u"selectNodes", {c.expr})), c.found) << U8(c.expr);
  EXPECT_EQ(Names(d.node(u"selectNodes", {u"//r:TuikaSend[@Version<='9']"}), u"xml"),
            u"<TuikaSend xmlns=\"urn:report\" tuikaId=\"k\" Version=\"9\"/>,"
            u"<TuikaSend xmlns=\"urn:report\" tuikaId=\"j\" Version=\"1\"/>");
  EXPECT_EQ(d.str(u"getProperty", {u"SelectionLanguage"}), u"XPath");

  HRESULT hr = S_OK;
  d.call(u"selectNodes", {u"/r:DATA["}, &hr);
  EXPECT_EQ(hr, E_FAIL);
  d.call(u"selectNodes", {u"count(//r:IT)"}, &hr);
  EXPECT_EQ(hr, E_FAIL);
  d.call(u"setProperty", {u"SelectionLanguage", u"Other"}, &hr);
  EXPECT_EQ(hr, E_FAIL);
}

TEST(Select, PatternTranslation) {
  struct Case {
    const char* pattern;
    bool blind;
    const char* xpath;
  } cases[] = {
      {"/DATA/CONTENTS", false, "/DATA/CONTENTS"},
      {"/DATA/CONTENTS", true, "/*[local-name()='DATA']/*[local-name()='CONTENTS']"},
      {"a[0]/b[end()]", false, "a[1]/b[last()]"},
      {"a[@x $eq$ '1' $or$ @y $ge$ 2]", false, "a[@x='1' or @y>=2]"},
      {"p:a//@b", true, "*[name()='p:a']//@b"},
      {"q:*/@p:b", false, "*[starts-with(name(),'q:')]/@*[name()='p:b']"},
      {"a[index() $lt$ 2]", false, "a[(position()-1)<2]"},
      {"a and b", false, "a and b"},
      {"child::a", true, "child::*[local-name()='a']"},
      {"a[1.5]/b[99999999999999999999]", false, "a[1.5]/b[99999999999999999999]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qebo::msxml::patternToXPath(c.pattern, c.blind), c.xpath) << c.pattern;
  EXPECT_EQ(qebo::msxml::patternToXPath("p:a/xml:b", true, {"p"}), "p:a/xml:b");
}

}  // namespace
