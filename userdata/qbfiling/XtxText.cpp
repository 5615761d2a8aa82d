#include "XtxText.h"

#include <windows.h>
#include <winapi/qeboroot.h>

namespace qbfiling {

std::string ToUtf8(std::u16string_view s) { return qebo::wideToUtf8(s); }

std::u16string FromUtf8(std::string_view s) { return qebo::utf8ToWide(s); }

std::string ToSystemPath(std::u16string_view path) { return qebo::nativePath(path); }

}  // namespace qbfiling
