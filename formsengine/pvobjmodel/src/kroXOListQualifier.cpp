#include "XoMessages.h"
#include "XoScan.h"
#include "kroXOQualifier.h"

namespace qebo::pvobjmodel {

void kroXOListQualifier::AddClause(std::u16string_view clause) {
  kroString text = Joined(clause);
  std::vector<kroString> keys, values;
  size_t i = 0;
  bool ok = true;
  while (true) {
    XoSkipSpace(text, i);
    if (i >= text.size()) break;
    std::u16string_view key = XoWord(text, i, u"=,");
    if (i >= text.size() || text[i] != u'=') {
      ok = false;
      break;
    }
    ++i;
    XoSkipSpace(text, i);
    std::u16string_view value = XoWord(text, i, u",");
    if (value.empty()) {
      ok = false;
      break;
    }
    keys.emplace_back(key);
    values.emplace_back(value);
    XoSkipSpace(text, i);
    if (i >= text.size()) break;
    if (text[i] != u',') {
      ok = false;
      break;
    }
    ++i;
  }
  if (!ok) XoThrow(kXoBadClause, {name_, clause});
  keys_ = std::move(keys);
  values_ = std::move(values);
  clauses_.emplace_back(clause);
}

bool kroXOListQualifier::Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) {
  if (in.qualifier != name_ || in.kind != kXoString) return false;
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].CompareNoCase(in.text) == 0) {
      out.qualifier = name_;
      out.kind = kXoString;
      out.text = values_[i];
      return true;
    }
  return false;
}

}  // namespace qebo::pvobjmodel
