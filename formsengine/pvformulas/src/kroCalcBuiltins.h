#pragma once
// The table of built-in functions: name ids in the order names are compared, the family whose
// handler evaluates each, and the argument counts the family frame checks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// One call of a built-in whose family reads an argument list: the frame (reading the list,
// stopping when only parsing, checking the count from the table) is done before the handler.
struct kroCalcCall {
  kroCalcEvaluator& engine;
  const kroCalcBuiltin& builtin;
  std::u16string_view callText;  // after the "(" through the ")"
  const std::vector<kroCComVariant>& args;
  HRESULT readStatus;  // what reading the list returned (a success code)
  long flags;
};
using kroCalcHandler = HRESULT (*)(const kroCalcCall& call, kroCComVariant& result);

HRESULT kroCalcNumericFunction(const kroCalcCall&, kroCComVariant&);
HRESULT kroCalcStringFunction(const kroCalcCall&, kroCComVariant&);
HRESULT kroCalcDateFunction(const kroCalcCall&, kroCComVariant&);
HRESULT kroCalcTimeFunction(const kroCalcCall&, kroCComVariant&);
// TODAY, Num2Date, DateArith and DateDiff after the text frame (first: the first argument as
// text); DISP_E_EXCEPTION after a report, another failure for the frame's generic report.
HRESULT kroCalcDateText(const kroCalcCall&, const std::u16string& first, kroCComVariant& result);
// The aggregates read their arguments one at a time: text starts just after the "(", consumed
// receives the characters used through the ")".
HRESULT kroCalcAggregateFunction(kroCalcEvaluator&, const kroCalcBuiltin&, kroCComVariant&,
                                 std::u16string_view, size_t& consumed, long flags, bool evaluate);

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
