#include "PathSteps.h"

namespace qebo::qbfiling {

PathSteps SplitPathSteps(std::u16string_view path) {
  PathSteps out;
  out.steps.emplace_back();
  int depth = 0;
  char16_t quote = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    char16_t c = path[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'[') {
      ++depth;
    } else if (c == u']') {
      --depth;
    } else if (c == u'/' && depth == 0) {
      out.steps.emplace_back();
      continue;
    }
    out.steps.back() += c;
  }
  out.balanced = quote == 0 && depth == 0;
  return out;
}

}  // namespace qebo::qbfiling
