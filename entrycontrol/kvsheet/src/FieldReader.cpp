#include "FieldReader.h"

#include <climits>

namespace qebo::kvsheet {

namespace {
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
}  // namespace

void FieldReader::skipBlanks() {
  while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
}

std::u16string FieldReader::CutToken(char16_t separator) {
  skipBlanks();
  size_t end = line_.find(separator, pos_);
  std::u16string token(
      line_.substr(pos_, end == std::u16string_view::npos ? std::u16string_view::npos : end - pos_));
  pos_ = end == std::u16string_view::npos ? line_.size() : end + 1;
  while (!token.empty() && isBlank(token.back())) token.pop_back();
  return token;
}

std::u16string FieldReader::ReadField() {
  skipBlanks();
  std::u16string field;
  if (pos_ >= line_.size()) return field;
  if (line_[pos_] == u'"') {
    ++pos_;
    while (pos_ < line_.size()) {
      char16_t c = line_[pos_];
      if (c == u'"') {
        if (pos_ + 1 < line_.size() && line_[pos_ + 1] == u'"') {
          field.push_back(u'"');
          pos_ += 2;
          continue;
        }
        ++pos_;
        size_t comma = line_.find(u',', pos_);
        pos_ = comma == std::u16string_view::npos ? line_.size() : comma + 1;
        return field;
      }
      if (c == u'\\' && pos_ + 1 < line_.size() && (line_[pos_ + 1] == u'n' || line_[pos_ + 1] == u'\\')) {
        field += line_[pos_ + 1] == u'n' ? u"\r\n" : u"\\";
        pos_ += 2;
        continue;
      }
      field.push_back(c);
      ++pos_;
    }
    return field;
  }
  size_t comma = line_.find(u',', pos_);
  field = line_.substr(pos_, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - pos_);
  pos_ = comma == std::u16string_view::npos ? line_.size() : comma + 1;
  return field;
}

int FieldReader::ReadInt() { return WToI(ReadField()); }
int FieldReader::ReadColour() { return ParseColour(ReadField()); }

int WToI(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (isBlank(text[i]) || text[i] == u'\r' || text[i] == u'\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long v = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    v = v * 10 + (text[i] - u'0');
    if (v > INT_MAX) v = INT_MAX + 1LL;  // saturate; kept within 32 bits below
  }
  v = negative ? -v : v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}

int ParseColour(std::u16string_view text) {
  static const struct {
    const char16_t* word;
    int code;
  } words[] = {{u"FORE", 0},      {u"BACK", 17},    {u"OUTSIDE", 18},
               {u"BOUNDARY", 19}, {u"CURRENT", 20}, {u"TRANSPARENT", 21}};
  for (const auto& w : words) {
    if (text == w.word) return w.code;
  }
  return WToI(text);
}

int ColourToInterface(int code) { return code == 17 ? -1 : code == 21 ? -5 : code; }

int ColourFromInterface(int value) {
  if (value == -1) return 17;
  if (value == -5) return 21;
  if (value >= 0 && value <= 16) return value;
  return -1;
}

int QuoteTextValue(std::u16string_view text, std::u16string& out, size_t& size) {
  std::u16string q = u"\"";
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'"') {
      q += u"\"\"";
    } else if (c == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
      q += u"\\\\n";
      ++i;
    } else if (c == u'\\' && i + 1 < text.size() && text[i + 1] == u'\\') {
      q += u"\\\\\\\\";
      ++i;
    } else if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      q += u"\\n";
    } else if (c == u'\n') {
      q += u"\\n";  // a lone LF would break the line apart
    } else {
      q.push_back(c);
    }
  }
  q.push_back(u'"');
  size_t capacity = size;
  out = q.substr(0, capacity);
  size = q.size();
  return q.size() <= capacity ? 0 : -1;
}

}  // namespace qebo::kvsheet
