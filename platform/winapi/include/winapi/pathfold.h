#pragma once
// "." and ".." taken out of a path: the one way the layer and the maker's library make a path
// canonical. Callers join the parts in their own style.
#include <string_view>
#include <vector>

namespace qebo {

template <typename Char>
struct PathPart {
  std::basic_string_view<Char> name;
  Char separator;  // the separator that followed the part, 0 after the last
};

// The parts of `path` (after any root or drive prefix the caller has cut off) between the
// characters of `separators`, with empty parts and "." dropped and each ".." taking away the part
// before it. Above the root (`rooted`) ".." is dropped; at the start of a relative path it stays.
template <typename Char>
std::vector<PathPart<Char>> foldDotSegments(std::basic_string_view<Char> path, bool rooted,
                                            std::basic_string_view<Char> separators) {
  constexpr Char kDot[] = {Char('.'), Char('.')};
  const std::basic_string_view<Char> dot(kDot, 1), dotDot(kDot, 2);
  std::vector<PathPart<Char>> parts;
  size_t i = 0;
  for (;;) {
    size_t j = path.find_first_of(separators, i);
    if (j == std::basic_string_view<Char>::npos) j = path.size();
    const std::basic_string_view<Char> name = path.substr(i, j - i);
    const Char sep = j < path.size() ? path[j] : Char(0);
    if (name == dotDot) {
      if (!parts.empty() && parts.back().name != dotDot)
        parts.pop_back();
      else if (!rooted)
        parts.push_back({name, sep});
    } else if (!name.empty() && name != dot) {
      parts.push_back({name, sep});
    }
    if (j >= path.size()) break;
    i = j + 1;
  }
  return parts;
}

}  // namespace qebo
