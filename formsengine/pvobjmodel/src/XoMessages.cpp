#include "XoMessages.h"

#include <cstdio>

#include <pvcommon/kroException.h>

namespace qebo::pvobjmodel {

namespace {

struct Row {
  int32_t number;
  const char16_t* text;
};

constexpr Row kTexts[] = {
    {kXoNoProperty, u"The object has no property named %s"},
    {kXoUnknownType, u"Unknown property type %s"},
    {kXoTextMismatch, u"The text does not match the value format: %s"},
    {kXoBadFormat, u"The value format cannot be used: %s"},
    {kXoBadSpecialName, u"Unknown special name %s"},
    {kXoWrongKind, u"Property %s of type %s cannot take a %s value: %s"},
    {kXoNoObjectDefinition, u"No object definition of type %s"},
    {kXoNotArray, u"A property of type %s is not an array: %s"},
    {kXoOperandNotNumber, u"An operand is not a number in %s"},
    {kXoBadOperator, u"Unknown operator or function in %s"},
    {kXoNoDefinition, u"Property %s has no definition to convert with"},
    {kXoNoConversion, u"No conversion from qualifier %s (%s) to qualifier %s (%s)"},
    {kXoBadQualifierKind, u"Unknown qualifier kind %s"},
    {kXoNoQualifier, u"No qualifier named %s"},
    {kXoDefinitionEnd, u"The definition file ends inside an OBJECT or QUALIFIER block"},
    {kXoDefinitionFile, u"Error in definition file %s at line %s: %s"},
    {kXoBadPath, u"The placeholder path %s reaches no property"},
    {kXoIdentifierExpected, u"An identifier number was expected: %s"},
    {kXoIndex, u"Index %s is not below the element count %s"},
    {kXoCannotGive, u"Property %s of type %s cannot be given as %s"},
    {kXoBadClause, u"Qualifier %s cannot read the clause %s"},
    {kXoNotObject, u"A property of type %s is not an object"},
};

}  // namespace

std::u16string_view XoMessageText(int32_t number) {
  for (const Row& row : kTexts)
    if (row.number == number) return row.text;
  return {};
}

std::u16string XoFormatMessage(int32_t number, std::initializer_list<std::u16string_view> args) {
  std::u16string_view format = XoMessageText(number);
  std::u16string out;
  auto arg = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      if (arg != args.end()) out += *arg++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

void XoThrow(int32_t number, std::initializer_list<std::u16string_view> args) {
  throw pvcommon::kroExFull(number, XoFormatMessage(number, args));
}

std::u16string XoNumber(long long value) {
  std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}

std::u16string XoDouble(double value) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%f", value);
  return std::u16string(buffer, buffer + (n > 0 ? n : 0));
}

}  // namespace qebo::pvobjmodel
