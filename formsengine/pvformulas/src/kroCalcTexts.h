#pragma once
// The engine's string table: messages, the English number words, the built-in names and the
// operator spellings, by id.
#include <cstdint>
#include <string_view>

namespace qebo::pvformulas {

enum : int32_t {
  kMsgCalcTitle = 100,
  kMsgInvalidObject = 200,
  kMsgUnknownError = 202,
  kMsgParseError = 213,
  kMsgReferenceNotFound = 214,
  kMsgBadDate = 225,
  kMsgMethodError = 290,
  kMsgTypeMismatch = 293,
  kMsgFormCallFailed = 299,
  kMsgArgumentCount = 301,
  kMsgExecuteFailed = 341,
  kMsgCountFailed = 345,
  kMsgOperatorPlus = 412,
  // Limits that keep one calculation bounded.
  kMsgTooDeep = 460,
  kMsgTooManyOccurrences = 461,
  kMsgTextTooLong = 462,
};

// The text of an id; empty when the table has none.
std::u16string_view kroCalcText(int32_t id);

}  // namespace qebo::pvformulas
