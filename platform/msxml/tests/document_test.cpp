// The document as scripts drive it: creation by ProgID, loading, the text forms, parse errors,
// editing, moving nodes between documents, typed values, saving.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <testsupport/testroot.h>
#include <winapi/qeboroot.h>

#include "msxml.h"
#include "script.h"

using namespace qebo::msxml::test;

namespace {

constexpr long Code(uint32_t c) { return static_cast<int32_t>(c); }

TEST(Document, CreatedByEachProgId) {
  for (const char16_t* id :
       {u"Msxml2.DOMDocument", u"msxml2.domdocument", u"Microsoft.XMLDOM", u"Msxml2.DOMDocument.3.0"}) {
    Obj d = NewDocument(id);
    ASSERT_TRUE(d) << U8(id);
    EXPECT_EQ(d.str(u"nodeName"), u"#document");
    EXPECT_EQ(d.num(u"nodeType"), 9);
    EXPECT_EQ(d.str(u"xml"), u"");
    EXPECT_FALSE(d.flag(u"preserveWhiteSpace"));
    EXPECT_TRUE(d.flag(u"async"));
  }
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"Msxml2.DOMDocument", &clsid), S_OK);
  EXPECT_EQ(clsid, qebo::msxml::CLSID_DOMDocument2);
  ASSERT_EQ(CLSIDFromProgID(u"Microsoft.XMLDOM", &clsid), S_OK);
  EXPECT_EQ(clsid, qebo::msxml::CLSID_DOMDocument);
}

TEST(Document, XmlOutput) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"<a/>", u"<a/>\r\n"},
      {u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<DATA>\n  <IT a=\"1\">x</IT>\n  <E></E>\n</DATA>",
       u"<?xml version=\"1.0\"?>\r\n<DATA><IT a=\"1\">x</IT><E/></DATA>\r\n"},
      {u"<?xml version='1.0' standalone='yes'?><a/>", u"<?xml version='1.0' standalone='yes'?>\r\n<a/>\r\n"},
      {u"<a t='x&quot;&lt;&gt;&amp;'>&lt;&gt;&amp;\"'</a>",
       u"<a t=\"x&quot;&lt;>&amp;\">&lt;&gt;&amp;\"'</a>\r\n"},
      {u"<a><![CDATA[<x>&]]><!--c--><?pi d?></a>", u"<a><![CDATA[<x>&]]><!--c--><?pi d?></a>\r\n"},
      {u"<!--top--><a>l1\nl2</a>", u"<!--top-->\r\n<a>l1\r\nl2</a>\r\n"},
      {u"<p:a xmlns:p='urn:p' xmlns='urn:d'><b p:x='1'/></p:a>",
       u"<p:a xmlns:p=\"urn:p\" xmlns=\"urn:d\"><b p:x=\"1\"/></p:a>\r\n"},
      {u"<!DOCTYPE a [<!ENTITY e 'ent'>]><a>&e;</a>", u"<!DOCTYPE a>\r\n<a>ent</a>\r\n"},
      {u"<a>\u65e5\u672c</a>", u"<a>\u65e5\u672c</a>\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Loaded(c.in).str(u"xml"), c.out) << U8(c.in);

  // Kept white space stays as it was.
  EXPECT_EQ(Loaded(u"<a>\n <b/> </a>", true).str(u"xml"), u"<a>\r\n <b/> </a>\r\n");
  // A node alone declares the namespace it uses.
  Obj d = Loaded(u"<p:a xmlns:p='urn:p'><p:b/></p:a>");
  EXPECT_EQ(d.node(u"documentElement").node(u"firstChild").str(u"xml"), u"<p:b xmlns:p=\"urn:p\"/>");
  // The declaration is the document's first child.
  Obj decl = Loaded(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>").node(u"firstChild");
  EXPECT_EQ(decl.num(u"nodeType"), 7);
  EXPECT_EQ(decl.str(u"nodeName"), u"xml");
  EXPECT_EQ(decl.str(u"nodeValue"), u"version=\"1.0\" encoding=\"UTF-8\"");
}

TEST(Document, TextOfMixedContent) {
  struct Case {
    std::u16string in;
    bool preserve;
    std::u16string text;
  } cases[] = {
      {u"<a>x<b>y</b>z</a>", false, u"xyz"},
      {u"<a>  x  <b> y </b> z</a>", false, u"x y z"},
      {u"<a>  x  <b> y </b> z</a>", true, u"  x   y  z"},
      {u"<a>\n  <b>one</b>\n  <b>two</b>\n</a>", false, u"one two"},
      {u"<a>\n  <b>one</b>\n  <b>two</b>\n</a>", true, u"\n  one\n  two\n"},
      {u"<a>p<![CDATA[ <q> ]]>r<!--no--><?pi no?></a>", false, u"p <q> r"},
      {u"<a>in  side</a>", false, u"in  side"},
      {u"<a b='attr'/>", false, u""},
  };
  for (const Case& c : cases) {
    Obj d = Loaded(c.in, c.preserve);
    EXPECT_EQ(d.node(u"documentElement").str(u"text"), c.text) << U8(c.in);
    EXPECT_EQ(d.str(u"text"), c.text) << U8(c.in);
  }
}

TEST(Document, ParseErrorOnBrokenInput) {
  struct Case {
    std::u16string in;
    long code, line, linepos;
    std::u16string srcText;
  } cases[] = {
      {u"", Code(0xC00CE558), 0, 0, u""},
      {u"  ", Code(0xC00CE558), 1, 3, u"  "},
      {u"<a><b></a>", Code(0xC00CE56D), 1, 11, u"<a><b></a>"},
      {u"<a/>\n<b/>", Code(0xC00CE555), 2, 1, u"<b/>"},
      {u"<a>\n<b>\n", Code(0xC00CE569), 3, 1, u""},
      {u"<a>&undefined;</a>", Code(0xC00CE002), 1, 15, u"<a>&undefined;</a>"},
      {u"<a>\x01</a>", Code(0xC00CE508), 1, 4, u"<a>\x01</a>"},
  };
  for (const Case& c : cases) {
    Obj d = Loaded(u"<old/>");
    EXPECT_FALSE(d.flag(u"loadXML", {c.in})) << U8(c.in);
    Obj e = d.node(u"parseError");
    EXPECT_EQ(e.num(u"errorCode"), c.code) << U8(c.in);
    EXPECT_EQ(e.num(u"line"), c.line) << U8(c.in);
    EXPECT_EQ(e.num(u"linepos"), c.linepos) << U8(c.in);
    EXPECT_EQ(e.str(u"srcText"), c.srcText) << U8(c.in);
    EXPECT_EQ(e.str(u"reason").substr(e.str(u"reason").size() - 2), u"\r\n");
    // The failed load leaves an empty document.
    EXPECT_EQ(d.str(u"xml"), u"");
    EXPECT_FALSE(d.node(u"documentElement"));
    EXPECT_FALSE(d.flag(u"hasChildNodes"));
  }
  Obj ok = Loaded(u"<a/>");
  EXPECT_EQ(ok.node(u"parseError").num(u"errorCode"), 0);
  EXPECT_EQ(ok.node(u"parseError").str(u"reason"), u"");
}

TEST(Document, EntitiesAreBoundedAndNeverFetched) {
  // A file the document names must not be read.
  auto secret = std::filesystem::temp_directory_path() / "msxml_secret.txt";
  std::ofstream(secret) << "SECRET";
  std::u16string path = qebo::utf8ToWide(secret.string());
  Obj d = NewDocument();
  d.put(u"resolveExternals", true);
  d.call(u"loadXML", {u"<!DOCTYPE a [<!ENTITY x SYSTEM 'file://" + path + u"'>]><a>[&x;]</a>"});
  EXPECT_EQ(d.str(u"xml").find(u"SECRET"), std::u16string::npos);
  d.call(u"loadXML", {u"<!DOCTYPE a SYSTEM 'file://" + path + u"'><a/>"});
  EXPECT_EQ(d.str(u"xml"), u"<!DOCTYPE a SYSTEM \"file://" + path + u"\">\r\n<a/>\r\n");
  std::filesystem::remove(secret);

  std::u16string s256(256, u'x'), s257(257, u'x');
  struct Case {
    std::u16string dtd, body;
    bool ok;
  } cases[] = {
      {u"<!ENTITY e '" + s256 + u"'>", u"&e;", true},
      {u"<!ENTITY e '" + s257 + u"'>", u"&e;", false},
      {u"<!ENTITY a '" + std::u16string(128, u'y') + u"'><!ENTITY b '&a;&a;'>", u"&b;", true},
      {u"<!ENTITY a '" + std::u16string(128, u'y') + u"'><!ENTITY b '&a;&a;z'>", u"&b;", false},
      {u"<!ENTITY b '&a;'><!ENTITY a 'late'>", u"&b;", false},
  };
  for (const Case& c : cases) {
    Obj x = NewDocument();
    EXPECT_EQ(x.flag(u"loadXML", {u"<!DOCTYPE a [" + c.dtd + u"]><a>" + c.body + u"</a>"}), c.ok)
        << U8(c.dtd);
  }
  // A billion laughs stops at the expansion cap.
  std::u16string dtd = u"<!ENTITY l0 'ha'>";
  for (int i = 1; i <= 7; ++i)
    dtd += u"<!ENTITY l" + qebo::utf8ToWide(std::to_string(i)) + u" '" + [&] {
      std::u16string r;
      for (int k = 0; k < 10; ++k) r += u"&l" + qebo::utf8ToWide(std::to_string(i - 1)) + u";";
      return r;
    }() + u"'>";
  Obj bomb = NewDocument();
  EXPECT_FALSE(bomb.flag(u"loadXML", {u"<!DOCTYPE a [" + dtd + u"]><a>&l7;</a>"}));
  std::u16string many;
  for (int i = 0; i < 10001; ++i) many += u"&e;";
  EXPECT_FALSE(bomb.flag(u"loadXML", {u"<!DOCTYPE a [<!ENTITY e 'v'>]><a>" + many + u"</a>"}));
  EXPECT_NE(bomb.node(u"parseError").num(u"errorCode"), 0);
  many.resize(many.size() - 6);
  EXPECT_TRUE(bomb.flag(u"loadXML", {u"<!DOCTYPE a [<!ENTITY e 'v'>]><a>" + many + u"</a>"}));
}

TEST(Document, EditingNodes) {
  Obj d = NewDocument();
  Obj root = d.node(u"createElement", {u"DATA"});
  d.call(u"appendChild", {root.v()});
  Obj pi = d.node(u"createProcessingInstruction", {u"xml", u"version=\"1.0\" encoding=\"Shift_JIS\""});
  d.call(u"insertBefore", {pi.v(), root.v()});
  Obj a = d.node(u"createElement", {u"A"});
  Obj b = d.node(u"createElement", {u"B"});
  root.call(u"appendChild", {b.v()});
  root.call(u"insertBefore", {a.v(), b.v()});
  a.call(u"setAttribute", {u"id", u"1-2"});
  b.put(u"text", u"t<");
  a.call(u"appendChild", {d.node(u"createTextNode", {u"x"}).v()});
  a.call(u"appendChild", {d.node(u"createTextNode", {u"y"}).v()});
  EXPECT_EQ(a.node(u"childNodes").num(u"length"), 2);  // text nodes are not merged
  EXPECT_EQ(d.str(u"xml"), u"<?xml version=\"1.0\"?>\r\n<DATA><A id=\"1-2\">xy</A><B>t&lt;</B></DATA>\r\n");

  Obj c = d.node(u"createElement", {u"C"});
  Obj old = root.node(u"replaceChild", {c.v(), a.v()});
  EXPECT_EQ(old.str(u"nodeName"), u"A");
  EXPECT_FALSE(old.node(u"parentNode"));
  EXPECT_EQ(root.str(u"xml"), u"<DATA><C/><B>t&lt;</B></DATA>");
  root.call(u"removeChild", {b.v()});
  EXPECT_EQ(root.str(u"xml"), u"<DATA><C/></DATA>");
  // A removed node lives on and can go back.
  c.call(u"appendChild", {b.v()});
  EXPECT_EQ(root.str(u"xml"), u"<DATA><C><B>t&lt;</B></C></DATA>");
  EXPECT_TRUE(b.node(u"parentNode").p.IsEqualObject(c.p));
  EXPECT_TRUE(root.node(u"firstChild").p.IsEqualObject(c.p));  // one object per node

  HRESULT hr = S_OK;
  b.call(u"appendChild", {root.v()}, &hr);
  EXPECT_EQ(hr, E_FAIL);
  d.call(u"appendChild", {d.node(u"createElement", {u"second"}).v()}, &hr);
  EXPECT_EQ(hr, E_FAIL);
  // An attribute is no child to insert before.
  c.call(u"setAttribute", {u"r", u"1"});
  c.call(u"insertBefore", {d.node(u"createElement", {u"X"}).v(), c.node(u"getAttributeNode", {u"r"}).v()},
         &hr);
  EXPECT_EQ(hr, E_INVALIDARG);
  c.call(u"removeAttribute", {u"r"});
  // A failed replacement leaves the tree as it was.
  c.call(u"replaceChild", {root.v(), b.v()}, &hr);
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(root.str(u"xml"), u"<DATA><C><B>t&lt;</B></C></DATA>");
  root.call(u"removeChild", {old.v()}, &hr);
  EXPECT_EQ(hr, E_INVALIDARG);
  d.call(u"createElement", {u"1bad"}, &hr);
  EXPECT_EQ(hr, E_FAIL);

  // Deep and shallow clones belong to the document and are outside the tree.
  Obj deep = root.node(u"cloneNode", {true});
  Obj shallow = root.node(u"cloneNode", {false});
  EXPECT_EQ(deep.str(u"xml"), u"<DATA><C><B>t&lt;</B></C></DATA>");
  EXPECT_EQ(shallow.str(u"xml"), u"<DATA/>");
  EXPECT_FALSE(deep.node(u"parentNode"));
  EXPECT_TRUE(deep.node(u"ownerDocument").p.IsEqualObject(d.p));

  // Fragments give their children.
  Obj frag = d.node(u"createDocumentFragment");
  frag.call(u"appendChild", {d.node(u"createElement", {u"F1"}).v()});
  frag.call(u"appendChild", {d.node(u"createComment", {u"F2"}).v()});
  root.call(u"appendChild", {frag.v()});
  EXPECT_EQ(root.str(u"xml"), u"<DATA><C><B>t&lt;</B></C><F1/><!--F2--></DATA>");
  EXPECT_FALSE(frag.flag(u"hasChildNodes"));

  // Attributes through the map.
  Obj attrs = c.node(u"attributes");
  c.call(u"setAttribute", {u"k", u"v"});
  c.call(u"setAttribute", {u"m", u"w"});
  EXPECT_EQ(attrs.num(u"length"), 2);
  EXPECT_EQ(attrs.node(u"getNamedItem", {u"m"}).str(u"value"), u"w");
  EXPECT_EQ(c.str(u"getAttribute", {u"none"}), u"<null>");
  attrs.call(u"removeNamedItem", {u"k"});
  EXPECT_EQ(Names(attrs), u"m");
  Obj na = d.node(u"createAttribute", {u"n"});
  na.put(u"value", u"&");
  attrs.call(u"setNamedItem", {na.v()});
  EXPECT_EQ(c.str(u"xml"), u"<C m=\"w\" n=\"&amp;\"><B>t&lt;</B></C>");
  c.call(u"removeAttribute", {u"m"});
  EXPECT_EQ(Names(attrs), u"n");

  // createNode with a namespace.
  Obj ns = d.node(u"createNode", {1, u"p:E", u"urn:x"});
  EXPECT_EQ(ns.str(u"xml"), u"<p:E xmlns:p=\"urn:x\"/>");
  EXPECT_EQ(ns.str(u"baseName"), u"E");
  EXPECT_EQ(ns.str(u"namespaceURI"), u"urn:x");
  EXPECT_EQ(d.node(u"createNode", {u"comment", u"", u""}).num(u"nodeType"), 8);
}

TEST(Document, NodesMoveAndCloneBetweenDocuments) {
  Obj from = Loaded(u"<r><item id='1'><v>one</v></item><item id='2'/></r>");
  Obj to = Loaded(u"<DATA/>");
  Obj item = from.node(u"selectSingleNode", {u"/r/item"});
  Obj copy = item.node(u"cloneNode", {true});
  to.node(u"documentElement").call(u"appendChild", {copy.v()});
  EXPECT_EQ(to.str(u"xml"), u"<DATA><item id=\"1\"><v>one</v></item></DATA>\r\n");
  EXPECT_EQ(from.str(u"xml"), u"<r><item id=\"1\"><v>one</v></item><item id=\"2\"/></r>\r\n");

  // Appending a node of another document moves it.
  Obj v = item.node(u"firstChild");
  to.node(u"documentElement").call(u"appendChild", {item.v()});
  EXPECT_EQ(from.str(u"xml"), u"<r><item id=\"2\"/></r>\r\n");
  EXPECT_EQ(to.str(u"xml"),
            u"<DATA><item id=\"1\"><v>one</v></item><item id=\"1\"><v>one</v></item></DATA>\r\n");
  EXPECT_TRUE(item.node(u"ownerDocument").p.IsEqualObject(to.p));
  EXPECT_TRUE(v.node(u"ownerDocument").p.IsEqualObject(to.p));
  // The source document can go while the moved nodes live on.
  from = Obj();
  EXPECT_EQ(v.str(u"text"), u"one");

  // A whole document copied into another, and the document clone.
  Obj clone = to.node(u"cloneNode", {true});
  EXPECT_EQ(clone.str(u"xml"), to.str(u"xml"));
  to.node(u"documentElement").put(u"text", u"changed");
  EXPECT_EQ(clone.node(u"documentElement").node(u"childNodes").num(u"length"), 2);

  // Loading again leaves nodes of the old tree usable.
  Obj oldRoot = to.node(u"documentElement");
  to.call(u"loadXML", {u"<new/>"});
  EXPECT_EQ(oldRoot.str(u"xml"), u"<DATA>changed</DATA>");
  EXPECT_EQ(to.str(u"xml"), u"<new/>\r\n");
}

TEST(Document, SelectedListsOutliveNodesMovedAway) {
  // A list made by a selection keeps its nodes: moving them into another document and dropping
  // that document must leave the list readable.
  for (const char16_t* how : {u"selectNodes", u"getElementsByTagName"}) {
    Obj from = Loaded(u"<r><item>one</item><item>two</item></r>");
    Obj list = from.node(how, {std::u16string(how) == u"selectNodes" ? u"/r/item" : u"item"});
    ASSERT_EQ(list.num(u"length"), 2) << U8(how);
    {
      Obj to = Loaded(u"<DATA/>");
      Obj root = to.node(u"documentElement");
      root.call(u"appendChild", {list.node(u"item", {0}).v()});
      root.call(u"appendChild", {list.node(u"item", {1}).v()});
      EXPECT_EQ(to.str(u"xml"), u"<DATA><item>one</item><item>two</item></DATA>\r\n");
    }
    EXPECT_EQ(from.str(u"xml"), u"<r/>\r\n");
    EXPECT_EQ(list.num(u"length"), 2) << U8(how);
    EXPECT_EQ(list.node(u"item", {1}).str(u"text"), u"two") << U8(how);
    list.call(u"reset");
    EXPECT_EQ(list.node(u"nextNode").str(u"xml"), u"<item>one</item>") << U8(how);
    EXPECT_EQ(Names(list), u"item,item");
  }
}

TEST(Document, RefusedFragmentChangesNothing) {
  // A fragment whose children cannot all go in is refused before anything moves.
  struct Case {
    const char16_t* what;
    const char16_t* member;  // replaceChild, appendChild or insertBefore
    bool intoDocument;       // the target is the document itself, else its root element
  } cases[] = {
      {u"two roots replacing the root", u"replaceChild", true},
      {u"two roots appended to a document that has one", u"appendChild", true},
      {u"a fragment holding the target replacing its child", u"replaceChild", false},
      {u"a fragment holding the target inserted into it", u"insertBefore", false},
  };
  for (const Case& c : cases) {
    Obj d = Loaded(u"<r><old/></r>");
    Obj root = d.node(u"documentElement");
    Obj old = root.node(u"firstChild");
    Obj frag = d.node(u"createDocumentFragment");
    Obj first = d.node(u"createElement", {u"f1"});
    frag.call(u"appendChild", {first.v()});
    Obj target = c.intoDocument ? d : root;
    Obj ref = c.intoDocument ? root : old;
    if (c.intoDocument) {
      frag.call(u"appendChild", {d.node(u"createElement", {u"f2"}).v()});
    } else {
      // The target goes into the fragment after f1 (the tree gets a new root meanwhile).
      Obj holder = d.node(u"createElement", {u"h"});
      d.call(u"replaceChild", {holder.v(), root.v()});
      frag.call(u"appendChild", {root.v()});
    }
    const std::u16string docBefore = d.str(u"xml");
    const std::u16string fragBefore = frag.str(u"xml");
    HRESULT hr = S_OK;
    std::u16string m = c.member;
    if (m == u"replaceChild")
      target.call(u"replaceChild", {frag.v(), ref.v()}, &hr);
    else if (m == u"insertBefore")
      target.call(u"insertBefore", {frag.v(), ref.v()}, &hr);
    else
      target.call(u"appendChild", {frag.v()}, &hr);
    EXPECT_EQ(hr, E_FAIL) << U8(c.what);
    EXPECT_EQ(d.str(u"xml"), docBefore) << U8(c.what);
    EXPECT_EQ(frag.str(u"xml"), fragBefore) << U8(c.what);
    EXPECT_TRUE(old.node(u"parentNode").p.IsEqualObject(root.p)) << U8(c.what);
  }
}

TEST(Document, ListsAndNavigation) {
  Obj d = Loaded(u"<r><a/><b/><c/></r>");
  Obj r = d.node(u"documentElement");
  Obj kids = r.node(u"childNodes");
  EXPECT_EQ(Names(kids), u"a,b,c");
  // The child list is live.
  r.call(u"removeChild", {r.node(u"firstChild").v()});
  EXPECT_EQ(Names(kids), u"b,c");
  kids.call(u"reset");
  EXPECT_EQ(kids.node(u"nextNode").str(u"nodeName"), u"b");
  EXPECT_EQ(kids.node(u"nextNode").str(u"nodeName"), u"c");
  EXPECT_FALSE(kids.node(u"nextNode"));
  EXPECT_FALSE(kids.node(u"item", {5}));
  // item is the default member.
  DISPPARAMS dp{};
  CComVariant index(1);
  dp.rgvarg = &index;
  dp.cArgs = 1;
  CComVariant got;
  ASSERT_EQ(kids.p->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &dp, &got,
                           nullptr, nullptr),
            S_OK);
  EXPECT_EQ(Obj(got.pdispVal).str(u"nodeName"), u"c");
  EXPECT_EQ(Obj(r.node(u"lastChild")).node(u"previousSibling").str(u"nodeName"), u"b");
  EXPECT_EQ(Names(d.node(u"getElementsByTagName", {u"*"})), u"r,b,c");
  EXPECT_EQ(r.str(u"nodeTypeString"), u"element");
  EXPECT_FALSE(d.node(u"parentNode"));
  EXPECT_FALSE(d.node(u"ownerDocument"));
  // Members of another node type are not there.
  HRESULT hr = S_OK;
  r.call(u"loadXML", {u"<x/>"}, &hr);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
  d.call(u"tagName", {}, &hr);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
}

TEST(Document, CharacterDataAndTypedValues) {
  Obj d = Loaded(u"<r><t>hello</t></r>");
  Obj t = d.node(u"selectSingleNode", {u"//t"}).node(u"firstChild");
  EXPECT_EQ(t.num(u"length"), 5);
  t.call(u"insertData", {1, u"EE"});
  t.call(u"deleteData", {0, 1});
  t.call(u"appendData", {u"!"});
  EXPECT_EQ(t.str(u"data"), u"EEello!");
  EXPECT_EQ(t.str(u"substringData", {2, 3}), u"ell");
  Obj tail = t.node(u"splitText", {4});
  EXPECT_EQ(tail.str(u"data"), u"lo!");
  EXPECT_EQ(d.node(u"documentElement").node(u"firstChild").node(u"childNodes").num(u"length"), 2);
  HRESULT hr = S_OK;
  t.call(u"substringData", {9, 1}, &hr);
  EXPECT_EQ(hr, E_INVALIDARG);

  // Binary data as base64 through a typed value.
  Obj bin = d.node(u"createElement", {u"bin"});
  bin.put(u"dataType", u"bin.base64");
  SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, 4);
  const unsigned char bytes[] = {0, 0xFF, 'a', 'b'};
  void* data = nullptr;
  SafeArrayAccessData(sa, &data);
  memcpy(data, bytes, 4);
  SafeArrayUnaccessData(sa);
  CComVariant arr;
  arr.vt = VT_ARRAY | VT_UI1;
  arr.parray = sa;
  bin.put(u"nodeTypedValue", arr);
  EXPECT_EQ(bin.str(u"text"), u"AP9hYg==");
  EXPECT_EQ(bin.str(u"dataType"), u"bin.base64");
  CComVariant back = bin.call(u"nodeTypedValue");
  ASSERT_EQ(back.vt, VT_ARRAY | VT_UI1);
  SafeArrayAccessData(back.parray, &data);
  EXPECT_EQ(memcmp(data, bytes, 4), 0);
  SafeArrayUnaccessData(back.parray);
  EXPECT_EQ(d.node(u"documentElement").str(u"dataType"), u"<null>");
  EXPECT_EQ(Text(d.node(u"documentElement").call(u"nodeTypedValue").bstrVal), u"EEello!");
}

TEST(Document, LoadAndSaveFiles) {
  auto dir = std::filesystem::temp_directory_path() / "msxml_files";
  std::filesystem::create_directories(dir);
  // Shift_JIS on disk, read with the Windows code page.
  std::string sjis =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<DATA>\x93\xfa\x96\x7b\x87\x40</DATA>\r\n";
  std::ofstream((dir / "in.xml").string(), std::ios::binary) << sjis;
  Obj d = NewDocument();
  d.put(u"async", false);
  ASSERT_TRUE(d.flag(u"load", {qebo::utf8ToWide((dir / "in.xml").string())}));
  EXPECT_EQ(d.node(u"documentElement").str(u"text"), u"\u65e5\u672c\u2460");
  EXPECT_EQ(d.str(u"url"), qebo::utf8ToWide((dir / "in.xml").string()));
  // Saved in the declared encoding, byte for byte.
  d.call(u"save", {qebo::utf8ToWide((dir / "out.xml").string())});
  std::ifstream in((dir / "out.xml").string(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), sjis);

  EXPECT_FALSE(d.flag(u"load", {qebo::utf8ToWide((dir / "missing.xml").string())}));
  EXPECT_EQ(d.node(u"parseError").num(u"errorCode"), Code(0x800C0006));
  EXPECT_FALSE(d.flag(u"load", {u"http://127.0.0.1:1/x.xml"}));
  EXPECT_EQ(d.node(u"parseError").num(u"errorCode"), Code(0x800C0005));
  EXPECT_EQ(d.str(u"xml"), u"");
  std::filesystem::remove_all(dir);
}

}  // namespace
