// Character stepping, case mapping, lstr* functions and CompareString.
#include <winapi/winstring.h>

#include <cstring>
#include <string>

#include "nls/casemap.h"
#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/winnls.h>

namespace {

bool isLeadIn(UINT codePage, unsigned char b) { return IsDBCSLeadByteEx(codePage, b) != 0; }

const char* nextA(UINT codePage, const char* p) {
  if (!*p) return p;
  if (isLeadIn(codePage, static_cast<unsigned char>(*p)) && p[1]) return p + 2;
  return p + 1;
}

// The start of the character before current, found by walking from start (the only safe way
// in double-byte text: a trail byte can look like a lead byte).
const char* prevA(UINT codePage, const char* start, const char* current) {
  if (!start || !current || current <= start) return start;
  const char* p = start;
  for (;;) {
    const char* next = nextA(codePage, p);
    if (next >= current || next == p) return p;
    p = next;
  }
}

bool isCombining(char16_t u) {
  return (u >= 0x0300 && u <= 0x036F) || (u >= 0x20D0 && u <= 0x20FF) || (u >= 0xFE20 && u <= 0xFE2F) ||
         u == 0x3099 || u == 0x309A;
}

bool isSingleCharArg(const void* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

char upperA(char c) { return (c >= 'a' && c <= 'z') ? char(c - 0x20) : c; }
char lowerA(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 0x20) : c; }

// ASCII letters only; the trail byte of a double-byte character is never touched.
template <char (*Map)(char)>
DWORD mapBuffA(char* s, DWORD n, bool untilNul) {
  DWORD i = 0;
  while (i < n && !(untilNul && !s[i])) {
    if (qebo::isAcpLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < n && s[i + 1]) {
      i += 2;
      continue;
    }
    s[i] = Map(s[i]);
    ++i;
  }
  return i;
}

template <char16_t (*Map)(char16_t)>
DWORD mapBuffW(WCHAR* s, DWORD n, bool untilNul) {
  DWORD i = 0;
  for (; i < n && !(untilNul && !s[i]); ++i) s[i] = Map(s[i]);
  return i;
}

template <typename Char>
std::size_t length(const Char* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

template <typename Char>
Char* copyN(Char* dst, const Char* src, int max) {
  if (!dst || !src) return nullptr;
  if (max <= 0) return dst;
  int i = 0;
  for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

// Comparison: see the order described in winstring.h.
constexpr DWORD kCompareFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS |
                                LINGUISTIC_IGNORECASE | LINGUISTIC_IGNOREDIACRITIC | SORT_STRINGSORT |
                                NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH | NORM_LINGUISTIC_CASING;

// Half-width katakana U+FF61..U+FF9F as full-width characters.
constexpr char16_t kFullKana[] =
    u"\u3002\u300C\u300D\u3001\u30FB\u30F2\u30A1\u30A3\u30A5\u30A7\u30A9\u30E3\u30E5\u30E7\u30C3\u30FC"
    u"\u30A2\u30A4\u30A6\u30A8\u30AA\u30AB\u30AD\u30AF\u30B1\u30B3\u30B5\u30B7\u30B9\u30BB\u30BD\u30BF"
    u"\u30C1\u30C4\u30C6\u30C8\u30CA\u30CB\u30CC\u30CD\u30CE\u30CF\u30D2\u30D5\u30D8\u30DB\u30DE\u30DF"
    u"\u30E0\u30E1\u30E2\u30E4\u30E6\u30E8\u30E9\u30EA\u30EB\u30EC\u30ED\u30EF\u30F3\u309B\u309C";

bool takesVoicedMark(char16_t k) {
  return (k >= 0x30AB && k <= 0x30C2 && (k % 2) == 1) || k == 0x30C4 || k == 0x30C6 || k == 0x30C8 ||
         (k >= 0x30CF && k <= 0x30DB && (k - 0x30CF) % 3 == 0);
}
bool takesSemiVoicedMark(char16_t k) { return k >= 0x30CF && k <= 0x30DB && (k - 0x30CF) % 3 == 0; }

enum Fold : unsigned { kCase = 1, kWidth = 2, kKana = 4, kNonSpace = 8, kSymbols = 16 };

std::u16string normalize(std::u16string_view s, unsigned fold) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char16_t u = s[i];
    if ((fold & kNonSpace) && ((u >= 0x0300 && u <= 0x036F) || u == 0x3099 || u == 0x309A)) continue;
    if ((fold & kSymbols) && qebo::nls::isSymbolUnit(u)) continue;
    if (fold & kWidth) {
      if (u >= 0xFF01 && u <= 0xFF5E) {
        u = char16_t(u - 0xFF01 + 0x21);
      } else if (u == 0x3000) {
        u = 0x20;
      } else if (u >= 0xFF61 && u <= 0xFF9F) {
        u = kFullKana[u - 0xFF61];
        const char16_t mark = i + 1 < s.size() ? s[i + 1] : 0;
        if (mark == 0xFF9E && (takesVoicedMark(u) || u == 0x30A6)) {
          u = u == 0x30A6 ? char16_t(0x30F4) : char16_t(u + 1);
          ++i;
        } else if (mark == 0xFF9F && takesSemiVoicedMark(u)) {
          u = char16_t(u + 2);
          ++i;
        }
      }
    }
    if ((fold & kKana) && ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E))
      u = char16_t(u + 0x60);
    if (fold & kCase) u = qebo::nls::upperUnit(u);
    out.push_back(u);
  }
  return out;
}

int compareWide(DWORD flags, std::u16string_view a, std::u16string_view b) {
  unsigned ignored = 0;
  if (flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE)) ignored |= kCase;
  if (flags & NORM_IGNOREWIDTH) ignored |= kWidth;
  if (flags & NORM_IGNOREKANATYPE) ignored |= kKana;
  if (flags & (NORM_IGNORENONSPACE | LINGUISTIC_IGNOREDIACRITIC)) ignored |= kNonSpace;
  if (flags & NORM_IGNORESYMBOLS) ignored |= kSymbols;
  // First the texts with every case, width and kana difference folded away ...
  const unsigned all = kCase | kWidth | kKana | (ignored & (kNonSpace | kSymbols));
  const int primary = normalize(a, all).compare(normalize(b, all));
  if (primary) return primary < 0 ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
  // ... then the differences the flags keep: lower case first, otherwise by code unit.
  const std::u16string x = normalize(a, ignored), y = normalize(b, ignored);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (x[i] == y[i]) continue;
    const bool xLower = qebo::nls::upperUnit(x[i]) != x[i], yLower = qebo::nls::upperUnit(y[i]) != y[i];
    if (xLower != yLower) return xLower ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    return x[i] < y[i] ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
  }
  if (x.size() != y.size()) return x.size() < y.size() ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
  return CSTR_EQUAL;
}

template <typename Char>
bool textArg(const Char* s, int count, std::basic_string_view<Char>& out) {
  if (!s || count < -1) return false;
  out = count == -1 ? std::basic_string_view<Char>(s, length(s))
                    : std::basic_string_view<Char>(s, std::size_t(count));
  return true;
}

int lstrcmpWith(DWORD flags, LPCWSTR a, LPCWSTR b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  return compareWide(flags, a, b) - 2;
}

int lstrcmpWithA(DWORD flags, LPCSTR a, LPCSTR b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  return compareWide(flags, qebo::acpToWide(a), qebo::acpToWide(b)) - 2;
}

template <typename Char>
int asciiCompare(const Char* a, const Char* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto x = static_cast<std::make_unsigned_t<Char>>(a[i]),
               y = static_cast<std::make_unsigned_t<Char>>(b[i]);
    const int lx = (x >= 'A' && x <= 'Z') ? x + 0x20 : x, ly = (y >= 'A' && y <= 'Z') ? y + 0x20 : y;
    if (lx != ly) return lx - ly;
    if (!x) return 0;
  }
  return 0;
}

}  // namespace

LPSTR CharNextA(LPCSTR lpsz) { return lpsz ? const_cast<LPSTR>(nextA(CP_ACP, lpsz)) : nullptr; }
LPSTR CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent) {
  return const_cast<LPSTR>(prevA(CP_ACP, lpszStart, lpszCurrent));
}
LPSTR CharNextExA(WORD CodePage, LPCSTR lpCurrentChar, DWORD) {
  return lpCurrentChar ? const_cast<LPSTR>(nextA(CodePage, lpCurrentChar)) : nullptr;
}
LPSTR CharPrevExA(WORD CodePage, LPCSTR lpStart, LPCSTR lpCurrentChar, DWORD) {
  return const_cast<LPSTR>(prevA(CodePage, lpStart, lpCurrentChar));
}
// A character of wide text is a unit with the nonspacing marks that follow it.
LPWSTR CharNextW(LPCWSTR lpsz) {
  if (!lpsz) return nullptr;
  if (!*lpsz) return const_cast<LPWSTR>(lpsz);
  ++lpsz;
  while (*lpsz && isCombining(*lpsz)) ++lpsz;
  return const_cast<LPWSTR>(lpsz);
}
LPWSTR CharPrevW(LPCWSTR lpszStart, LPCWSTR lpszCurrent) {
  if (!lpszStart || !lpszCurrent || lpszCurrent <= lpszStart) return const_cast<LPWSTR>(lpszStart);
  --lpszCurrent;
  while (lpszCurrent > lpszStart && isCombining(*lpszCurrent)) --lpszCurrent;
  return const_cast<LPWSTR>(lpszCurrent);
}

LPSTR CharUpperA(LPSTR lpsz) {
  if (isSingleCharArg(lpsz))
    return reinterpret_cast<LPSTR>(uintptr_t(static_cast<unsigned char>(upperA(char(uintptr_t(lpsz))))));
  mapBuffA<upperA>(lpsz, DWORD(-1), true);
  return lpsz;
}
LPSTR CharLowerA(LPSTR lpsz) {
  if (isSingleCharArg(lpsz))
    return reinterpret_cast<LPSTR>(uintptr_t(static_cast<unsigned char>(lowerA(char(uintptr_t(lpsz))))));
  mapBuffA<lowerA>(lpsz, DWORD(-1), true);
  return lpsz;
}
LPWSTR CharUpperW(LPWSTR lpsz) {
  if (isSingleCharArg(lpsz))
    return reinterpret_cast<LPWSTR>(uintptr_t(qebo::nls::upperUnit(WCHAR(uintptr_t(lpsz)))));
  mapBuffW<qebo::nls::upperUnit>(lpsz, DWORD(-1), true);
  return lpsz;
}
LPWSTR CharLowerW(LPWSTR lpsz) {
  if (isSingleCharArg(lpsz))
    return reinterpret_cast<LPWSTR>(uintptr_t(qebo::nls::lowerUnit(WCHAR(uintptr_t(lpsz)))));
  mapBuffW<qebo::nls::lowerUnit>(lpsz, DWORD(-1), true);
  return lpsz;
}
DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength) {
  return lpsz ? mapBuffA<upperA>(lpsz, cchLength, false) : 0;
}
DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength) {
  return lpsz ? mapBuffA<lowerA>(lpsz, cchLength, false) : 0;
}
DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength) {
  return lpsz ? mapBuffW<qebo::nls::upperUnit>(lpsz, cchLength, false) : 0;
}
DWORD CharLowerBuffW(LPWSTR lpsz, DWORD cchLength) {
  return lpsz ? mapBuffW<qebo::nls::lowerUnit>(lpsz, cchLength, false) : 0;
}

int lstrlenA(LPCSTR lpString) { return lpString ? int(std::strlen(lpString)) : 0; }
int lstrlenW(LPCWSTR lpString) { return lpString ? int(length(lpString)) : 0; }

LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  return std::strcpy(lpString1, lpString2);
}
LPWSTR lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  const std::size_t n = length(lpString2);
  std::memmove(lpString1, lpString2, (n + 1) * sizeof(WCHAR));
  return lpString1;
}
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  return copyN(lpString1, lpString2, iMaxLength);
}
LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
  return copyN(lpString1, lpString2, iMaxLength);
}
LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  return std::strcat(lpString1, lpString2);
}
LPWSTR lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  lstrcpyW(lpString1 + length(lpString1), lpString2);
  return lpString1;
}

int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) { return lstrcmpWithA(0, lpString1, lpString2); }
int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2) { return lstrcmpWith(0, lpString1, lpString2); }
int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) {
  return lstrcmpWithA(NORM_IGNORECASE, lpString1, lpString2);
}
int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2) {
  return lstrcmpWith(NORM_IGNORECASE, lpString1, lpString2);
}

int CompareStringW(LCID, DWORD dwCmpFlags, PCNZWCH lpString1, int cchCount1, PCNZWCH lpString2,
                   int cchCount2) {
  std::u16string_view a, b;
  if (!textArg(lpString1, cchCount1, a) || !textArg(lpString2, cchCount2, b)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dwCmpFlags & ~kCompareFlags) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  return compareWide(dwCmpFlags, a, b);
}

int CompareStringA(LCID Locale, DWORD dwCmpFlags, PCNZCH lpString1, int cchCount1, PCNZCH lpString2,
                   int cchCount2) {
  std::string_view a, b;
  if (!textArg(lpString1, cchCount1, a) || !textArg(lpString2, cchCount2, b)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string wa = qebo::acpToWide(a), wb = qebo::acpToWide(b);
  return CompareStringW(Locale, dwCmpFlags, wa.data(), int(wa.size()), wb.data(), int(wb.size()));
}

int _stricmp(const char* string1, const char* string2) {
  return asciiCompare(string1, string2, std::size_t(-1));
}
int _strnicmp(const char* string1, const char* string2, size_t count) {
  return asciiCompare(string1, string2, count);
}
int _wcsicmp(const WCHAR* string1, const WCHAR* string2) {
  return asciiCompare(string1, string2, std::size_t(-1));
}
int _wcsnicmp(const WCHAR* string1, const WCHAR* string2, size_t count) {
  return asciiCompare(string1, string2, count);
}
