#include <gtest/gtest.h>

#include <atlbase.h>
#include <objbase.h>
#include <oleauto.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc_double.h"
#include <pvcalendar/kroDate.h>

#include "kroCalcEvaluator.h"
#include "kroCopvformulas.h"

using namespace qebo::pvformulas;
using namespace qebo::pvformulas::testing;

namespace {

struct Outcome {
  HRESULT hr;
  std::string value;
  std::string error;  // the published description (UTF-8), empty when none
};

std::string ErrorDescription() {
  CComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info.p) != S_OK || !info) return "";
  BSTR text = nullptr;
  info->GetDescription(&text);
  std::string out = Narrow(text ? std::u16string_view(text, SysStringLen(text)) : u"");
  SysFreeString(text);
  return out;
}

struct Case {
  const char16_t* formula;
  const char* value;
  long flags = 0;
};

class Formula : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    CComObject<kroCopvformulas>* object = nullptr;
    ASSERT_EQ(CComObject<kroCopvformulas>::CreateInstance(&object), S_OK);
    object->QueryInterface(__uuidof(ICalculationEngine), reinterpret_cast<void**>(&engine.p));
    raw = object;
  }
  void TearDown() override {
    engine.Release();
    CoUninitialize();
  }
  Outcome Calc(std::u16string text, long flags = 0) {
    SetErrorInfo(0, nullptr);
    CComBSTR source(text.c_str());
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = engine->Calculate(nullptr, nullptr, &result, source, &form, flags);
    Outcome out{hr, Show(result), FAILED(hr) ? ErrorDescription() : ""};
    VariantClear(&result);
    return out;
  }

  template <size_t N>
  void ExpectValues(const Case (&cases)[N]) {
    for (const Case& c : cases) {
      Outcome out = Calc(c.formula, c.flags);
      EXPECT_EQ(out.hr, S_OK) << Narrow(c.formula) << " " << out.error;
      EXPECT_EQ(out.value, c.value) << Narrow(c.formula);
    }
  }

  FakeForm form;
  CComPtr<ICalculationEngine> engine;
  kroCopvformulas* raw = nullptr;
};

// The form every case starts from.
void Standard(FakeForm& form) {
  form.Set(u"A", {CComVariant()});
  form.Set(u"E", {CComVariant(u"")});
  form.Set(u"N", {CComVariant(10L)});
  form.Set(u"S", {CComVariant(u"abc")});
  form.Set(u"Amount", {CComVariant(1L), CComVariant(), CComVariant(2.5)});
  form.Set(u"Total", {CComVariant(1L), CComVariant(2L), CComVariant(3L)});
  form.Set(u"Total_AND", {CComVariant(4L)});
  form.Set(u"ANDB", {CComVariant(0L)});
  form.Set(u"ORDERS", {CComVariant(7L)});
}

TEST_F(Formula, OperatorsLiteralsAndPrecedence) {
  Standard(form);
  const Case cases[] = {
      {u"2 + 3 * 4", "d:20"},
      {u"2 + (3 * 4)", "d:14"},
      {u"5 - 2 - 1", "d:2"},
      {u"8 / 2 / 2", "d:2"},
      {u"10 / 0", "s:#DIV/0!"},
      {u"(10 / 0) + 5", "s:#DIV/0!"},
      {u"(10 / 0) > 1", "s:#DIV/0!"},
      {u"(1 / 0) 5", "s:#DIV/0!"},
      {u"1 5", "i:5"},
      {u"2 + 3 4", "d:9"},
      {u"A * 2", "d:0"},
      {u"2 * A", "empty"},
      {u"A + 2", "d:2"},
      {u"E + \"x\"", "s:0x"},
      {u"\"5\" + \"5\"", "d:10"},
      {u"\"5\" + \"a\"", "s:5a"},
      {u"\"ab\" + \"cd\"", "s:abcd"},
      {u"\"abc\" EQ \"ABC\"", "i:0"},
      {u"\"abc\" > \"ABD\"", "i:0"},
      {u"\"10\" > \"9\"", "i:1"},
      {u"A == 0", "i:1"},
      {u"A == \"\"", "i:1"},
      {u"N EQ 10", "i:1"},
      {u"N==10", "i:1"},
      {u"N = 10", "i:1", kCalcEqualsCompares},
      {u"3 <> 4", "i:1"},
      {u"3 ~= 3", "i:0"},
      {u"3 ne 3", "i:0"},
      {u"3 >= 3", "i:1"},
      {u"3 GE 4", "i:0"},
      {u"3 <= 2", "i:0"},
      {u"3 LE 3", "i:1"},
      {u"2 < 3", "i:1"},
      {u"2 LT 3", "i:1"},
      {u"4 GT 3", "i:1"},
      {u"N AND 0", "i:0"},
      {u"N and 1", "i:1"},
      {u"0 OR N", "i:1"},
      {u"0 | 0", "i:0"},
      {u"Total_AND", "i:4"},
      {u"ORDERS", "i:7"},
      {u"N ANDB", "i:0"},
      {u"1 + 2) + 5", "d:3"},
      {u"1.5", "d:1.5"},
      {u".5 + 1", "d:1.5"},
      {u"1,5", "i:1"},
      {u"\"abc", "s:abc"},
      {u"-5", "i:-5"},
      {u"-N", "d:-10"},
      {u"-A", "empty"},
      {u"+", "s:+"},
      {u"99999999999", "s:99999999999"},
      {u"N // a note", "i:10"},
      {u"N ' a note\n + 1", "d:11"},
      {u"", "empty"},
      {u"   ", "empty"},
      {u"RETURN", "empty"},
      {u"Return(5) + 1", "s:5"},
      {u"1 + (2 * Return(1 + 2))", "s:3"},
      {u"Sum(1, Return())", "empty"},
  };
  ExpectValues(cases);
}

TEST_F(Formula, IfAndOccurrences) {
  Standard(form);
  const Case cases[] = {
      {u"If(1, 2, 3)", "i:2"},
      {u"If(0, 2, 3)", "i:3"},
      {u"If(0, 2)", "empty"},
      {u"If (N = 10) THEN 5 ELSE 6 ENDIF", "i:5"},
      {u"If (N = 9) THEN 5 ELSE 6 ENDIF", "i:6"},
      {u"if(\"abc\", 1, 2)", "i:2"},
      {u"If(1, 2 3)", "i:3"},
      {u"If(N) THEN 1 ENDIF", "i:1"},
      {u"If(0.5, 1, 2)", "i:2"},
      {u"If(0.6, 1, 2)", "i:1"},
      {u"If(A, 1, 2)", "i:2"},
      {u"If(0, Return(9), 4)", "i:4"},
      {u"If(1, 2, 3) + 1", "d:3"},
      {u"Amount", "i:1"},
      {u"Amount[3]", "d:2.5"},
      {u"Amount[+1]", "empty"},
      {u"Amount[ +2 ]", "d:2.5"},
      {u"Amount[1] + Amount[3]", "d:3.5"},
      {u"Amount[*]", "i:1"},
  };
  ExpectValues(cases);
}

TEST_F(Formula, Aggregates) {
  Standard(form);
  const Case cases[] = {
      {u"Sum(Amount)", "d:3.5"},
      {u"sum(1, 2)", "d:3"},
      {u"SUM(1, 2)", "d:3"},
      {u"Sum (1, 2)", "d:3"},
      {u"Avg(Amount)", "d:1.1666666666666667"},
      {u"Count(Amount)", "i:2"},
      {u"Min(Amount)", "d:0"},
      {u"Max(Amount)", "d:2.5"},
      {u"Count(0, \"\", \"x\", 5)", "i:2"},
      {u"Sum(\"abc\")", "empty"},
      {u"Sum(\"abc\", 1)", "d:1"},
      {u"Avg(\"abc\", 4)", "d:2"},
      {u"Sum(1, \"#NUM!\", 2)", "s:#NUM!"},
      {u"Count(1, \"#num!\")", "s:#num!"},
      {u"Max(3, \"#Div/0!\")", "s:#Div/0!"},
      {u"Max(\"b\", \"a\", \"C\")", "s:C"},
      {u"Min(\"y\", \"x\", \"Z\")", "s:x"},
      {u"Min(\"y\", \"a\")", "empty"},  // "a" names the field A, whose empty value wins
      {u"Sum(\"Amount\")", "d:3.5"},
      {u"Sum(1, 2, Amount)", "d:6.5"},
      {u"Sum(N + 1)", "d:11"},
      {u"Sum(Total) / Count(Total)", "d:2"},
  };
  ExpectValues(cases);
}

TEST_F(Formula, StringBuiltins) {
  Standard(form);
  const Case cases[] = {
      {u"Len(\"漢字語\")", "i:3"},
      {u"Len(N)", "i:2"},
      {u"Left(\"abc\", -1)", "s:"},
      {u"Left(\"漢字語\", 2)", "s:漢字"},
      {u"Left(\"abc\", 9)", "s:abc"},
      {u"Right(\"abc\", 0)", "s:abc"},
      {u"Right(\"abc\", -2)", "s:abc"},
      {u"Right(\"abc\", 5)", "s:abc"},
      {u"Right(\"abcdef\", 2)", "s:ef"},
      {u"Substr(\"abcdef\", 0, 2)", "s:ab"},
      {u"Substr(\"abcdef\", 5, 10)", "s:ef"},
      {u"Substr(\"abc\", 7, 1)", "s:"},
      {u"Substr(\"abcdef\", 2, -1)", "s:"},
      {u"Stuff(\"abcdef\", 3, 2, \"XY\")", "s:abXYef"},
      {u"Stuff(\"abc\", 10, 1, \"Z\")", "s:abcZ"},
      {u"Stuff(\"abc\", 2, 0, \"Z\")", "s:aZbc"},
      {u"At(\"abcabc\", \"ca\")", "i:3"},
      {u"At(\"abc\", \"B\")", "i:0"},
      {u"At(\"abc\", \"\")", "i:1"},
      {u"Concat(\"a\", 1, \"b\")", "s:a1b"},
      {u"Replace(\"aaa\", \"a\", \"aa\")", "s:aaaaaa"},
      {u"Replace(\"abab\", \"ab\", \"b\")", "s:bb"},
      {u"Replace(\"abc\", \"\", \"x\")", "s:abc"},
      {u"Replace(\"aBc\", \"b\", \"x\")", "s:aBc"},
      {u"Upper(\"abcｚ漢\")", "s:ABCＺ漢"},
      {u"Lower(\"ABCＺ\")", "s:abcｚ"},
      {u"LTrim(\"  a \")", "s:a "},
      {u"RTrim(\" a \t\")", "s: a"},
      {u"LTrim(\"　a\")", "s:　a"},
      {u"Space(0)", "empty"},
      {u"Space(3)", "s:   "},
      {u"Str(3.14159, 8, 2)", "s:    3.14"},
      {u"Str(2.5)", "s:         3"},
      {u"Str(-0.125, 6, 2)", "s: -0.13"},
      {u"Str(1.005, 10, 2)", "s:      1.00"},
      {u"Str(0)", "s:         0"},
      {u"Str(12345678901)", "s:****"},
      {u"Str(123, 3)", "s:123"},
      {u"Str(1.26, 5, 1, 9)", "s:    1"},
      {u"Val(\"$1,234.50CR\")", "d:-1234.5"},
      {u"Val(\"\")", "d:0"},
      {u"Val(\" 12 \")", "d:12"},
  };
  ExpectValues(cases);
}

TEST_F(Formula, ChoiceTestAndSpelling) {
  Standard(form);
  const Case cases[] = {
      {u"Choose(2, \"a\", \"b\", \"c\")", "s:b"},
      {u"Choose(0, \"a\", \"b\", \"c\")", "d:0"},
      {u"Choose(4, \"a\", \"b\", \"c\")", "d:0"},
      {u"Choose(-1, \"a\", \"b\", \"c\")", "d:0"},
      {u"Choose(2.5, \"a\", \"b\", \"c\")", "s:b"},
      {u"Choose(1, 7, 8)", "i:7"},
      {u"OneOf(5, 1, 5)", "b:1"},
      {u"OneOf(\"abc\", \"ABC\")", "b:0"},
      {u"OneOf(E, 1, \"\")", "b:1"},
      {u"OneOf(5, 1, 5) + 0", "d:1"},
      {u"Within(5, 1, 10)", "b:1"},
      {u"Within(10, 1, 10)", "b:1"},
      {u"Within(11, 1, 10)", "b:0"},
      {u"Within(\"b\", \"A\", \"C\")", "b:1"},
      {u"Within(5, \"a\", \"z\")", "b:0"},
      {u"WordNum(0)", "s:Zero"},
      {u"WordNum(1, 1)", "s:One Dollar"},
      {u"WordNum(2, 1)", "s:Two Dollars"},
      {u"WordNum(1234567.89, 2)",
       "s:One Million Two Hundred Thirty-Four Thousand Five Hundred Sixty-Seven Dollars And Eighty-Nine "
       "Cents"},
      {u"WordNum(105)", "s:One Hundred-Five"},
      {u"WordNum(1000005)", "s:One Million Five"},
      {u"WordNum(1.01, 2)", "s:One Dollar And One Cent"},
      {u"WordNum(15.2, 2)", "s:Fifteen Dollars And Twenty Cents"},
      {u"WordNum(2147483648)", "s:*********"},
      {u"WordNum(-1)", "s:*********"},
      {u"WordNum(5, 9)", "s:Five"},
      {u"WordNum(12345, 4)", "s:壱萬弐千参百四拾五円"},
      {u"WordNum(1005, 3)", "s:壱千五"},
      {u"WordNum(0.05, 5)", "s:零円五銭"},
      {u"WordNum(3, 5)", "s:参円零銭"},
      {u"WordNum(0, 3)", "s:零"},
  };
  ExpectValues(cases);
}

TEST_F(Formula, DateBuiltins) {
  Standard(form);
  const Case cases[] = {
      {u"Num2Date(0, 21)", "s:1900-01-01"},
      {u"Num2Date(36524, 21)", "s:2000-01-01"},
      {u"Num2Date(36524)", "s:01/01/00"},
      {u"Num2Date(36524, 24)", "s:2000年01月01日"},
      {u"Date2Num(\"2000-01-01\", 21)", "i:36524"},
      {u"Date2Num(\"\")", "i2:0"},
      {u"Date2Num(\"junk\", 21)", "i2:0"},
      {u"DateArith(\"2000-02-28\", 21, 1)", "s:2000-02-29"},
      {u"DateArith(\"1900-02-28\", 21, 1)", "s:1900-03-01"},
      {u"DateArith(\"2000-03-01\", 21, -366)", "s:1999-03-01"},
      {u"DateDiff(\"2000-01-01\", 21, \"2000-03-01\")", "i:60"},
      {u"DateDiff(\"2000-03-01\", 21, \"2000-01-01\")", "i:60"},
      {u"DateDiff(\"2000-01-01\", 21, \"03/01/00\", 2)", "i:60"},
      {u"DOW(\"1900-01-01\", 21)", "i:1"},
      {u"DOW(\"2000-01-01\", 21)", "i:6"},
      {u"Year(\"2003-05-28\", 21)", "i:2003"},
      {u"Month(\"2003-05-28\", 21)", "i:5"},
      {u"Year(\"05/28/03\")", "i:2003"},
      {u"Year(\"junk\", 21)", "i:0"},
      {u"Cdow(\"2000年01月01日\", 24)", "s:土曜日"},
      {u"CMonth(\"2000年05月01日\", 24)", "s:5月"},
      {u"Cdow(\"2000-01-01\", 21) == Cdow(\"01/01/00\")", "i:1"},
  };
  ExpectValues(cases);
  qebo::pvcalendar::kroDate today;
  EXPECT_EQ(Calc(u"TODAY()").value, "s:" + Narrow(today.Format(2)));
  EXPECT_EQ(Calc(u"TODAY(21)").value, "s:" + Narrow(today.Format(21)));
  EXPECT_EQ(Calc(u"Year()").value, "i:" + std::to_string(today.Year()));
  std::string time = Calc(u"Time()").value;
  ASSERT_EQ(time.size(), 10u);
  EXPECT_EQ(time.substr(0, 2), "s:");
  EXPECT_EQ(time[4], ':');
  EXPECT_EQ(time[7], ':');
}

TEST_F(Formula, NumericAndFinancialBuiltins) {
  Standard(form);
  const Case cases[] = {
      {u"Abs(-3)", "d:3"},
      {u"Ceiling(-1.5)", "d:-1"},
      {u"Floor(-1.5)", "d:-2"},
      {u"Sqrt(-1)", "s:#NUM!"},
      {u"Sqrt(\"#DIV/0!\")", "s:#DIV/0!"},
      {u"Sqrt(\"\")", "d:0"},
      {u"Sqrt(16)", "d:4"},
      {u"Mod(7, 0)", "s:#DIV/0!"},
      {u"Mod(-7, 3)", "d:-1"},
      {u"Pow(0, 0)", "i:1"},
      {u"Pow(0, -1)", "s:#DIV/0!"},
      {u"Pow(-8, 1/3)", "s:#NUM!"},
      {u"Pow(-2, 3)", "d:-8"},
      {u"Round(2.5)", "s:3"},
      {u"Round(-2.5)", "s:-3"},
      {u"Round(0.125, 2)", "s:0.13"},
      {u"Round(1.5, 2)", "s:1.50"},
      {u"Round(0.05, 2)", "s:0.05"},
      {u"Round(1234.5, -2)", "s:1200"},
      {u"Round(1.26, 1, 9)", "s:1"},
      {u"Len(Round(1.5, 400))", "i:402"},
      {u"PMT(1000, 0, 12)", "d:0"},
      {u"PMT(1000, 0.1, 2)", "d:576.1904761904759"},
      {u"PV(100, 0, 12)", "d:1200"},
      {u"FV(100, 0, 12)", "d:1200"},
      {u"FV(100, -0.1, 12)", "d:0"},
      {u"FV(100, 0.1, 2)", "d:210.0000000000001"},
      {u"PV(100, 0.1, 2)", "d:173.55371900826455"},
      {u"CTerm(0.1, 121, 100)", "d:1.9999999999999982"},
      {u"Rate(121, 100, 2)", "d:0.10000000000000009"},
      {u"Term(100, 0.05, 50)", "d:0"},
      {u"Term(100, 0.05, 100)", "d:1"},
      {u"NPV(0.25, 125)", "d:100"},
      {u"NPV(0.25, 125, 156.25)", "d:200"},
      {u"IPmt(1000, 0.12, 100, 1, 1)", "d:9.999999999999998"},
      {u"IPmt(1000, 0.12, 9, 1, 1)", "s:#NUM!"},
      {u"IPmt(1000, 0.12, 100, 0, 1)", "s:#NUM!"},
      {u"IPmt(1000, 0, 100, 1, 1)", "d:0"},
      {u"PPMT(1000, 0.12, 100, 1, 1)", "d:90"},
      {u"Pi(1, 2)", "d:3.141592653589793"},
      {u"E()", "d:2.71828182845904"},
      {u"Abs(\"\")", "d:0"},
  };
  ExpectValues(cases);
}

struct Failure {
  const char16_t* formula;
  HRESULT hr;
  std::u16string error;
  long flags = 0;
};

std::u16string Report290(std::u16string name, std::u16string call, std::u16string parameter,
                         std::u16string cause, uint32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", code);
  return u"\nﾒｿｯﾄﾞ: " + name + u"( " + call + u"\nﾊﾟﾗﾒｰﾀ: " + parameter + u"\n原因: " + cause +
         u"\nｴﾗｰ ｺｰﾄﾞ=0x" + std::u16string(hex, hex + std::strlen(hex)) + u"\n" +
         kroCalcErrorText(static_cast<HRESULT>(code));
}

const std::u16string kCount = u"構文ｴﾗｰ: ﾊﾟﾗﾒｰﾀの数が間違っています。";
const std::u16string kType = u"VARIANT 変更ﾀｲﾌﾟのﾒｿｯﾄﾞ ｴﾗｰです。";
const std::u16string kDate =
    u"\nDATE "
    u"文字列を囲む二重引用符がありません。\n不正な形式番号が指定されたか\n入力した日付が正しくありません。";

TEST_F(Formula, FailuresAreReportedWithTheirContext) {
  Standard(form);
  const Failure cases[] = {
      {u"Summe(1)", DISP_E_EXCEPTION, u"参照 'Summe' が見つかりませんでした。\n条件式:\n[ERROR->]Summe(1)"},
      {u"N + Unknown[2] * 2", DISP_E_EXCEPTION,
       u"参照 'Unknown' が見つかりませんでした。\n条件式:\nN + [ERROR->]Unknown[2] * 2"},
      {u"Amount[2", DISP_E_EXCEPTION, u"解析ｴﾗｰ\n条件式:\n...[-ERROR-]Amount[2"},
      {u"Amount[x]", DISP_E_EXCEPTION, u"解析ｴﾗｰ\n条件式:\n...[-ERROR-]Amount[x]"},
      {u"Amount[+ 3]", DISP_E_EXCEPTION, u"解析ｴﾗｰ\n条件式:\n...[-ERROR-]Amount[+ 3]"},
      {u"4(1, 2, 3)", DISP_E_EXCEPTION, u"解析ｴﾗｰ\n条件式:\n...4(1[-ERROR-], 2, 3)"},
      {u"(1 + 2", DISP_E_EXCEPTION, u"解析ｴﾗｰ\n条件式:\n...(1 + 2[-ERROR-]"},
      {u"5 = 3", DISP_E_EXCEPTION, u"解析ｴﾗｰ\n条件式:\n...5 [-ERROR-]= 3"},
      {u"If(N) 1", DISP_E_EXCEPTION, u"解析ｴﾗｰ\n条件式:\n...[-ERROR-]If(N) 1"},
      {u"If(N)THEN 1 ENDIF", DISP_E_EXCEPTION, u"解析ｴﾗｰ\n条件式:\n...[-ERROR-]If(N)THEN 1 ENDIF"},
      {u"Len(\"a\", \"b\")", DISP_E_EXCEPTION, Report290(u"Len", u"\"a\", \"b\")", u" ", kCount, 0)},
      {u"Concat(\"a\")", DISP_E_EXCEPTION, Report290(u"Concat", u"\"a\")", u" ", kCount, 0)},
      {u"Abs(1, 2)", DISP_E_EXCEPTION, Report290(u"Abs", u"1, 2)", u" ", kCount, 0)},
      {u"Sqrt(\"abc\")", DISP_E_EXCEPTION, Report290(u"Sqrt", u"\"abc\")", u"abc", kType, 0x80020005)},
      {u"Pi(\"x\")", DISP_E_EXCEPTION, Report290(u"Pi", u"\"x\")", u"x", kType, 0x80020005)},
      {u"Val(\"abc\")", DISP_E_EXCEPTION, Report290(u"Val", u"\"abc\")", u" ", u" ", 0x80020005)},
      {u"Space(\"x\")", DISP_E_EXCEPTION, Report290(u"Space", u"\"x\")", u"x", kType, 0x80020005)},
      {u"Sum()", DISP_E_EXCEPTION, Report290(u"Sum", u")", u"", kCount, 0)},
      {u"Sum(1,,2)", DISP_E_EXCEPTION, Report290(u"Sum", u"1,,", u"", kCount, 0)},
      {u"Sum(1 ELSE 2)", DISP_E_EXCEPTION, u"解析ｴﾗｰ\n条件式:\n...[-ERROR-]1 ELSE 2)"},
      // An operand after a complete one continues the expression: ";" is read as a name.
      {u"Sum(1; 2)", DISP_E_EXCEPTION, u"参照 ';' が見つかりませんでした。\n条件式:\n1[ERROR->]; 2)"},
      {u"Sum(1)", E_FAIL, u"", kCalcNoBuiltins},
      {u"(Sum(1))", DISP_E_EXCEPTION, u"解析ｴﾗｰ\n条件式:\n...[-ERROR-](Sum(1))", kCalcNoBuiltins},
      {u"DateArith(\"\", 21, 1)", DISP_E_EXCEPTION,
       Report290(u"DateArith", u"\"\", 21, 1)", u"", kDate, 0x80004005)},
      {u"Year(\"x\", 27)", DISP_E_EXCEPTION, Report290(u"Year", u"\"x\", 27)", u"x", kDate, 0x80070057)},
      {u"DateDiff(\"2000-01-01\", 21, \"junk\")", DISP_E_EXCEPTION,
       Report290(u"DateDiff", u"\"2000-01-01\", 21, \"junk\")", u"junk", kDate, 0)},
      {u"TODAY(27)", DISP_E_EXCEPTION, Report290(u"TODAY", u"27)", u" ", u" ", 0x80004005)},
      {u"Num2Date(-1, 21)", DISP_E_EXCEPTION, Report290(u"Num2Date", u"-1, 21)", u" ", u" ", 0x80004005)},
      {u"Num2Date(\"x\")", DISP_E_EXCEPTION, Report290(u"Num2Date", u"\"x\")", u"x", kType, 0x80020005)},
      {u"DateArith(\"2000-01-01\", 21)", DISP_E_EXCEPTION,
       Report290(u"DateArith", u"\"2000-01-01\", 21)", u" ", kCount, 0)},
  };
  for (const Failure& c : cases) {
    Outcome out = Calc(c.formula, c.flags);
    EXPECT_EQ(out.hr, c.hr) << Narrow(c.formula);
    EXPECT_EQ(out.error, Narrow(c.error)) << Narrow(c.formula);
  }
}

TEST_F(Formula, JoiningAValueWithoutTextFormIsATypeError) {
  CComVariant list;
  list.vt = VT_ARRAY | VT_VARIANT;
  list.parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  form.Set(u"List", {list});
  Outcome out = Calc(u"List + \"x\"");
  EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(out.error, Narrow(Report290(u"Operator +", u"List + \"x\"", u" ", kType, 0x80020005)));
}

TEST_F(Formula, ErrorContextQuotesFortyCharactersBeforeTheError) {
  Standard(form);
  // The closing parenthesis is missing at position 100.
  std::u16string text = u"(N";
  for (int i = 0; i < 49; ++i) text += u" +";
  Outcome out = Calc(text);
  EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
  std::u16string before = text.substr(60, 40);
  EXPECT_EQ(out.error, Narrow(u"解析ｴﾗｰ\n条件式:\n..." + before + u"[-ERROR-]"));
  EXPECT_EQ(raw->ErrorContext(), before);
  // A reference quotes from 40 before the end of the name.
  text = u"N";
  for (int i = 0; i < 49; ++i) text += u" +";
  out = Calc(text + u" Missing");
  EXPECT_EQ(out.error, Narrow(u"参照 'Missing' が見つかりませんでした。\n条件式:\n" + text.substr(67) +
                              u" [ERROR->]Missing"));
}

TEST_F(Formula, FailureLeavesTheCallersValueAlone) {
  Standard(form);
  CComBSTR text(u"Nothing + 1");
  VARIANT result;
  result.vt = VT_I4;
  result.lVal = 42;
  EXPECT_EQ(engine->Calculate(CComBSTR(u"JScript"), nullptr, &result, text, &form, 0), DISP_E_EXCEPTION);
  EXPECT_EQ(Show(result), "i:42");
  EXPECT_EQ(engine->Calculate(CComBSTR(u"JScript"), CComBSTR(u"calc"), &result, nullptr, &form, 0), S_OK);
  EXPECT_EQ(Show(result), "empty");
}

TEST_F(Formula, ServerIsRegisteredUnderItsProgID) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"Palvex.pvformulas.1", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_pvformulas);
  ASSERT_EQ(CLSIDFromProgID(u"Palvex.pvformulas", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_pvformulas);
  CComPtr<ICalculationEngine> created;
  ASSERT_EQ(created.CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  CComBSTR text(u"Sum(1, 2) + Len(\"ab\")");
  CComVariant result;
  EXPECT_EQ(created->Calculate(nullptr, nullptr, &result, text, &form, 0), S_OK);
  EXPECT_EQ(Show(result), "d:5");
}

TEST_F(Formula, WithoutCallbacksOnlyLiteralsEvaluate) {
  struct NoForm {
    const char16_t* formula;
    HRESULT hr;
    const char* value;
  };
  const NoForm cases[] = {
      {u"Sum(1, 2) + Len(\"abc\")", S_OK, "d:6"}, {u"N + 1", DISP_E_EXCEPTION, "i:42"},
      {u"A = 1", DISP_E_EXCEPTION, "i:42"},       {u"Total[*] = 1", S_OK, "empty"},
      {u"$FORM.Name", DISP_E_EXCEPTION, "i:42"},  {u"MessageBox(1, \"m\")", DISP_E_EXCEPTION, "i:42"},
      {u"Obj.Go()", DISP_E_EXCEPTION, "i:42"},    {u"$ + 1", DISP_E_EXCEPTION, "i:42"},
  };
  for (const NoForm& c : cases) {
    CComBSTR text(c.formula);
    VARIANT result;
    result.vt = VT_I4;
    result.lVal = 42;
    EXPECT_EQ(engine->Calculate(nullptr, nullptr, &result, text, nullptr, 0), c.hr) << Narrow(c.formula);
    EXPECT_EQ(Show(result), c.value) << Narrow(c.formula);
    VariantClear(&result);
  }
}

TEST_F(Formula, ObjectAnswersErrorInfoAndSafety) {
  CComPtr<ISupportErrorInfo> info;
  ASSERT_EQ(engine->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&info.p)), S_OK);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(__uuidof(ICalculationEngine)), S_OK);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(__uuidof(Ipvformulas)), S_OK);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  CComPtr<IObjectSafety> safety;
  ASSERT_EQ(engine->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety.p)), S_OK);
  DWORD supported = 0, enabled = 0;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(__uuidof(ICalculationEngine), &supported, &enabled), S_OK);
  EXPECT_EQ(supported, 3u);
  EXPECT_EQ(enabled, 0u);
}

// Every reference, assignment and call reaches the form through the callbacks, as written.
TEST_F(Formula, CallbacksCarryOccurrencesFlagsAndArguments) {
  struct LogCase {
    const char16_t* formula;
    long flags;
    const char* value;
    std::vector<std::string> log;
  };
  const LogCase cases[] = {
      {u"N + 1", kCalcRecordDependencies, "d:11", {"Get N 0r dep"}},
      {u"Amount[2] + Amount[-1] + Amount[+1] + Amount[*]",
       0,
       "d:3.5",
       {"Get Amount 2", "Get Amount -1r", "Get Amount 1r", "Get Amount 0"}},
      {u"N", kCalcReferencesAsObjects, "obj", {"Dispatch N 0r"}},
      {u"A = 1", 0, "empty", {"Set A=i:1 0r"}},
      {u"A = 1", kCalcEqualsCompares, "i:0", {"Get A 0r"}},
      {u"A=1 B = A + 1", 0, "empty", {"Set A=i:1 0r", "Get A 0r", "Set B=d:2 0r"}},
      {u"A = B = 5", 0, "empty", {"Set B=i:5 0r", "Set A=i:5 0r"}},
      {u"Total[*] = 0", 0, "empty", {"Count Total", "Set Total=i:0 1", "Set Total=i:0 2", "Set Total=i:0 3"}},
      {u"Total[2] = N", 0, "empty", {"Get N 0r", "Set Total=i:10 2"}},
      {u"If(N > 5, B = 1, B = 2)", 0, "empty", {"Get N 0r", "Set B=i:1 0r"}},
      {u"If(0, Sum(Amount), 1)", 0, "i:1", {}},
      {u"$FORM.ReadOnly", 0, "b:-1", {"Form", "GetProp $FORM.ReadOnly 0r"}},
      {u"$.Visible = 0", 0, "empty", {"SetProp $.Visible=i:0 0r"}},
      {u"$ + 1", 0, "d:8", {"Get $ 0r"}},
      {u"Total[*].Visible", 0, "i:5", {"Count Total", "GetProp Total.Visible 1"}},
      {u"Total[*].Visible = 1",
       0,
       "empty",
       {"Count Total", "SetProp Total.Visible=i:1 1", "SetProp Total.Visible=i:1 2",
        "SetProp Total.Visible=i:1 3"}},
      {u"Obj.Method(1, 2) = 3", 0, "s:r", {"Call Obj.Method(i:1,i:2,i:3) named=-3 0r"}},
      {u"Obj[2].M()", 0, "s:r", {"Call Obj.M() 2"}},
      {u"Obj.M(N, \"x\").Length", 0, "i:9", {"Get N 0r", "Call Obj.M(i:10,s:x) 0r", "GetProp $.Length 0r"}},
      {u"Sum(Amount)",
       0,
       "d:3.5",
       {"Get Amount 0r", "Count 1", "Count Amount", "Get Amount 1", "Get Amount 2", "Get Amount 3"}},
  };
  for (const LogCase& c : cases) {
    form = FakeForm();
    Standard(form);
    form.properties[u"$form.readonly"] = CComVariant(true);
    form.properties[u"total.visible"] = CComVariant(5L);
    form.properties[u"$.length"] = CComVariant(9L);
    form.selfValue = CComVariant(7L);
    form.methodResult = CComVariant(u"r");
    if (c.formula == std::u16string(u"Obj.M(N, \"x\").Length")) form.methodResult = CComVariant(&form.self);
    if (c.formula[0] == u'A' && c.formula[1] == u'm') form.own = 2;
    Outcome out = Calc(c.formula, c.flags);
    EXPECT_EQ(out.hr, S_OK) << Narrow(c.formula) << " " << out.error;
    EXPECT_EQ(out.value, c.value) << Narrow(c.formula);
    EXPECT_EQ(form.log, c.log) << Narrow(c.formula);
  }
}

TEST_F(Formula, FieldNamedReturnIsRead) {
  form.Set(u"RETURN", {CComVariant(7L)});
  EXPECT_EQ(Calc(u"RETURN + 1").value, "d:8");
}

TEST_F(Formula, MessageBoxAsksTheForm) {
  Standard(form);
  form.form.button = 6;
  Outcome out = Calc(u"MessageBox(4, \"本文\")");
  EXPECT_EQ(out.value, "i:6");
  EXPECT_EQ(form.form.msgStyle, 4);
  EXPECT_EQ(form.form.msgText, u"本文");
  EXPECT_EQ(form.form.msgTitle, u"計算ｺﾝﾎﾟｰﾈﾝﾄ");
  form.form.button = 9;
  EXPECT_EQ(Calc(u"MessageBox(1, \"m\", \"t\")").value, "i:1");
  EXPECT_EQ(form.form.msgTitle, u"t");
  form.form.msgResult = E_ACCESSDENIED;
  out = Calc(u"MessageBox(1, \"m\")");
  EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(out.error, Narrow(Report290(u"MessageBox", u"1, \"m\")", u" ", u" ", 0x80070005)));
}

TEST_F(Formula, MethodFailureIsReported) {
  Standard(form);
  form.methodStatus = E_INVALIDARG;
  Outcome out = Calc(u"Obj[3].Go(1, 2)");
  EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(out.error, Narrow(Report290(u"Obj", u"1, 2)", u" ", u"\nExecute Method Failed.", 0x80070057)));
  std::u16string many = u"Obj.Go(";
  for (int i = 0; i < 21; ++i) many += i ? u",1" : u"1";
  out = Calc(many + u")");
  EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
  EXPECT_NE(out.error.find(Narrow(kCount)), std::string::npos);
}

// Outside text and the form's answers cannot make one calculation run away.
TEST_F(Formula, EvaluationIsBounded) {
  Standard(form);
  std::u16string deep(500, u'(');
  Outcome out = Calc(deep + u"1");
  EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(out.error, Narrow(u"計算式の入れ子が深すぎます。"));
  std::u16string nested = u"1";
  for (int i = 0; i < 60; ++i) nested = u"Abs(" + nested + u")";
  EXPECT_EQ(Calc(nested).value, "d:1");

  form.hugeCount = 2000000000;
  form.logging = false;
  for (const char16_t* f : {u"Total[*] = 1", u"Sum(Total)", u"Total[*].Visible = 1"}) {
    out = Calc(f);
    EXPECT_EQ(out.hr, DISP_E_EXCEPTION) << Narrow(f);
    EXPECT_EQ(out.error, Narrow(u"ｵｶﾚﾝｽの数が多すぎます。")) << Narrow(f);
  }
  form.hugeCount = 0;

  std::u16string grow = u"\"aaaaaaaa\"";
  for (int i = 0; i < 12; ++i) grow = u"Replace(" + grow + u", \"a\", \"aaaa\")";
  for (const std::u16string& f : {grow, std::u16string(u"Space(2000000000)")}) {
    out = Calc(f);
    EXPECT_EQ(out.hr, DISP_E_EXCEPTION) << Narrow(f);
    EXPECT_EQ(out.error, Narrow(u"文字列が長すぎます。")) << Narrow(f);
  }
  // A form whose field reads calculate again (a calculation depending on itself).
  int reads = 0;
  form.onGet = [&](const std::u16string& name, VARIANT* value) -> HRESULT {
    if (name != u"Loop") return S_FALSE;
    ++reads;
    CComBSTR text(u"Loop + 1");
    return engine->Calculate(nullptr, nullptr, value, text, &form, 0);
  };
  out = Calc(u"Loop");
  EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(out.error, Narrow(u"参照 'Loop' が見つかりませんでした。\n条件式:\n[ERROR->]Loop"));
  EXPECT_EQ(reads, kMaxNesting);
  form.onGet = nullptr;
  // A schedule of billions of months gives the error value instead of walking it.
  EXPECT_EQ(Calc(u"IPmt(1000, 0.12, 10.0000001, 1, 4000000000)").value, "s:#NUM!");
}

}  // namespace
