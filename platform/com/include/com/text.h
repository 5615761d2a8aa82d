#pragma once
// BSTR as text. A BSTR's length is its own (it may hold NULs); a null BSTR reads as "".
//   std::u16string_view name = qebo::com::BstrView(bstrName);   // no copy, valid while the BSTR is
//   std::u16string copy = qebo::com::BstrText(bstrName);
//   BSTR b = qebo::com::MakeBstr(u"text");                      // caller frees; null only when out of memory
//   BSTR u = qebo::com::MakeBstrUtf8("UTF-8 text");
#include <string>
#include <string_view>

#include <oleauto.h>

namespace qebo::com {

inline std::u16string_view BstrView(BSTR b) noexcept {
  return b ? std::u16string_view(b, SysStringLen(b)) : std::u16string_view();
}
inline std::u16string BstrText(BSTR b) { return std::u16string(BstrView(b)); }

inline BSTR MakeBstr(std::u16string_view text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}
// A copy of another BSTR, NULs kept; null stays null.
inline BSTR CopyBstr(BSTR b) { return b ? SysAllocStringLen(b, SysStringLen(b)) : nullptr; }
QEBO_API BSTR MakeBstrUtf8(const char* utf8, size_t length);
inline BSTR MakeBstrUtf8(std::string_view utf8) { return MakeBstrUtf8(utf8.data(), utf8.size()); }

}  // namespace qebo::com
