#include "XoMessages.h"
#include "XoScan.h"
#include "kroXOQualifier.h"
#include "kroXOValueFormat.h"

namespace qebo::pvobjmodel {

bool kroXONumberQualifier::ClauseMentions(std::u16string_view name, size_t i) const {
  return i < clauses_.size() && XoHasToken(clauses_[i], u"*+/-\t ", name);
}

double kroXONumberQualifier::Evaluate(std::u16string_view clause, std::u16string_view input, double value) {
  double result = 0;
  char16_t op = 0;
  bool first = true;
  size_t i = 0;
  while (true) {
    XoSkipSpace(clause, i);
    if (i >= clause.size()) return result;
    double operand = 0;
    if (!input.empty() && clause.substr(i, input.size()) == input) {
      operand = value;
      i += input.size();
    } else {
      size_t taken = 0;
      try {
        taken = kroXOScanFloat(u"%f", clause.substr(i), operand);
      } catch (const pvcommon::kroExFull&) {
        taken = 0;
      }
      if (taken == 0) XoThrow(kXoOperandNotNumber, {clause});
      i += taken;
    }
    if (first) {
      result = operand;
      first = false;
    } else if (op == u'*') {
      result *= operand;
    } else if (op == u'+') {
      result += operand;
    } else if (op == u'-') {
      result -= operand;
    } else {
      result /= operand;
    }
    XoSkipSpace(clause, i);
    if (i >= clause.size()) return result;
    op = clause[i++];
    if (op != u'*' && op != u'+' && op != u'-' && op != u'/') XoThrow(kXoBadOperator, {clause});
  }
}

bool kroXONumberQualifier::Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) {
  if (in.qualifier == name_ && out.qualifier == name_) {
    out = in;
    return true;
  }
  for (size_t i = 0; i < clauses_.size(); ++i) {
    if (!ClauseMentions(in.qualifier, i)) continue;
    double v = Evaluate(clauses_[i], in.qualifier, in.AsDouble());
    out.qualifier = name_;
    out.kind = kXoFloat;
    out.value = v;
    return true;
  }
  return false;
}

}  // namespace qebo::pvobjmodel
