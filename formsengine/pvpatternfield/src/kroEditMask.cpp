#include <pvpatternfield/kroEditMask.h>

namespace qebo::pvpatternfield {

namespace {

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }
bool IsSeparator(char16_t c) {
  return c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/' || c == u':';
}
bool IsSpecial(char16_t c) { return IsQuote(c) || IsSeparator(c); }
bool IsTypedSeparator(char16_t c) { return c == u',' || c == u'-' || c == u'.' || c == u'/' || c == u':'; }
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool Accepts(char16_t placeholder, char16_t c) {
  switch (placeholder) {
    case u'9':
      return IsDigit(c);
    case u'A':
      return IsLetter(c);
    case u'X':
      return (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xFF);
    case u'O':
      return IsLetter(c) || IsDigit(c);
  }
  return false;
}

char16_t At(std::u16string_view s, size_t i) { return i < s.size() ? s[i] : 0; }

}  // namespace

kroEditMask::kroEditMask(const kroEditMask& other)
    : mask_(other.mask_),
      template_(other.template_),
      quoted_(other.quoted_),
      prompt_(other.prompt_),
      inputCount_(other.inputCount_) {}

void kroEditMask::Reset() {
  mask_.clear();
  template_.clear();
  quoted_.clear();
  prompt_ = 0;
  inputCount_ = 0;
  elements_.clear();
}

kroEditMask::Literal kroEditMask::ReadQuoted(size_t openIndex) const {
  const char16_t quote = mask_[openIndex];
  const size_t start = openIndex + 1;
  const size_t close = std::u16string_view(mask_).find(quote, start);
  if (close == std::u16string_view::npos) return {std::u16string_view(mask_).substr(start), mask_.size()};
  return {std::u16string_view(mask_).substr(start, close - start), close + 1};
}

char16_t kroEditMask::PatternAt(size_t pos) const {
  if (pos >= template_.size() || (pos < quoted_.size() && quoted_[pos])) return 0;
  return template_[pos];
}

void kroEditMask::SetMask(std::u16string_view mask) {
  mask_ = kroString(mask);
  template_.clear();
  quoted_.clear();
  elements_.clear();
  inputCount_ = 0;
  size_t i = 0;
  while (i < mask_.size()) {
    const char16_t c = mask_[i];
    if (IsQuote(c)) {
      const Literal literal = ReadQuoted(i);
      template_ += literal.content;
      quoted_.insert(quoted_.end(), literal.content.size(), true);
      i = literal.next;
      continue;
    }
    if (!IsSpecial(c)) ++inputCount_;
    template_ += c;
    quoted_.push_back(false);
    ++i;
  }
}

bool kroEditMask::IsMaskValid() const {
  size_t i = 0;
  while (i < mask_.size()) {
    const char16_t c = mask_[i];
    if (IsQuote(c)) {
      i = ReadQuoted(i).next;
      continue;
    }
    if (!IsSeparator(c) && !IsPlaceholderChar(c)) return false;
    ++i;
  }
  return true;
}

bool kroEditMask::IsPlaceholderChar(char16_t c) const {
  return c == u'9' || c == u'A' || c == u'X' || c == u'O';
}

bool kroEditMask::IsPlaceholderAt(size_t pos) const { return IsPlaceholderChar(PatternAt(pos)); }

bool kroEditMask::IsInputPositionAt(size_t pos) const {
  const char16_t p = PatternAt(pos);
  return p != 0 && !IsSpecial(p);
}

bool kroEditMask::IsValidChar(char16_t c, size_t index, bool inTemplate, bool allowSeparator) const {
  const char16_t p = inTemplate ? PatternAt(index) : At(mask_, index);
  if (IsPlaceholderChar(p)) return Accepts(p, c);
  return allowSeparator && IsTypedSeparator(c);
}

kroString kroEditMask::FormatText(std::u16string_view data) {
  template_.clear();
  quoted_.clear();
  kroString result;
  size_t i = 0, d = 0;
  while (i < mask_.size()) {
    const char16_t c = mask_[i];
    if (IsQuote(c)) {
      const Literal literal = ReadQuoted(i);
      result += literal.content;
      template_ += literal.content;
      quoted_.insert(quoted_.end(), literal.content.size(), true);
      i = literal.next;
    } else if (IsSeparator(c)) {
      result += c;
      template_ += c;
      quoted_.push_back(false);
      ++i;
    } else if (IsPlaceholderChar(c)) {
      const char16_t taken = d < data.size() ? data[d++] : prompt_;
      if (taken != 0) {
        result += taken;
        template_ += c;
        quoted_.push_back(false);
      }
      ++i;
    } else {
      break;
    }
  }
  return result;
}

kroString kroEditMask::ExtractData(std::u16string_view text, bool keepPrompts) const {
  kroString result;
  size_t i = 0, k = 0;
  while (i < mask_.size() && k < text.size()) {
    const char16_t c = mask_[i];
    if (IsQuote(c)) {
      const Literal literal = ReadQuoted(i);
      k += literal.content.size();
      i = literal.next;
      continue;
    }
    if (!IsSeparator(c)) {
      const char16_t t = text[k];
      if (prompt_ != 0 && t == prompt_) {
        if (keepPrompts) result += t;
      } else if (IsValidChar(t, i, false, false)) {
        result += t;
      } else {
        return {};
      }
    }
    ++i;
    ++k;
  }
  return result;
}

bool kroEditMask::ValidateData(std::u16string_view data, bool allowPrompt) const {
  bool r = false;
  size_t i = 0, j = 0;
  while (j < data.size() && i < mask_.size()) {
    const char16_t c = mask_[i];
    if (IsQuote(c)) {
      i = ReadQuoted(i).next;
      r = true;
      continue;
    }
    if (!IsSeparator(c)) {
      const char16_t d = data[j++];
      r = IsValidChar(d, i, false, false) || (allowPrompt && prompt_ != 0 && d == prompt_);
      if (!r) return false;
    }
    ++i;
  }
  return j == data.size() && r;
}

bool kroEditMask::MatchFormatted(std::u16string_view text, bool allowPrompt) const {
  if (mask_.empty()) return false;
  size_t i = 0, c = 0;
  while (i < mask_.size()) {
    const char16_t m = mask_[i];
    if (IsQuote(m)) {
      const Literal literal = ReadQuoted(i);
      if (c + literal.content.size() > text.size()) return false;
      for (size_t n = 0; n < literal.content.size(); ++n)
        if (kroString::FoldCase(text[c + n]) != kroString::FoldCase(literal.content[n])) return false;
      c += literal.content.size();
      i = literal.next;
      continue;
    }
    if (c >= text.size()) return false;  // a text shorter than the mask
    const char16_t t = text[c];
    const bool ok = t == m || IsValidChar(t, i, false, false) ||
                    (allowPrompt && prompt_ != 0 && t == prompt_ && IsPlaceholderChar(m));
    if (!ok) return false;
    ++i;
    ++c;
  }
  return true;
}

bool kroEditMask::CheckAt(std::u16string_view text, size_t start) const {
  if (text.empty() || template_.empty()) return false;
  size_t end = start + text.size() - 1;
  if (end > template_.size() - 1) end = template_.size() - 1;
  bool result = false;
  for (size_t p = start; p < end; ++p) {
    const char16_t t = text[p - start];
    result = IsValidChar(t, p, true, true) || t == template_[p];
    if (!result) return false;
  }
  return result;
}

kroString kroEditMask::FilterChars(std::u16string_view text, size_t start, bool check) const {
  kroString out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsSpecial(c)) continue;
    if (!check || IsValidChar(c, start + i, true, true)) out += c;
  }
  return out;
}

size_t kroEditMask::CountValidData(std::u16string_view data, size_t n, bool allowPrompt) const {
  if (n == 0) return 0;
  // Past the mask's end every step either ends or fails, so the limit need not go further.
  size_t limit = n < mask_.size() + 1 ? n : mask_.size() + 1;
  size_t i = 0, consumed = 0;
  while (i < limit) {
    if (consumed == data.size()) return data.size();
    const char16_t c = At(mask_, i);
    if (IsQuote(c)) {
      limit += 2;  // the quotes are no template positions
      i = ReadQuoted(i).next;
      continue;
    }
    if (!IsSeparator(c)) {
      const char16_t d = data[consumed++];
      if (!IsValidChar(d, i, false, false) && !(allowPrompt && prompt_ != 0 && d == prompt_)) return 0;
    }
    ++i;
  }
  return consumed;
}

size_t kroEditMask::TemplatePosOfInput(size_t k) const {
  size_t pos = 0, inputs = 0, i = 0;
  while (i < mask_.size()) {
    const char16_t c = mask_[i];
    if (IsQuote(c)) {
      const Literal literal = ReadQuoted(i);
      pos += literal.content.size();
      i = literal.next;
      continue;
    }
    if (!IsSeparator(c)) {
      if (inputs == k) return pos;
      ++inputs;
    }
    ++pos;
    ++i;
  }
  return template_.size();
}

bool kroEditMask::StepToInputPosition(size_t& pos, int dir) const {
  if (dir < -1 || dir > 1) dir = 0;
  // The template positions of the input positions, in order.
  std::vector<size_t> inputs;
  size_t at = 0, i = 0;
  while (i < mask_.size()) {
    const char16_t c = mask_[i];
    if (IsQuote(c)) {
      const Literal literal = ReadQuoted(i);
      at += literal.content.size();
      i = literal.next;
      continue;
    }
    if (!IsSeparator(c)) inputs.push_back(at);
    ++at;
    ++i;
  }
  if (inputs.empty()) return false;
  if (dir == -1) {
    for (size_t k = inputs.size(); k-- > 0;)
      if (inputs[k] <= pos) {
        pos = inputs[k];
        return true;
      }
  }
  for (size_t p : inputs)
    if (p >= pos) {
      pos = p;
      return true;
    }
  pos = inputs.back();
  return true;
}

size_t kroEditMask::SplitElements(std::u16string_view data) {
  elements_.clear();
  size_t i = 0, d = 0;
  while (i < mask_.size()) {
    if (IsQuote(mask_[i])) {
      i = ReadQuoted(i).next;
      continue;
    }
    kroString element;
    for (; i < mask_.size() && !IsQuote(mask_[i]); ++i)
      if (!IsSpecial(mask_[i]) && d < data.size()) element += data[d++];
    elements_.push_back(std::move(element));
  }
  return elements_.size();
}

kroString kroEditMask::GetElement(std::u16string_view data, size_t n) {
  const size_t count = SplitElements(data);
  if (n < 1 || n > count) return {};
  return elements_[n - 1];
}

}  // namespace qebo::pvpatternfield
