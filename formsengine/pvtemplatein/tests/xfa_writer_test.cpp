#include <gtest/gtest.h>

#include <memory>

#include <atlbase.h>
#include <com/refcounted.h>
#include <oleauto.h>
#include <pvcommon/kroCodePage.h>

#include "fixtures.h"
#include "kroXfaBagReader.h"
#include "kroXfaBagWriter.h"
#include "kroXfaParseJob.h"
#include "recorded.h"

using namespace qebo::pvtemplatein;
using qebo::pvtemplatein::test::ModelBag;
using qebo::pvtemplatein::test::Recorded;

namespace {

std::string U8(std::u16string_view t) { return qebo::pvcommon::kroWideToUtf8(t); }

class XfaWriter : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }

  static CComPtr<Recorded> Load(std::u16string_view text) {
    auto doc = std::make_unique<kroXfaDocument>();
    kroXfaParseJob job(*doc, text, false);
    EXPECT_TRUE(job.Run()) << job.ErrorCode() << " at " << job.ErrorLine() << ":" << job.ErrorColumn();
    auto reader = std::make_shared<kroXfaTemplateReader>(std::move(doc), nullptr);
    CComPtr<IPropertyBag> bag = reader->TemplateBag();
    CComPtr<Recorded> form;
    form.Attach(new Recorded);
    if (bag) form->Load(bag, nullptr);
    return form;
  }
  static std::u16string Save(Recorded* form, bool formatted = true) {
    kroXfaWriterModel model;
    CComPtr<IPropertyBag> bag;
    bag.Attach(new ModelBag(model));
    Recorded::failures.clear();
    form->Save(bag, TRUE, TRUE);
    EXPECT_EQ(Recorded::failures, "");
    return model.Text(formatted, true);
  }
};

TEST_F(XfaWriter, ReadWriteReadGivesTheSameBags) {
  // The first writing settles what the template leaves to defaults (a caption font, the
  // millimetres of a border width); from then on reading and writing change nothing.
  CComPtr<Recorded> first = Load(Fixture("controls.xft"));
  std::u16string once = Save(first);
  CComPtr<Recorded> second = Load(once);
  std::u16string twice = Save(second);
  CComPtr<Recorded> third = Load(twice);
  EXPECT_EQ(third->Dump(), second->Dump());
  EXPECT_EQ(U8(twice), U8(once));
}

}  // namespace

namespace {

CComVariant Text(const char16_t* t) { return CComVariant(t); }
CComVariant Int(LONG v) { return CComVariant(v); }
CComVariant Bool(bool v) {
  CComVariant b;
  b.vt = VT_BOOL;
  b.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return b;
}

using Props = std::vector<std::pair<std::u16string, CComVariant>>;

CComPtr<Recorded> Object(int kind, const Props& props) {
  CComPtr<Recorded> o;
  o.Attach(new Recorded);
  const kroControlKind* k = kroKindByNumber(kind);
  o->SetClasses(k->outer ? k->outer->clsid : CLSID{}, k->inner ? k->inner->clsid : CLSID{});
  for (const auto& [name, value] : props) o->Set(name, value);
  return o;
}

CComVariant Held(Recorded* o) {
  CComVariant v;
  v.vt = VT_UNKNOWN;
  v.punkVal = static_cast<IPersistPropertyBag*>(o);
  o->AddRef();
  return v;
}

// The page's XML (unformatted) after writing a form with one page holding these items.
std::string PageOf(const std::vector<CComPtr<Recorded>>& items) {
  Props page{{u"Name", Text(u"p")}};
  for (size_t i = 0; i < items.size(); ++i) {
    char16_t name[32];
    std::u16string n = u"SubformItem00" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    std::copy(n.begin(), n.end() + 1, name);
    page.emplace_back(name, Held(items[i]));
  }
  CComPtr<Recorded> form = Object(20, {{u"Subform00", Held(Object(19, page))}});
  kroXfaWriterModel model;
  CComPtr<IPropertyBag> bag;
  bag.Attach(new ModelBag(model));
  Recorded::failures.clear();
  form->Save(bag, TRUE, TRUE);
  EXPECT_EQ(Recorded::failures, "");
  std::string text = U8(model.Text(false, true));
  size_t start = text.find("<area name=\"p\">");
  size_t end = text.find("</area>");
  return start == std::string::npos || end == std::string::npos ? text
                                                                : text.substr(start + 15, end - start - 15);
}

}  // namespace

TEST_F(XfaWriter, CommonPropertiesOfAField) {
  struct Case {
    const char* what;
    Props props;
    std::string expected;
  } cases[] = {
      {"position, invisible, no tab stop, next field",
       {{u"Name", Text(u"f")},
        {u"Left", CComVariant(2540.0)},
        {u"Width", CComVariant(100.0)},
        {u"Visible", Bool(false)},
        {u"TabStop", Bool(false)},
        {u"NextField", Text(u"g")},
        {u"Printable", Bool(true)},
        {u"BndCount", Int(0)},
        {u"ProgID", Text(u"quillnet.qltfieldext.1")},
        {u"Override", Bool(false)},
        {u"Borders", Int(0)},
        {u"BorderWidth", CComVariant(0.0)}},
       "<field name=\"f\" presence=\"hidden\" x=\"25.4mm\" w=\"1mm\"><value><text maxChars=\"255\"/></value>"
       "<ui><textEdit><extras type=\"application/x-active-x\"><text name=\"CalcEngine\">FormCalc</text>"
       "<integer name=\"Borders\"/><float name=\"BorderWidth\"/></extras></textEdit></ui>"
       "<caption><font><fill><color value=\"0,0,0\"/></fill></font></caption>"
       "<traversal passThrough=\"1\"><traverse operation=\"next\"><ref>g</ref></traverse></traversal>"
       // the opaque fill needs a border element; its one edge is not drawn
       "<border hand=\"even\"><edge thickness=\"0mm\"/><fill><solid/><color value=\"192,192,192\"/></fill>"
       "</border></field>"},
      {"bottom and left borders, a script, mandatory",
       {{u"Name", Text(u"f")},
        {u"Borders", Int(6)},
        {u"BorderWidth", CComVariant(35.0)},
        {u"CalcEngine", Text(u"vbscript")},
        {u"OnCalculate", Text(u"a\r\nb")},
        {u"Mandatory", Bool(true)},
        {u"Warning", Bool(true)},
        {u"BackColor", Int(0x00FF00)}},
       "<field name=\"f\"><value><text maxChars=\"255\"/></value><ui><textEdit><extras "
       "type=\"application/x-active-x\"><integer name=\"BackColor\">65280</integer></extras></textEdit></ui>"
       "<caption><font><fill><color value=\"0,0,0\"/></fill></font></caption><calculate override=\"warning\">"
       "<script contentType=\"application/x-vbscript\" binding=\"Qlt99SOM\">a\nb</script></calculate>"
       "<validate nullTest=\"warning\"/><border hand=\"even\"><edge thickness=\"0mm\"/><edge "
       "thickness=\"0mm\"/>"
       "<edge thickness=\"0.35mm\" stroke=\"solid\"><color value=\"0,0,0\"/></edge><edge "
       "thickness=\"0.35mm\" "
       "stroke=\"solid\"><color value=\"0,0,0\"/></edge><fill><solid/><color value=\"192,192,192\"/></fill>"
       "</border></field>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PageOf({Object(24, c.props)}),
              "<layout><page previousSibling=\"forceBreak\"/></layout>" + c.expected)
        << c.what;
}

TEST_F(XfaWriter, FieldKinds) {
  struct Case {
    const char* what;
    int kind;
    Props props;
    const char* part;
  } cases[] = {
      {"numeric picture",
       13,
       {{u"Numeric", Bool(true)},
        {u"MaxChars", Int(10)},
        {u"DecimalPlaces", Int(2)},
        {u"DigitsInGroup", Int(3)},
        {u"UseDigitGroup", Bool(true)},
        {u"LeadZero", Bool(true)},
        {u"Format", Int(1)}},
       "<decimal fracDigits=\"2\" leadDigits=\"7\"/>"},
      {"numeric picture clause",
       13,
       {{u"Numeric", Bool(true)},
        {u"MaxChars", Int(10)},
        {u"DecimalPlaces", Int(2)},
        {u"DigitsInGroup", Int(3)},
        {u"UseDigitGroup", Bool(true)},
        {u"LeadZero", Bool(true)},
        {u"Format", Int(1)}},
       "<format><picture>sz,zzz,zz9.99</picture></format>"},
      {"digits alone for format 20",
       13,
       {{u"Numeric", Bool(true)}, {u"MaxChars", Int(4)}, {u"DecimalPlaces", Int(0)}, {u"Format", Int(20)}},
       "<picture>zzz9</picture>"},
      {"drop-down items and selection",
       5,
       {{u"ChoiceList", Text(u"a;b;c")}, {u"RowDelimiter", Text(u";")}, {u"DefaultSelection", Int(2)}},
       "<items><text>a</text><text>b</text><text>c</text></items><value><text>b</text></value>"},
      {"drop-down selection out of range kept",
       5,
       {{u"ChoiceList", Text(u"a;b;c")}, {u"RowDelimiter", Text(u";")}, {u"DefaultSelection", Int(9)}},
       "<integer name=\"DefaultSelection\">9</integer>"},
      {"button mnemonic",
       2,
       {{u"Caption", Text(u"&Save && go")}},
       "<caption><value><text>Save &amp;&amp; go</text></value>"},
      {"button mnemonic kept",
       2,
       {{u"Caption", Text(u"&Save && go")}},
       "<integer name=\"UnderlineIndex\">1</integer>"},
      {"linked image",
       9,
       {{u"FileName", Text(u"C:\\forms\\logo.gif")}},
       "<image contentType=\"image/gif\"><link href=\"file:///C|/forms/logo.gif\"/></image>"},
      {"two-character file name unchanged", 9, {{u"FileName", Text(u"ab")}}, "<link href=\"ab\"/>"},
      {"control character in a kept text",
       24,
       {{u"Tag", Text(u"a\fb")}},
       "<exData name=\"Tag\" transferEncoding=\"base64\">YQxi</exData>"},
      {"kept zero", 24, {{u"Tag", Int(0)}}, "<integer name=\"Tag\"/>"},
      {"bold at 551",
       24,
       {{u"Font", Held(Object(7, {{u"Weight", Int(551)}, {u"Name", Text(u"Mincho")}}))}},
       "<font weight=\"bold\" typeface=\"Mincho\"/>"},
      {"not bold at 550", 24, {{u"Font", Held(Object(7, {{u"Weight", Int(550)}}))}}, "<font/>"},
      {"date field",
       26,
       {{u"Value", Text(u"2024-05-06")}, {u"Format", Text(u"YYYY")}, {u"HAlign", Text(u"center")}},
       "<date>2024-05-06</date>"},
      {"vertical line",
       11,
       {{u"LineType", Int(1)}, {u"Width", CComVariant(500.0)}, {u"Height", CComVariant(300.0)}},
       "<draw w=\"0mm\" h=\"3mm\"><value><line hand=\"left\" slope=\"\\\"><edge thickness=\"0.26mm\" "
       "stroke=\"solid\"><color value=\"0,0,0\"/></edge></line></value>"},
      {"signature",
       18,
       {{u"LongNames", Text(u"a;;b;")}, {u"UnsignPermission", Int(1)}},
       "<signature unsigner=\"any\"><manifest><ref>a</ref><ref>b</ref></manifest></signature>"},
  };
  for (const Case& c : cases) {
    std::string page = PageOf({Object(c.kind, c.props)});
    EXPECT_NE(page.find(c.part), std::string::npos) << c.what << "\n" << page;
  }
}

TEST_F(XfaWriter, RadioGroupsShareOneExclusionGroup) {
  std::string page =
      PageOf({Object(16, {{u"groupname", Text(u"g")}}), Object(16, {{u"groupname", Text(u"g")}}),
              Object(16, {{u"groupname", Text(u"h")}})});
  EXPECT_NE(page.find("<exclGroup id=\"xfa_1\"/>"), std::string::npos) << page;
  EXPECT_NE(page.find("<exclGroup id=\"xfa_2\"/>"), std::string::npos) << page;
  size_t first = page.find("memberOf=\"#xfa_1\"");
  ASSERT_NE(first, std::string::npos) << page;
  EXPECT_NE(page.find("memberOf=\"#xfa_1\"", first + 1), std::string::npos) << page;
  EXPECT_NE(page.find("memberOf=\"#xfa_2\""), std::string::npos) << page;
}

TEST_F(XfaWriter, StaticTextRuns) {
  SAFEARRAY* fonts = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  CComVariant bold = Held(Object(7, {{u"Weight", Int(700)}, {u"Charset", Int(128)}}));
  LONG at = 0;
  SafeArrayPutElement(fonts, &at, &bold);
  CComVariant fontArray;
  fontArray.vt = VT_ARRAY | VT_VARIANT;
  fontArray.parray = fonts;
  SAFEARRAY* runs = SafeArrayCreateVector(VT_I4, 0, 2);
  LONG values[2] = {5, 1 << 16 | 4};
  for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(runs, &i, &values[i]);
  CComVariant changes;
  changes.vt = VT_ARRAY | VT_I4;
  changes.parray = runs;
  CComPtr<Recorded> text = Object(22, {{u"Font", Held(Object(7, {{u"Name", Text(u"Gothic")}}))},
                                       {u"Caption", Text(u"a  b\nBold")},
                                       {u"FontArray", fontArray},
                                       {u"FontChangeArray", changes}});
  std::string page = PageOf({text});
  EXPECT_NE(
      page.find(
          "<p style=\"margin-bottom: 0pt; margin-top: 0pt\"><span style=\"font-family: 'Gothic'\">a\xC2\xA0 b"
          "</span></p>"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("font-weight: bold"), std::string::npos) << page;
  EXPECT_NE(page.find("<extras name=\"FontWinCharSetArray\"><integer>128</integer></extras>"),
            std::string::npos)
      << page;
}

TEST_F(XfaWriter, RefusedValues) {
  kroXfaWriterModel model;
  SAFEARRAY* money = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  CComVariant cy;
  cy.vt = VT_CY;
  cy.cyVal.int64 = 10000;
  LONG at = 0;
  SafeArrayPutElement(money, &at, &cy);
  CComVariant array;
  array.vt = VT_ARRAY | VT_VARIANT;
  array.parray = money;
  EXPECT_EQ(model.Write(u"Amounts", &array), E_INVALIDARG);
  CComVariant empty;
  empty.vt = VT_ARRAY | VT_VARIANT;
  empty.parray = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  EXPECT_EQ(model.Write(u"Nothing", &empty), S_FALSE);
  CComVariant units(u"Points");
  EXPECT_EQ(model.Write(u"SubformItemCount", &units), S_OK);  // not the form's: kept
  std::string text = U8(model.Text(false, false));
  EXPECT_EQ(text.substr(0, 21), "<?xml version=\"1.0\"?>");
  EXPECT_EQ(text.find("Amounts"), std::string::npos) << text;
  EXPECT_EQ(text.find("Nothing"), std::string::npos) << text;
  // After the text was made the model takes no more properties.
  EXPECT_EQ(model.Write(u"Late", &units), E_UNEXPECTED);
}
