#include "XoMessages.h"
#include "XoScan.h"
#include "kroXOQualifier.h"
#include "kroXOValueFormat.h"

namespace qebo::pvobjmodel {

namespace {

bool ParseEnumeration(std::u16string_view text, std::vector<kroString>& names, std::vector<int32_t>& values) {
  names.clear();
  values.clear();
  int32_t counter = 0;
  size_t i = 0;
  while (true) {
    XoSkipSpace(text, i);
    if (i >= text.size()) return true;
    std::u16string_view name = XoWord(text, i, u"=,");
    XoSkipSpace(text, i);
    if (i < text.size() && text[i] == u'=') {
      ++i;
      XoSkipSpace(text, i);
      int32_t v = 0;
      size_t taken = 0;
      try {
        taken = kroXOScanInteger(u"%d", text.substr(i), v);
      } catch (const pvcommon::kroExFull&) {
        return false;
      }
      if (taken == 0) return false;
      i += taken;
      counter = v;
    } else {
      counter = counter == INT32_MAX ? counter : counter + 1;
    }
    names.emplace_back(name);
    values.push_back(counter);
    XoSkipSpace(text, i);
    if (i >= text.size()) return true;
    if (text[i] != u',') return false;
    ++i;
  }
}

}  // namespace

void kroXOEnumQualifier::AddClause(std::u16string_view clause) {
  if (!ParseEnumeration(Joined(clause), names_, values_)) XoThrow(kXoBadClause, {name_, clause});
  clauses_.emplace_back(clause);
}

bool kroXOEnumQualifier::Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) {
  if (in.qualifier != name_) return false;
  if (in.kind == kXoNumber) {
    for (int32_t v : values_)
      if (v == in.number) {
        out = in;
        return true;
      }
    return false;
  }
  if (in.kind == kXoString) {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i].CompareNoCase(in.text) == 0) {
        out.qualifier = name_;
        out.kind = kXoNumber;
        out.number = values_[i];
        return true;
      }
  }
  return false;
}

}  // namespace qebo::pvobjmodel
