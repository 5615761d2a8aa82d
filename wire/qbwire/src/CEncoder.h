#pragma once
// The two text encoders of the library: ANSI (CP932) bytes to UTF-8 and UTF-8 to ANSI. Text is
// taken up to its first zero byte; an empty input gives no output.
#include <optional>
#include <string>
#include <string_view>

namespace qebo::qbwire {

class CEncoder {
 public:
  virtual ~CEncoder() = default;
  virtual std::optional<std::string> Encode(std::string_view input) const = 0;

 protected:
  static std::string_view UpToZero(std::string_view s) { return s.substr(0, s.find('\0')); }
};

class CShiftJISEncoder : public CEncoder {
 public:
  std::optional<std::string> Encode(std::string_view input) const override;
};

class CUTF_8Encoder : public CEncoder {
 public:
  std::optional<std::string> Encode(std::string_view input) const override;
};

}  // namespace qebo::qbwire
