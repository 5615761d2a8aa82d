#pragma once
// The formula language's tokens: blanks and comments, literals, operator spellings and the
// occurrence subscript of a reference. Positions count UTF-16 units.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <pvcommon/kroCComVariant.h>

namespace qebo::pvformulas {

// Operator ids (the ids of their spellings in the string table).
enum kroCalcOp : int32_t {
  kOpNone = -1,
  kOpMultiply = 415,
  kOpSubtract = 416,
  kOpAdd = 417,
  kOpDivide = 418,
  kOpOpen = 419,
  kOpComma = 420,
  kOpClose = 421,
  kOpEq = 422,
  kOpNe = 423,
  kOpGt = 424,
  kOpLt = 425,
  kOpGe = 426,
  kOpLe = 427,
  kOpOr = 428,
  kOpAnd = 429,
  kOpEqEq = 430,
  kOpGreater = 431,
  kOpGreaterEq = 432,
  kOpLess = 433,
  kOpLessEq = 434,
  kOpNotEq = 435,
  kOpBar = 436,
  kOpAndSymbol = 437,
  kOpCloseThen = 438,
  kOpCloseThenTight = 439,
  kOpElse = 440,
  kOpEndIf = 441,
  kOpTildeEq = 442,
  kOpAssign = 443,
  kOpSubscript = 445,
};

// A reference split into its name and occurrence subscript.
struct kroCalcReference {
  std::u16string name;
  int32_t occurrence = 0;
  bool relative = true;
  bool all = false;
};

class kroCalcScanner {
 public:
  static bool IsBlank(char16_t c);
  static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
  static bool IsAlnum(char16_t c);

  static bool IsTerminator(kroCalcOp op) {
    return op == kOpComma || op == kOpClose || op == kOpCloseThen || op == kOpCloseThenTight ||
           op == kOpElse || op == kOpEndIf;
  }
  static bool IsBinary(kroCalcOp op) {
    return op == kOpMultiply || op == kOpSubtract || op == kOpAdd || op == kOpDivide ||
           (op >= kOpEq && op <= kOpAndSymbol) || op == kOpTildeEq;
  }
};

// The number of units of blanks and comments at the start of text.
size_t kroCalcSkipBlanks(std::u16string_view text);
// One literal at the start of text: its length (0: none) and value; true when quoted.
bool kroCalcScanLiteral(std::u16string_view text, pvcommon::kroCComVariant& value, size_t& length);
// The longest operator spelling at the start of text (keywords only when allowed), or kOpNone.
kroCalcOp kroCalcMatchOperator(bool keywords, std::u16string_view text, size_t& length);
// Splits a reference; E_FAIL for a subscript that does not close.
HRESULT kroCalcParseReference(std::u16string_view text, kroCalcReference& out);

}  // namespace qebo::pvformulas
