#include "kroXOQualifiedValue.h"

#include "XoMessages.h"

namespace qebo::pvobjmodel {

std::u16string_view kroXOQualifiedValue::TypeName(int32_t kind) {
  switch (kind) {
    case kXoNumber:
      return u"NUMBER";
    case kXoString:
      return u"STRING";
    case kXoFloat:
      return u"FLOAT";
    case kXoQualifiedValueKind:
      return u"QUALIFIED_VALUE";
    default:
      return u"UNKNOWN";
  }
}

double kroXOQualifiedValue::AsDouble() const {
  if (kind == kXoNumber) return number;
  if (kind == kXoFloat) return value;
  XoThrow(kXoCannotGive, {u"", TypeName(), u"Float"});
}

int32_t kroXOQualifiedValue::AsLong() const {
  if (kind == kXoNumber) return number;
  if (kind == kXoFloat) return static_cast<int32_t>(value);
  XoThrow(kXoCannotGive, {u"", TypeName(), u"Number"});
}

const kroString& kroXOQualifiedValue::AsString() const {
  if (kind != kXoString) XoThrow(kXoCannotGive, {u"", TypeName(), u"String"});
  return text;
}

kroXOObject* kroXOQualifiedValue::AsReference() const {
  if (kind != kXoReference) XoThrow(kXoCannotGive, {u"", TypeName(), u"Reference"});
  return reference;
}

}  // namespace qebo::pvobjmodel
