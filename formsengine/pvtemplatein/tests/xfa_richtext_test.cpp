#include <gtest/gtest.h>

#include "kroXfaParseJob.h"
#include "kroXfaRichText.h"
#include "kroXfaVocabulary.h"
#include "kroXfaWriter.h"

using namespace qebo::pvtemplatein;

namespace {

// Writes every style event down.
class EventLog : public kroXfaStyleSink {
 public:
  void AddText(std::u16string_view t) override { log += u"Text " + std::u16string(t) + u";"; }
  void SetTypeface(std::u16string_view t) override { log += u"Typeface " + std::u16string(t) + u";"; }
  void SetPosture(int32_t c) override { log += u"Posture " + kroXfaIntegerToText(c) + u";"; }
  void SetWeight(int32_t c) override { log += u"Weight " + kroXfaIntegerToText(c) + u";"; }
  void SetSize(const kroXfaMeasurement& m) override { log += u"Size " + m.ToText() + u";"; }
  void SetUnderline(int32_t c) override { log += u"Underline " + kroXfaIntegerToText(c) + u";"; }
  void NewParagraph() override { log += u"Paragraph;"; }
  void End() override { log += u"End;"; }
  std::u16string log;
};

std::u16string Events(std::u16string_view xhtml) {
  kroXfaDocument doc;
  kroXfaParseJob job(doc,
                     u"<xfa><template><subform><draw><value><xhtml>" + std::u16string(xhtml) +
                         u"</xhtml></value></draw></subform></template></xfa>",
                     false);
  EXPECT_TRUE(job.Run());
  kroXfaNode* node = doc.ExistingRoot()
                         ->FirstChild(kXfaTemplate)
                         ->FirstChild(kXfaSubform)
                         ->FirstChild(17)
                         ->FirstChild(61)
                         ->FirstChild(68);
  EventLog log;
  kroXfaXhtmlReader(*node).Read(log);
  return log.log;
}

}  // namespace

TEST(XfaRichText, ReadsStyleEvents) {
  struct Case {
    const char16_t* xhtml;
    const char16_t* events;
  } cases[] = {
      {u"<body><p style=\"font-weight: bold\">A</p><p>B</p></body>",
       u"Weight 2;Text A;Weight 0;Paragraph;Text B;End;"},
      {u"<body><p style=\"font-weight: bold\">A<span style=\"font-weight: bold\">C</span></p></body>",
       u"Weight 2;Text A;Text C;Weight 0;End;"},
      {u"<body><p>a<span style=\"font-size:8pt;text-decoration:underline\">b<br/>c</span>d</p></body>",
       u"Text a;Size 8pt;Underline 2;Text b;Text c;Size ;Underline 0;Text d;End;"},
      {u"<body>loose<br/></body>", u"End;"},
      {u"", u"End;"},
  };
  for (const Case& c : cases) EXPECT_EQ(Events(c.xhtml), c.events);
}

TEST(XfaRichText, BuildsParagraphsAndSpans) {
  kroXfaDocument doc;
  kroXfaNode* xhtml = doc.Root()->CreateChild(kXfaTemplate)->CreateChild(16)->CreateChild(68);
  kroXfaXhtmlBuilder builder(*xhtml);
  builder.SetWeight(2);
  builder.AddText(u"A");
  builder.SetWeight(0);
  builder.AddText(u"");
  builder.AddText(u"B");
  builder.NewParagraph();
  builder.NewParagraph();
  builder.AddText(u"C");
  builder.End();
  kroXmlWriterDocument out;
  kroXmlWriterElement* root = out.AddChild(u"xhtml");
  root->SetHolds(true);
  kroXfaWriteNode(*xhtml, *root);
  root->End();
  root->Release();
  EXPECT_EQ(
      out.Serialize(false),
      u"<?xml version=\"1.0\"?>\n<xhtml><body><p style=\"margin-bottom: 0pt; margin-top: 0pt\">"
      u"<span style=\"font-weight: bold\">A</span>B</p><p style=\"margin-bottom: 0pt; margin-top: 0pt\"/>"
      u"<p style=\"margin-bottom: 0pt; margin-top: 0pt\">C</p></body></xhtml>");

  kroXfaNode* only = doc.NewNode(nullptr, 68);
  kroXfaXhtmlBuilder empty(*only);
  empty.End();
  ASSERT_EQ(only->Children().size(), 1u);
  EXPECT_EQ(only->Children()[0]->Children().size(), 1u);
}
