#include "CLCUTF8Holder.h"

namespace qebo::qbcharcheck {

bool CLCUTF8Holder::Read(char16_t& c) {
  if (offset_ >= size_) return false;
  unsigned b = data_[offset_];
  if (b < 0x80) {
    c = static_cast<char16_t>(b);
    offset_ += 1;
    return true;
  }
  if ((b & 0xE0) == 0xC0) {
    if (offset_ + 2 > size_) return false;
    c = static_cast<char16_t>(((b & 0x1F) << 6) | (data_[offset_ + 1] & 0x3F));
    offset_ += 2;
    return true;
  }
  if (offset_ + 3 > size_) return false;
  c = static_cast<char16_t>((b << 12) | ((data_[offset_ + 1] & 0x3F) << 6) | (data_[offset_ + 2] & 0x3F));
  offset_ += 3;
  return true;
}

bool CLCUTF8Holder::ReadUntil(std::u16string_view delimiters, std::u16string& text, size_t& bytes) {
  text.clear();
  const size_t start = offset_;
  char16_t c;
  for (;;) {
    const size_t before = offset_;
    if (!Read(c)) {
      bytes = offset_ - start;
      return false;
    }
    if (delimiters.find(c) != std::u16string_view::npos) {
      offset_ = before;
      bytes = offset_ - start;
      return true;
    }
    text.push_back(c);
  }
}

bool CLCUTF8Holder::ReadN(size_t n, std::u16string& text) {
  text.clear();
  const size_t start = offset_;
  char16_t c;
  for (size_t i = 0; i < n; ++i) {
    if (!Read(c)) {
      offset_ = start;
      return false;
    }
    text.push_back(c);
  }
  return true;
}

}  // namespace qebo::qbcharcheck
