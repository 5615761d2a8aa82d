#include "SkipRanges.h"

namespace qebo::qbcharcheck {

namespace {
SAFEARRAY* IntArray(const VARIANT& list) {
  return list.vt == (VT_ARRAY | VT_INT) && list.parray && SafeArrayGetDim(list.parray) == 1 ? list.parray
                                                                                            : nullptr;
}
}  // namespace

ULONG SkipRanges::Count(const VARIANT& list) {
  SAFEARRAY* a = IntArray(list);
  LONG lo = 0, hi = -1;
  if (!a || FAILED(SafeArrayGetLBound(a, 1, &lo)) || FAILED(SafeArrayGetUBound(a, 1, &hi)) || hi < lo)
    return 0;
  return static_cast<ULONG>(hi - lo + 1);
}

std::vector<LONG> SkipRanges::Read(const VARIANT& list) {
  std::vector<LONG> offsets;
  SAFEARRAY* a = IntArray(list);
  if (!a) return offsets;
  LONG lo = 0;
  SafeArrayGetLBound(a, 1, &lo);
  const ULONG n = Count(list);
  offsets.reserve(n);
  VARTYPE element = VT_EMPTY;
  SafeArrayGetVartype(a, &element);
  for (ULONG i = 0; i < n; ++i) {
    LONG index = lo + static_cast<LONG>(i);
    if (element == VT_VARIANT) {
      VARIANT v;
      VariantInit(&v);
      LONG value = 0;
      if (SUCCEEDED(SafeArrayGetElement(a, &index, &v))) {
        VARIANT asInt;
        VariantInit(&asInt);
        if (SUCCEEDED(VariantChangeType(&asInt, &v, 0, VT_I4))) value = asInt.lVal;
      }
      VariantClear(&v);
      offsets.push_back(value);
    } else {
      // An array of plain integers carries the same offsets.
      LONG value = 0;
      if (element == VT_INT || element == VT_I4) SafeArrayGetElement(a, &index, &value);
      offsets.push_back(value);
    }
  }
  return offsets;
}

}  // namespace qebo::qbcharcheck
