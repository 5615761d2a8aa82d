// The reader of sheet text lines: a keyword and comma-separated fields, where a field may be a
// quoted text ("" for a quote, \n for CR LF, \\ for a backslash). Works on a cursor into a line.
#pragma once

#include <string>
#include <string_view>

namespace qebo::kvsheet {

class FieldReader {
 public:
  explicit FieldReader(std::u16string_view line) : line_(line) {}

  // Skips blanks, takes the text up to the separator (passed) or the end, trailing blanks removed.
  std::u16string CutToken(char16_t separator);
  std::u16string ReadField();
  int ReadInt();
  int ReadColour();
  bool AtEnd() const { return pos_ >= line_.size(); }
  std::u16string_view Rest() const { return line_.substr(pos_ < line_.size() ? pos_ : line_.size()); }

 private:
  void skipBlanks();
  std::u16string_view line_;
  size_t pos_ = 0;
};

// The C library's decimal conversion: leading blanks, a sign and digits; anything else gives 0.
int WToI(std::u16string_view text);
// A colour word (FORE, BACK, OUTSIDE, BOUNDARY, CURRENT, TRANSPARENT) or a number.
int ParseColour(std::u16string_view text);
// Colour codes as the automation interface shows them (17 as -1, 21 as -5) and back.
int ColourToInterface(int code);
int ColourFromInterface(int value);

// Writes text in the quoted form ReadField reads back. Writes at most `size` characters into
// out, sets size to the length needed; 0 when everything fitted, -1 otherwise.
int QuoteTextValue(std::u16string_view text, std::u16string& out, size_t& size);

}  // namespace qebo::kvsheet
