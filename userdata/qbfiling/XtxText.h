#pragma once
// UTF-8 <-> UTF-16 for the filing library's own needs (file names at the system's edge, the
// saved form's bytes). Unpaired surrogates and invalid bytes become U+FFFD.
#include <string>
#include <string_view>

namespace qbfiling {

std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);

// A path of the layer (either separator) as a path for the operating system.
std::string ToSystemPath(std::u16string_view path);

}  // namespace qbfiling
