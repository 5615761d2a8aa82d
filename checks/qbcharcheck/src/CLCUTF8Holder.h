#pragma once
// A read cursor over UTF-8 bytes for the tag scanner: characters are read as the check reads
// them, except that a sequence whose last byte lies past the end is not read at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qebo::qbcharcheck {

class CLCUTF8Holder {
 public:
  CLCUTF8Holder(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return offset_ >= size_; }
  size_t Offset() const { return offset_; }
  void SetOffset(size_t offset) { offset_ = offset; }
  // The next character, or false at the end (or when its sequence runs past the end).
  bool Read(char16_t& c);
  // Characters up to one of `delimiters`, which stays unread; false when the end came first.
  // `bytes` is the byte length of the text read.
  bool ReadUntil(std::u16string_view delimiters, std::u16string& text, size_t& bytes);
  // The next n characters; false (nothing consumed) when fewer are left.
  bool ReadN(size_t n, std::u16string& text);

 private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

}  // namespace qebo::qbcharcheck
