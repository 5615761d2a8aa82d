#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <pvcommon/kroCodePage.h>
#include <testsupport/testroot.h>

#include "kroXfaNode.h"
#include "fixtures.h"
#include "kroXfaParseJob.h"
#include "kroXfaVocabulary.h"

using namespace qebo::pvtemplatein;

namespace {

std::string U8(std::u16string_view t) { return qebo::pvcommon::kroWideToUtf8(t); }

// The element names of a node's children, blank-separated.
std::string Names(kroXfaNode* node) {
  std::string out;
  for (kroXfaNode* c : node->Children())
    out += (out.empty() ? "" : " ") + (c->ClassNumber() < 0 ? std::string("#") : U8(c->ElementName()));
  return out;
}

kroXfaNode* Child(kroXfaNode* node, int cls, size_t index = 0) {
  std::vector<kroXfaNode*> list;
  node->CollectChildren(cls, list);
  return index < list.size() ? list[index] : nullptr;
}

}  // namespace

TEST(XfaTree, ReadsTheTemplate) {
  kroXfaDocument doc;
  kroXfaParseJob job(doc, Fixture("simple.xft"), false);
  ASSERT_TRUE(job.Run()) << job.ErrorCode() << " " << job.ErrorLine() << ":" << job.ErrorColumn();
  EXPECT_EQ(doc.GeneratorCode(), 5);
  kroXfaNode* root = doc.ExistingRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Names(root), "template");
  kroXfaNode* templ = Child(root, kXfaTemplate);
  EXPECT_EQ(Names(templ), "proto subform desc");  // proto first
  kroXfaNode* page = Child(templ, kXfaSubform);
  EXPECT_EQ(Names(page), "field field draw extras");  // unknown elements are skipped
  EXPECT_EQ(page->GetAttributeByName(u"w"), u"210mm");
  EXPECT_EQ(page->GetAttributeByName(u"presence"), u"visible");

  kroXfaNode* amount = Child(page, kXfaField, 0);
  EXPECT_EQ(amount->GetAttribute(17), u"f1");
  EXPECT_EQ(amount->GetAttributeByName(u"x"), u"10.5mm");
  EXPECT_EQ(amount->GetAttributeByName(u"access"), u"readOnly");
  EXPECT_EQ(amount->GetAttributeByName(u"useType"), u"byRef");
  EXPECT_EQ(Names(amount), "ui font value");
  kroXfaNode* font = Child(amount, 26);
  EXPECT_EQ(font->GetAttributeByName(u"typeface"), u"MS Gothic");
  EXPECT_EQ(font->GetAttributeByName(u"size"), u"10pt");
  kroXfaNode* decimal = Child(Child(amount, 61), 14);
  EXPECT_EQ(decimal->GetText(), u"1234");
  EXPECT_EQ(decimal->GetAttributeByName(u"leadDigits"), u"9");

  // The copy takes what it lacks from its prototype, but keeps its own name and x.
  kroXfaNode* copy = Child(page, kXfaField, 1);
  EXPECT_EQ(copy->Prototype(), amount);
  EXPECT_EQ(copy->GetAttributeByName(u"name"), u"copy");
  EXPECT_EQ(copy->GetAttributeByName(u"x"), u"60mm");
  EXPECT_EQ(copy->GetAttributeByName(u"y"), u"20mm");
  EXPECT_EQ(copy->GetAttribute(17), u"");
  EXPECT_EQ(Child(copy, 59), Child(amount, 59));

  kroXfaNode* exData = Child(Child(Child(page, 17), 61), kXfaExData);
  EXPECT_EQ(exData->GetText(),
            u"<body><p style=\"font-size:10pt\">Tax <span>&amp;</span> due<br></br></p></body>");

  kroXfaNode* extras = Child(page, kXfaExtras);
  EXPECT_EQ(Child(extras, 28)->Find(-1)->Text(), u"42");
  EXPECT_EQ(Child(extras, 3)->Find(-1)->Text(), u"1");
  EXPECT_EQ(Child(extras, 25)->Find(-1)->Text(), u"1.5");
  EXPECT_EQ(Child(Child(templ, 16), 53)->GetText(), u"Return");
}

TEST(XfaTree, RootOnlyBuildsTheDescriptions) {
  kroXfaDocument doc;
  kroXfaParseJob job(doc, Fixture("simple.xft"), true);
  ASSERT_TRUE(job.Run());
  kroXfaNode* templ = Child(doc.ExistingRoot(), kXfaTemplate);
  EXPECT_EQ(Names(templ), "desc");
  EXPECT_EQ(Names(Child(templ, 16)), "text");

  kroXfaDocument other;
  kroXfaParseJob notXfa(other, u"<template><subform/></template>", true);
  ASSERT_TRUE(notXfa.Run());
  EXPECT_EQ(other.ExistingRoot(), nullptr);
  kroXfaDocument full;
  kroXfaParseJob whole(full, u"<template><subform/></template>", false);
  ASSERT_TRUE(whole.Run());
  EXPECT_EQ(Names(full.ExistingRoot()), "");  // the subform cannot sit under the root
}

TEST(XfaTree, GeneratorsAndPrototypeNames) {
  struct Case {
    const char16_t* instruction;
    int32_t code;
  } cases[] = {
      {u"<?xfa generator=\"Qlt99T2\" APIVersion=\"1\"?>", 2},
      {u"<?xfa generator=\"Other\"?>", 0},
      {u"<?xfa APIVersion=\"1\" generator=\"Qlt99\"?>", 5},
      {u"", 5},
  };
  for (const Case& c : cases) {
    kroXfaDocument doc;
    kroXfaParseJob job(doc, std::u16string(c.instruction) + u"<xfa/>", false);
    ASSERT_TRUE(job.Run());
    EXPECT_EQ(doc.GeneratorCode(), c.code) << U8(c.instruction);
  }
  const std::u16string body =
      u"<xfa><template><proto><field name=\"F\" x=\"1mm\"/></proto><subform><field id=\"G\"/>"
      u"<field use=\"F\"/><field use=\"G\"/><field use=\"#G\"/></subform></template></xfa>";
  for (auto [generator, viaName] : {std::pair{u"Qlt99", true}, std::pair{u"Qlt99V310", false}}) {
    kroXfaDocument doc;
    kroXfaParseJob job(doc, u"<?xfa generator=\"" + std::u16string(generator) + u"\"?>" + body, false);
    ASSERT_TRUE(job.Run());
    EXPECT_EQ(doc.Find(u"F") != nullptr, viaName);
    kroXfaNode* subform = Child(Child(doc.ExistingRoot(), kXfaTemplate), kXfaSubform);
    EXPECT_EQ(Child(subform, kXfaField, 1)->GetAttributeByName(u"x"), viaName ? u"1mm" : u"");
    EXPECT_EQ(Child(subform, kXfaField, 2)->Prototype() != nullptr, viaName);
    EXPECT_NE(Child(subform, kXfaField, 3)->Prototype(), nullptr);
  }
}

TEST(XfaTree, NodeRules) {
  kroXfaDocument doc;
  kroXfaNode* root = doc.Root();
  kroXfaNode* templ = root->CreateChild(kXfaTemplate);
  kroXfaNode* page = templ->CreateChild(kXfaSubform);
  struct Case {
    int32_t parent, child;
    bool made;
  } cases[] = {{23, 59, true}, {17, 59, true},  {19, 59, false}, {2, 31, true},
               {51, 31, true}, {23, 31, false}, {43, 52, false}, {43, 43, true},
               {66, -1, true}, {53, -1, false}, {63, 51, false}, {4, 22, true}};
  for (const Case& c : cases) {
    kroXfaNode* parent = doc.NewNode(nullptr, c.parent);
    EXPECT_EQ(parent->CreateChild(c.child) != nullptr, c.made) << c.parent << " " << c.child;
  }
  kroXfaNode* field = page->CreateChild(kXfaField);
  std::vector<int32_t> order;
  for (const kroXfaAttribute& a : field->Attributes()) order.push_back(a.Number());
  EXPECT_EQ(order, (std::vector<int32_t>{25, 58, 23, 33, 65, 64, 62, 13, 0}));
  field->SetAttributeByName(u"presence", u"shown");
  EXPECT_FALSE(field->Find(33)->Present());
  field->SetAttributeByName(u"xmlns", u"urn:x");
  EXPECT_EQ(field->GetAttributeByName(u"xmlns"), u"");
  field->SetAttributeByName(u"h", u"");
  EXPECT_EQ(field->GetAttributeByName(u"h"), u"0pt");

  kroXfaNode* p = doc.NewNode(nullptr, 66);
  p->AddText(u"a");
  kroXfaNode* span = p->CreateChild(67);
  span->AddText(u"b");
  span->End();
  p->AddText(u"c");
  EXPECT_EQ(p->GetText(), u"ac");
  EXPECT_EQ(p->Children().size(), 3u);

  kroXfaNode* first = templ->CreateChild(kXfaProto);
  first->End();
  kroXfaNode* second = templ->CreateChild(kXfaProto);
  second->End();
  page->End();
  EXPECT_EQ(templ->Children()[0], second);
  EXPECT_EQ(templ->Children()[1], first);
  EXPECT_EQ(templ->Children()[2], page);
}

TEST(XfaTree, NameMapAndGeneratedNames) {
  kroXfaDocument doc;
  kroXfaNode* a = doc.NewNode(nullptr, 5);
  kroXfaNode* b = doc.NewNode(nullptr, 5);
  kroXfaNode* c = doc.NewNode(nullptr, 5);
  kroXfaNode* b2 = doc.NewNode(nullptr, 5);
  doc.Add(u"b", b);
  doc.Add(u"a", a);
  doc.Add(u"c", c);
  doc.Add(u"b", b2);
  EXPECT_EQ(doc.NameAt(0), u"a");
  EXPECT_EQ(doc.NameAt(3), u"c");
  EXPECT_EQ(doc.Find(u"b"), b);
  doc.Add(u"Price", a);
  EXPECT_EQ(doc.Find(u"price"), nullptr);
  EXPECT_EQ(doc.GeneratedName(1), u"xfa_1");
  EXPECT_EQ(doc.GeneratedName(2), u"xfa_02");
}

TEST(XfaTree, PrototypeCyclesEnd) {
  kroXfaDocument doc;
  kroXfaParseJob job(doc,
                     u"<xfa><template><subform><field id=\"a\" use=\"#b\"/><field id=\"b\" use=\"#a\"/>"
                     u"<field id=\"c\" use=\"#c\"/></subform></template></xfa>",
                     false);
  ASSERT_TRUE(job.Run());
  kroXfaNode* subform = Child(Child(doc.ExistingRoot(), kXfaTemplate), kXfaSubform);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Child(subform, kXfaField, i)->GetAttributeByName(u"name"), u"");
  EXPECT_EQ(Child(subform, kXfaField, 2)->Prototype(), nullptr);
}

TEST(XfaTree, ParseErrorsAreReported) {
  kroXfaDocument doc;
  kroXfaParseJob job(doc, u"<xfa>\n<template></xfa>", false);
  EXPECT_FALSE(job.Run());
  EXPECT_EQ(job.ErrorCode(), 7);
  EXPECT_EQ(job.ErrorLine(), 2);
  EXPECT_EQ(job.ErrorColumn(), 13);
}
