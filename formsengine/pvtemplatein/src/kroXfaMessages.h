#pragma once
// The template reader's messages by number ("%d" filled with the integer arguments in order).
#include <cstdint>
#include <initializer_list>
#include <string>

namespace qebo::pvtemplatein {

enum : int32_t {
  kMsgNotValid = 200,
  kMsgXmlFirst = 208,    // parser error 1
  kMsgXmlUnknown = 229,  // any other parser error, or an exception while parsing
  kMsgNoTemplate = 230,
};

std::u16string kroXfaMessage(int32_t number, std::initializer_list<int32_t> args = {});
// The message of a parser error code.
int32_t kroXfaParserMessage(int32_t code);

}  // namespace qebo::pvtemplatein
