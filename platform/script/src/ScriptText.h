#pragma once
// Text between UTF-16 (BSTR, OLECHAR) and Duktape's internal form (CESU-8: UTF-8 in which each
// UTF-16 code unit, a lone surrogate too, is encoded on its own).
#include <string>
#include <string_view>

namespace qebo::script {

std::string ToCesu8(std::u16string_view text);
// Sequences Duktape may hold that CESU-8 has not (4-byte UTF-8) become surrogate pairs; bytes that
// form no character become U+FFFD.
std::u16string FromCesu8(std::string_view bytes);

}  // namespace qebo::script
