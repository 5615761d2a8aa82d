#pragma once
// Code-page converters. Engine text is UTF-16; bytes come in and go out through a converter
// chosen by a Windows code-page number or a character-set name. UTF-8 and the three UTF-16
// forms use the library's own codecs; of the ANSI code pages only 932 is available here.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qebo::pvcommon {

enum : int32_t {
  kCpShiftJis = 932,
  kCpUtf8 = 65001,
  kCpUtf16 = 65002,  // byte order not yet known (written big-endian)
  kCpUtf16BE = 65003,
  kCpUtf16LE = 65004,
  kCpRoman8 = 16777200,
};

// UTF-8 as the engine writes it: every UTF-16 unit by itself (a surrogate pair becomes two
// three-byte sequences).
void kroUtf8Encode(char16_t unit, std::string& out);
std::string kroWideToUtf8(std::u16string_view text);
// One sequence of one to six bytes at `at`: its value (only the low 16 bits are kept by the
// callers) and its length; -1 for an invalid lead byte, a missing continuation byte or an
// overlong form.
struct Utf8Sequence {
  int32_t value;
  size_t length;
};
Utf8Sequence kroUtf8Decode(std::string_view bytes, size_t at);
bool kroUtf8HasMark(std::string_view bytes);

// "UTF-8", "UTF-16LE" or "UTF-16BE" for text starting with a byte-order mark, else "".
std::u16string_view kroDetectEncodingName(std::string_view bytes);
// The number of a character-set name, 0 when unknown.
int32_t kroCodePageFromName(std::u16string_view name);

class kroCodePage {
 public:
  // A converter for a number; null when the code page is not available here.
  static std::unique_ptr<kroCodePage> ForNumber(int32_t number);
  // A converter for a name that may also be a bare ISO 8859 part number; null when the name
  // gives no accepted code page or that page is not available.
  static std::unique_ptr<kroCodePage> CreateByName(std::u16string_view name);
  // The accepted number for a name (see CreateByName), 0 when none.
  static int32_t NumberForName(std::u16string_view name);
  // The library's own name ("ACP_932", "UTF-16LE") and the standard name of a number.
  static std::u16string_view NameOf(int32_t number);
  static std::u16string_view StandardName(int32_t number);
  // The process default converter (CP932 unless replaced).
  static const kroCodePage& Default();
  static void SetDefault(const kroCodePage* converter);

  int32_t Number() const { return number_; }
  bool IsUtf16() const { return number_ >= kCpUtf16 && number_ <= kCpUtf16LE; }
  // 0 big-endian, 1 little-endian, 2 not yet known.
  int ByteOrder() const;

  // Bytes to UTF-16; a UTF-16 converter skips a leading byte-order mark.
  std::u16string ToWide(std::string_view bytes) const;
  // UTF-16 to bytes, without a terminator.
  std::string ToMultiByte(std::u16string_view text) const;
  bool IsLeadByte(unsigned char b) const;

 private:
  explicit kroCodePage(int32_t number) : number_(number) {}
  int32_t number_;
};

}  // namespace qebo::pvcommon
