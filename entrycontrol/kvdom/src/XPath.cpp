#include "kvdom.h"

namespace qebo::kvdom {

namespace {
const char16_t* const kAxes[] = {u"child",
                                 u"descendant",
                                 u"parent",
                                 u"ancestor",
                                 u"following-sibling",
                                 u"preceding-sibling",
                                 u"following",
                                 u"preceding",
                                 u"attribute",
                                 u"namespace",
                                 u"self",
                                 u"descendant-or-self",
                                 u"ancestor-or-self"};
}

bool CXPath::SetExpression(const text& expression) {
  expression_ = expression;
  Clear();
  if (expression.empty()) return true;
  std::vector<text> tokens;
  size_t start = 0;
  while (start <= expression.size()) {
    size_t slash = expression.find(u'/', start);
    if (slash == text::npos) {
      if (start < expression.size()) tokens.push_back(expression.substr(start));
      break;
    }
    tokens.push_back(expression.substr(start, slash - start));
    start = slash + 1;
  }
  size_t first = 0;
  if (!tokens.empty() && tokens[0].empty()) {
    absolute_ = true;
    first = 1;
  }
  for (size_t i = first; i < tokens.size(); ++i) {
    auto step = std::make_unique<CXPathLocationStep>();
    if (!step->Parse(tokens[i])) {
      Clear();
      return false;
    }
    steps_.push_back(std::move(step));
  }
  return true;
}

bool CXPathLocationStep::Parse(const text& token) {
  if (token.empty()) return false;
  text axisName, rest = token;
  size_t colons = token.find(u"::");
  if (colons != text::npos) {
    axisName = token.substr(0, colons);
    rest = token.substr(colons + 2);
  }
  text test = rest, predicate;
  size_t open = rest.find(u'[');
  if (open != text::npos) {
    size_t close = rest.find(u']');
    if (close == text::npos || close < open) return false;
    test = rest.substr(0, open);
    predicate = rest.substr(open + 1, close - open - 1);
  }
  if (!axisName.empty()) {
    bool known = false;
    for (int i = 0; i < int(std::size(kAxes)); ++i)
      if (axisName == kAxes[i]) axis_ = i, known = true;
    if (!known) return false;
  }
  if (test.empty()) return false;
  if (test[0] == u'@') {
    axis_ = 8;
    nodeTest_ = 0;
    name_ = test.substr(1);
  } else if (test == u"text()") {
    nodeTest_ = 1;
  } else if (test == u"comment()") {
    nodeTest_ = 2;
  } else if (test == u"processing-instruction()") {
    nodeTest_ = 3;
  } else if (test == u"node()") {
    nodeTest_ = 4;
  } else {
    nodeTest_ = 0;
    name_ = test;
  }
  if (!predicate.empty()) {
    if (predicate.find_first_not_of(u"0123456789") == text::npos) {
      long long v = 0;
      for (char16_t c : predicate) {
        v = v * 10 + (c - u'0');
        if (v > 0x7FFFFFFF) return false;  // beyond any position
      }
      if (v <= 0) return false;
      predicateKind_ = 1;
      position_ = int(v);
    } else {
      predicateKind_ = 2;
      predicateText_ = predicate;
    }
  }
  return true;
}

bool CXPathLocationStep::Classify(int& kind, text& name, int& position) const {
  if (axis_ == 0)
    kind = 1;
  else if (axis_ == 8)
    kind = 3;
  else
    return false;
  if (nodeTest_ == 0)
    name = name_;
  else if (nodeTest_ == 1)
    kind = 2;
  else
    return false;
  if (predicateKind_ == 1)
    position = position_;
  else if (predicateKind_ == 2)
    return false;
  return true;
}

}  // namespace qebo::kvdom
