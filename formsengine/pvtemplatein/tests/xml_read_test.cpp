#include <gtest/gtest.h>

#include <winapi/winreg.h>

#include "kroXmlReader.h"
#include "recorder.h"

using namespace qebo::pvtemplatein;

namespace {

struct Read {
  kroXmlParseResult result;
  std::u16string events;
  std::u16string warning;
};

Read Parse(std::u16string_view text, std::u16string_view skip = u"skip") {
  test::Log log;
  log.skip = skip;
  test::RecordingHandler handler(log);
  kroXmlStringSource source(text.data(), text.size());
  Read r;
  r.result = kroXmlParse(handler, source);
  r.events = log.text;
  r.warning = source.Warning();
  return r;
}

std::string U8(std::u16string_view t) {
  std::string s;
  for (char16_t c : t) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

}  // namespace

TEST(XmlRead, EventsInOrder) {
  struct Case {
    const char16_t* text;
    const char16_t* events;
  } cases[] = {
      {u"<?xfa generator=\"Qlt99\"?><a x=\"1\" y=\"&lt;\">t<b/>u</a>",
       u"!xfa generator=\"Qlt99\"!<a x=1 y=<[t]<b/b>[u]/a>"},
      {u"<a>\u000bx\u0001y\t\r\n</a>", u"<a[xy\t][\n]/a>"},  // the parser hands line ends on by themselves
      {u"<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a>&x;</a>", u"<a/a>"},  // nothing outside is read
      {u"<a><skip><b>x</b><?p d?></skip><c/></a>", u"<a<c/c>/a>"},
      {u"<a><?p d?></a>", u"<a?p d?/a>"},
      {u"<a>\U0001F600</a>", u"<a[\U0001F600]/a>"},
  };
  for (const Case& c : cases) {
    Read r = Parse(c.text);
    EXPECT_TRUE(r.result.ok) << U8(c.text);
    EXPECT_EQ(r.events, c.events) << U8(c.text);
  }
}

TEST(XmlRead, RichTextIsCapturedAsMarkup) {
  struct Case {
    const char16_t* text;
    const char16_t* events;
  } cases[] = {
      {u"<exData contentType=\"text/html\"><body><p>&amp;</p></body></exData>",
       u"<exData contentType=text/html{<body><p>&amp;</p></body>}/exData>"},
      {u"<exData ContentType=\"TEXT/HTML\">a<p x=\"&quot;&#13;\">b<br/></p>c</exData>",
       u"<exData ContentType=TEXT/HTML[a][c]{<p x=\"&quot;&#x000d;\">b<br></br></p>}/exData>"},
      {u"<exData name=\"n\" contentType=\"text/html\"><p>y</p></exData>",
       u"<exData name=n contentType=text/html<p[y]/p>/exData>"},
  };
  for (const Case& c : cases) {
    Read r = Parse(c.text);
    EXPECT_TRUE(r.result.ok) << U8(c.text);
    EXPECT_EQ(r.events, c.events) << U8(c.text);
  }
}

TEST(XmlRead, Failures) {
  struct Case {
    const char16_t* text;
    int32_t code, line, position;
  } cases[] = {
      {u"", 3, 1, 1},
      {u"\u0001\u0002", 3, 1, 1},
      {u"<a>\n<b></a>", 7, 2, 6},
      {u"<a></a><b/>", 9, 1, 8},
      {u"<a>&nope;</a>", 11, 1, 4},
  };
  for (const Case& c : cases) {
    Read r = Parse(c.text);
    EXPECT_FALSE(r.result.ok) << U8(c.text);
    EXPECT_EQ(r.result.code, c.code) << U8(c.text);
    EXPECT_EQ(r.result.line, c.line) << U8(c.text);
    EXPECT_EQ(r.result.position, c.position) << U8(c.text);
  }
  std::u16string deep;
  for (size_t i = 0; i < kXmlMaxDepth + 1; ++i) deep += u"<a>";
  Read r = Parse(deep);
  EXPECT_EQ(r.result.code, 22);
}

TEST(XmlRead, InvalidCharacterWarning) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Palvex", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  std::u16string yes = u"Yes";
  RegSetValueExW(key, u"QuillnetXftWarnings", 0, REG_SZ, reinterpret_cast<const BYTE*>(yes.c_str()), 8);
  EXPECT_EQ(Parse(u"<a>\u000bx\u0001</a>").warning, u"Encountered invalid XML character during load: 0x0B");
  EXPECT_EQ(Parse(u"<a>x</a>").warning, u"");
  std::u16string no = u"no";
  RegSetValueExW(key, u"QuillnetXftWarnings", 0, REG_SZ, reinterpret_cast<const BYTE*>(no.c_str()), 6);
  EXPECT_EQ(Parse(u"<a>\u000b</a>").warning, u"");
  RegDeleteValueW(key, u"QuillnetXftWarnings");
  RegCloseKey(key);
}
