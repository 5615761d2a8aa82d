#include "kroXOQualifier.h"

#include "kroXOProperty.h"

namespace qebo::pvobjmodel {

bool kroXOQualifier::AnyClauseMentions(std::u16string_view name) const {
  for (size_t i = 0; i < clauses_.size(); ++i)
    if (ClauseMentions(name, i)) return true;
  return false;
}

kroString kroXOQualifier::Joined(std::u16string_view clause) const {
  kroString all;
  for (const auto& c : clauses_) all += c;
  all += clause;
  return all;
}

std::unique_ptr<kroXOQualifier> kroXOQualifier::Create(std::u16string_view kind) {
  kroString k = XoUpper(kind);
  if (k == u"NUMBER") return std::make_unique<kroXONumberQualifier>();
  if (k == u"ENUM") return std::make_unique<kroXOEnumQualifier>();
  if (k == u"BITS") return std::make_unique<kroXOBitsQualifier>();
  if (k == u"STRING") return std::make_unique<kroXOStringQualifier>();
  if (k == u"LIST") return std::make_unique<kroXOListQualifier>();
  if (k == u"RANGE") return std::make_unique<kroXORangeQualifier>();
  return nullptr;
}

}  // namespace qebo::pvobjmodel
