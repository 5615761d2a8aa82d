#pragma once
// Text of the XML library. Its XMLCh is char16_t here, so UTF-16 literals (u"...") pass to it
// directly and its strings are views of UTF-16 text.
#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <string_view>
#include <type_traits>

namespace qebo::xml {

static_assert(std::is_same_v<XMLCh, char16_t>, "the XML library must be built with char16_t characters");

// The library's string as a view; a null string is empty.
inline std::u16string_view view(const XMLCh* s) { return s ? std::u16string_view(s) : std::u16string_view(); }
// The library's string as a copy; a null string is empty.
inline std::u16string text(const XMLCh* s) { return std::u16string(view(s)); }

// UTF-8 forms (a lone surrogate becomes U+FFFD; invalid UTF-8 input becomes U+FFFD).
std::string utf8(std::u16string_view s);
inline std::string utf8(const XMLCh* s) { return utf8(view(s)); }
std::u16string fromUtf8(std::string_view s);

}  // namespace qebo::xml
