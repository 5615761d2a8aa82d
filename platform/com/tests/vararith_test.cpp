// Variant arithmetic, logic and concatenation: result types, overflow into the next type, Null
// and Empty, strings as numbers, dates, and the error codes at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <oleauto.h>

namespace {

// Operands and results written as "TYPE:value": E, N, B:1/0, U1, I2, I4, I8, R4, R8, CY, DT (a
// date serial), S:text.
struct V {
  VARIANT v;
  explicit V(const std::string& desc) {
    VariantInit(&v);
    std::string t = desc.substr(0, desc.find(':'));
    std::string val = desc.find(':') == std::string::npos ? "" : desc.substr(desc.find(':') + 1);
    if (t == "E") return;
    if (t == "N") {
      v.vt = VT_NULL;
    } else if (t == "B") {
      v.vt = VT_BOOL;
      v.boolVal = val == "1" ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (t == "U1") {
      v.vt = VT_UI1;
      v.bVal = static_cast<BYTE>(std::stoi(val));
    } else if (t == "I2") {
      v.vt = VT_I2;
      v.iVal = static_cast<SHORT>(std::stoi(val));
    } else if (t == "I4") {
      v.vt = VT_I4;
      v.lVal = std::stol(val);
    } else if (t == "I8") {
      v.vt = VT_I8;
      v.llVal = std::stoll(val);
    } else if (t == "R4") {
      v.vt = VT_R4;
      v.fltVal = std::stof(val);
    } else if (t == "R8") {
      v.vt = VT_R8;
      v.dblVal = std::stod(val);
    } else if (t == "DT") {
      v.vt = VT_DATE;
      v.date = std::stod(val);
    } else if (t == "CY") {
      v.vt = VT_CY;
      v.cyVal.int64 = static_cast<LONGLONG>(std::llround(std::stod(val) * 10000));
    } else if (t == "S") {
      v.vt = VT_BSTR;
      std::u16string w(val.begin(), val.end());
      v.bstrVal = SysAllocString(w.c_str());
    }
  }
  ~V() { VariantClear(&v); }
};

std::string show(HRESULT hr, const VARIANT& r) {
  if (FAILED(hr)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(hr));
    return buf;
  }
  char buf[64];
  switch (r.vt) {
    case VT_EMPTY:
      return "E";
    case VT_NULL:
      return "N";
    case VT_BOOL:
      return r.boolVal ? "B:1" : "B:0";
    case VT_UI1:
      return "U1:" + std::to_string(r.bVal);
    case VT_I2:
      return "I2:" + std::to_string(r.iVal);
    case VT_I4:
      return "I4:" + std::to_string(r.lVal);
    case VT_I8:
      return "I8:" + std::to_string(r.llVal);
    case VT_R4:
      std::snprintf(buf, sizeof buf, "R4:%.9g", r.fltVal);
      return buf;
    case VT_R8:
      std::snprintf(buf, sizeof buf, "R8:%.15g", r.dblVal);
      return buf;
    case VT_DATE:
      std::snprintf(buf, sizeof buf, "DT:%.15g", r.date);
      return buf;
    case VT_CY:
      std::snprintf(buf, sizeof buf, "CY:%lld", static_cast<long long>(r.cyVal.int64));
      return buf;
    case VT_BSTR: {
      std::string s = "S:";
      for (UINT k = 0; k < SysStringLen(r.bstrVal); ++k) s += static_cast<char>(r.bstrVal[k]);
      return s;
    }
    default:
      return "vt" + std::to_string(r.vt);
  }
}

using Binary = HRESULT (*)(LPVARIANT, LPVARIANT, LPVARIANT);

struct BinCase {
  const char* name;
  Binary fn;
  const char* left;
  const char* right;
  const char* expect;
};

TEST(VarArith, BinaryOperatorsTable) {
  const BinCase cases[] = {
      // Addition: type ranks, overflow into the next type, strings, Null and Empty, dates.
      {"add", VarAdd, "I2:1", "I2:2", "I2:3"},
      {"add", VarAdd, "I2:32767", "I2:1", "I4:32768"},
      {"add", VarAdd, "I4:2147483647", "I2:1", "R8:2147483648"},
      {"add", VarAdd, "U1:200", "U1:100", "I2:300"},
      {"add", VarAdd, "U1:1", "U1:2", "U1:3"},
      {"add", VarAdd, "B:1", "B:1", "I2:-2"},
      {"add", VarAdd, "S:1", "I2:1", "R8:2"},
      {"add", VarAdd, "S:1", "S:1", "S:11"},
      {"add", VarAdd, "S:abc", "I2:1", "80020005"},
      {"add", VarAdd, "N", "I2:1", "N"},
      {"add", VarAdd, "S:x", "N", "N"},
      {"add", VarAdd, "E", "E", "I2:0"},
      {"add", VarAdd, "E", "S:x", "S:x"},
      {"add", VarAdd, "E", "I4:7", "I4:7"},
      {"add", VarAdd, "R4:1.5", "I2:1", "R4:2.5"},
      {"add", VarAdd, "R4:1.5", "I4:1", "R8:2.5"},
      {"add", VarAdd, "R8:0.5", "I2:1", "R8:1.5"},
      {"add", VarAdd, "DT:45000", "I2:1", "DT:45001"},
      {"add", VarAdd, "DT:45000.5", "DT:1", "DT:45001.5"},
      {"add", VarAdd, "CY:1.25", "I2:2", "CY:32500"},
      {"add", VarAdd, "CY:1.25", "R8:0.5", "CY:17500"},
      {"add", VarAdd, "R8:1e308", "R8:1e308", "8002000A"},
      {"add", VarAdd, "I8:9223372036854775807", "I2:1", "R8:9.22337203685478e+18"},
      // Subtraction: a date less a date is a number of days.
      {"sub", VarSub, "DT:45010", "DT:45000", "R8:10"},
      {"sub", VarSub, "DT:45010", "I2:10", "DT:45000"},
      {"sub", VarSub, "I2:-32768", "I2:1", "I4:-32769"},
      {"sub", VarSub, "U1:1", "U1:2", "I2:-1"},
      {"sub", VarSub, "S:10", "S:4", "R8:6"},
      {"sub", VarSub, "N", "N", "N"},
      // Multiplication.
      {"mul", VarMul, "I2:200", "I2:200", "I4:40000"},
      {"mul", VarMul, "I4:65536", "I4:65536", "R8:4294967296"},
      {"mul", VarMul, "CY:1.5", "CY:1.5", "CY:22500"},
      {"mul", VarMul, "DT:2", "I2:3", "R8:6"},
      {"mul", VarMul, "B:1", "I2:5", "I2:-5"},
      // Division: Doubles, except Singles; 1/0 and 0/0 differ.
      {"div", VarDiv, "I2:1", "I2:2", "R8:0.5"},
      {"div", VarDiv, "R4:1", "R4:4", "R4:0.25"},
      {"div", VarDiv, "I2:1", "I2:0", "80020012"},
      {"div", VarDiv, "I2:0", "I2:0", "8002000A"},
      {"div", VarDiv, "S:9", "I2:3", "R8:3"},
      {"div", VarDiv, "N", "I2:0", "N"},
      {"div", VarDiv, "CY:10", "I2:4", "CY:25000"},
      // Integer division and remainder: operands rounded half to even first.
      {"idiv", VarIdiv, "I2:7", "I2:2", "I2:3"},
      {"idiv", VarIdiv, "I2:-7", "I2:2", "I2:-3"},
      {"idiv", VarIdiv, "R8:5.5", "I2:2", "I4:3"},
      {"idiv", VarIdiv, "R8:4.5", "I2:2", "I4:2"},
      {"idiv", VarIdiv, "U1:9", "U1:2", "U1:4"},
      {"idiv", VarIdiv, "I2:-32768", "I2:-1", "I4:32768"},
      {"idiv", VarIdiv, "I2:1", "I2:0", "80020012"},
      {"idiv", VarIdiv, "I2:1", "R8:0.4", "80020012"},
      {"idiv", VarIdiv, "S:9", "I2:2", "I4:4"},
      {"idiv", VarIdiv, "R8:3e10", "I2:2", "8002000A"},
      {"mod", VarMod, "I2:7", "I2:3", "I2:1"},
      {"mod", VarMod, "I2:-7", "I2:3", "I2:-1"},
      {"mod", VarMod, "R8:7.5", "I2:3", "I4:2"},
      {"mod", VarMod, "N", "I2:3", "N"},
      {"mod", VarMod, "I2:5", "E", "80020012"},
      // Powers are Doubles.
      {"pow", VarPow, "I2:2", "I2:10", "R8:1024"},
      {"pow", VarPow, "I2:2", "I2:-1", "R8:0.5"},
      {"pow", VarPow, "R8:-8", "R8:0.5", "80070057"},
      {"pow", VarPow, "N", "I2:2", "N"},
      {"pow", VarPow, "R8:10", "I2:400", "8002000A"},
      // Logic: bitwise on integers, Boolean on Booleans, Null where the result is unknown.
      {"and", VarAnd, "B:1", "B:0", "B:0"},
      {"and", VarAnd, "I2:12", "I2:10", "I2:8"},
      {"and", VarAnd, "B:1", "I2:6", "I2:6"},
      {"and", VarAnd, "U1:12", "U1:10", "U1:8"},
      {"and", VarAnd, "R8:7.5", "I2:3", "I4:0"},
      {"and", VarAnd, "N", "B:0", "B:0"},
      {"and", VarAnd, "N", "B:1", "N"},
      {"and", VarAnd, "I2:0", "N", "I2:0"},
      {"or", VarOr, "I2:12", "I2:3", "I2:15"},
      {"or", VarOr, "N", "B:1", "B:1"},
      {"or", VarOr, "N", "B:0", "N"},
      {"or", VarOr, "N", "N", "N"},
      {"xor", VarXor, "B:1", "B:1", "B:0"},
      {"xor", VarXor, "I2:6", "I2:3", "I2:5"},
      {"xor", VarXor, "N", "B:1", "N"},
      {"eqv", VarEqv, "B:0", "B:0", "B:1"},
      {"eqv", VarEqv, "I2:6", "I2:3", "I2:-6"},
      {"imp", VarImp, "B:1", "B:0", "B:0"},
      {"imp", VarImp, "B:0", "N", "B:1"},
      {"imp", VarImp, "B:1", "N", "N"},
      {"imp", VarImp, "N", "B:1", "B:1"},
      {"imp", VarImp, "N", "B:0", "N"},
      {"and", VarAnd, "S:abc", "B:1", "80020005"},
      // Concatenation: numbers, Booleans and dates as text, Null and Empty as nothing.
      {"cat", VarCat, "S:a", "I2:1", "S:a1"},
      {"cat", VarCat, "S:a", "B:1", "S:aTrue"},
      {"cat", VarCat, "R8:1.5", "B:0", "S:1.5False"},
      {"cat", VarCat, "N", "S:x", "S:x"},
      {"cat", VarCat, "N", "N", "N"},
      {"cat", VarCat, "E", "E", "S:"},
      {"cat", VarCat, "DT:45000", "S:", "S:2023/03/15"},
  };
  for (const auto& c : cases) {
    V l(c.left), r(c.right);
    VARIANT out;
    VariantInit(&out);
    HRESULT hr = c.fn(&l.v, &r.v, &out);
    EXPECT_EQ(show(hr, out), c.expect) << c.name << " " << c.left << " " << c.right;
    VariantClear(&out);
  }
}

TEST(VarArith, UnaryOperatorsTable) {
  using Unary = HRESULT (*)(LPVARIANT, LPVARIANT);
  const struct {
    const char* name;
    Unary fn;
    const char* in;
    const char* expect;
  } cases[] = {
      {"neg", VarNeg, "I2:5", "I2:-5"},
      {"neg", VarNeg, "I2:-32768", "I4:32768"},
      {"neg", VarNeg, "U1:5", "I2:-5"},
      {"neg", VarNeg, "B:1", "I2:1"},
      {"neg", VarNeg, "E", "I2:0"},
      {"neg", VarNeg, "N", "N"},
      {"neg", VarNeg, "S:2.5", "R8:-2.5"},
      {"neg", VarNeg, "CY:1.5", "CY:-15000"},
      {"neg", VarNeg, "S:x", "80020005"},
      {"not", VarNot, "B:1", "B:0"},
      {"not", VarNot, "I2:0", "I2:-1"},
      {"not", VarNot, "U1:0", "U1:255"},
      {"not", VarNot, "E", "I2:-1"},
      {"not", VarNot, "N", "N"},
      {"not", VarNot, "R8:1.5", "I4:-3"},
      {"not", VarNot, "S:1", "I4:-2"},
      {"abs", VarAbs, "I2:-32768", "I4:32768"},
      {"abs", VarAbs, "R8:-2.5", "R8:2.5"},
      {"abs", VarAbs, "B:1", "I2:1"},
      {"abs", VarAbs, "N", "N"},
      {"abs", VarAbs, "S:-3", "R8:3"},
      {"fix", VarFix, "R8:-2.5", "R8:-2"},
      {"fix", VarFix, "R4:2.75", "R4:2"},
      {"fix", VarFix, "CY:-2.5", "CY:-20000"},
      {"fix", VarFix, "I4:7", "I4:7"},
      {"int", VarInt, "R8:-2.5", "R8:-3"},
      {"int", VarInt, "R8:2.5", "R8:2"},
      {"int", VarInt, "CY:-2.5", "CY:-30000"},
      {"int", VarInt, "DT:45000.75", "DT:45000"},
      {"int", VarInt, "S:7.9", "R8:7"},
      {"int", VarInt, "E", "I2:0"},
  };
  for (const auto& c : cases) {
    V in(c.in);
    VARIANT out;
    VariantInit(&out);
    HRESULT hr = c.fn(&in.v, &out);
    EXPECT_EQ(show(hr, out), c.expect) << c.name << " " << c.in;
    VariantClear(&out);
  }
}

TEST(VarArith, RoundHalfToEven) {
  const struct {
    const char* in;
    int digits;
    const char* expect;
  } cases[] = {
      {"R8:2.5", 0, "R8:2"},
      {"R8:3.5", 0, "R8:4"},
      {"R8:-2.5", 0, "R8:-2"},
      {"R8:1.25", 1, "R8:1.2"},
      {"R8:1.35", 1, "R8:1.4"},
      {"I2:7", 2, "I2:7"},
      {"B:1", 0, "I2:-1"},
      {"N", 0, "N"},
      {"E", 0, "I2:0"},
      {"CY:2.5", 0, "CY:20000"},
      {"CY:1.2345", 3, "CY:12340"},
      {"S:0.5", 0, "R8:0"},
      {"R4:2.5", 0, "R4:2"},
      {"S:x", 0, "80020005"},
  };
  for (const auto& c : cases) {
    V in(c.in);
    VARIANT out;
    VariantInit(&out);
    HRESULT hr = VarRound(&in.v, c.digits, &out);
    EXPECT_EQ(show(hr, out), c.expect) << c.in << " " << c.digits;
    VariantClear(&out);
  }
  V in("R8:1");
  VARIANT out;
  EXPECT_EQ(VarRound(&in.v, -1, &out), E_INVALIDARG);
}

TEST(VarArith, ReferencesAreFollowedAndNullPointersRefused) {
  V five("I4:5");
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &five.v;
  V two("I2:2");
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VarMul(&ref, &two.v, &out), S_OK);
  EXPECT_EQ(show(S_OK, out), "I4:10");
  EXPECT_EQ(VarAdd(nullptr, &two.v, &out), E_INVALIDARG);
  EXPECT_EQ(VarAdd(&two.v, &two.v, nullptr), E_INVALIDARG);
}

}  // namespace
