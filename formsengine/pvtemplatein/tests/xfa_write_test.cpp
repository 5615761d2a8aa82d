#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <pvcommon/kroCodePage.h>
#include <testsupport/testroot.h>

#include "fixtures.h"
#include "kroXfaParseJob.h"
#include "kroXfaVocabulary.h"
#include "kroXfaWriter.h"
#include "kroXmlWriter.h"

using namespace qebo::pvtemplatein;

namespace {

std::u16string ReadWrite(std::u16string_view text, bool formatted) {
  kroXfaDocument doc;
  kroXfaParseJob job(doc, text, false);
  EXPECT_TRUE(job.Run());
  return kroXfaTemplateText(doc, formatted);
}

}  // namespace

TEST(XmlWrite, Layout) {
  kroXmlWriterDocument doc(u"UTF-8");
  kroXmlWriterElement* a = doc.AddChild(u"a");
  a->SetHolds(false);
  kroXmlWriterElement* b = a->AddChild(u"b");
  b->SetHolds(true);
  b->Text(u"x", true);
  b->End();
  b->Release();
  kroXmlWriterElement* c = a->AddChild(u"c");
  c->SetHolds(false);
  c->Attribute(u"v", u"line\nq\"");
  c->End();
  c->Release();
  kroXmlWriterElement* d = a->AddChild(u"d");
  d->SetHolds(true);
  d->Text(u"1\r\n2\n3", true);
  d->Text(u"", true);
  d->Text(u"<i>raw</i>", false);
  d->End();
  d->Release();
  a->End();
  a->Release();
  EXPECT_EQ(doc.Serialize(true),
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n <b>x</b>\n <c v=\"line&#x000a;q&quot;\"/>\n"
            u" <d>1&#x000d;&#x000a;2\n3<i>raw</i></d>\n</a>");
  EXPECT_EQ(doc.Serialize(false),
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b>x</b><c v=\"line&#x000a;q&quot;\"/>"
            u"<d>1&#x000d;&#x000a;2\n3<i>raw</i></d></a>");
  kroXmlWriterDocument plain;
  EXPECT_EQ(plain.Serialize(true), u"<?xml version=\"1.0\"?>\n");
}

TEST(XfaWrite, TemplateRoundTrip) {
  std::u16string once = ReadWrite(Fixture("simple.xft"), true);
  EXPECT_EQ(
      once,
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      u"<?xfa generator=\"Qlt99V310\" APIVersion=\"1.0.0.0\"?>\n"
      u"<xfa>\n"
      u" <template>\n"
      u"  <proto/>\n"  // a prototype element holds only the shared subtrees found on writing
      u"  <subform name=\"page1\" presence=\"visible\" y=\"0mm\" x=\"0mm\" w=\"210mm\" h=\"297mm\">\n"
      u"   <field id=\"f1\" name=\"amount\" useType=\"byRef\" y=\"20mm\" x=\"10.5mm\" w=\"40mm\" h=\"6mm\" "
      u"access=\"readOnly\">\n"
      u"    <ui>\n"
      u"     <numericEdit/>\n"
      u"    </ui>\n"
      u"    <font weight=\"bold\" size=\"10pt\" typeface=\"MS Gothic\"/>\n"
      u"    <value>\n"
      u"     <decimal fracDigits=\"0\" leadDigits=\"9\">1234</decimal>\n"
      u"    </value>\n"
      u"   </field>\n"
      u"   <field use=\"#f1\" name=\"copy\" x=\"60mm\"/>\n"
      u"   <draw name=\"label\" y=\"10mm\" x=\"10mm\">\n"
      u"    <value>\n"
      u"     <exData contentType=\"text/html\"><body><p style=\"font-size:10pt\">Tax <span>&amp;</span> "
      u"due<br></br></p></body></exData>\n"
      u"    </value>\n"
      u"   </draw>\n"
      u"   <extras>\n"
      u"    <integer name=\"count\">42</integer>\n"
      u"    <boolean name=\"flag\">1</boolean>\n"
      u"    <float name=\"rate\">1.5</float>\n"
      u"   </extras>\n"
      u"  </subform>\n"
      u"  <desc>\n"
      u"   <text name=\"title\">Return</text>\n"
      u"  </desc>\n"
      u" </template>\n"
      u"</xfa>");
  EXPECT_EQ(ReadWrite(once, true), once);
  std::u16string flat = ReadWrite(once, false);
  EXPECT_EQ(ReadWrite(flat, true), once);
}

TEST(XfaWrite, RichTextRunsAndUnknownGenerator) {
  std::u16string text = ReadWrite(
      u"<?xfa generator=\"Other\"?><xfa><template><subform><draw><value><exData contentType=\"text/plain\">"
      u"a&lt;b</exData></value></draw></subform></template></xfa>",
      false);
  EXPECT_EQ(text,
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xfa><template><subform><draw><value>"
            u"<exData contentType=\"text/plain\">a&lt;b</exData></value></draw></subform></template></xfa>");
}

TEST(XfaWrite, AutomaticPrototypes) {
  kroXfaDocument doc;
  kroXfaParseJob job(
      doc,
      u"<xfa><template><subform name=\"s\"><field name=\"a\" x=\"1mm\"><ui><textEdit/></ui></field>"
      u"<field name=\"b\" x=\"2mm\"><ui><textEdit/></ui></field>"
      u"<field name=\"c\" presence=\"hidden\"><ui><textEdit/></ui></field></subform></template></xfa>",
      false);
  ASSERT_TRUE(job.Run());
  doc.MakeAutomaticPrototypes();
  std::u16string text = kroXfaTemplateText(doc, false);
  EXPECT_EQ(
      text,
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xfa generator=\"Qlt99V310\" APIVersion=\"1.0.0.0\"?>\n"
      u"<xfa><template><proto><ui id=\"xfa_1\"><textEdit/></ui><field id=\"xfa_2\" name=\"a\" x=\"1mm\">"
      u"<ui use=\"#xfa_1\"/></field></proto><subform name=\"s\"><field use=\"#xfa_2\"/>"
      u"<field use=\"#xfa_2\" name=\"b\" x=\"2mm\"/><field name=\"c\" presence=\"hidden\"><ui "
      u"use=\"#xfa_1\"/>"
      u"</field></subform></template></xfa>");

  // Read back, the instances take what they lack from the shared definition.
  kroXfaDocument again;
  kroXfaParseJob reread(again, text, false);
  ASSERT_TRUE(reread.Run());
  kroXfaNode* subform = again.ExistingRoot()->FirstChild(kXfaTemplate)->FirstChild(kXfaSubform);
  std::vector<kroXfaNode*> fields;
  subform->CollectChildren(kXfaField, fields);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0]->GetAttributeByName(u"name"), u"a");
  EXPECT_EQ(fields[1]->GetAttributeByName(u"name"), u"b");
  EXPECT_EQ(fields[1]->GetAttributeByName(u"x"), u"2mm");
  EXPECT_NE(fields[1]->FirstChild(59), nullptr);
}

TEST(XfaWrite, InstancesKeepTheirReference) {
  kroXfaDocument doc;
  kroXfaParseJob job(doc,
                     u"<xfa><template><subform><field id=\"f\" name=\"a\"/><field use=\"#f\" "
                     u"x=\"1mm\"/></subform></template></xfa>",
                     false);
  ASSERT_TRUE(job.Run());
  kroXfaNode* subform = doc.ExistingRoot()->FirstChild(kXfaTemplate)->FirstChild(kXfaSubform);
  std::vector<kroXfaNode*> fields;
  subform->CollectChildren(kXfaField, fields);
  ASSERT_NE(fields[1]->Prototype(), nullptr);  // looked up before writing
  EXPECT_EQ(
      kroXfaTemplateText(doc, false),
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xfa generator=\"Qlt99V310\" APIVersion=\"1.0.0.0\"?>\n"
      u"<xfa><template><subform><field id=\"f\" name=\"a\"/><field use=\"#f\" "
      u"x=\"1mm\"/></subform></template></xfa>");
}
