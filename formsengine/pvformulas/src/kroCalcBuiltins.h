#pragma once
// The table of built-in functions: name ids in the order names are compared, the family whose
// handler evaluates each, and the argument counts the family frame checks.
#include <cstdint>
#include <string_view>

#include "kroCalcValue.h"

namespace qebo::pvformulas {

class kroCalcEvaluator;

enum class kroCalcFamily : uint8_t { Numeric, String, Date, Time, Aggregate, If };

struct kroCalcBuiltin {
  int32_t id;
  kroCalcFamily family;
  int16_t minArgs;  // -1: not checked
  int16_t maxArgs;  // -1: no upper bound
};

// The common shape of a family's handler: text starts just after the call's "(", consumed
// receives the characters used through the closing ")".
using kroCalcHandler = HRESULT (*)(kroCalcEvaluator& engine, const kroCalcBuiltin& builtin,
                                   kroCComVariant& result, std::u16string_view text, size_t& consumed,
                                   long flags, bool evaluate);

HRESULT kroCalcNumericFunction(kroCalcEvaluator&, const kroCalcBuiltin&, kroCComVariant&, std::u16string_view,
                               size_t&, long, bool);
HRESULT kroCalcStringFunction(kroCalcEvaluator&, const kroCalcBuiltin&, kroCComVariant&, std::u16string_view,
                              size_t&, long, bool);
HRESULT kroCalcDateFunction(kroCalcEvaluator&, const kroCalcBuiltin&, kroCComVariant&, std::u16string_view,
                            size_t&, long, bool);
HRESULT kroCalcTimeFunction(kroCalcEvaluator&, const kroCalcBuiltin&, kroCComVariant&, std::u16string_view,
                            size_t&, long, bool);
HRESULT kroCalcAggregateFunction(kroCalcEvaluator&, const kroCalcBuiltin&, kroCComVariant&,
                                 std::u16string_view, size_t&, long, bool);

class kroCalcBuiltins {
 public:
  // The table index of a name (compared without case, in table order), or -1.
  static int Find(std::u16string_view name);
  static const kroCalcBuiltin& At(int index);
  static int Size();
  static HRESULT Call(kroCalcEvaluator& engine, int index, kroCComVariant& result, std::u16string_view text,
                      size_t& consumed, long flags, bool evaluate);

 private:
  static HRESULT If(kroCalcEvaluator& engine, kroCComVariant& result, std::u16string_view text,
                    size_t& consumed, long flags, bool evaluate);
};

}  // namespace qebo::pvformulas
