#pragma once
// What kind of reply arrived: the root element of an XML reply, "JSON" for a JSON reply, the
// first error-page id the text names, or empty.
#include <string>
#include <string_view>

namespace qebo::qbwire {

std::u16string GetXMLBase(std::u16string_view replyText, std::string_view originalBytes);

}  // namespace qebo::qbwire
