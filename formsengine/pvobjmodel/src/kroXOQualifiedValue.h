#pragma once
// A value tagged with its kind and the name of the qualifier (unit or domain) it is given in.
#include <cstdint>
#include <string>
#include <string_view>

#include <pvcommon/kroString.h>

namespace qebo::pvobjmodel {

class kroXOObject;
using pvcommon::kroString;

enum kroXOValueKind : int32_t {
  kXoNumber = 1,
  kXoString = 2,
  kXoFloat = 3,
  kXoReference = 4,
  kXoQualifiedValueKind = 5,
};

class kroXOQualifiedValue {
 public:
  kroXOQualifiedValue() = default;
  kroXOQualifiedValue(std::u16string_view text, std::u16string_view qualifier)
      : text(text), qualifier(qualifier), kind(kXoString) {}
  virtual ~kroXOQualifiedValue() = default;
  kroXOQualifiedValue(const kroXOQualifiedValue&) = default;
  kroXOQualifiedValue& operator=(const kroXOQualifiedValue&) = default;

  static std::u16string_view TypeName(int32_t kind);
  std::u16string_view TypeName() const { return TypeName(kind); }

  // Each raises 10025 for a kind that cannot give it.
  double AsDouble() const;
  int32_t AsLong() const;
  const kroString& AsString() const;
  kroXOObject* AsReference() const;

  int32_t number = 0;
  double value = 0;
  kroString text;
  kroString qualifier;
  kroXOObject* reference = nullptr;
  int32_t kind = kXoNumber;
};

}  // namespace qebo::pvobjmodel
