#include <gtest/gtest.h>

#include <winapi/winreg.h>

#include "kroXfaMeasurement.h"
#include "kroXfaVocabulary.h"

using namespace qebo::pvtemplatein;

namespace {

// Sets (or with null removes) a per-user switch under Software\Palvex for one test.
class Switch {
 public:
  Switch(const char16_t* name, const char16_t* value, DWORD type = REG_SZ) : name_(name) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Palvex", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    if (value) {
      std::u16string v(value);
      RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(v.c_str()),
                     static_cast<DWORD>((v.size() + 1) * sizeof(char16_t)));
    } else {
      RegDeleteValueW(key, name);
    }
    RegCloseKey(key);
    kroXfaResetCaseSetting();
  }
  ~Switch() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Palvex", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, name_);
      RegCloseKey(key);
    }
    kroXfaResetCaseSetting();
  }

 private:
  const char16_t* name_;
};

}  // namespace

TEST(XfaVocabulary, NamesWithTheSettingOff) {
  Switch off(u"QuillnetXftCaseInsensitive", nullptr);
  EXPECT_EQ(kroXfaElementIndex(u"subform"), 51);
  EXPECT_EQ(kroXfaElementIndex(u"Subform"), -1);
  EXPECT_EQ(kroXfaElementIndex(u"XFA"), 63);
  EXPECT_EQ(kroXfaElementIndex(u"Template"), 52);
  EXPECT_EQ(kroXfaElementIndex(u"xhtml"), 68);
  EXPECT_EQ(kroXfaAttributeIndex(u"type", 34), 51);
  EXPECT_EQ(kroXfaAttributeIndex(u"type", 41), 52);
  EXPECT_EQ(kroXfaAttributeIndex(u"type", 4), 50);
  EXPECT_EQ(kroXfaAttributeIndex(u"hRef", 23), 16);
  EXPECT_EQ(kroXfaAttributeIndex(u"Name", 23), 25);
  EXPECT_EQ(kroXfaAttributeIndex(u"NAME", 23), -1);
  EXPECT_EQ(kroXfaEnumCode(51, u"toTop"), 4);
  EXPECT_EQ(kroXfaEnumCode(50, u"toTop"), 0);
  EXPECT_EQ(kroXfaEnumCode(54, u"1"), 2);
  EXPECT_EQ(kroXfaEnumCode(5, u"1"), 2);  // the shared boolean list
  EXPECT_EQ(kroXfaEnumCode(63, u"Bold"), 0);
  EXPECT_EQ(kroXfaEnumCode(33, u""), 0);
  EXPECT_EQ(kroXfaEnumCode(33, u"shown"), 0);
  EXPECT_EQ(kroXfaEnumCode(44, u"embossed"), 9);
  EXPECT_EQ(kroXfaEnumCode(42, u"\\"), 2);
  EXPECT_EQ(kroXfaEnumText(54, 3), u"2");
  EXPECT_EQ(kroXfaEnumText(54, 4), u"");
  EXPECT_EQ(kroXfaEnumText(25, 1), u"");
  EXPECT_TRUE(kroXfaElementHoldsText(69));
  EXPECT_TRUE(kroXfaElementHoldsText(-1));
  EXPECT_FALSE(kroXfaElementHoldsText(51));
  EXPECT_TRUE(kroXfaElementHoldsText(53));
  EXPECT_EQ(kroXfaElementName(69), u"");
  EXPECT_EQ(kroXfaAttributeName(66), u"style");
  EXPECT_EQ(kroXfaGeneratorCode(u"Qlt99V310"), 5);
  EXPECT_EQ(kroXfaGeneratorCode(u"Other"), 0);
  EXPECT_EQ(kroXfaGeneratorName(0), u"");
  EXPECT_EQ(kroXfaGeneratorName(2), u"Qlt99T2");
}

TEST(XfaVocabulary, CaseSettingValues) {
  struct Case {
    const char16_t* value;
    DWORD type;
    bool on;
  } cases[] = {
      {u"Yes", REG_SZ, true},   {u"y", REG_SZ, true},           {u"YES", REG_SZ, true},
      {u"no", REG_SZ, false},   {u"", REG_SZ, false},           {u"yes ", REG_SZ, false},
      {u"yess", REG_SZ, false}, {u"yes", REG_EXPAND_SZ, false},
  };
  for (const Case& c : cases) {
    Switch s(u"QuillnetXftCaseInsensitive", c.value, c.type);
    EXPECT_EQ(kroXfaCaseInsensitive(), c.on) << static_cast<int>(c.type);
  }
  Switch on(u"QuillnetXftCaseInsensitive", u"yes");
  EXPECT_EQ(kroXfaElementIndex(u"Subform"), 51);
  for (const char16_t* name : {u"template", u"TEMPLATE", u"Template"})
    EXPECT_EQ(kroXfaElementIndex(name), 52);
  EXPECT_EQ(kroXfaEnumCode(63, u"Bold"), 2);
  EXPECT_EQ(kroXfaAttributeIndex(u"HREF", 0), 16);
}

TEST(XfaMeasurement, ReadAndWrite) {
  struct Case {
    const char16_t* text;
    int32_t unit;
    double value;
    const char16_t* written;
  } cases[] = {
      {u"12pt", kXfaPt, 12, u"12pt"},
      {u"12 pt", kXfaPt, 12, u"12pt"},
      {u"12xx", kXfaPt, 12, u"12pt"},
      {u"2.54cm", kXfaCm, 2.54, u"2.54cm"},
      {u"12", kXfaPt, 0, u"0pt"},
      {u"5", kXfaPt, 5, u"5pt"},
      {u"", kXfaPt, 0, u"0pt"},
      {u"-0.5in", kXfaIn, -0.5, u"-0.5in"},
      {u"+.75mm", kXfaMm, 0.75, u"0.75mm"},
      {u"1.05cm", kXfaCm, 1.05, u"1.05cm"},
      {u"12.50pt", kXfaPt, 12.5, u"12.5pt"},
      {u"3pc", kXfaPc, 3, u"3pc"},
      {u"1CM", kXfaPt, 1, u"1pt"},  // units are matched with regard to case
  };
  for (const Case& c : cases) {
    kroXfaMeasurement m;
    m.Parse(c.text);
    EXPECT_EQ(m.unit, c.unit) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_DOUBLE_EQ(m.value, c.value);
    EXPECT_EQ(m.ToText(), c.written);
  }
  EXPECT_EQ(kroXfaMeasurement{}.ToText(), u"");
}

TEST(XfaMeasurement, UnitsEqualityAndSums) {
  EXPECT_EQ(kroXfaConvertUnits(kXfaIn, kXfaPt, 1), 72);
  EXPECT_EQ(kroXfaConvertUnits(kXfaPc, kXfaPt, 1), 12);
  EXPECT_DOUBLE_EQ(kroXfaConvertUnits(kXfaPt, kXfaMm, 1), 0.35277777777777775);
  EXPECT_EQ(kroXfaConvertUnits(kXfaNoUnit, kXfaMm, 1), 0);
  kroXfaMeasurement inch{kXfaIn, 1}, points{kXfaPt, 72}, cm{kXfaCm, 2.54}, absent;
  EXPECT_TRUE(inch.Equals(points));
  EXPECT_TRUE(cm.Equals(inch));
  EXPECT_FALSE(absent.Equals(inch));
  EXPECT_TRUE(absent.Equals(kroXfaMeasurement{}));
  kroXfaMeasurement sum;
  sum.Add({kXfaPt, 1});
  EXPECT_EQ(sum.unit, kXfaPt);
  EXPECT_EQ(sum.value, 1);
  kroXfaMeasurement two{kXfaCm, 2};
  two.Add(inch);
  EXPECT_DOUBLE_EQ(two.value, 4.54);
  kroXfaMeasurement less{kXfaCm, 2};
  less.Subtract({kXfaMm, 10});
  EXPECT_DOUBLE_EQ(less.value, 1);
}

TEST(XfaMeasurement, NumbersAndColours) {
  struct Case {
    double number;
    const char16_t* text;
  } cases[] = {{12, u"12"},       {12.5, u"12.5"},   {0.1234567, u"0.123457"}, {1.0000004, u"1"},
               {-3.25, u"-3.25"}, {0.0000004, u"0"}, {0.25, u"0.25"},          {1000000.5, u"1000000.5"},
               {-2, u"-2"},       {0, u"0"}};
  for (const Case& c : cases) EXPECT_EQ(kroXfaNumberToText(c.number), c.text) << c.number;
  EXPECT_DOUBLE_EQ(kroXfaNumberFromText(u"  -1.5 "), -1.5);
  EXPECT_DOUBLE_EQ(kroXfaNumberFromText(u"abc"), 0);
  kroXfaRgb rgb = kroXfaRgbFromText(u"255,128,0");
  EXPECT_EQ(rgb.red, 255);
  EXPECT_EQ(rgb.green, 128);
  EXPECT_EQ(rgb.blue, 0);
  rgb = kroXfaRgbFromText(u"10");
  EXPECT_EQ(rgb.red, 10);
  EXPECT_EQ(rgb.green, 0);
  EXPECT_EQ(kroXfaRgbFromText(u"1,2,3,4").blue, 3);
  EXPECT_EQ(kroXfaRgbToText(255, 0, 128), u"255,0,128");
}
