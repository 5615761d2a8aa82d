#include "nls/casemap.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace qebo::nls {
namespace {

// glibc's built-in UTF-8 character classes; without it only ASCII is mapped.
locale_t unicodeLocale() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  return loc;
}

bool mappable(char16_t u) { return u >= 0x80 && !(u >= 0xD800 && u <= 0xDFFF); }

}  // namespace

char16_t upperUnit(char16_t u) {
  if (u < 0x80) return (u >= u'a' && u <= u'z') ? char16_t(u - 0x20) : u;
  if (!mappable(u) || !unicodeLocale()) return u;
  const wint_t r = towupper_l(wint_t(u), unicodeLocale());
  return r <= 0xFFFF ? char16_t(r) : u;
}

char16_t lowerUnit(char16_t u) {
  if (u < 0x80) return (u >= u'A' && u <= u'Z') ? char16_t(u + 0x20) : u;
  if (!mappable(u) || !unicodeLocale()) return u;
  const wint_t r = towlower_l(wint_t(u), unicodeLocale());
  return r <= 0xFFFF ? char16_t(r) : u;
}

bool isSymbolUnit(char16_t u) {
  if (u < 0x80)
    return u <= 0x20 ||
           (u < 0x7F && !((u >= u'0' && u <= u'9') || ((u | 0x20) >= u'a' && (u | 0x20) <= u'z')));
  if (!mappable(u) || !unicodeLocale()) return false;
  return iswpunct_l(wint_t(u), unicodeLocale()) || iswspace_l(wint_t(u), unicodeLocale());
}

}  // namespace qebo::nls
