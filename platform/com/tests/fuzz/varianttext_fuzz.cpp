// VARIANT text parsing: the input (after a first byte that picks the locale) is a string of
// UTF-16 code units, converted to every number type, a date, a boolean, currency and decimal,
// and each result back to text; the string is compared with its own halves too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <oleauto.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  static const LCID kLocales[] = {0x0411, 0x0409, LOCALE_INVARIANT, LOCALE_USER_DEFAULT, 0};
  const LCID lcid = kLocales[data[0] % (sizeof kLocales / sizeof kLocales[0])];
  std::u16string text((size - 1) / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data + 1, text.size() * 2);

  VARIANT src;
  VariantInit(&src);
  src.vt = VT_BSTR;
  src.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  static const VARTYPE kTargets[] = {VT_I1, VT_UI1, VT_I2, VT_UI2,  VT_I4,   VT_UI4, VT_I8,      VT_UI8,
                                     VT_R4, VT_R8,  VT_CY, VT_DATE, VT_BOOL, VT_INT, VT_DECIMAL, VT_UINT};
  for (VARTYPE vt : kTargets) {
    VARIANT out, back;
    VariantInit(&out);
    VariantInit(&back);
    if (SUCCEEDED(VariantChangeTypeEx(&out, &src, lcid, 0, vt))) {
      VariantChangeTypeEx(&back, &out, lcid, 0, VT_BSTR);
      VarCmp(&src, &out, lcid, 0);
    }
    VariantClear(&out);
    VariantClear(&back);
  }
  DATE date;
  VarDateFromStr(src.bstrVal, lcid, 0, &date);
  double d;
  VarR8FromStr(src.bstrVal, lcid, 0, &d);

  const UINT half = SysStringLen(src.bstrVal) / 2;
  BSTR left = SysAllocStringLen(src.bstrVal, half);
  BSTR right = SysAllocStringLen(src.bstrVal + half, SysStringLen(src.bstrVal) - half);
  for (ULONG flags : {0x0UL, 0x1UL, 0x30000UL}) VarBstrCmp(left, right, lcid, flags);
  SysFreeString(left);
  SysFreeString(right);
  VariantClear(&src);
  return 0;
}
