// Message arrays and the conversions between texts, bytes and VARIANTs.
#include <gtest/gtest.h>

#include <cstring>

#include <oleauto.h>

#include "qbcommon.h"

namespace {

std::vector<std::u16string> arrayTexts(const VARIANT& v) {
  std::vector<std::u16string> out;
  EXPECT_EQ(v.vt, VT_ARRAY | VT_VARIANT);
  if (v.vt != (VT_ARRAY | VT_VARIANT)) return out;
  EXPECT_EQ(SafeArrayGetDim(v.parray), 1u);
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(v.parray, 1, &lower);
  SafeArrayGetUBound(v.parray, 1, &upper);
  EXPECT_EQ(lower, 0);
  for (LONG i = lower; i <= upper; ++i) {
    VARIANT item;
    VariantInit(&item);
    SafeArrayGetElement(v.parray, &i, &item);
    EXPECT_EQ(item.vt, VT_BSTR);
    out.emplace_back(item.bstrVal, SysStringLen(item.bstrVal));
    VariantClear(&item);
  }
  return out;
}

TEST(CreateArray, CodeThenInserts) {
  // Narrow texts: UTF-8 literals and Shift_JIS bytes give the same inserts.
  _variant_t v = CLCUtil::CreateArray("HCL4100I", "利用者ファイル", "\x97\x98\x97\x70\x8e\xd2", nullptr);
  EXPECT_EQ(arrayTexts(v), (std::vector<std::u16string>{u"HCL4100I", u"利用者ファイル", u"利用者"}));
  CLCUtil::ReleaseArray(v);
  EXPECT_EQ(v.vt, VT_EMPTY);

  _variant_t w = CLCUtil::CreateArray(u"HCL3410E", u"ファイル名", nullptr);
  EXPECT_EQ(arrayTexts(w), (std::vector<std::u16string>{u"HCL3410E", u"ファイル名"}));
  CLCUtil::ReleaseArray(w);

  _variant_t code = CLCUtil::CreateArray("HCL1590E", nullptr);
  EXPECT_EQ(arrayTexts(code), std::vector<std::u16string>{u"HCL1590E"});
  // Left to the _variant_t, as callers may: it frees the array itself.
}

TEST(ByteConversions, TextToBytesAndBack) {
  BYTE* bytes = nullptr;
  EXPECT_EQ(CLCUtil::ConvertBSTRtoByteArray(u"申告A", 65001, &bytes), 7);
  EXPECT_EQ(memcmp(bytes,
                   "\xe7\x94\xb3\xe5\x91\x8a"
                   "A",
                   8),
            0);  // terminator included
  CLCUtil::FreeByteArray(bytes);

  EXPECT_EQ(CLCUtil::ConvertBSTRtoByteArray(u"申告A", 932, &bytes), 5);
  EXPECT_EQ(memcmp(bytes,
                   "\x90\x5c\x8d\x90"
                   "A",
                   5),
            0);
  BSTR back = nullptr;
  EXPECT_EQ(CLCUtil::ConvertLPBYTEtoBSTR(bytes, 5, 932, &back), 0);
  EXPECT_EQ(std::u16string(back), u"申告A");
  SysFreeString(back);
  CLCUtil::FreeByteArray(bytes);

  EXPECT_EQ(CLCUtil::ConvertBSTRtoByteArray(u"", 65001, &bytes), 0);
  CLCUtil::FreeByteArray(bytes);
  EXPECT_LT(CLCUtil::ConvertBSTRtoByteArray(nullptr, 65001, &bytes), 0);
  EXPECT_EQ(bytes, nullptr);
}

TEST(ByteConversions, VariantRoundTrip) {
  const BYTE data[] = {0x00, 0x3c, 0xff, 0x80};
  VARIANT v;
  ASSERT_EQ(CLCUtil::ConvertLPBYTEtoVARIANT(data, 4, &v), 0);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_UI1);
  DWORD length = 0;
  BYTE* out = nullptr;
  ASSERT_EQ(CLCUtil::ConvertVARIANTtoLPBYTE(v, &length, &out), 0);
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(memcmp(out, data, 4), 0);
  CLCUtil::FreeByteArray(out);

  // By reference, as a dispatch call hands it over.
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &v;
  ASSERT_EQ(CLCUtil::ConvertVARIANTtoLPBYTE(ref, &length, &out), 0);
  EXPECT_EQ(length, 4u);
  CLCUtil::FreeByteArray(out);
  VariantClear(&v);

  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = 5;
  EXPECT_NE(CLCUtil::ConvertVARIANTtoLPBYTE(number, &length, &out), 0);
  EXPECT_EQ(out, nullptr);
}

TEST(ByteConversions, VariantToText) {
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"<a>申告</a>", u"<a>申告</a>"},
      {"\xEF\xBB\xBF<a/>", u"<a/>"},              // UTF-8 mark skipped
      {std::string("\xFF\xFE<\0a\0", 6), u"<a"},  // UTF-16LE with its mark
      {"", u""},
  };
  for (const auto& c : cases) {
    VARIANT v;
    ASSERT_EQ(CLCUtil::ConvertLPBYTEtoVARIANT(reinterpret_cast<const BYTE*>(c.bytes.data()),
                                              (DWORD)c.bytes.size(), &v),
              0);
    BSTR text = nullptr;
    ASSERT_EQ(CLCUtil::ConvertVARIANTtoBSTR(v, &text), 0);
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), c.text);
    SysFreeString(text);
    VariantClear(&v);
  }
  VARIANT s;
  VariantInit(&s);
  s.vt = VT_BSTR;
  s.bstrVal = SysAllocString(u"そのまま");
  BSTR text = nullptr;
  ASSERT_EQ(CLCUtil::ConvertVARIANTtoBSTR(s, &text), 0);
  EXPECT_EQ(std::u16string(text), u"そのまま");
  SysFreeString(text);
  VariantClear(&s);
}

}  // namespace
