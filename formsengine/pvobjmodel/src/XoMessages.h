#pragma once
// Message numbers of the XO model and the exceptions that carry them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <pvcommon/kroException.h>

namespace qebo::pvobjmodel {

enum : int32_t {
  kXoNoProperty = 10001,
  kXoUnknownType = 10002,
  kXoTextMismatch = 10003,
  kXoBadFormat = 10005,
  kXoBadSpecialName = 10007,
  kXoWrongKind = 10008,
  kXoNoObjectDefinition = 10009,
  kXoNotArray = 10010,
  kXoOperandNotNumber = 10011,
  kXoBadOperator = 10012,
  kXoNoDefinition = 10013,
  kXoNoConversion = 10014,
  kXoBadQualifierKind = 10015,
  kXoNoQualifier = 10016,
  kXoDefinitionEnd = 10019,
  kXoDefinitionFile = 10020,
  kXoBadPath = 10022,
  kXoIdentifierExpected = 10023,
  kXoIndex = 10024,
  kXoCannotGive = 10025,
  kXoBadClause = 10026,
  kXoNotObject = 10027,
};

// The English text of an XO message number ("%s" for each argument), empty when unknown.
std::u16string_view XoMessageText(int32_t number);
// The text filled with the arguments in order.
std::u16string XoFormatMessage(int32_t number, std::initializer_list<std::u16string_view> args);
// Throws kroExFull with the number and the filled text.
[[noreturn]] void XoThrow(int32_t number, std::initializer_list<std::u16string_view> args = {});
std::u16string XoNumber(long long value);
std::u16string XoDouble(double value);

}  // namespace qebo::pvobjmodel
