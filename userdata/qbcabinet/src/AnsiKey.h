#pragma once
// Names of values and children are ordered by their form in the ANSI code page (CP932),
// byte by byte, as the user file has always listed them.
#include <string>
#include <string_view>

namespace qebo::qbcabinet {

// The CP932 bytes of a wide name; a character the code page lacks becomes '?', as the
// system's conversion does, so two such names can fall together.
std::string AnsiKey(std::u16string_view name);

}  // namespace qebo::qbcabinet
