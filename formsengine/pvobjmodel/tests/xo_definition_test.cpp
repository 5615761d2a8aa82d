#include <gtest/gtest.h>

#include <testsupport/testroot.h>

#include "XoMessages.h"
#include "kroXOContainer.h"
#include "kroXODefinition.h"
#include "kroXOObjectReference.h"
#include "xo_support.h"

using namespace qebo::pvobjmodel;

namespace {

std::u16string Fixture(const char* name) {
  return (qebo::test::sourceDir() / "testdata/forms" / name).u16string();
}

kroXOQualifiedValue Number(int32_t v, std::u16string_view qualifier) {
  kroXOQualifiedValue q;
  q.number = v;
  q.qualifier = kroString(qualifier);
  return q;
}

}  // namespace

TEST(XoDefinition, ReadsObjectsAndQualifiers) {
  kroXODefinition d;
  d.Open(Fixture("xo-definition.txt"));
  ASSERT_EQ(d.ObjectDefinitionCount(), 2u);  // the built-in widget definition is gone
  kroXOObject* box = d.FindObjectDefinition(u"BOX");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->IdentifierTemplate(), u"!Box");
  EXPECT_EQ(box->Format(), u"Id=<#id>\r\n<width>");
  std::u16string names;
  for (size_t i = 0; i < box->PropertyCount(); ++i)
    names += box->PropertyAt(i)->Name() + u":" + std::u16string(box->PropertyAt(i)->TypeName()) + u" ";
  EXPECT_EQ(names, u"caption:STRING height:FLOAT sizes:ARRAY width:NUMBER ");
  EXPECT_EQ(box->FindProperty(u"width")->QualifierName(), u"INCHES");
  EXPECT_EQ(box->FindProperty(u"height")->QualifierName(), u"");
  EXPECT_EQ(box->FindProperty(u"caption")->AsText(), u"none");
  EXPECT_EQ(box->FindProperty(u"sizes")->ArrayType(), u"NUMBER");
  kroXOObject* panel = d.FindObjectDefinition(u"PANEL");
  EXPECT_EQ(static_cast<kroXOObjectReference*>(panel->FindProperty(u"first"))->TargetType(), u"BOX");
  EXPECT_EQ(panel->FindProperty(u"inner")->ObjectType(), u"BOX");
  EXPECT_EQ(d.QualifierCount(), 7u);

  auto* align = static_cast<kroXOEnumQualifier*>(d.LookUpQualifier(u"Align"));
  EXPECT_EQ(align->Values(), (std::vector<int32_t>{1, 5, 6}));
  auto* flags = static_cast<kroXOBitsQualifier*>(d.LookUpQualifier(u"Flags"));
  ASSERT_EQ(flags->Fields().size(), 3u);
  EXPECT_EQ(flags->Fields()[1].shift, 4);
  EXPECT_EQ(flags->Fields()[1].width, 2);
  EXPECT_EQ(flags->Fields()[2].shift, 6);
}

TEST(XoDefinition, FileErrors) {
  struct Case {
    const char16_t* text;
    const char* message;
  } cases[] = {
      {u"OBJECT A\nNUMBER x\n",
       "Error in definition file t at line 2: The definition file ends inside an OBJECT or QUALIFIER "
       "block\n\n"},
      {u"OBJECT A\nwidget x\nEND",
       "Error in definition file t at line 2: No object definition of type WIDGET\n\n"},
      {u"OBJECT A\nNUMBER x NOPE\nEND", "Error in definition file t at line 2: No qualifier named NOPE\n\n"},
      {u"QUALIFIER COLOUR x END", "Error in definition file t at line 1: Unknown qualifier kind COLOUR\n\n"},
      {u"QUALIFIER ENUM E a=x END",
       "Error in definition file t at line 1: Qualifier E cannot read the clause a=x\n\n"},
      {u"OBJECT A\nB^ x\nEND", "Error in definition file t at line 2: Unknown property type B^\n\n"},
  };
  for (const Case& c : cases) {
    kroXODefinition d;
    XoFailure f = Failure([&] { d.ParseText(c.text, u"t"); });
    EXPECT_EQ(f.number, kXoDefinitionFile) << U8(c.text);
    EXPECT_EQ(f.text, c.message) << U8(c.text);
  }
  kroXODefinition twice;  // a second declaration of a name leaves the first one
  twice.ParseText(u"OBJECT A\nARRAY NUMBER n\nARRAY STRING n\nNUMBER n\nEND", u"t");
  ASSERT_EQ(twice.ObjectDefinitionCount(), 1u);
  EXPECT_EQ(twice.ObjectDefinitionAt(0)->PropertyCount(), 1u);
  EXPECT_EQ(twice.ObjectDefinitionAt(0)->FindProperty(u"n")->ArrayType(), u"NUMBER");
  kroXODefinition empty;
  empty.ParseText(u"only comments here\n", u"t");
  EXPECT_EQ(empty.ObjectDefinitionCount(), 0u);
}

TEST(XoDefinition, Tokenizer) {
  auto words = kroXOTokenize(u"  a\t\"b c\" x\"y \"\"z\"\" \"w  ");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], u"a");
  EXPECT_EQ(words[1], u"b c");
  EXPECT_EQ(words[2], u"xy \"z\" w");
  EXPECT_EQ(kroXOTokenize(std::u16string(2000, u'q'))[0].size(), 1025u);
}

TEST(XoQualifiers, Conversions) {
  kroXODefinition d;
  d.Open(Fixture("xo-definition.txt"));
  kroXOQualifiedValue out;
  out.qualifier = kroString(u"CENTIMETRES");
  ASSERT_TRUE(d.LookUpQualifier(u"CENTIMETRES")->Convert(Number(2, u"INCHES"), out));
  EXPECT_EQ(out.kind, kXoFloat);
  EXPECT_DOUBLE_EQ(out.value, 5.08);

  EXPECT_DOUBLE_EQ(kroXONumberQualifier::Evaluate(u"INCHES-1", u"INCHES", 3), 2);
  EXPECT_DOUBLE_EQ(kroXONumberQualifier::Evaluate(u"1 + INCHES * 2", u"INCHES", 3), 8);  // left to right
  EXPECT_EQ(Failure([] { kroXONumberQualifier::Evaluate(u"INCHES%2", u"INCHES", 3); }).number,
            kXoBadOperator);
  EXPECT_EQ(Failure([] { kroXONumberQualifier::Evaluate(u"INCHES*x", u"INCHES", 3); }).number,
            kXoOperandNotNumber);

  kroXOQualifier* percent = d.LookUpQualifier(u"Percent");
  EXPECT_FALSE(percent->Convert(Number(101, u"Percent"), out));
  kroXOQualifiedValue unit;
  unit.qualifier = kroString(u"Unit");
  ASSERT_TRUE(d.LookUpQualifier(u"Unit")->Convert(Number(50, u"Percent"), unit));
  EXPECT_DOUBLE_EQ(unit.value, 0.5);

  kroXOQualifiedValue colour(u"GREEN", u"Colour");
  ASSERT_TRUE(d.LookUpQualifier(u"Colour")->Convert(colour, out));
  EXPECT_EQ(out.text, u"00FF00");
  kroXOQualifiedValue name(u"center", u"Align");
  ASSERT_TRUE(d.LookUpQualifier(u"Align")->Convert(name, out));
  EXPECT_EQ(out.number, 6);
}

TEST(XoQualifiers, PropertiesConvertOnAssignment) {
  kroXOContainer c;
  c.OpenDefinition(Fixture("xo-definition.txt"));
  auto box = c.Definition().NewObject(u"BOX");
  kroXOProperty* width = box->FindProperty(u"width");
  auto cm = c.Definition().CreateProperty(u"FLOAT");
  cm->SetQualifierName(u"CENTIMETRES");
  cm->Assign(Number(2, u"INCHES"));
  EXPECT_DOUBLE_EQ(cm->AsDouble(), 5.08);
  EXPECT_EQ(Failure([&] { width->Assign(Number(2, u"CENTIMETRES")); }).text,
            "No conversion from qualifier CENTIMETRES (NUMBER) to qualifier INCHES (NUMBER)\n");
  EXPECT_DOUBLE_EQ(cm->QualifiedValueAs(u"").value, 5.08);

  auto bits = c.Definition().CreateProperty(u"NUMBER");
  bits->SetQualifierName(u"Flags");
  bits->AssignLong(0x40);
  bits->Or(Number(3, u"B"));
  EXPECT_EQ(bits->AsLong(), 0x40 | (3 << 4));
  EXPECT_EQ(bits->QualifiedValueAs(u"B").number, 3);
}

TEST(XoQualifiers, StringFunctions) {
  kroXODefinition d;
  d.ParseText(u"QUALIFIER STRING ANSI \"TRANSLATE(ROMAN8)\" \"SUB(PLAIN, \"\"a\"\", \"\"xy\"\")\" END", u"t");
  kroXOQualifier* ansi = d.LookUpQualifier(u"ANSI");
  EXPECT_EQ(ansi->Kind(), 4);
  kroXOQualifiedValue out;
  ASSERT_TRUE(ansi->Convert(kroXOQualifiedValue(u"\u00C8A\u00F6", u"ROMAN8"), out));
  EXPECT_EQ(out.text, u"\u00E0A\u00AD");  // Roman-8 a-grave, then the dash as a soft hyphen
  ASSERT_TRUE(ansi->Convert(kroXOQualifiedValue(u"banana", u"PLAIN"), out));
  EXPECT_EQ(out.text, u"bxynxynxy");
  EXPECT_FALSE(ansi->Convert(kroXOQualifiedValue(u"x", u"OTHER"), out));
  EXPECT_EQ(kroXOStringQualifier::TranslationTable(u"ANSI", u"ROMAN8")[0xE0], 0xC8);
  EXPECT_EQ(kroXOStringQualifier::TranslationTable(u"PC850", u"ROMAN8")[0x15], 0xBD);
  EXPECT_EQ(kroXOStringQualifier::TranslationTable(u"ROMAN8", u"ARABIC"), nullptr);
}

TEST(XoDefinition, DefinedObjectsReadAndWrite) {
  kroXOContainer c;
  c.OpenDefinition(Fixture("xo-definition.txt"));
  c.ParseString(u"!Box Id=61\r\n4\r\n!Panel 62 61 7\r\n!Boxes Id=1\r\n", false);
  ASSERT_EQ(c.Count(), 2u);
  kroXOObject* box = c.Roots()[0].get();
  kroXOObject* panel = c.Roots()[1].get();
  EXPECT_EQ(box->FindProperty(u"width")->AsLong(), 4);
  EXPECT_EQ(panel->CurrentId(), 62);
  EXPECT_EQ(panel->FindProperty(u"first")->AsObject(), box);
  EXPECT_EQ(panel->FindProperty(u"inner")->LookupProperty(u"width")->AsLong(), 7);
  EXPECT_EQ(c.RootObject(), nullptr);  // not widget objects
  kroString text;
  c.WriteString(text);
  EXPECT_EQ(text, u"!Box Id=61\r\n4!Panel 62 61 7");
}
