#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include <atlbase.h>
#include <oleauto.h>
#include <pvcommon/kroCodePage.h>

#include "fixtures.h"
#include "kroControlKind.h"
#include "kroXfaBagReader.h"
#include "kroXfaParseJob.h"

using namespace qebo::pvtemplatein;

namespace {

std::string U8(std::u16string_view t) { return qebo::pvcommon::kroWideToUtf8(t); }

// A VARIANT as "TYPE value" text; arrays as "TYPE[a,b]".
std::string Show(const VARIANT& v) {
  char buffer[64];
  switch (v.vt) {
    case VT_I4:
      return "I4 " + std::to_string(v.lVal);
    case VT_BOOL:
      return std::string("BOOL ") + (v.boolVal == VARIANT_TRUE    ? "1"
                                     : v.boolVal == VARIANT_FALSE ? "0"
                                                                  : "?");
    case VT_BSTR:
      return "BSTR " + U8(std::u16string_view(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal)));
    case VT_R8:
      std::snprintf(buffer, sizeof buffer, "R8 %.2f", v.dblVal);
      return buffer;
    case VT_CY:
      return "CY " + std::to_string(v.cyVal.int64);
    case VT_UNKNOWN:
      return v.punkVal ? "OBJ" : "NULL";
    case VT_ARRAY | VT_I4:
    case VT_ARRAY | VT_VARIANT: {
      std::string out = v.vt == (VT_ARRAY | VT_I4) ? "I4[" : "V[";
      LONG lo = 0, hi = -1;
      SafeArrayGetLBound(v.parray, 1, &lo);
      SafeArrayGetUBound(v.parray, 1, &hi);
      for (LONG i = lo; i <= hi; ++i) {
        if (i > lo) out += ",";
        if (v.vt == (VT_ARRAY | VT_I4)) {
          LONG x = 0;
          SafeArrayGetElement(v.parray, &i, &x);
          out += std::to_string(x);
        } else {
          CComVariant x;
          SafeArrayGetElement(v.parray, &i, &x);
          out += Show(x);
        }
      }
      return out + "]";
    }
    case VT_EMPTY:
      return "EMPTY";
    default:
      return "VT " + std::to_string(v.vt);
  }
}

class XfaReader : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    form_ = Open(Fixture("controls.xft"));
    ASSERT_NE(form_, nullptr);
    page_ = Object(form_, u"Subform00");
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    page_.Release();
    form_.Release();
    CoUninitialize();
  }
  static CComPtr<IPropertyBag> Open(std::u16string_view text) {
    auto doc = std::make_unique<kroXfaDocument>();
    kroXfaParseJob job(*doc, text, false);
    if (!job.Run()) return nullptr;
    auto reader = std::make_shared<kroXfaTemplateReader>(std::move(doc), nullptr);
    return reader->TemplateBag();
  }
  static CComPtr<IPropertyBag> Object(IPropertyBag* bag, const char16_t* name) {
    CComVariant v;
    if (FAILED(bag->Read(name, &v, nullptr)) || v.vt != VT_UNKNOWN) return nullptr;
    CComQIPtr<IPropertyBag> sub(v.punkVal);
    return CComPtr<IPropertyBag>(sub);
  }
  static std::string Get(IPropertyBag* bag, const char16_t* name, VARTYPE preset = VT_EMPTY) {
    CComVariant v;
    std::memset(static_cast<VARIANT*>(&v), 0, sizeof(VARIANT));
    v.vt = preset;  // the type the caller asks for, with no value yet
    HRESULT hr = bag->Read(name, &v, nullptr);
    if (FAILED(hr)) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "ERR %08X", static_cast<unsigned>(hr));
      return buffer;
    }
    return Show(v);
  }
  CComPtr<IPropertyBag> Item(int index) {
    char16_t name[32];
    std::u16string n =
        u"SubformItem" +
        qebo::pvcommon::kroCodePage::ForNumber(qebo::pvcommon::kCpUtf8)->ToWide(std::to_string(index));
    std::copy(n.begin(), n.end() + 1, name);
    return Object(page_, name);
  }
  CComPtr<IPropertyBag> form_, page_;
};

TEST_F(XfaReader, FormAndPage) {
  struct Case {
    const char16_t* name;
    std::string expected;
  } form[] = {
      {u"FormName", "BSTR Return"},
      {u"Designer", "BSTR Tax office"},
      {u"Description", "BSTR "},
      {u"SubformCount", "I4 1"},
      {u"CLSID", "ERR 80070057"},  // the form kind lists no class: extras,
                                   // none kept
      {u"Subform01", "ERR 80070057"},
  };
  for (const Case& c : form) EXPECT_EQ(Get(form_, c.name), c.expected) << U8(c.name);

  struct Case page[] = {
      {u"Name", "BSTR page1"},
      {u"Width", "R8 21000.00"},
      {u"Units", "BSTR HiMetric"},
      {u"ProgID", "BSTR Quillnet.QltSubExt.1"},
      {u"EXTENDED_ProgID", "BSTR Quillnet.QltGroup.1"},
      {u"EXTENDED_CodeBase", "BSTR pvformhost.dll"},
      {u"SubformItemCount", "I4 13"},  // exclGroup and extras are no items
      {u"Custom", "I4 42"},
      {u"custom", "I4 42"},            // names compared ignoring case
      {u"Widths", "I4[1,2,3]"},        // an integer array kept in the extras
      {u"SubformItemX", "BSTR kept"},  // not digits: not the array, found in the extras
      {u"SubformItem99", "ERR 80070057"},
      {u"Unknown", "ERR 80070057"},
  };
  for (const Case& c : page) EXPECT_EQ(Get(page_, c.name), c.expected) << U8(c.name);
}

TEST_F(XfaReader, KindsOfItems) {
  struct Case {
    int index;
    std::string progId;
  } cases[] = {
      {0, "Quillnet.QltField.1"},        {1, "Quillnet.QltField.1"},
      {2, "Quillnet.QltRadioButton.1"},  {3, "Quillnet.QltCheckbox.1"},
      {4, "Quillnet.Qltpvchoicelist.1"}, {5, "Quillnet.QltDropDown.1"},
      {6, "Quillnet.QltRectangle.1"},    {7, "Quillnet.QltGraphic.1"},
      {8, "Quillnet.QltText.1"},         {9, "Quillnet.QltMaskedTextField.1"},
      {10, "Quillnet.QltDateTime.1"},    {11, "Quillnet.QltText.1"},
      {12, "Quillnet.QltGroup.1"},
  };
  for (const Case& c : cases) {
    CComPtr<IPropertyBag> item = Item(c.index);
    ASSERT_NE(item, nullptr) << c.index;
    EXPECT_EQ(Get(item, u"EXTENDED_ProgID"), "BSTR " + c.progId) << c.index;
  }
  // "subformitem" in lower case with digits is the same array.
  CComPtr<IPropertyBag> lower = Object(page_, u"subformitem012");
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(Get(lower, u"Name"), "BSTR group");
  EXPECT_EQ(Get(lower, u"SubformItemCount"), "I4 1");
}

TEST_F(XfaReader, ComputedProperties) {
  struct Case {
    int index;
    const char16_t* name;
    std::string expected;
    VARTYPE preset = VT_EMPTY;
  } cases[] = {
      // numeric field: geometry, access, calculation, border, margin, text field
      {0, u"Left", "R8 2540.00"},
      {0, u"Width", "R8 2540.00"},
      {0, u"Height", "R8 0.00"},
      {0, u"Left", "I4 2540", VT_I4},
      {0, u"Visible", "BOOL 1"},
      {0, u"Enabled", "BOOL 0"},
      {0, u"Protected", "BOOL 1"},
      {0, u"ReadOnly", "BOOL 0"},
      {0, u"CalcEngine", "BSTR VBScript"},
      {0, u"OnCalculate", "BSTR x = 1"},
      {0, u"OnValidate", "BSTR y"},
      {0, u"Override", "BOOL 1"},
      {0, u"Mandatory", "BOOL 1"},
      {0, u"Warning", "BOOL 0"},
      {0, u"NextField", "BSTR name"},
      {0, u"Borders", "I4 15"},
      {0, u"BorderWidth", "R8 70.56"},
      {0, u"BorderStyle", "I4 0"},
      {0, u"BorderColor", "I4 0"},
      {0, u"LeftMargin", "ERR 80070057"},  // the numeric kind has no margin property
      {0, u"MaxChars", "I4 10"},
      {0, u"Numeric", "BOOL 1"},
      {0, u"DecimalPlaces", "I4 2"},
      {0, u"DigitsInGroup", "I4 3"},
      {0, u"UseDigitGroup", "BOOL 1"},
      {0, u"LeadZero", "BOOL 1"},
      {0, u"Format", "I4 1"},
      {0, u"Value", "CY 12345000"},
      {0, u"Text", "BSTR 1234.5", VT_BSTR},
      {0, u"ForeColor", "I4 255"},
      {0, u"CLSID", "BSTR {9A31D081-0FDD-11D1-A979-080009B3CC88}"},
      {0, u"BndCount", "I4 0"},
      {0, u"Printable", "BOOL 1"},
      {0, u"PrintBorders", "BOOL 0"},
      // text field
      {1, u"ReadOnly", "BOOL 1"},
      {1, u"Enabled", "BOOL 1"},
      {1, u"Label", "BSTR Name"},
      {1, u"MultiLine", "BOOL 1"},
      {1, u"Text", "BSTR hello"},
      {1, u"MaxChars", "I4 20"},
      {1, u"TabStop", "BOOL 0"},
      {1, u"Borders", "I4 3"},  // top and bottom edges: form bits 1 and 2
      {1, u"BorderStyle", "I4 -1"},
      {1, u"InactiveBackColor", "I4 16711680"},
      {1, u"CalcEngine", "BSTR FormCalc"},
      {1, u"NextField", "ERR 80070057"},
      // radio button and check box
      {2, u"state", "BOOL 1"},
      {2, u"OnValue", "I4 1"},
      {3, u"Checked", "I4 0"},
      {3, u"OffValue", "I4 0"},
      {3, u"NeutralValue", "I4 2"},
      {3, u"Caption", "BSTR A&ccept"},
      {3, u"SpecialEffect", "I4 1"},
      {3, u"ShowCheckBox", "I4 1"},
      {3, u"Justification", "I4 9"},
      {3, u"TripleState", "BOOL 0"},
      // list box and drop-down
      {4, u"DefaultSelection", "I4 2"},
      {4, u"ChoiceList", "BSTR a\r\nb\r\nc"},
      {4, u"DropDownStyle", "ERR 80070057"},  // not a property of list boxes
      {5, u"DefaultSelection", "I4 3"},
      {5, u"ChoiceList", "BSTR a|x\r\nb\r\nc"},
      {5, u"RowDelimiter", "BSTR \r\n"},
      {5, u"Text", "BSTR c"},
      {5, u"DropOnEnter", "BOOL 1"},
      {5, u"DropDownStyle", "I4 1"},
      // rectangle: a round corner and no edge
      {6, u"TopLeftCornerRadius", "R8 3.00"},
      {6, u"BottomRightCornerRadius", "R8 3.00"},
      {6, u"LineStyle", "I4 5"},
      {6, u"Thickness", "R8 0.26"},
      // image
      {7, u"FileName", "BSTR C:\\forms\\logo.bmp"},
      {7, u"EmbedImage", "BOOL 0"},
      // static text with runs
      {8, u"Caption", "BSTR Hello Bold\nNext"},
      // a run per change of style: 6 characters in font 0, "Bold" and the break in font 1, "Next" in font 2
      {8, u"FontChangeArray", "I4[6,65541,131076]"},
      {8, u"FontArray", "V[OBJ,OBJ]"},
      // masked and date fields
      {9, u"Picture", "BSTR 999-999"},
      {9, u"Text", "BSTR 123456"},
      {10, u"Value", "BSTR 2024-01-02"},
      {10, u"Format", "BSTR YYYY-MM-DD"},
      {10, u"DataType", "I4 0"},
      {10, u"HAlign", "BSTR Right"},
      {10, u"VAlign", "BSTR Bottom"},
      // plain static text
      {11, u"Caption", "BSTR Static"},
      {11, u"Visible", "BOOL 0"},
      {11, u"BackColor", "ERR 80070057"},
  };
  for (const Case& c : cases) {
    CComPtr<IPropertyBag> item = Item(c.index);
    ASSERT_NE(item, nullptr) << c.index;
    EXPECT_EQ(Get(item, c.name, c.preset), c.expected) << c.index << " " << U8(c.name);
  }
}

TEST_F(XfaReader, Fonts) {
  CComPtr<IPropertyBag> amount = Item(0);
  CComPtr<IPropertyBag> font = Object(amount, u"Font");
  ASSERT_NE(font, nullptr);
  struct Case {
    const char16_t* name;
    std::string expected;
  } cases[] = {{u"Name", "BSTR MS Gothic"}, {u"Size", "I4 11"},       {u"Weight", "I4 700"},
               {u"Italic", "BOOL 0"},       {u"Underline", "BOOL 0"}, {u"Charset", "I4 0"}};
  for (const Case& c : cases) EXPECT_EQ(Get(font, c.name), c.expected) << U8(c.name);

  // The static text's second run font: the bold span, charset from the kept list.
  CComVariant fonts;
  ASSERT_EQ(Item(8)->Read(u"FontArray", &fonts, nullptr), S_OK);
  LONG i = 0;
  CComVariant first;
  SafeArrayGetElement(fonts.parray, &i, &first);
  CComQIPtr<IPropertyBag> run(first.punkVal);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(Get(run, u"Weight"), "I4 700");
  EXPECT_EQ(Get(run, u"Charset"), "I4 128");
  EXPECT_EQ(Get(run, u"Size"), "ERR 80070057");
}

TEST(XfaReaderRoot, TemplateWithoutDescOrSubformAnswersFromItsExtras) {
  auto doc = std::make_unique<kroXfaDocument>();
  kroXfaParseJob job(*doc, u"<xfa><template><extras><text name=\"Note\">n</text></extras></template></xfa>",
                     false);
  ASSERT_TRUE(job.Run());
  auto reader = std::make_shared<kroXfaTemplateReader>(std::move(doc), nullptr);
  CComPtr<IPropertyBag> bag = reader->TemplateBag();
  ASSERT_NE(bag, nullptr);
  CComVariant v;
  EXPECT_EQ(bag->Read(u"Note", &v, nullptr), S_OK);
  EXPECT_EQ(Show(v), "BSTR n");
  EXPECT_EQ(bag->Read(u"FormName", &v, nullptr), E_INVALIDARG);
  EXPECT_EQ(bag->Write(u"Note", &v), E_NOTIMPL);

  auto none = std::make_unique<kroXfaDocument>();
  kroXfaParseJob other(*none, u"<xfa><config/></xfa>", false);
  ASSERT_TRUE(other.Run());
  EXPECT_EQ(std::make_shared<kroXfaTemplateReader>(std::move(none), nullptr)->TemplateBag(), nullptr);
}

TEST(XfaKinds, ElementsAndComponents) {
  auto kind = [](int32_t e, int32_t ui, int32_t value, bool picture = false) {
    const kroControlKind* k = kroKindForElement(e, ui, value, picture);
    return k ? k->number : -1;
  };
  EXPECT_EQ(kind(xe::field, xe::textEdit, xe::text), 24);
  EXPECT_EQ(kind(xe::field, xe::textEdit, xe::text, true), 27);
  EXPECT_EQ(kind(xe::draw, -1, -1), 21);
  EXPECT_EQ(kind(xe::draw, xe::textEdit, xe::exData), 23);
  EXPECT_EQ(kind(xe::field, -1, xe::decimal), 13);
  EXPECT_EQ(kind(xe::margin, -1, -1), -1);
  EXPECT_EQ(kroElementOfKind(19), xe::area);
  EXPECT_EQ(kroUiOfKind(24), xe::textEdit);
  EXPECT_EQ(kroValueOfKind(24), xe::text);
  EXPECT_EQ(kroUiOfKind(16), xe::checkButton);

  GUID fieldExt = qebo_guid("9A31D081-0FDD-11D1-A979-080009B3CC88");
  GUID checkbox = qebo_guid("44C2680F-3F06-11D1-A7CF-080009DDB595");
  GUID unknown = qebo_guid("00000000-1111-2222-3333-444444444444");
  EXPECT_EQ(kroKindForComponents(fieldExt, checkbox)->number, 3);
  EXPECT_EQ(kroKindForComponents(fieldExt, unknown)->number, 6);
  EXPECT_EQ(kroKindForComponents(unknown, checkbox)->number, 8);
}

TEST(XfaKinds, MapsLanguagesAndTexts) {
  EXPECT_EQ(kroValueMapFromXfa(0, 6), 1);
  EXPECT_EQ(kroValueMapFromXfa(0, 3), -1);
  EXPECT_EQ(kroValueMapFromXfa(8, 0), 3);
  EXPECT_EQ(kroValueMapFromXfa(7, 3 + 65536 * 3), 10);
  EXPECT_EQ(kroValueMapFromXfa(7, 4), 0);
  EXPECT_EQ(kroValueMapToXfa(2, 4), 5);
  EXPECT_EQ(kroValueMapToXfa(1, 7), 0);

  EXPECT_EQ(kroScriptLanguageFromName(u"vbscript"), 3);
  EXPECT_EQ(kroScriptLanguageFromName(u"Perl"), -1);
  std::u16string custom;
  EXPECT_EQ(kroScriptLanguageFromContentType(u"application/x-perl", custom), -1);
  EXPECT_EQ(custom, u"perl");
  EXPECT_EQ(kroScriptLanguageFromContentType(u"text/plain", custom), 1);
  EXPECT_EQ(kroScriptLanguageFromContentType(u"", custom), 1);

  EXPECT_EQ(kroCurrencyText(12345), u"1.2345");
  EXPECT_EQ(kroCurrencyText(5), u".0005");
  EXPECT_EQ(kroCurrencyParse(u"12.5"), 125000);
  EXPECT_EQ(kroCurrencyParse(u"-0.12345"), -1234);
  EXPECT_EQ(kroNormalizeLineBreaks(u"a\r\nb\rc"), u"a\nb\rc");

  // A choice list without a delimiter takes the first candidate that no item holds.
  struct Join {
    std::vector<std::u16string> items;
    std::u16string delimiter;
  } joins[] = {{{u"a", u"b"}, u"\r\n"}, {{u"a\r\nb", u"c|d", u"e"}, u";"}, {{u"\r\n|;:,.", u"||"}, u"|||"}};
  for (const Join& j : joins) {
    kroChoiceRecord r;
    r.delimiter.clear();
    r.items = j.items;
    r.Join();
    EXPECT_EQ(r.delimiter, j.delimiter);
    EXPECT_EQ(r.choiceText,
              j.items[0] + j.delimiter + j.items[1] + (j.items.size() > 2 ? j.delimiter + j.items[2] : u""));
  }

  kroColor system = kroColor::FromOle(static_cast<int32_t>(0x80000005));
  EXPECT_EQ(system.index, 5);
  EXPECT_EQ(static_cast<uint32_t>(system.ToOle()), 0x80000005u);
  kroColor rgb = kroColor::FromOle(0x0000FF80);
  EXPECT_EQ(rgb.red, 0x80);
  EXPECT_EQ(rgb.green, 0xFF);
  EXPECT_EQ(rgb.ToOle(), 0x0000FF80);
}

TEST(XfaKinds, NumericPictures) {
  struct Case {
    const char16_t* picture;
    int32_t format, decimals, group;
    bool useGroup, bracket, leadZero;
  } cases[] = {
      {u"sz,zzz,zz9.99", 1, 2, 3, true, false, true},
      {u"zzz9.99 s", 4, 2, 3, false, false, true},
      {u"$s zz9", 8, 0, 3, false, false, true},
      {u"(zzzz)", 1, 0, 3, false, true, false},
  };
  for (const Case& c : cases) {
    kroTextFieldRecord r;
    r.leadZero = false;
    kroParseNumericPicture(c.picture, r);
    EXPECT_EQ(r.format, c.format) << U8(c.picture);
    EXPECT_EQ(r.decimalPlaces, c.decimals) << U8(c.picture);
    EXPECT_EQ(r.digitsInGroup, c.group) << U8(c.picture);
    EXPECT_EQ(r.useDigitGroup, c.useGroup) << U8(c.picture);
    EXPECT_EQ(r.bracketNegative, c.bracket) << U8(c.picture);
    EXPECT_EQ(r.leadZero, c.leadZero) << U8(c.picture);
  }
}

}  // namespace

namespace {

// The first item of a page holding one element, read from a small template.
class XfaDecode : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
  static std::string Read(const std::u16string& item, const char16_t* property) {
    auto doc = std::make_unique<kroXfaDocument>();
    kroXfaParseJob job(*doc, u"<xfa><template><subform name=\"p\">" + item + u"</subform></template></xfa>",
                       false);
    if (!job.Run()) return "parse error";
    auto reader = std::make_shared<kroXfaTemplateReader>(std::move(doc), nullptr);
    CComPtr<IPropertyBag> form = reader->TemplateBag();
    CComVariant page, object;
    if (FAILED(form->Read(u"Subform00", &page, nullptr))) return "no page";
    CComQIPtr<IPropertyBag> pageBag(page.punkVal);
    if (FAILED(pageBag->Read(u"SubformItem000", &object, nullptr))) return "no item";
    CComQIPtr<IPropertyBag> bag(object.punkVal);
    CComVariant v;
    HRESULT hr = bag->Read(property, &v, nullptr);
    if (FAILED(hr)) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "ERR %08X", static_cast<unsigned>(hr));
      return buffer;
    }
    return Show(v);
  }
};

TEST_F(XfaDecode, BordersFillsAndValues) {
  const std::u16string text = u"<ui><textEdit/></ui><value><text/></value>";
  struct Case {
    std::u16string item;
    const char16_t* property;
    std::string expected;
  } cases[] = {
      // two edges: the first drawn (dashed, 1pt), the second not: top and bottom
      {u"<field>" + text + u"<border><edge thickness=\"1pt\" stroke=\"dashed\"/><edge/></border></field>",
       u"Borders", "I4 3"},
      {u"<field>" + text + u"<border><edge thickness=\"1pt\" stroke=\"dashed\"/><edge/></border></field>",
       u"BorderWidth", "R8 35.28"},
      // a border with neither edge nor corner is the default 1pt solid black one
      {u"<field>" + text + u"<border/></field>", u"Borders", "I4 15"},
      {u"<field>" + text + u"<border/></field>", u"BorderStyle", "I4 0"},
      {u"<field>" + text + u"<border/></field>", u"BorderPlacement", "I4 1"},
      {u"<field>" + text + u"</field>", u"BorderPlacement", "I4 2"},
      {u"<field>" + text + u"<border hand=\"right\"/></field>", u"BorderPlacement", "I4 2"},
      // one round corner and no edge: no edge drawn, every corner the same radius
      {u"<draw><value><rectangle><corner join=\"round\" radius=\"3mm\"/></rectangle></value></draw>",
       u"LineStyle", "I4 5"},
      {u"<draw><value><rectangle><corner join=\"round\" radius=\"3mm\"/></rectangle></value></draw>",
       u"BottomLeftCornerRadius", "R8 3.00"},
      // fills
      {u"<field>" + text +
           u"<border><fill presence=\"hidden\"><solid/><color value=\"1,2,3\"/></fill></border></field>",
       u"InactiveBackColor", "I4 197121"},
      {u"<draw><value><rectangle><fill><stipple rate=\"50\"/></fill></rectangle></value></draw>", u"Shading",
       "I4 2"},
      {u"<draw><value><rectangle><fill><stipple/></fill></rectangle></value></draw>", u"Shading", "I4 4"},
      {u"<draw><value><rectangle><fill><linear type=\"toTop\"/></fill></rectangle></value></draw>",
       u"Shading", "I4 23"},
      {u"<draw><value><rectangle><fill><pattern type=\"crossHatch\"/></fill></rectangle></value></draw>",
       u"Shading", "I4 12"},
      // a text field without fill is white unless its extras keep a colour
      {u"<field>" + text + u"</field>", u"InactiveBackColor", "I4 16777215"},
      // margins less the drawn border
      {u"<draw><value><text>x</text></value><border><edge thickness=\"2pt\"/></border><margin "
       u"leftInset=\"5pt\"/>"
       u"</draw>",
       u"LeftMargin", "R8 105.83"},
      // numeric and text settings
      {u"<field><ui><numericEdit/></ui><value><decimal fracDigits=\"2\"/></value></field>", u"MaxChars",
       "I4 -1"},
      {u"<field><ui><numericEdit/></ui><value><decimal leadDigits=\"7\" fracDigits=\"2\"/></value></field>",
       u"MaxChars", "I4 10"},
      {u"<field><ui><numericEdit/></ui><value><integer/></value></field>", u"DecimalPlaces", "I4 0"},
      // images
      {u"<field><value><image contentType=\"image/jpeg\">AAAA</image></value></field>", u"FileName",
       "BSTR x.jpg"},
      {u"<field><value><image contentType=\"image/jpeg\">AAAA</image></value></field>", u"EmbedImage",
       "BOOL 1"},
      {u"<field><value><image><link href=\"logo.gif\"/></image></value></field>", u"FileName",
       "BSTR logo.gif"},
      // access, traversal and fonts
      {u"<field access=\"protected\">" + text + u"<extras type=\"application/x-active-x\"/></field>",
       u"Enabled", "BOOL 0"},
      {u"<field>" + text + u"<font size=\"-10.5pt\"/></field>", u"Font", "OBJ"},
      // the line type from the hand the writer gives a line, else from a zero height or width
      {u"<draw><value><line hand=\"left\"/></value></draw>", u"LineType", "I4 1"},
      {u"<draw><value><line hand=\"even\"/></value></draw>", u"LineType", "I4 2"},
      {u"<draw h=\"0mm\" w=\"5mm\"><value><line/></value></draw>", u"LineType", "I4 0"},
      {u"<draw w=\"0mm\" h=\"5mm\"><value><line/></value></draw>", u"LineType", "I4 1"},
      {u"<draw w=\"5mm\" h=\"5mm\"><value><line/></value></draw>", u"LineType", "I4 -1"},
      // a check box whose value is none of its items is off
      {u"<field><ui><checkButton/></ui><items><text>y</text><text>n</text></items><value><text>?</text></"
       u"value>"
       u"</field>",
       u"Checked", "I4 0"},
      {u"<field><ui><checkButton/></ui><items><text>y</text><text>n</text></items><value><text>y</text></"
       u"value>"
       u"</field>",
       u"OnValue", "BSTR y"},
      // a list box with an empty value selects nothing even when an item is empty
      {u"<field><ui><choiceList "
       u"open=\"always\"/></ui><items><text/><text>a</text></items><value><text/></value>"
       u"</field>",
       u"DefaultSelection", "I4 -1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(c.item, c.property), c.expected) << U8(c.item) << " " << U8(c.property);
}

}  // namespace
