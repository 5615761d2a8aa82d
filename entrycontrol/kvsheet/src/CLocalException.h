// The entry control's exception: a negative code and a message made of an optional detail text
// followed by the code's fixed text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qebo::kvsheet {

class CLocalException : public std::runtime_error {
 public:
  explicit CLocalException(int code, std::u16string detail = {});
  int code() const { return code_; }
  const std::u16string& message() const { return message_; }

  // The fixed text of a code; empty for a code without one.
  static std::u16string_view FixedText(int code);

 private:
  int code_;
  std::u16string message_;
};

}  // namespace qebo::kvsheet
