#include <cstdio>
#include <cstdlib>

#include <pvcommon/kroException.h>
#include <pvcommon/kroLibraryVariant.h>
#include <winapi/winnls.h>

namespace qebo::pvcommon {

namespace {

// Formats through the runtime's printf with a conversion assembled from the placeholder.
template <class T>
std::u16string Printf(const std::string& ph, T value) {
  char buffer[400];
  int n = std::snprintf(buffer, sizeof buffer, ph.c_str(), value);
  if (n < 0) return {};
  return acpToWide(std::string_view(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1)));
}

}  // namespace

kroMessage::kroMessage(int32_t number) : number_(number), format_(kroMessageText(number)) {
  CopyToPlaceholder();
}

kroMessage::kroMessage(std::u16string_view format) : format_(format) { CopyToPlaceholder(); }

void kroMessage::CopyToPlaceholder() {
  while (scan_ < format_.size()) {
    char16_t c = format_[scan_];
    if (c != u'%') {
      result_ += c;
      ++scan_;
      continue;
    }
    if (scan_ + 1 >= format_.size()) {  // a '%' at the very end is dropped
      ++scan_;
      return;
    }
    if (format_[scan_ + 1] == u'%') {
      result_ += u'%';
      scan_ += 2;
      continue;
    }
    return;  // a placeholder starts here
  }
}

kroMessage::Placeholder kroMessage::ReadPlaceholder() {
  Placeholder ph;
  if (scan_ >= format_.size() || format_[scan_] != u'%') {
    // The form host's library appends arguments beyond the last placeholder at the end.
    if (kroGetLibraryVariant() == kroLibraryVariant::FormHost) ph.type = u'?';
    return ph;
  }
  size_t i = scan_ + 1;
  while (i < format_.size() && ((format_[i] >= u'0' && format_[i] <= u'9') || format_[i] == u'.'))
    ph.digits += static_cast<char>(format_[i++]);
  if (i < format_.size() && format_[i] == u'l') ++i;
  if (i >= format_.size()) {
    scan_ = i;
    return ph;
  }
  ph.type = format_[i];
  scan_ = i + 1;
  return ph;
}

void kroMessage::Integer(bool isSigned, int64_t value) {
  Placeholder ph = ReadPlaceholder();
  if (!ph.type) return;
  std::string f = "%" + ph.digits;
  if (ph.type == u'x')
    result_ += Printf(f + "lX", static_cast<unsigned long>(static_cast<uint32_t>(value)));
  else if (ph.type == u'c')
    result_ += static_cast<char16_t>(value);
  else if (isSigned)
    result_ += Printf(f + "ld", static_cast<long>(value));
  else
    result_ += Printf(f + "lu", static_cast<unsigned long>(value));
  CopyToPlaceholder();
}

kroMessage& kroMessage::operator<<(int32_t value) {
  Integer(true, value);
  return *this;
}

kroMessage& kroMessage::operator<<(uint32_t value) {
  Integer(false, value);
  return *this;
}

kroMessage& kroMessage::operator<<(char16_t value) {
  size_t at = scan_;
  Placeholder ph = ReadPlaceholder();
  if (!ph.type) return *this;
  if (ph.type == u'd' || ph.type == u'x') {
    scan_ = at;
    Integer(true, value);
    return *this;
  }
  result_ += value;
  CopyToPlaceholder();
  return *this;
}

kroMessage& kroMessage::operator<<(double value) {
  Placeholder ph = ReadPlaceholder();
  if (!ph.type) return *this;
  result_ += Printf("%" + ph.digits + "lf", value);
  CopyToPlaceholder();
  return *this;
}

kroMessage& kroMessage::operator<<(std::u16string_view text) {
  Placeholder ph = ReadPlaceholder();
  if (!ph.type) return *this;
  result_ += text;
  CopyToPlaceholder();
  return *this;
}

kroMessage& kroMessage::operator<<(const char* text) {
  size_t at = scan_;
  Placeholder ph = ReadPlaceholder();
  if (!ph.type) return *this;
  if (ph.type == u'd' || ph.type == u'x') {
    scan_ = at;
    Integer(true, std::strtol(text ? text : "", nullptr, 10));
    return *this;
  }
  result_ += acpToWide(text ? text : "");
  CopyToPlaceholder();
  return *this;
}

}  // namespace qebo::pvcommon
