#include "kroXOLines.h"

namespace qebo::pvobjmodel {

bool kroXOStringLineReader::Next(kroString& line) {
  line.clear();
  if (pos_ >= text_.size()) return false;
  size_t end = pos_;
  while (end < text_.size() && text_[end] != u'\n' && text_[end] != u'\r') ++end;
  line.assign(text_.substr(pos_, end - pos_));
  if (end < text_.size()) {
    char16_t first = text_[end++];
    if (end < text_.size() && (text_[end] == u'\n' || text_[end] == u'\r') && text_[end] != first) ++end;
  }
  pos_ = end;
  return true;
}

bool kroXOReadStreamLine(pvcommon::kroBufferedStream& stream, kroString& line) {
  std::u16string text;
  bool read = stream.ReadLine(text);
  line.assign(text);
  return read || !line.empty();
}

size_t kroXOWriteStreamLine(pvcommon::kroBufferedStream& stream, std::u16string_view text) {
  stream.WriteText(text, false);
  return text.size();
}

int kroXODetectScramble(std::string_view head) {
  if (head.empty()) return 0;
  if (head[0] == 1) return 1;
  if (head[0] == 2) return 2;
  return 0;
}

}  // namespace qebo::pvobjmodel
