#pragma once
// The converters behind MultiByteToWideChar, WideCharToMultiByte and the qebo:: helpers.
#include <cstddef>
#include <optional>

#include <winapi/wintypes.h>

namespace qebo::nls {

enum class CodePage { kCp932, kUtf8 };

// The code page a Win32 code page number stands for (CP_ACP and friends are 932).
std::optional<CodePage> resolveCodePage(UINT codePage);

struct ConvertResult {
  std::size_t count = 0;     // units or bytes written (or needed, when measuring)
  DWORD error = 0;           // 0, ERROR_INSUFFICIENT_BUFFER or ERROR_NO_UNICODE_TRANSLATION
  bool usedDefault = false;  // some character had no mapping (UTF-16 to bytes only)
};

// Bytes to UTF-16. out == nullptr measures. strict: fail on the first invalid sequence.
ConvertResult decode(CodePage cp, const char* src, std::size_t len, char16_t* out, std::size_t cap,
                     bool strict);

// What WC_COMPOSITECHECK does with a base character and a following nonspacing mark.
enum class Composite {
  kOff,          // no composite check: each unit on its own
  kSeparate,     // composed when a precomposed character exists, else both on their own
  kDiscardMark,  // ... else the mark is dropped
  kDefaultChar,  // ... else one default character for the pair
};

struct EncodeOptions {
  Composite composite = Composite::kOff;
  bool strict = false;                // fail on a lone surrogate (UTF-8 only)
  bool noBestFit = false;             // only exact (round-trip) mappings; others take the default character
  const char* defaultChar = nullptr;  // one or two bytes; null for the code page's own
  std::size_t defaultLen = 0;
};

// UTF-16 to bytes. out == nullptr measures.
ConvertResult encode(CodePage cp, const char16_t* src, std::size_t len, char* out, std::size_t cap,
                     const EncodeOptions& options);

// CP932 lookups for the character functions.
char16_t cp932ToUnit(unsigned code);  // one- or two-byte code; U+30FB when unassigned

}  // namespace qebo::nls
