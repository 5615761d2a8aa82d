#pragma once
// The built-in table of the 47 prefectures: name and three-digit code, in the order callers
// index it. It is independent of the data file.
#include <cstddef>

namespace qebo::qboffices {

struct Prefecture {
  const char16_t* name;
  const char16_t* code;
};

inline constexpr std::size_t kPrefectureCount = 47;
extern const Prefecture kPrefectures[kPrefectureCount];

}  // namespace qebo::qboffices
