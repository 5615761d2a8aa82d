#include "XoMessages.h"
#include "XoScan.h"
#include "kroXODefinition.h"
#include "kroXOQualifier.h"
#include "kroXOValueFormat.h"

namespace qebo::pvobjmodel {

int32_t kroXOBitsQualifier::ExtractField(const kroXOBitField& field, int32_t v) {
  if (field.shift >= 32) return 0;
  uint32_t shifted = static_cast<uint32_t>(v) >> field.shift;
  return field.width >= 32 ? static_cast<int32_t>(shifted)
                           : static_cast<int32_t>(shifted & ((uint32_t{1} << field.width) - 1));
}

int32_t kroXOBitsQualifier::InsertField(const kroXOBitField& field, int32_t value, int32_t v) {
  if (field.shift >= 32) return v;
  uint32_t mask = field.width >= 32 ? ~uint32_t{0} : ((uint32_t{1} << field.width) - 1);
  uint32_t cleared = static_cast<uint32_t>(v) & ~(mask << field.shift);
  return static_cast<int32_t>((static_cast<uint32_t>(value) << field.shift) | cleared);
}

void kroXOBitsQualifier::AddClause(std::u16string_view clause) {
  kroString text = Joined(clause);
  std::vector<kroXOBitField> fields;
  int32_t shift = 0;
  size_t i = 0;
  bool ok = true;
  while (ok) {
    XoSkipSpace(text, i);
    if (i >= text.size()) break;
    kroXOBitField field;
    field.name = kroString(XoWord(text, i, u":,"));
    XoSkipSpace(text, i);
    if (i < text.size() && text[i] == u':') {
      ++i;
      XoSkipSpace(text, i);
      int32_t width = 1;
      size_t taken = 0;
      try {
        taken = kroXOScanInteger(u"%d", std::u16string_view(text).substr(i), width);
      } catch (const pvcommon::kroExFull&) {
        taken = 0;
      }
      if (taken == 0 || width < 0 || width > 32) {
        ok = false;
        break;
      }
      i += taken;
      field.width = width;
      XoSkipSpace(text, i);
      if (i < text.size() && text[i] == u':') {
        ++i;
        XoSkipSpace(text, i);
        std::u16string_view name = XoWord(text, i, u",");
        field.qualifier = definition_ ? definition_->LookUpQualifier(name) : nullptr;
        if (!field.qualifier) XoThrow(kXoNoQualifier, {name});
      }
    }
    field.shift = shift;
    shift = std::min(shift + field.width, 64);
    fields.push_back(std::move(field));
    XoSkipSpace(text, i);
    if (i >= text.size()) break;
    if (text[i] != u',') ok = false;
    ++i;
  }
  if (!ok) XoThrow(kXoBadClause, {name_, clause});
  fields_ = std::move(fields);
  clauses_.emplace_back(clause);
}

bool kroXOBitsQualifier::Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) {
  if (in.qualifier != name_) {
    for (const auto& f : fields_)
      if (f.name == in.qualifier) {
        out.number = InsertField(f, in.AsLong(), out.number);
        out.kind = kXoNumber;
        return true;
      }
    return false;
  }
  for (const auto& f : fields_)
    if (f.name == out.qualifier) {
      out.number = ExtractField(f, in.AsLong());
      out.kind = kXoNumber;
      return true;
    }
  return false;
}

}  // namespace qebo::pvobjmodel
