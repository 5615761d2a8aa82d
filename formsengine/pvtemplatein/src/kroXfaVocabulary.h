#pragma once
// The XFA names the template reader knows: elements by class number, attributes by attribute
// number, the codes of enumerated attribute values, generator names and measurement units.
#include <cstdint>
#include <string_view>

namespace qebo::pvtemplatein {

inline constexpr int kXfaElementCount = 69;
inline constexpr int kXfaAttributeCount = 67;

// Class numbers used by the other parts of the reader.
enum XfaClass : int {
  kXfaText = -1,
  kXfaExData = 20,
  kXfaExtras = 22,
  kXfaField = 23,
  kXfaLinear = 34,
  kXfaPattern = 41,
  kXfaProto = 43,
  kXfaSubform = 51,
  kXfaTemplate = 52,
  kXfaXfa = 63,
};

// The per-user setting "QuillnetXftCaseInsensitive", read once per process.
bool kroXfaCaseInsensitive();
// Forgets the setting so that the next comparison reads it again (tests change it).
void kroXfaResetCaseSetting();
// The "yes"-prefix rule of the per-user switches under Software\Palvex: a value that is a
// non-empty prefix of "yes", ignoring case.
bool kroXfaSwitchOn(const char16_t* valueName);

bool kroXfaNamesMatch(std::u16string_view tableName, std::u16string_view name);
// Equal when the ASCII letters are compared ignoring case (other characters as they are).
bool kroAsciiEqualsNoCase(std::u16string_view a, std::u16string_view b);
int kroXfaElementIndex(std::u16string_view name);
std::u16string_view kroXfaElementName(int classNumber);
bool kroXfaElementHoldsText(int classNumber);
int kroXfaAttributeIndex(std::u16string_view name, int elementClass);
std::u16string_view kroXfaAttributeName(int attribute);
int kroXfaEnumCode(int attribute, std::u16string_view text);
std::u16string_view kroXfaEnumText(int attribute, int code);
int kroXfaGeneratorCode(std::u16string_view name);
std::u16string_view kroXfaGeneratorName(int code);
std::u16string_view kroXfaUnitName(int unit);

}  // namespace qebo::pvtemplatein
