#include "kroXfaMessages.h"

#include <string_view>

#include "kroXfaMeasurement.h"

namespace qebo::pvtemplatein {

namespace {

struct Row {
  int32_t number;
  const char16_t* text;
};

constexpr Row kTexts[] = {
    {200, u"Object not valid"},
    {201, u"Error: %d: "},
    {202, u"An unknown error has occurred."},
    {203, u"Error: No file name specified, use the SaveAs method."},
    {204, u"Error: Invalid argument type passed."},
    {205, u"Error: Failed to create object."},
    {206, u"Error: Requested object interface not available."},
    {207, u"Error: Out of range or invalid collection index specified."},
    {208, u"XML error: Out of memory (line %d, position %d)"},
    {209, u"XML error: Syntax error (line %d, position %d)"},
    {210, u"XML error: No elements in file (line %d, position %d)"},
    {211, u"XML error: Invalid token (line %d, position %d)"},
    {212, u"XML error: Unclosed token (line %d, position %d)"},
    {213, u"XML error: Partial character (line %d, position %d)"},
    {214, u"XML error: Tag mismatch (line %d, position %d)"},
    {215, u"XML error: Duplicate attribute (line %d, position %d)"},
    {216, u"XML error: Data after doc element (line %d, position %d)"},
    {217, u"XML error: Parameter entity reference (line %d, position %d)"},
    {218, u"XML error: Undefined entity (line %d, position %d)"},
    {219, u"XML error: Recursive entity reference (line %d, position %d)"},
    {220, u"XML error: Asynchronous entity (line %d, position %d)"},
    {221, u"XML error: Bad character reference (line %d, position %d)"},
    {222, u"XML error: Binary entity reference (line %d, position %d)"},
    {223, u"XML error: Attribute external entity reference (line %d, position %d)"},
    {224, u"XML error: Misplaced xml processing instruction (line %d, position %d)"},
    {225, u"XML error: Unknown encoding (line %d, position %d)"},
    {226, u"XML error: Incorrect encoding (line %d, position %d)"},
    {227, u"XML error: Unclosed cdata section (line %d, position %d)"},
    {228, u"XML error: External entity handling (line %d, position %d)"},
    {229, u"XML error: Unknown error (line %d, position %d)"},
    {230, u"The file contains no XFA template"},
};

}  // namespace

std::u16string kroXfaMessage(int32_t number, std::initializer_list<int32_t> args) {
  std::u16string_view format;
  for (const Row& row : kTexts)
    if (row.number == number) format = row.text;
  std::u16string out;
  auto arg = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'd') {
      if (arg != args.end()) out += kroXfaIntegerToText(*arg++);
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

int32_t kroXfaParserMessage(int32_t code) {
  return code >= 1 && code <= 21 ? kMsgXmlFirst - 1 + code : kMsgXmlUnknown;
}

}  // namespace qebo::pvtemplatein
