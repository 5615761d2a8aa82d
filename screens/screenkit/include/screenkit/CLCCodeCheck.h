#pragma once
// CLCCodeCheck: the screens' checks of what a user typed. Which characters a field takes, whether
// a name can become a file or folder name, and whether an identification number or a code
// carries correct check digits. Stateless: make one on the stack around a call.
//
// Texts are wide strings (a BSTR converts); a null text is empty. The character checks look at
// the UTF-16 code units one by one up to the first NUL. The name and path checks work on the
// Shift_JIS form, where 0x81-0x9F and 0xE0-0xFC lead a two-byte character whose trail byte is
// never taken for a separator or a forbidden character.
//
// The screen libraries name some members differently; the other names are kept as aliases.
#include <cstddef>
#include <string>
#include <string_view>

#include <winapi/wintypes.h>

class CLCCodeCheck {
 public:
  virtual ~CLCCodeCheck() = default;

  // Every code unit in the general set (kanji allowed; tab refused, line feed taken).
  bool IsValidChar(const WCHAR* text) const;
  // Every code unit in the set without kanji, hiragana and control characters.
  bool IsValidCharNoKanji(const WCHAR* text) const;
  // Every code unit in the multi-line set (tab, line feed and carriage return taken).
  static bool IsValidCharMultiLine(const WCHAR* text);
  static bool IsValidTextChar(const WCHAR* text) { return IsValidCharMultiLine(text); }

  // Empty text: !required. Kind 1 ASCII digits only, 2 IsValidCharNoKanji, 3 IsValidChar,
  // any other kind true.
  bool CheckByKind(const WCHAR* text, int kind, bool required) const;

  // A 16-digit identification number with its two check digits.
  bool IsValidUserIdNumber(const WCHAR* text) const;
  // An 11-character code: three letters and eight digits of the 33-symbol alphabet (digits, and
  // a-z without i, l and o), the last digit the sum of the first ten values mod 10. A text whose
  // Shift_JIS form is not 11 single bytes is refused.
  bool IsValidCheckCode(const WCHAR* text) const;
  bool IsValidEltaxId(const WCHAR* text) const { return IsValidCheckCode(text); }
  bool IsValidLetterDigitCode(const WCHAR* text) const { return IsValidCheckCode(text); }

  // The name of a return or application that becomes part of a stored name: trimmed of blanks
  // and ideographic spaces, not empty ("HCL1210E"), at most 30 characters ("HCL3290E"), without
  // a forbidden file-name character or a tab ("HCL0210E"). The outs are written only when
  // given; the trimmed name only on success.
  bool CheckItemName(const WCHAR* name, std::u16string* trimmed, std::u16string* code) const;
  bool CheckFileName(const WCHAR* name, std::u16string* trimmed, std::u16string* code) const {
    return CheckItemName(name, trimmed, code);
  }
  // The file name (with extension) of a path: 0 usable, 1 a forbidden character, 2 a reserved
  // device name.
  int CheckFileName(const WCHAR* path) const;
  int CheckFilePath(const WCHAR* path) const { return CheckFileName(path); }

  // None of \ ? / " : < > * | in the Shift_JIS form.
  bool HasNoForbiddenChar(const WCHAR* text) const;
  bool IsValidFileNameChar(const WCHAR* text) const { return HasNoForbiddenChar(text); }
  // Any component of a Shift_JIS path is a reserved device name (a drive is skipped, the last
  // component ends at its last colon).
  static bool HasReservedDeviceName(std::string_view ansiPath);
  static bool IsReservedPath(std::string_view ansiPath) { return HasReservedDeviceName(ansiPath); }
  // AUX CON NUL PRN, COM1-9 LPT1-9, CLOCK$ before the first period, in any case.
  static bool IsReservedDeviceName(const char* component, size_t length);

  // Trims U+0020 and U+3000 from both ends in place; always true.
  static bool TrimBlank(std::u16string& text);
  static bool TrimSpace(std::u16string& text) { return TrimBlank(text); }
  static bool TrimBstr(std::u16string& text) { return TrimBlank(text); }
  // Drops leading blanks and ideographic spaces, then trailing blanks, ideographic spaces and
  // periods until none is left at the end; always true.
  static bool TrimFileName(std::u16string& text);

  // Every "&" written "&&", for a label that would take it as a mnemonic; null gives "".
  static std::u16string ReplaceAmpersand(const WCHAR* text);
};

namespace qebo::screenkit {
// The Shift_JIS (code page 932) form of a wide text.
std::string toAnsi(std::u16string_view text);
// The text of a wide string up to its first NUL (null is empty).
std::u16string_view textOf(const WCHAR* text);
}  // namespace qebo::screenkit
