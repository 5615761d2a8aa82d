// The VBScript language as the interpreter runs it: each case is a short script (or an
// expression after "=") and the value it leaves in r, or the error number it ends with.
#include <gtest/gtest.h>

#include <com/activation.h>
#include <atlcom.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "ScriptText.h"
#include "vbscript/vbscript.h"

namespace {

using qebo::vbscript::Engine;
using qebo::vbscript::ScriptError;

// Texts of the table in UTF-8 (the scripts use the basic plane only).
std::string narrow(std::u16string_view s) { return qebo::script::ToCesu8(s); }

std::string show(const VARIANT& v) {
  char buf[64];
  auto text = [&](VARTYPE) {
    VARIANT s;
    VariantInit(&s);
    if (FAILED(VariantChangeTypeEx(&s, &v, 0x0411, 0, VT_BSTR))) return std::string("?");
    std::string r = narrow(std::u16string_view(s.bstrVal, SysStringLen(s.bstrVal)));
    VariantClear(&s);
    return r;
  };
  if (v.vt & VT_ARRAY) {
    LONG ub = -1;
    if (v.parray) SafeArrayGetUBound(v.parray, 1, &ub);
    return "Arr(" + std::to_string(ub) + ")";
  }
  switch (v.vt) {
    case VT_EMPTY:
      return "E";
    case VT_NULL:
      return "N";
    case VT_I2:
      return "I2:" + std::to_string(v.iVal);
    case VT_I4:
      return "I4:" + std::to_string(v.lVal);
    case VT_UI1:
      return "U1:" + std::to_string(v.bVal);
    case VT_R4:
      std::snprintf(buf, sizeof buf, "R4:%.7g", v.fltVal);
      return buf;
    case VT_R8:
      std::snprintf(buf, sizeof buf, "R8:%.15g", v.dblVal);
      return buf;
    case VT_BOOL:
      return v.boolVal ? "B:True" : "B:False";
    case VT_BSTR:
      return "S:" + narrow(std::u16string_view(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal)));
    case VT_DATE:
      return "DT:" + text(VT_DATE);
    case VT_CY:
      return "CY:" + text(VT_CY);
    case VT_DISPATCH:
      return v.pdispVal ? "Obj" : "Nothing";
    default:
      return "vt" + std::to_string(v.vt);
  }
}

// Runs a case: "=expr" is evaluated; anything else is run and r is read back.
std::string run(Engine& e, const std::u16string& code) {
  ScriptError err;
  VARIANT r;
  VariantInit(&r);
  HRESULT hr = code[0] == u'=' ? e.Eval(code.substr(1), &r, &err) : e.AddCode(code, &err);
  if (FAILED(hr)) return "err:" + std::to_string(err.number);
  if (code[0] != u'=') {
    hr = e.Eval(u"r", &r, &err);
    if (FAILED(hr)) return "err:" + std::to_string(err.number);
  }
  std::string s = show(r);
  VariantClear(&r);
  return s;
}

struct Case {
  const char16_t* code;
  const char* expect;
};

void runTable(const Case* cases, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    Engine e;
    e.SetLocale(0x0411);
    EXPECT_EQ(run(e, cases[k].code), cases[k].expect) << narrow(cases[k].code);
  }
}
#define RUN_TABLE(t) runTable(t, sizeof(t) / sizeof(t[0]))

TEST(VbScript, OperatorsAndCoercions) {
  const Case cases[] = {
      {u"=1 + 2", "I2:3"},
      {u"=32767 + 1", "I4:32768"},
      {u"=2147483647 + 1", "R8:2147483648"},
      {u"=\"1\" + 1", "R8:2"},
      {u"=\"1\" + \"1\"", "S:11"},
      {u"=\"1\" & 1", "S:11"},
      {u"=\"a\" + 1", "err:13"},
      {u"=1 / 2", "R8:0.5"},
      {u"=7 \\ 2", "I2:3"},
      {u"=-7 \\ 2", "I2:-3"},
      {u"=7 Mod 3", "I2:1"},
      {u"=-7 Mod 3", "I2:-1"},
      {u"=5.5 \\ 1", "I4:6"},
      {u"=2 ^ 10", "R8:1024"},
      {u"=-2 ^ 2", "R8:-4"},
      {u"=2 ^ -1", "R8:0.5"},
      {u"=1 / 0", "err:11"},
      {u"=0 / 0", "err:6"},
      {u"=1 \\ 0", "err:11"},
      {u"=2 + 3 * 4", "I2:14"},
      {u"=(2 + 3) * 4", "I2:20"},
      {u"=10 - 2 - 3", "I2:5"},
      {u"=2 * 3 Mod 4", "I2:2"},
      {u"=1 + 2 & 3", "S:33"},
      {u"=True + True", "I2:-2"},
      {u"=Not 0", "I2:-1"},
      {u"=Not True", "B:False"},
      {u"=True And False", "B:False"},
      {u"=12 And 10", "I2:8"},
      {u"=12 Or 3", "I2:15"},
      {u"=6 Xor 3", "I2:5"},
      {u"=True Eqv False", "B:False"},
      {u"=False Imp True", "B:True"},
      {u"=Not 1 = 2", "B:True"},
      {u"=1 < 2 And 3 > 2", "B:True"},
      {u"=Null + 1", "N"},
      {u"=Null & \"a\"", "S:a"},
      {u"=Null = Null", "N"},
      {u"=Null And False", "B:False"},
      {u"=Null Or True", "B:True"},
      {u"=IsNull(Null + 1)", "B:True"},
      {u"=Empty + 1", "I2:1"},
      {u"=Empty & \"x\"", "S:x"},
      {u"=Empty = 0", "B:True"},
      {u"=Empty = \"\"", "B:True"},
      {u"=\"abc\" < \"abd\"", "B:True"},
      {u"=\"a\" = \"A\"", "B:False"},
      {u"=\"10\" = 10", "B:True"},
      {u"x = \"10\" : r = (x = 10)", "B:True"},
      {u"=1 = 1.0", "B:True"},
      {u"=#2023/03/15# + 1", "DT:2023/03/16"},
      {u"=#3/15/2023# - #3/10/2023#", "R8:5"},
      {u"=&HFF", "I2:255"},
      {u"=&HFFFF", "I2:-1"},
      {u"=&H10000", "I4:65536"},
      {u"=&O17", "I2:15"},
      {u"=1E3", "R8:1000"},
      {u"=.5 + 1", "R8:1.5"},
      {u"=\"a\"\"b\"", "S:a\"b"},
      {u"=1 Is 1", "err:424"},
      {u"Set a = New RegExp : Set b = a : r = a Is b", "B:True"},
      {u"=Nothing Is Nothing", "B:True"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, Statements) {
  const Case cases[] = {
      {u"Dim a, b : a = 1 : b = a + 1 : r = b", "I2:2"},
      {u"r = 0\nFor i = 1 To 10\n r = r + i\nNext", "I2:55"},
      {u"r = 0\nFor i = 10 To 1 Step -2\n r = r + i\nNext", "I2:30"},
      {u"r = 0\nFor i = 1 To 0\n r = 1\nNext", "I2:0"},
      {u"For i = 1 To 3 : Next : r = i", "I2:4"},
      {u"r = 0\nFor i = 0 To 1 Step 0.25\n r = r + 1\nNext", "I2:5"},
      {u"r = 0\nFor i = 1 To 10\n If i = 4 Then Exit For\n r = i\nNext", "I2:3"},
      {u"r = \"\"\nFor Each x In Array(1, 2, 3)\n r = r & x\nNext", "S:123"},
      {u"i = 0\nDo While i < 5\n i = i + 1\nLoop\nr = i", "I2:5"},
      {u"i = 0\nDo Until i >= 5\n i = i + 2\nLoop\nr = i", "I2:6"},
      {u"i = 10\nDo\n i = i + 1\nLoop While i < 5\nr = i", "I2:11"},
      {u"i = 0\nDo\n i = i + 1\n If i = 7 Then Exit Do\nLoop\nr = i", "I2:7"},
      {u"i = 0\nWhile i < 3\n i = i + 1\nWend\nr = i", "I2:3"},
      {u"x = 5\nIf x > 3 Then\n r = \"big\"\nElseIf x > 1 Then\n r = \"mid\"\nElse\n r = \"small\"\nEnd If",
       "S:big"},
      {u"x = 2\nIf x > 3 Then\n r = \"big\"\nElseIf x > 1 Then\n r = \"mid\"\nElse\n r = \"small\"\nEnd If",
       "S:mid"},
      {u"x = 0\nIf x > 3 Then r = 1 Else r = 2", "I2:2"},
      {u"If True Then r = 1 : r = r + 1", "I2:2"},
      {u"If Null Then r = 1 Else r = 2", "I2:2"},
      {u"x = 3\nSelect Case x\n Case 1, 2\n r = \"a\"\n Case 3\n r = \"b\"\n Case Else\n r = \"c\"\nEnd "
       u"Select",
       "S:b"},
      {u"x = \"z\"\nSelect Case x\n Case \"a\"\n r = 1\n Case Else\n r = 2\nEnd Select", "I2:2"},
      {u"Const K = 5 : r = K * 2", "I2:10"},
      {u"Const K = 5 : K = 6", "err:501"},
      {u"Option Explicit\nDim a, r : a = 1 : r = a", "I2:1"},
      {u"Option Explicit\nb = 1", "err:500"},
      {u"Option Explicit\nr = b", "err:500"},
      {u"Option Explicit\r\n\r\n' helpers\r\nFunction F(t)\r\n  F = t * 2\r\nEnd Function\r\n\r\nDim r : r = "
       u"F(4)",
       "I2:8"},
      {u"r = undefinedThing", "E"},
      {u"x = 1 _\n + 2 : r = x", "I2:3"},
      {u"r = 1 ' comment\nRem another\n", "I2:1"},
      {u"Set d = New RegExp\nd.Pattern = \"x\"\nWith d\n .Global = True\n r = .Pattern & .Global\nEnd With",
       "S:xTrue"},
      {u"Randomize 1 : r = Rnd() < 1", "B:True"},
      {u"r = 1\nStop\nr = 2", "I2:2"},
      {u"=Rnd", "R4:0.7055475"},
      {u"x = Rnd(-1) : y = Rnd : z = Rnd(-1) : r = (x = z) And (Rnd(0) = z) And (y <> x)", "B:True"},
      {u"x = 1\ny = x\ny = 2\nr = x", "I2:1"},
      {u"r = 1 : r = r +", "err:1023"},
      {u"If True Then\n r = 1", "err:1014"},
      {u"For i = 1 To 2\n r = 1", "err:1020"},
      {u"Loop", "err:1038"},
      {u"x = \"abc", "err:1033"},
      {u"Exit Do", "err:1039"},
      {u"x = 1 2", "err:1025"},
      {u"x = $", "err:1032"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, ProceduresAndScope) {
  const Case cases[] = {
      {u"Function Add(a, b)\n Add = a + b\nEnd Function\nr = Add(2, 3)", "I2:5"},
      {u"Function F(n)\n If n <= 1 Then F = 1 Else F = n * F(n - 1)\nEnd Function\nr = F(10)", "I4:3628800"},
      {u"Sub Inc(x)\n x = x + 1\nEnd Sub\ny = 1\nInc y\nr = y", "I2:2"},
      {u"Sub Inc(ByVal x)\n x = x + 1\nEnd Sub\ny = 1\nInc y\nr = y", "I2:1"},
      {u"Sub Inc(x)\n x = x + 1\nEnd Sub\ny = 1\nInc (y)\nr = y", "I2:1"},
      {u"Sub Inc(x)\n x = x + 1\nEnd Sub\ny = 1\nCall Inc(y)\nr = y", "I2:2"},
      {u"Sub Inc(x)\n x = x + 1\nEnd Sub\na = Array(1, 5)\nInc a(1)\nr = a(1)", "I2:6"},
      {u"Sub Inc(x)\n x = x + 1\nEnd Sub\na = Array(1, 5)\nInc (a(1))\nr = a(1)", "I2:5"},
      {u"Sub Grow(x)\n ReDim a(9)\nEnd Sub\nReDim a(1)\nGrow a(0)", "err:10"},
      {u"Sub Drop(x)\n a = 0\nEnd Sub\nReDim a(1)\nDrop a(0)", "err:10"},
      {u"Dim r\nSub S(a, b)\n r = a & b\nEnd Sub\nS 1, 2", "S:12"},
      {u"Sub S\n r = 1\nEnd Sub\nS", "E"},
      {u"Sub S(a, b)\nEnd Sub\nS(1, 2)", "err:1044"},
      {u"Sub S(a)\nEnd Sub\nS 1, 2", "err:450"},
      {u"Function G()\n G = 7\n Exit Function\n G = 8\nEnd Function\nr = G()", "I2:7"},
      {u"Function G\n G = 7\nEnd Function\nr = G", "I2:7"},
      {u"x = 1\nSub S\n x = 2\nEnd Sub\nS\nr = x", "I2:2"},
      {u"x = 1\nSub S\n Dim x\n x = 2\nEnd Sub\nS\nr = x", "I2:1"},
      {u"Sub S\n y = 5\nEnd Sub\nS\nr = IsEmpty(y)", "B:True"},
      {u"r = Later(2)\nFunction Later(n)\n Later = n * 3\nEnd Function", "I2:6"},
      {u"r = NoSuch(1)", "err:13"},
      {u"Function F(a())\n F = UBound(a)\nEnd Function\nr = F(Array(1, 2, 3))", "I4:2"},
      {u"Function Deep(n)\n Deep = Deep(n + 1)\nEnd Function\nr = Deep(1)", "err:28"},
      {u"Set f = GetRef(\"Twice\")\nFunction Twice(x)\n Twice = x * 2\nEnd Function\nr = f(21)", "I2:42"},
      {u"Execute \"x = 40 + 2\"\nr = x", "I2:42"},
      {u"Dim r\nSub S\n Dim v : v = 1\n Execute \"v = v + 1\"\n r = v\nEnd Sub\nS", "I2:2"},
      {u"ExecuteGlobal \"Function H()\" & vbLf & \"H = 9\" & vbLf & \"End Function\"\nr = H()", "I2:9"},
      {u"ExecuteGlobal \"Function H()\nH = 9\nEnd Function\"", "err:1033"},
      {u"x = 6 : r = Eval(\"x * 7\")", "I2:42"},
      {u"r = Eval(\"1 +\")", "err:1023"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, ArraysAndCollections) {
  const Case cases[] = {
      {u"Dim a(3)\na(0) = 5\na(3) = 7\nr = a(0) + a(3) + UBound(a)", "I4:15"},
      {u"Dim a(2, 3)\na(1, 2) = \"x\"\nr = a(1, 2) & UBound(a, 2)", "S:x3"},
      {u"Dim a(2)\nr = a(3)", "err:9"},
      {u"Dim a()\nReDim a(4)\nr = UBound(a)", "I4:4"},
      {u"Dim a()\nr = UBound(a)", "err:9"},
      {u"ReDim a(1)\na(0) = \"k\"\nReDim Preserve a(5)\nr = a(0) & UBound(a)", "S:k5"},
      {u"ReDim a(1)\na(0) = \"k\"\nReDim a(5)\nr = IsEmpty(a(0))", "B:True"},
      {u"Dim a(2)\nReDim a(5)", "err:10"},
      {u"ReDim a(1, 1)\nReDim Preserve a(2, 1)", "err:9"},
      {u"a = Array(1, 2)\nb = a\nb(0) = 9\nr = a(0)", "I2:1"},
      {u"a = Array()\nr = UBound(a)", "I4:-1"},
      {u"a = Array(\"x\", Array(1, 2))\nr = a(1)(1)", "I2:2"},
      {u"Dim a(1)\nErase a\nr = IsEmpty(a(0)) & UBound(a)", "S:True1"},
      {u"r = LBound(Array(1))", "I4:0"},
      {u"r = UBound(5)", "err:13"},
      {u"For Each x In 5\nNext", "err:451"},
      {u"r = IsArray(Array()) & IsArray(1)", "S:TrueFalse"},
      {u"a = Split(\"a,b,,c\", \",\")\nr = UBound(a) & a(3)", "S:3c"},
      {u"r = Join(Array(1, 2, 3), \"-\")", "S:1-2-3"},
      {u"r = Join(Filter(Array(\"ab\", \"cd\", \"abc\"), \"ab\"), \",\")", "S:ab,abc"},
      {u"r = Join(Filter(Array(\"ab\", \"cd\"), \"ab\", False), \",\")", "S:cd"},
      {u"r = UBound(Split(\"\"))", "I4:-1"},
      {u"r = Join(Split(\"a b c\", \" \", 2), \"|\")", "S:a|b c"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, Dictionary) {
  const Case cases[] = {
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"a\", 1\nd(\"b\") = 2\nd.Item(\"c\") = 3\n"
       u"r = d.Count & d(\"b\") & d.Exists(\"a\") & d.Exists(\"z\") & Join(d.Keys, \",\") & Join(d.Items, "
       u"\",\")",
       "S:32TrueFalsea,b,c1,2,3"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add 1, \"n\"\nd.Add \"1\", \"s\"\nr = d(1) & "
       u"d(\"1\") & d.Count",
       "S:ns2"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"a\", 1\nd.Add \"a\", 2", "err:457"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Remove \"x\"", "err:32811"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nx = d(\"missing\")\nr = d.Count & IsEmpty(x)",
       "S:1True"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd.CompareMode = 1\nd.Add \"Key\", 1\nr = "
       u"d.Exists(\"KEY\")",
       "B:True"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"a\", 1 : d.Add \"b\", 2 : d.Add \"c\", 3\n"
       u"d.Remove \"b\"\nd.Key(\"c\") = \"z\"\nr = \"\"\nFor Each k In d\n r = r & k & d(k)\nNext",
       "S:a1z3"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"a\", 1\nd.RemoveAll\nr = d.Count & "
       u"TypeName(d)",
       "S:0Dictionary"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, Classes) {
  const Case cases[] = {
      {u"Class P\n Public Name\nEnd Class\nSet p = New P\np.Name = \"x\"\nr = p.Name", "S:x"},
      {u"Class C\n Private v\n Public Property Get Value\n Value = v\n End Property\n"
       u" Public Property Let Value(n)\n v = n * 2\n End Property\nEnd Class\n"
       u"Set c = New C\nc.Value = 4\nr = c.Value",
       "I2:8"},
      {u"Class C\n Private v\n Private Sub Class_Initialize\n v = 10\n End Sub\n"
       u" Function Twice\n Twice = v * 2\n End Function\nEnd Class\nr = (New C).Twice",
       "I2:20"},
      {u"Class C\n Private v\nEnd Class\nSet c = New C\nr = c.v", "err:438"},
      {u"Class C\n Public Default Function Item(i)\n Item = i * 3\n End Function\nEnd Class\n"
       u"Set c = New C\nr = c(4)",
       "I2:12"},
      {u"Class C\n Public Default Property Get V\n V = 5\n End Property\nEnd Class\nSet c = New C\nr = c + 1",
       "I2:6"},
      {u"Class C\n Public x\n Sub Bump\n x = x + 1\n Me.x = Me.x + 1\n End Sub\nEnd Class\n"
       u"Set c = New C\nc.x = 1\nc.Bump\nr = c.x",
       "I2:3"},
      {u"Class N\n Public nxt, v\nEnd Class\nSet a = New N\nSet a.nxt = New N\na.nxt.v = 7\nr = a.nxt.v",
       "I2:7"},
      {u"Class C\n Property Get P\n P = 1\n End Property\nEnd Class\nSet c = New C\nc.P = 2", "err:450"},
      {u"Class C\nEnd Class\nSet c = New C\nr = TypeName(c)", "S:C"},
      {u"Set c = New Missing", "err:506"},
      {u"Class C\nEnd Class\nc = New C", "err:438"},
      {u"x = 5\nSet y = x", "err:424"},
      {u"Set o = Nothing\nr = o.x", "err:91"},
      {u"r = \"\"\nClass C\n Sub Class_Terminate\n r = r & \"t\"\n End Sub\nEnd Class\nSet c = New C\nSet c "
       u"= Nothing\nr = r & \"!\"",
       "S:t!"},
      {u"Dim r\nClass C\n Sub Class_Terminate\n r = r & \"t\"\n End Sub\nEnd Class\n"
       u"Sub S\n Dim o\n Set o = New C\n r = r & \"s\"\nEnd Sub\nS\nS\nr = r & \"!\"",
       "S:stst!"},
      {u"Class C\n Public a(2)\nEnd Class\nSet c = New C\nc.a(1) = 4\nr = c.a(1)", "I2:4"},
      {u"Class C\n Public Property Get Item(i)\n Item = i + 1\n End Property\nEnd Class\nSet c = New C\nr = "
       u"c.Item(1)",
       "I2:2"},
      {u"Class C\n Dim o\n Property Set Obj(v)\n Set o = v\n End Property\n Property Get Obj\n Set Obj = o\n "
       u"End Property\nEnd Class\n"
       u"Set c = New C\nSet c.Obj = New RegExp\nr = TypeName(c.Obj)",
       "S:IRegExp2"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, ErrorHandling) {
  const Case cases[] = {
      {u"On Error Resume Next\nx = 1 / 0\nr = Err.Number", "I4:11"},
      {u"On Error Resume Next\nx = 1 / 0\nr = Err.Description", "S:0 で除算しました。"},
      {u"On Error Resume Next\nx = 1 / 0\nErr.Clear\nr = Err.Number", "I4:0"},
      {u"On Error Resume Next\nx = 1 / 0\nOn Error GoTo 0\nr = Err.Number", "I4:0"},
      {u"On Error Resume Next\nErr.Raise 1000, \"src\", \"my text\"\nr = Err.Number & Err.Source & "
       u"Err.Description",
       "S:1000srcmy text"},
      {u"Err.Raise 1000", "err:1000"},
      {u"On Error Resume Next\nErr.Raise 1000\nr = Err.Description", "S:実行時エラーです。"},
      {u"Err.Raise vbObjectError + 1", "err:-2147221503"},
      {u"On Error Resume Next\nErr.Raise 13\nr = Err.Description", "S:型が一致しません。"},
      {u"On Error Resume Next\nIf 1 / 0 Then r = \"in\" Else r = \"else\"", "S:in"},
      {u"Sub Bad\n x = 1 / 0\n r = \"after\"\nEnd Sub\nOn Error Resume Next\nr = \"\"\nBad\nr = r & "
       u"Err.Number",
       "S:11"},
      {u"Dim r\nSub Ok\n On Error Resume Next\n x = 1 / 0\n r = \"ok\"\nEnd Sub\nOk", "S:ok"},
      {u"On Error Resume Next\nr = 1\nr = 1 / 0\n", "I2:1"},
      {u"x = CInt(\"abc\")", "err:13"},
      {u"x = CInt(40000)", "err:6"},
      {u"x = Len()", "err:450"},
      {u"x = Mid(\"abc\", 0)", "err:5"},
      {u"x = Left(\"abc\", -1)", "err:5"},
      {u"x = Null : y = CLng(x)", "err:94"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, StringFunctions) {
  const Case cases[] = {
      {u"=Len(\"abc\")", "I4:3"},
      {u"=Len(123)", "I4:3"},
      {u"=Len(Null)", "N"},
      {u"=Left(\"abcdef\", 2)", "S:ab"},
      {u"=Right(\"abcdef\", 2)", "S:ef"},
      {u"=Left(\"ab\", 9)", "S:ab"},
      {u"=Mid(\"abcdef\", 2, 3)", "S:bcd"},
      {u"=Mid(\"abcdef\", 4)", "S:def"},
      {u"=Mid(\"abc\", 9)", "S:"},
      {u"=InStr(\"abcabc\", \"c\")", "I4:3"},
      {u"=InStr(4, \"abcabc\", \"c\")", "I4:6"},
      {u"=InStr(\"abc\", \"z\")", "I4:0"},
      {u"=InStr(1, \"ABC\", \"b\", 1)", "I4:2"},
      {u"=InStr(\"abc\", \"\")", "I4:1"},
      {u"=InStr(Null, \"a\")", "N"},
      {u"=InStrRev(\"abcabc\", \"b\")", "I4:5"},
      {u"=InStrRev(\"abcabc\", \"b\", 4)", "I4:2"},
      {u"=LCase(\"AbC\")", "S:abc"},
      {u"=UCase(\"AbC\")", "S:ABC"},
      {u"=Trim(\"  a b  \") & \"|\"", "S:a b|"},
      {u"=LTrim(\"  a \") & \"|\"", "S:a |"},
      {u"=RTrim(\" a  \") & \"|\"", "S: a|"},
      {u"=Space(3) & \"|\"", "S:   |"},
      {u"=String(3, \"xy\")", "S:xxx"},
      {u"=String(2, 65)", "S:AA"},
      {u"=StrReverse(\"abc\")", "S:cba"},
      {u"=StrComp(\"a\", \"b\")", "I2:-1"},
      {u"=StrComp(\"A\", \"a\", 1)", "I2:0"},
      {u"=StrComp(\"b\", \"a\")", "I2:1"},
      {u"=Replace(\"aXbXc\", \"X\", \"-\")", "S:a-b-c"},
      {u"=Replace(\"aXbXc\", \"x\", \"-\", 1, -1, 1)", "S:a-b-c"},
      {u"=Replace(\"aXbXc\", \"X\", \"-\", 1, 1)", "S:a-bXc"},
      {u"=Replace(\"aXbXc\", \"X\", \"-\", 3)", "S:b-c"},
      {u"=Asc(\"A\")", "I2:65"},
      {u"=Asc(\"\")", "err:5"},
      {u"=AscW(\"あ\")", "I2:12354"},
      {u"=Asc(\"あ\")", "I2:-32096"},
      {u"=Chr(65) & ChrW(12354)", "S:Aあ"},
      {u"=Chr(-32096)", "S:あ"},
      {u"=Hex(255)", "S:FF"},
      {u"=Hex(-1)", "S:FFFF"},
      {u"=Hex(CLng(-1))", "S:FFFFFFFF"},
      {u"=Oct(8)", "S:10"},
      {u"=Escape(\"a b&あ\")", "S:a%20b%26%u3042"},
      {u"=Unescape(\"a%20b%u3042\")", "S:a bあ"},
      {u"=\"a\" & vbTab & \"b\" = \"a\" & Chr(9) & \"b\"", "B:True"},
      {u"=Len(vbCrLf)", "I4:2"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, ConversionAndMath) {
  const Case cases[] = {
      {u"=CInt(2.5)", "I2:2"},
      {u"=CInt(3.5)", "I2:4"},
      {u"=CInt(-2.5)", "I2:-2"},
      {u"=CLng(\"12\")", "I4:12"},
      {u"=CDbl(\"1.5\")", "R8:1.5"},
      {u"=CStr(1.5)", "S:1.5"},
      {u"=CStr(True)", "S:True"},
      {u"=CBool(\"True\")", "B:True"},
      {u"=CBool(0)", "B:False"},
      {u"=CByte(255)", "U1:255"},
      {u"=CByte(256)", "err:6"},
      {u"=CCur(1.23456)", "CY:1.2346"},
      {u"=CSng(1.5)", "R4:1.5"},
      {u"=CDate(\"2023/03/15\")", "DT:2023/03/15"},
      {u"=Round(2.5)", "R8:2"},
      {u"=Round(3.5)", "R8:4"},
      {u"=Round(1.25, 1)", "R8:1.2"},
      {u"=Round(7)", "I2:7"},
      {u"=Fix(-2.7)", "R8:-2"},
      {u"=Int(-2.7)", "R8:-3"},
      {u"=Abs(-3)", "I2:3"},
      {u"=Sgn(-0.5)", "I2:-1"},
      {u"=Sqr(16)", "R8:4"},
      {u"=Sqr(-1)", "err:5"},
      {u"=Log(0)", "err:5"},
      {u"=Exp(0)", "R8:1"},
      {u"=Int(Atn(1) * 4 * 1000)", "R8:3141"},
      {u"=IsNumeric(\"12.5\")", "B:True"},
      {u"=IsNumeric(\"abc\")", "B:False"},
      {u"=IsNumeric(Empty)", "B:True"},
      {u"=IsDate(\"2023/03/15\")", "B:True"},
      {u"=IsDate(\"hello\")", "B:False"},
      {u"=IsEmpty(Empty) And Not IsEmpty(0)", "B:True"},
      {u"=IsObject(Nothing)", "B:True"},
      {u"=TypeName(1)", "S:Integer"},
      {u"=TypeName(100000)", "S:Long"},
      {u"=TypeName(1.5)", "S:Double"},
      {u"=TypeName(\"a\")", "S:String"},
      {u"=TypeName(Null)", "S:Null"},
      {u"=TypeName(Empty)", "S:Empty"},
      {u"=TypeName(Nothing)", "S:Nothing"},
      {u"=TypeName(Array())", "S:Variant()"},
      {u"=TypeName(Now)", "S:Date"},
      {u"=VarType(\"a\")", "I2:8"},
      {u"=VarType(Array())", "I2:8204"},
      {u"=RGB(1, 2, 3)", "I4:197121"},
      {u"=ScriptEngine", "S:VBScript"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, DatesInTheJapaneseLocale) {
  const Case cases[] = {
      {u"=DateSerial(2023, 3, 15)", "DT:2023/03/15"},
      {u"=DateSerial(2023, 13, 1)", "DT:2024/01/01"},
      {u"=DateSerial(2023, 3, 0)", "DT:2023/02/28"},
      {u"=TimeSerial(13, 5, 9)", "DT:13:05:09"},
      {u"=Year(#3/15/2023#) & \"-\" & Month(#3/15/2023#) & \"-\" & Day(#3/15/2023#)", "S:2023-3-15"},
      {u"=Hour(#1:02:03 PM#) & Minute(#1:02:03 PM#) & Second(#1:02:03 PM#)", "S:1323"},
      {u"=Weekday(#3/15/2023#)", "I2:4"},
      {u"=Weekday(#3/15/2023#, vbMonday)", "I2:3"},
      {u"=WeekdayName(1)", "S:日曜日"},
      {u"=WeekdayName(1, True)", "S:日"},
      {u"=MonthName(4)", "S:4月"},
      {u"=DateAdd(\"m\", 1, #1/31/2023#)", "DT:2023/02/28"},
      {u"=DateAdd(\"yyyy\", -1, #2/29/2024#)", "DT:2023/02/28"},
      {u"=DateAdd(\"d\", 10, #3/25/2023#)", "DT:2023/04/04"},
      {u"=DateAdd(\"h\", 25, #3/15/2023#)", "DT:2023/03/16 1:00:00"},
      {u"=DateDiff(\"d\", #3/1/2023#, #3/15/2023#)", "I4:14"},
      {u"=DateDiff(\"m\", #1/31/2023#, #2/1/2023#)", "I4:1"},
      {u"=DateDiff(\"yyyy\", #12/31/2022#, #1/1/2023#)", "I4:1"},
      {u"=DatePart(\"q\", #8/1/2023#)", "I4:3"},
      {u"=DatePart(\"y\", #2/1/2023#)", "I4:32"},
      {u"=DateValue(\"2023/03/15\")", "DT:2023/03/15"},
      {u"=FormatDateTime(#3/15/2023 1:02:03 PM#, vbLongDate)", "S:2023年3月15日"},
      {u"=FormatDateTime(#3/15/2023 1:02:03 PM#, vbShortDate)", "S:2023/03/15"},
      {u"=FormatDateTime(#3/15/2023 1:02:03 PM#, vbLongTime)", "S:13:02:03"},
      {u"=FormatDateTime(#3/15/2023 1:02:03 PM#, vbShortTime)", "S:13:02"},
      {u"=FormatDateTime(#3/15/2023 1:02:03 PM#)", "S:2023/03/15 13:02:03"},
      {u"=CStr(#3/15/2023#)", "S:2023/03/15"},
      {u"=DateSerial(10000, 1, 1)", "err:5"},
      {u"=Year(Now) > 2000", "B:True"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, NumberFormats) {
  const Case cases[] = {
      {u"=FormatNumber(1234.567)", "S:1,234.57"},
      {u"=FormatNumber(1234.567, 0)", "S:1,235"},
      {u"=FormatNumber(0.5, 0)", "S:1"},
      {u"=FormatNumber(2.5, 0)", "S:3"},
      {u"=FormatNumber(-1234.5, 1)", "S:-1,234.5"},
      {u"=FormatNumber(0.25, 2, 0)", "S:.25"},
      {u"=FormatNumber(-3, 0, , -1)", "S:(3)"},
      {u"=FormatNumber(1234567, 0, , , 0)", "S:1234567"},
      {u"=FormatNumber(\"abc\")", "err:13"},
      {u"=FormatCurrency(1234.5)", "S:¥1,235"},
      {u"=FormatCurrency(-5)", "S:-¥5"},
      {u"=FormatPercent(0.256, 1)", "S:25.6%"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, RegularExpressions) {
  const Case cases[] = {
      {u"Set re = New RegExp\nre.Pattern = \"^\\d{3}-\\d{4}$\"\nr = re.Test(\"123-4567\") & "
       u"re.Test(\"12-4567\")",
       "S:TrueFalse"},
      {u"Set re = New RegExp\nre.Pattern = \"a(b+)\"\nre.Global = True\nSet m = re.Execute(\"ab abb x "
       u"abbb\")\n"
       u"r = m.Count & \":\" & m(1).Value & \":\" & m(1).FirstIndex & \":\" & m(2).SubMatches(0)",
       "S:3:abb:3:bbb"},
      {u"Set re = New RegExp\nre.Pattern = \"(\\w+)@(\\w+)\"\nr = re.Replace(\"mail joe@host now\", \"$2 at "
       u"$1\")",
       "S:mail host at joe now"},
      {u"Set re = New RegExp\nre.Pattern = \"o\"\nr = re.Replace(\"foo\", \"0\")", "S:f0o"},
      {u"Set re = New RegExp\nre.Pattern = \"o\"\nre.Global = True\nr = re.Replace(\"foo\", \"0\")", "S:f00"},
      {u"Set re = New RegExp\nre.Pattern = \"ABC\"\nre.IgnoreCase = True\nr = re.Test(\"xabcx\")", "B:True"},
      {u"Set re = New RegExp\nre.Pattern = \"^b\"\nre.Multiline = True\nr = re.Test(\"a\" & vbLf & \"b\")",
       "B:True"},
      {u"Set re = New RegExp\nre.Pattern = \"^b\"\nr = re.Test(\"a\" & vbLf & \"b\")", "B:False"},
      {u"Set re = New RegExp\nre.Pattern = \"(\"\nr = re.Test(\"x\")", "err:5017"},
      {u"Set re = New RegExp\nre.Pattern = \"\\d\"\nre.Global = True\nr = \"\"\nFor Each m In "
       u"re.Execute(\"a1b2\")\n r = r & m\nNext",
       "S:12"},
      {u"Set re = CreateObject(\"VBScript.RegExp\")\nre.Pattern = \"x\"\nr = re.Test(\"axb\")", "B:True"},
      {u"Set re = New RegExp\nre.Pattern = \"(a+)+$\"\nr = re.Test(String(40, \"a\") & \"b\")", "err:28"},
  };
  RUN_TABLE(cases);
}

TEST(VbScript, LimitsEndTheScript) {
  Engine e;
  ScriptError err;
  // Huge strings.
  EXPECT_EQ(e.AddCode(u"s = \"x\"\nDo\n s = s & s\nLoop", &err), static_cast<HRESULT>(0x800A000E));
  EXPECT_EQ(err.number, 14);
  EXPECT_EQ(err.line, 3u);
  EXPECT_EQ(narrow(err.lineText), " s = s & s");
  // Deep nesting in the source.
  std::u16string deep = u"x = " + std::u16string(500, u'(') + u"1" + std::u16string(500, u')');
  EXPECT_EQ(e.AddCode(deep, &err), static_cast<HRESULT>(0x800A001C));
  // Huge arrays.
  EXPECT_EQ(e.AddCode(u"ReDim a(100000000)", &err), static_cast<HRESULT>(0x800A0007));
  // A long chain of objects goes without deep recursion, each Class_Terminate run once.
  ASSERT_EQ(
      e.AddCode(
          u"Dim gone\nClass Node\n Public nxt\n Sub Class_Terminate\n gone = gone + 1\n End Sub\nEnd Class\n"
          u"Set head = Nothing\nFor i = 1 To 200000\n Set n = New Node\n Set n.nxt = head\n Set head = "
          u"n\nNext\n"
          u"Set n = Nothing\nSet head = Nothing",
          &err),
      S_OK)
      << narrow(err.description);
  VARIANT gone;
  VariantInit(&gone);
  ASSERT_EQ(e.Eval(u"gone", &gone), S_OK);
  EXPECT_EQ(show(gone), "I4:200000");
}

TEST(VbScript, TimeoutAndInterruptStopLoopsThatErrorHandlersCannotCatch) {
  Engine e;
  e.SetTimeout(200);
  ScriptError err;
  auto start = std::chrono::steady_clock::now();
  HRESULT hr = e.AddCode(u"On Error Resume Next\nDo\nLoop", &err);
  EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_TIMEOUT));
  EXPECT_EQ(narrow(err.description), "スクリプトの実行時間が上限を超えました。");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

  Engine f;
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    f.Interrupt();
  });
  hr = f.AddCode(u"Sub Spin\n Do\n x = x + 1\n Loop\nEnd Sub\nOn Error Resume Next\nSpin", &err);
  stopper.join();
  EXPECT_EQ(hr, E_ABORT);
  // The engine runs again afterwards.
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(f.Eval(u"1 + 1", &r), S_OK);
  EXPECT_EQ(show(r), "I2:2");
}

TEST(VbScript, HostApiRunEvalAndErrors) {
  Engine e;
  ASSERT_EQ(e.AddCode(u"Function Add(a, b)\n Add = a + b\nEnd Function\nSub Boom\n Err.Raise 5\nEnd Sub"),
            S_OK);
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_I4;
  args[0].lVal = 40;
  args[1].vt = VT_I4;
  args[1].lVal = 2;
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(e.Run(u"add", args, 2, &r), S_OK);
  EXPECT_EQ(show(r), "I4:42");
  EXPECT_EQ(e.Run(u"Missing", nullptr, 0, &r), DISP_E_UNKNOWNNAME);
  ScriptError err;
  EXPECT_EQ(e.Run(u"Boom", nullptr, 0, nullptr, &err), static_cast<HRESULT>(0x800A0005));
  EXPECT_EQ(err.number, 5);
  EXPECT_EQ(narrow(err.description), "プロシージャの呼び出し、または引数が不正です。");
  EXPECT_EQ(narrow(err.source), "Microsoft VBScript 実行時エラー");
  EXPECT_EQ(err.line, 5u);
  // A compile error reports its place and line.
  EXPECT_EQ(e.AddCode(u"x = 1\ny = (2", &err), static_cast<HRESULT>(0x800A03EE));
  EXPECT_EQ(err.number, 1006);
  EXPECT_EQ(err.line, 2u);
  EXPECT_EQ(err.column, 6u);
  EXPECT_EQ(narrow(err.lineText), "y = (2");
  EXPECT_EQ(narrow(err.source), "Microsoft VBScript コンパイル エラー");
  // The global object: procedures and variables by name.
  ASSERT_EQ(e.AddCode(u"Dim counter\ncounter = 3"), S_OK);
  IDispatch* g = nullptr;
  ASSERT_EQ(e.GetScriptDispatch(&g), S_OK);
  LPOLESTR name = const_cast<LPOLESTR>(u"Add");
  DISPID id;
  ASSERT_EQ(g->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  DISPPARAMS dp{args, nullptr, 2, 0};
  ASSERT_EQ(g->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(show(r), "I4:42");
  name = const_cast<LPOLESTR>(u"counter");
  ASSERT_EQ(g->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(g->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(show(r), "I2:3");
  name = const_cast<LPOLESTR>(u"nothere");
  EXPECT_EQ(g->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), DISP_E_UNKNOWNNAME);
  g->Release();
}

TEST(VbScript, ScriptObjectsCrossIntoTheHostAsDispatch) {
  Engine e;
  ASSERT_EQ(e.AddCode(u"Class Box\n Public v\n Function Twice()\n Twice = v * 2\n End Function\nEnd Class\n"
                      u"Set b = New Box\nb.v = 21"),
            S_OK);
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(e.Eval(u"b", &r), S_OK);
  ASSERT_EQ(r.vt, VT_DISPATCH);
  IDispatch* d = r.pdispVal;
  LPOLESTR name = const_cast<LPOLESTR>(u"Twice");
  DISPID id;
  ASSERT_EQ(d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(d->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &out, nullptr, nullptr), S_OK);
  EXPECT_EQ(show(out), "I2:42");
  VariantClear(&r);
}

// A host object: properties, a method with an out-parameter, and a collection.
class HostObject : public IDispatch {
 public:
  ULONG refs = 1;
  std::u16string last;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    std::u16string n = names[0];
    for (auto& c : n) c = static_cast<char16_t>(c >= u'A' && c <= u'Z' ? c + 32 : c);
    if (n == u"title") return *ids = 1, S_OK;
    if (n == u"swap") return *ids = 2, S_OK;
    if (n == u"fail") return *ids = 3, S_OK;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result,
                                   EXCEPINFO* ex, UINT*) override {
    if (id == 1 && (flags & DISPATCH_PROPERTYPUTREF)) return DISP_E_MEMBERNOTFOUND;
    if (id == 1 && (flags & DISPATCH_PROPERTYPUT)) {
      VARIANT s;
      VariantInit(&s);
      VariantChangeType(&s, &p->rgvarg[0], 0, VT_BSTR);
      last.assign(s.bstrVal, SysStringLen(s.bstrVal));
      VariantClear(&s);
      return S_OK;
    }
    if (id == 1) {
      result->vt = VT_BSTR;
      result->bstrVal = SysAllocString(last.c_str());
      return S_OK;
    }
    if (id == 2) {  // Swap(a, b): both by reference
      if (p->cArgs != 2 || p->rgvarg[0].vt != (VT_BYREF | VT_VARIANT)) return DISP_E_TYPEMISMATCH;
      VARIANT t = *p->rgvarg[0].pvarVal;
      *p->rgvarg[0].pvarVal = *p->rgvarg[1].pvarVal;
      *p->rgvarg[1].pvarVal = t;
      return S_OK;
    }
    if (id == 3) {
      ex->scode = E_FAIL;
      ex->bstrDescription = SysAllocString(u"ホストの失敗");
      ex->bstrSource = SysAllocString(u"Host");
      return DISP_E_EXCEPTION;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

TEST(VbScript, NamedObjectsAndGlobalMembers) {
  HostObject host;
  {
    Engine e;
    e.AddObject(u"Host", &host, true);
    EXPECT_EQ(e.AddCode(u"Host.Title = 12\nTitle = Title & \"!\"\na = 1 : b = 2\nSwap a, b\nr = a & b"),
              S_OK);
    EXPECT_EQ(narrow(host.last), "12!");
    // Set on a property without a putref goes through its put.
    EXPECT_EQ(e.AddCode(u"Set Host.Title = New RegExp"), S_OK);
    EXPECT_EQ(narrow(host.last), "");
    VARIANT r;
    VariantInit(&r);
    ASSERT_EQ(e.Eval(u"r", &r), S_OK);
    EXPECT_EQ(show(r), "S:21");
    VariantClear(&r);
    ScriptError err;
    EXPECT_EQ(e.AddCode(u"Host.Fail", &err), E_FAIL);
    EXPECT_EQ(err.number, static_cast<long>(E_FAIL));
    EXPECT_EQ(narrow(err.description), "ホストの失敗");
    EXPECT_EQ(narrow(err.source), "Host");
    ASSERT_EQ(e.AddCode(u"On Error Resume Next\nHost.Fail\nr = Err.Number & \" \" & "
                        u"Err.Description\nHost.Nope\nq = Err.Number"),
              S_OK);
    ASSERT_EQ(e.Eval(u"r", &r), S_OK);
    EXPECT_EQ(show(r), "S:-2147467259 ホストの失敗");
    VariantClear(&r);
    ASSERT_EQ(e.Eval(u"q", &r), S_OK);
    EXPECT_EQ(show(r), "I4:438");
  }
  EXPECT_EQ(host.refs, 1u);
}

TEST(VbScript, CreateObjectOnlyMakesWhatThePolicyAllows) {
  Engine e;
  ScriptError err;
  // Not registered as safe for scripting, nor allowed by the host.
  EXPECT_EQ(e.AddCode(u"Set x = CreateObject(\"Qebo.NoSuchClass\")", &err), static_cast<HRESULT>(0x800A01AD));
  EXPECT_EQ(err.number, 429);
  int asked = 0;
  e.SetCreatePolicy([&](const CLSID&, std::u16string_view progId) {
    ++asked;
    return progId == u"pfj.CLCXTX.1";
  });
  EXPECT_EQ(e.AddCode(u"Set x = CreateObject(\"Scripting.FileSystemObject\")", &err),
            static_cast<HRESULT>(0x800A01AD));
}

TEST(VbScript, DrivesTheFilingDataDocumentByName) {
  CoInitialize(nullptr);
  {
    Engine e;
    e.SetCreatePolicy([](const CLSID&, std::u16string_view progId) { return progId == u"pfj.CLCXTX.1"; });
    ScriptError err;
    HRESULT hr = e.AddCode(
        u"Set x = CreateObject(\"pfj.CLCXTX.1\")\n"
        u"x.Initialize\n"
        u"x.LoadXml \"<DATA><P1><AMOUNT>1200</AMOUNT></P1></DATA>\"\n"
        u"v = x.GetXmlValue(\"/DATA/P1/AMOUNT\")\n"
        u"r = v + 34\n"
        u"x.SetXmlValue \"/DATA/P1/AMOUNT\", r\n"
        u"r2 = x.GetXmlValue(\"/DATA/P1/AMOUNT\")\n"
        u"On Error Resume Next\n"
        u"x.LoadXml \"<DATA>\"\n"
        u"e = Err.Number & \":\" & Err.Description\n",
        &err);
    ASSERT_EQ(hr, S_OK) << narrow(err.description) << " line " << err.line;
    VARIANT r;
    VariantInit(&r);
    ASSERT_EQ(e.Eval(u"r & \"/\" & r2 & \"/\" & e", &r), S_OK);
    EXPECT_EQ(show(r), "S:1234/1234/-2147467259:XMLの読込みに失敗しました。");
    VariantClear(&r);
  }
  CoUninitialize();
}

}  // namespace
