#pragma once
// One pass over a formula text: scanning, parsing and evaluating at once, with no parse tree.
// Every value comes from, and every assignment goes to, the form through the callbacks. A pass
// nests for parentheses, arguments, right-hand sides and the branches of If; the nesting depth is
// bounded per thread (also across calculations that call back into an engine).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kroCalcScanner.h"
#include "kroCalcValue.h"
#include "pvformulas.h"

namespace qebo::pvformulas {

// Thrown by RETURN and Return(): ends the calculation with this value.
struct kroCalcReturn {
  kroCComVariant value;
};

inline constexpr int kMaxNesting = 96;
// The most occurrences one assignment, property access or aggregate walks.
inline constexpr long kMaxOccurrences = 100000;

// The system's text of a status, or message 202.
std::u16string kroCalcErrorText(HRESULT status);

class kroCalcEvaluator {
 public:
  // errorContext receives the text before the error position of a failing pass.
  kroCalcEvaluator(ICalculationComponentCB* callbacks, std::u16string& errorContext)
      : callbacks_(callbacks), errorContext_(errorContext) {}

  ICalculationComponentCB* Callbacks() const { return callbacks_; }

  // One pass from the start of text; consumed is where it stopped (a terminator there is not
  // consumed). With evaluate off it only parses: no value, no callback.
  HRESULT Evaluate(std::u16string_view text, kroCComVariant& result, long flags, size_t& consumed,
                   bool evaluate);
  // An argument list from text[pos] (just after "(") through its ")".
  HRESULT ParseArguments(std::u16string_view text, size_t& pos, std::vector<kroCComVariant>& args, long flags,
                         bool evaluate);
  // The object of a reference: "$FORM" the form, "$" the calling component, else the name as a
  // string; an empty name leaves object as it was.
  HRESULT ResolveName(std::u16string_view name, kroCComVariant& object);
  HRESULT GetValue(const VARIANT& object, long occurrence, bool relative, kroCComVariant& value, long flags);
  HRESULT Count(std::u16string_view name, long& count, long flags);

  // Parse and reference errors (messages 213 and 214) with the text around the error position.
  HRESULT ReportParse(HRESULT status, std::u16string_view text, size_t reached, size_t errorPos,
                      std::u16string_view name = {});
  // The built-in error report (message 290).
  HRESULT ReportBuiltin(std::u16string_view name, std::u16string_view callText, std::u16string_view parameter,
                        std::u16string_view cause, HRESULT code);
  // A report with one message of the engine.
  static HRESULT ReportMessage(int32_t id);
  static HRESULT Publish(std::u16string_view description);

 private:
  HRESULT Apply(kroCalcOp op, kroCComVariant& acc, const kroCComVariant& operand, std::u16string_view text);
  HRESULT AssignValue(std::u16string_view target, const kroCComVariant& value, long flags);
  HRESULT GetPropertyByName(std::u16string_view objectText, std::u16string_view property,
                            kroCComVariant& result, long flags);
  HRESULT SetPropertyByName(std::u16string_view objectText, std::u16string_view property,
                            const kroCComVariant& value, long flags);

  ICalculationComponentCB* callbacks_;
  std::u16string& errorContext_;
};

}  // namespace qebo::pvformulas
