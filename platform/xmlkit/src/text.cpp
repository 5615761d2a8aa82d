#include <xmlkit/text.h>

#include <winapi/winnls.h>

namespace qebo::xml {

std::string utf8(std::u16string_view s) { return qebo::wideToUtf8(s); }
std::u16string fromUtf8(std::string_view s) { return qebo::utf8ToWide(s); }

}  // namespace qebo::xml
