#pragma once
// An amount in words: English (optionally dollars and cents), or for the formats 3 to 5 on
// Japanese, Korean and Chinese systems the numerals of that language with its currency.
#include <cstdint>

#include "kroCalcValue.h"

namespace qebo::pvformulas {

// codePage: the system's ANSI code page (932, 949, 936, 950 choose the numerals).
HRESULT kroCalcWordNum(kroCComVariant& result, double amount, int32_t format, uint32_t codePage);
HRESULT kroCalcWordNumEnglish(kroCComVariant& result, double amount, int32_t format);
HRESULT kroCalcWordNumKanji(kroCComVariant& result, double amount, int32_t format, uint32_t codePage);
HRESULT kroCalcWordNumChinese(kroCComVariant& result, double amount, int32_t format, uint32_t codePage);

}  // namespace qebo::pvformulas
