#pragma once
// Text and path conversions of the filing library, on the platform's converters.
#include <string>
#include <string_view>

namespace qbfiling {

std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);

// A path of the layer (either separator, drive letters) as a native path.
std::string ToSystemPath(std::u16string_view path);

}  // namespace qbfiling
