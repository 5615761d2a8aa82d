#pragma once
// The steps of a location path as the filing paths write them ("/p:DATA/P1[2]/@id").
#include <string>
#include <string_view>
#include <vector>

namespace qebo::qbfiling {

struct PathSteps {
  std::vector<std::u16string> steps;
  bool balanced = true;  // false: a quote or a predicate is left open
};

// The text after the path's first character, split at "/" outside predicates and quoted values.
// Empty steps stay where the path has them (a doubled or a trailing "/"); there is always one.
PathSteps SplitPathSteps(std::u16string_view path);

}  // namespace qebo::qbfiling
