#pragma once
// Line reading and writing of XO data and definition files.
#include <string_view>

#include <pvcommon/kroBufferedStream.h>
#include <pvcommon/kroString.h>

namespace qebo::pvobjmodel {

using pvcommon::kroString;

// Lines of a text in memory: LF, CR, CR LF and LF CR each end one line; a last line without
// an end is still given. False when nothing is left.
class kroXOStringLineReader {
 public:
  explicit kroXOStringLineReader(std::u16string_view text) : text_(text) {}
  bool Next(kroString& line);

 private:
  std::u16string_view text_;
  size_t pos_ = 0;
};

// One line of a plain-text stream; false at the end.
bool kroXOReadStreamLine(pvcommon::kroBufferedStream& stream, kroString& line);
size_t kroXOWriteStreamLine(pvcommon::kroBufferedStream& stream, std::u16string_view text);

// The scramble key of a file's head: 0 for plain text, 1 or 2 for the two scrambled forms.
int kroXODetectScramble(std::string_view head);

}  // namespace qebo::pvobjmodel
