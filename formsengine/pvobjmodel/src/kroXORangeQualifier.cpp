#include "XoMessages.h"
#include "XoScan.h"
#include "kroXODefinition.h"
#include "kroXOQualifier.h"
#include "kroXOValueFormat.h"

namespace qebo::pvobjmodel {

void kroXORangeQualifier::AddClause(std::u16string_view clause) {
  kroString text = Joined(clause);
  std::u16string_view t(text);
  size_t i = 0;
  auto number = [&](double& out) {
    XoSkipSpace(t, i);
    size_t taken = 0;
    try {
      taken = kroXOScanFloat(u"%f", t.substr(i), out);
    } catch (const pvcommon::kroExFull&) {
      taken = 0;
    }
    i += taken;
    return taken > 0;
  };
  double low = 0, high = high_;
  bool ok = number(low);
  if (ok) {
    XoSkipSpace(t, i);
    if (i < t.size()) {
      ok = t[i] == u':';
      ++i;
      ok = ok && number(high);
      XoSkipSpace(t, i);
      ok = ok && i >= t.size();
    }
  }
  if (!ok) XoThrow(kXoBadClause, {name_, clause});
  low_ = low;
  high_ = high;
  clauses_.emplace_back(clause);
}

bool kroXORangeQualifier::Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) {
  if (in.qualifier == name_) {
    if (in.kind == kXoNumber && low_ <= in.number && in.number <= high_) {
      out = in;
      return true;
    }
    return false;
  }
  kroXOQualifier* other = definition_ ? definition_->LookUpQualifier(in.qualifier) : nullptr;
  if (!other || !other->IsRange() || (in.kind != kXoNumber && in.kind != kXoFloat)) return false;
  auto* range = static_cast<kroXORangeQualifier*>(other);
  out.qualifier = name_;
  out.kind = kXoFloat;
  out.value = low_ + (in.AsDouble() - range->low_) / (range->high_ - range->low_) * (high_ - low_);
  return true;
}

}  // namespace qebo::pvobjmodel
