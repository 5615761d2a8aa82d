// MultiByteToWideChar, WideCharToMultiByte, code page information and the qebo:: converters.
#include <winapi/winnls.h>

#include <cstring>

#include "nls/codepage.h"
#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>

using qebo::nls::CodePage;

namespace {

constexpr DWORD kMbFlags = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
constexpr DWORD kWcFlags =
    WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS;

int fail(DWORD error) {
  SetLastError(error);
  return 0;
}

bool overlaps(const void* a, std::size_t aBytes, const void* b, std::size_t bBytes) {
  const auto* pa = static_cast<const char*>(a);
  const auto* pb = static_cast<const char*>(b);
  return pa < pb + bBytes && pb < pa + aBytes;
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr))
    return fail(ERROR_INVALID_PARAMETER);
  const std::size_t len = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : std::size_t(cbMultiByte);
  if (cchWideChar > 0 && overlaps(lpMultiByteStr, len, lpWideCharStr, cchWideChar * sizeof(WCHAR)))
    return fail(ERROR_INVALID_PARAMETER);
  const auto cp = qebo::nls::resolveCodePage(CodePage);
  if (!cp) return fail(ERROR_INVALID_PARAMETER);
  if (*cp == CodePage::kUtf8 ? (dwFlags & ~DWORD(MB_ERR_INVALID_CHARS)) != 0
                             : (dwFlags & ~kMbFlags) != 0 || (dwFlags & (MB_PRECOMPOSED | MB_COMPOSITE)) ==
                                                                 (MB_PRECOMPOSED | MB_COMPOSITE))
    return fail(ERROR_INVALID_FLAGS);
  const auto r = qebo::nls::decode(*cp, lpMultiByteStr, len, cchWideChar ? lpWideCharStr : nullptr,
                                   std::size_t(cchWideChar), (dwFlags & MB_ERR_INVALID_CHARS) != 0);
  if (r.error) return fail(r.error);
  return static_cast<int>(r.count);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr))
    return fail(ERROR_INVALID_PARAMETER);
  std::size_t len = std::size_t(cchWideChar);
  if (cchWideChar == -1) {
    len = 0;
    while (lpWideCharStr[len]) ++len;
    ++len;
  }
  if (cbMultiByte > 0 &&
      overlaps(lpWideCharStr, len * sizeof(WCHAR), lpMultiByteStr, std::size_t(cbMultiByte)))
    return fail(ERROR_INVALID_PARAMETER);
  const auto cp = qebo::nls::resolveCodePage(CodePage);
  if (!cp) return fail(ERROR_INVALID_PARAMETER);
  qebo::nls::EncodeOptions options;
  if (*cp == CodePage::kUtf8) {
    if (dwFlags & ~DWORD(WC_ERR_INVALID_CHARS)) return fail(ERROR_INVALID_FLAGS);
    // UTF-8 has no default character.
    if (lpDefaultChar || lpUsedDefaultChar) return fail(ERROR_INVALID_PARAMETER);
    options.strict = (dwFlags & WC_ERR_INVALID_CHARS) != 0;
  } else {
    if (dwFlags & ~kWcFlags) return fail(ERROR_INVALID_FLAGS);
    options.noBestFit = (dwFlags & WC_NO_BEST_FIT_CHARS) != 0;
    if (dwFlags & WC_COMPOSITECHECK) {
      options.composite = (dwFlags & WC_DISCARDNS)     ? qebo::nls::Composite::kDiscardMark
                          : (dwFlags & WC_DEFAULTCHAR) ? qebo::nls::Composite::kDefaultChar
                                                       : qebo::nls::Composite::kSeparate;
    }
    if (lpDefaultChar) {
      // The first character of the given text: one byte, or a lead and its trail byte.
      options.defaultChar = lpDefaultChar;
      options.defaultLen =
          qebo::isAcpLeadByte(static_cast<unsigned char>(lpDefaultChar[0])) && lpDefaultChar[1] ? 2 : 1;
    }
  }
  const auto r = qebo::nls::encode(*cp, lpWideCharStr, len, cbMultiByte ? lpMultiByteStr : nullptr,
                                   std::size_t(cbMultiByte), options);
  if (r.error) return fail(r.error);
  if (lpUsedDefaultChar) *lpUsedDefaultChar = r.usedDefault ? TRUE : FALSE;
  return static_cast<int>(r.count);
}

UINT GetACP() { return 932; }
UINT GetOEMCP() { return 932; }

BOOL IsValidCodePage(UINT CodePage) { return CodePage == 932 || CodePage == CP_UTF8; }

namespace {

// Fills the part CPINFO and CPINFOEX share; false for a code page we do not have.
bool fillInfo(UINT codePage, UINT& maxCharSize, BYTE (&defaultChar)[MAX_DEFAULTCHAR],
              BYTE (&leadByte)[MAX_LEADBYTES], WCHAR& unicodeDefault, UINT& resolved) {
  const auto cp = qebo::nls::resolveCodePage(codePage);
  if (!cp) return false;
  std::memset(defaultChar, 0, sizeof defaultChar);
  std::memset(leadByte, 0, sizeof leadByte);
  defaultChar[0] = '?';
  if (*cp == CodePage::kUtf8) {
    maxCharSize = 4;
    unicodeDefault = 0xFFFD;
    resolved = CP_UTF8;
  } else {
    maxCharSize = 2;
    leadByte[0] = 0x81, leadByte[1] = 0x9F, leadByte[2] = 0xE0, leadByte[3] = 0xFC;
    unicodeDefault = 0x30FB;
    resolved = 932;
  }
  return true;
}

const char* codePageName(UINT resolved) {
  return resolved == CP_UTF8 ? "65001 (UTF-8)" : "932   (ANSI/OEM - Japanese Shift-JIS)";
}

}  // namespace

BOOL GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo) {
  if (!lpCPInfo) return fail(ERROR_INVALID_PARAMETER);
  WCHAR unicodeDefault;
  UINT resolved;
  if (!fillInfo(CodePage, lpCPInfo->MaxCharSize, lpCPInfo->DefaultChar, lpCPInfo->LeadByte, unicodeDefault,
                resolved))
    return fail(ERROR_INVALID_PARAMETER);
  return TRUE;
}

BOOL GetCPInfoExA(UINT CodePage, DWORD dwFlags, LPCPINFOEXA lpCPInfoEx) {
  if (!lpCPInfoEx) return fail(ERROR_INVALID_PARAMETER);
  if (dwFlags) return fail(ERROR_INVALID_FLAGS);
  if (!fillInfo(CodePage, lpCPInfoEx->MaxCharSize, lpCPInfoEx->DefaultChar, lpCPInfoEx->LeadByte,
                lpCPInfoEx->UnicodeDefaultChar, lpCPInfoEx->CodePage))
    return fail(ERROR_INVALID_PARAMETER);
  std::memset(lpCPInfoEx->CodePageName, 0, sizeof lpCPInfoEx->CodePageName);
  std::strcpy(lpCPInfoEx->CodePageName, codePageName(lpCPInfoEx->CodePage));
  return TRUE;
}

BOOL GetCPInfoExW(UINT CodePage, DWORD dwFlags, LPCPINFOEXW lpCPInfoEx) {
  if (!lpCPInfoEx) return fail(ERROR_INVALID_PARAMETER);
  if (dwFlags) return fail(ERROR_INVALID_FLAGS);
  if (!fillInfo(CodePage, lpCPInfoEx->MaxCharSize, lpCPInfoEx->DefaultChar, lpCPInfoEx->LeadByte,
                lpCPInfoEx->UnicodeDefaultChar, lpCPInfoEx->CodePage))
    return fail(ERROR_INVALID_PARAMETER);
  std::memset(lpCPInfoEx->CodePageName, 0, sizeof lpCPInfoEx->CodePageName);
  const char* name = codePageName(lpCPInfoEx->CodePage);
  for (std::size_t i = 0; name[i]; ++i) lpCPInfoEx->CodePageName[i] = static_cast<unsigned char>(name[i]);
  return TRUE;
}

BOOL IsDBCSLeadByte(BYTE TestChar) { return qebo::isAcpLeadByte(TestChar) ? TRUE : FALSE; }

BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  const auto cp = qebo::nls::resolveCodePage(CodePage);
  if (!cp) return fail(ERROR_INVALID_PARAMETER);
  return *cp == CodePage::kCp932 && qebo::isAcpLeadByte(TestChar) ? TRUE : FALSE;
}

namespace qebo {
namespace {

// One pass into a buffer sized for the worst case: no CP932 or UTF-8 byte yields more than one
// UTF-16 unit, and no unit yields more than three bytes (two for CP932).
std::optional<std::u16string> toWide(CodePage cp, std::string_view text, bool strict) {
  std::u16string out(text.size(), u'\0');
  const auto r = nls::decode(cp, text.data(), text.size(), out.data(), out.size(), strict);
  if (r.error) return std::nullopt;
  out.resize(r.count);
  return out;
}

std::optional<std::string> toBytes(CodePage cp, std::u16string_view text, bool strict) {
  std::string out(text.size() * (cp == CodePage::kUtf8 ? 3 : 2), '\0');
  nls::EncodeOptions options;
  options.strict = strict;
  options.noBestFit = strict;
  const auto r = nls::encode(cp, text.data(), text.size(), out.data(), out.size(), options);
  if (r.error || (strict && r.usedDefault)) return std::nullopt;
  out.resize(r.count);
  return out;
}

}  // namespace

std::u16string acpToWide(std::string_view text) { return *toWide(CodePage::kCp932, text, false); }
std::string wideToAcp(std::u16string_view text) { return *toBytes(CodePage::kCp932, text, false); }
std::u16string utf8ToWide(std::string_view text) { return *toWide(CodePage::kUtf8, text, false); }
std::string wideToUtf8(std::u16string_view text) { return *toBytes(CodePage::kUtf8, text, false); }
std::optional<std::u16string> tryUtf8ToWide(std::string_view text) {
  return toWide(CodePage::kUtf8, text, true);
}
std::optional<std::string> tryWideToUtf8(std::u16string_view text) {
  return toBytes(CodePage::kUtf8, text, true);
}
std::optional<std::u16string> tryAcpToWide(std::string_view text) {
  return toWide(CodePage::kCp932, text, true);
}
std::optional<std::string> tryWideToAcp(std::u16string_view text) {
  return toBytes(CodePage::kCp932, text, true);
}

}  // namespace qebo
