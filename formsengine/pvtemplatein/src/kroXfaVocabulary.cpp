#include "kroXfaVocabulary.h"

#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include <pvcommon/kroString.h>
#include <winapi/winreg.h>

namespace qebo::pvtemplatein {

namespace {

struct Element {
  const char16_t* name;
  bool holdsText;
};

constexpr Element kElements[kXfaElementCount] = {
    {u"align", false},
    {u"arc", false},
    {u"area", false},
    {u"boolean", true},
    {u"border", false},
    {u"button", false},
    {u"calculate", false},
    {u"caption", false},
    {u"checkButton", false},
    {u"choiceList", false},
    {u"color", false},
    {u"corner", false},
    {u"date", true},
    {u"dateTime", true},
    {u"decimal", true},
    {u"defaultUi", false},
    {u"desc", false},
    {u"draw", false},
    {u"edge", false},
    {u"exclGroup", false},
    {u"exData", true},
    {u"exObject", false},
    {u"extras", false},
    {u"field", false},
    {u"fill", false},
    {u"float", true},
    {u"font", false},
    {u"format", false},
    {u"integer", true},
    {u"image", true},
    {u"items", false},
    {u"layout", false},
    {u"layoutStrategy", false},
    {u"line", false},
    {u"linear", false},
    {u"link", false},
    {u"manifest", false},
    {u"margin", false},
    {u"message", false},
    {u"numericEdit", false},
    {u"page", false},
    {u"pattern", false},
    {u"picture", true},
    {u"proto", false},
    {u"rectangle", false},
    {u"ref", true},
    {u"script", true},
    {u"sigData", true},
    {u"signature", false},
    {u"solid", false},
    {u"stipple", false},
    {u"subform", false},
    {u"template", false},
    {u"text", true},
    {u"textEdit", false},
    {u"time", true},
    {u"dateTimeEdit", false},
    {u"traversal", false},
    {u"traverse", false},
    {u"ui", false},
    {u"validate", false},
    {u"value", false},
    {u"vertical", false},
    {u"xfa", false},
    {u"body", false},
    {u"br", false},
    {u"p", true},
    {u"span", true},
    {u"xhtml", true},
};

struct Alias {
  const char16_t* name;
  int number;
};

constexpr Alias kElementAliases[] = {{u"Extras", 22},   {u"Float", 25}, {u"Integer", 28}, {u"Proto", 43},
                                     {u"Template", 52}, {u"Text", 53},  {u"XFA", 63}};
constexpr Alias kAttributeAliases[] = {{u"hRef", 16}, {u"Name", 25}, {u"Use", 57}};

// Value lists, each with the empty text at position 0.
constexpr const char16_t* kAccess[] = {u"", u"open", u"readOnly", u"protected"};
constexpr const char16_t* kBoolean[] = {u"", u"0", u"1"};
constexpr const char16_t* kTest[] = {u"", u"disabled", u"warning", u"error"};
constexpr const char16_t* kHAlign[] = {u"", u"left", u"center", u"right", u"justify", u"justifyAll"};
constexpr const char16_t* kHand[] = {u"", u"left", u"even", u"right"};
constexpr const char16_t* kJoin[] = {u"", u"round", u"square"};
constexpr const char16_t* kOpen[] = {u"", u"userControl", u"onEntry", u"always"};
constexpr const char16_t* kOperation[] = {u"", u"back", u"down", u"first", u"left", u"next", u"right", u"up"};
constexpr const char16_t* kOverride[] = {u"", u"disabled", u"ignore", u"warning", u"error"};
constexpr const char16_t* kPosture[] = {u"", u"normal", u"italic"};
constexpr const char16_t* kPresence[] = {u"", u"visible", u"invisible", u"hidden"};
constexpr const char16_t* kPreviousSibling[] = {u"", u"forceBreak"};
constexpr const char16_t* kShape[] = {u"", u"round", u"square"};
constexpr const char16_t* kSign[] = {u"", u"dataAndTemplate", u"dataOnly"};
constexpr const char16_t* kSlope[] = {u"", u"/", u"\\"};
constexpr const char16_t* kStroke[] = {u"",           u"solid",   u"dashed", u"dotted", u"dashDot",
                                       u"dashDotDot", u"lowered", u"raised", u"etched", u"embossed"};
constexpr const char16_t* kTransferEncoding[] = {u"", u"base64"};
constexpr const char16_t* kLinearType[] = {u"", u"toRight", u"toBottom", u"toLeft", u"toTop"};
constexpr const char16_t* kPatternType[] = {
    u"", u"horizontal", u"vertical", u"crossHatch", u"diagonalLeft", u"diagonalRight", u"crossDiagonal"};
constexpr const char16_t* kUnderline[] = {u"", u"0", u"1", u"2"};
constexpr const char16_t* kUnderlinePeriod[] = {u"", u"word", u"all"};
constexpr const char16_t* kUnsigner[] = {u"", u"signer", u"any"};
constexpr const char16_t* kUseType[] = {u"", u"byVal", u"byRef"};
constexpr const char16_t* kVAlign[] = {u"", u"top", u"middle", u"bottom"};
constexpr const char16_t* kWeight[] = {u"", u"normal", u"bold"};

constexpr int kAny = -2;

struct Attribute {
  const char16_t* name;
  const char16_t* const* values = nullptr;
  int count = 0;
  int scope = kAny;
};

#define XFA_ENUM(list) list, static_cast<int>(std::size(list))

const Attribute kAttributes[kXfaAttributeCount] = {
    {u"access", XFA_ENUM(kAccess)},
    {u"allowNeutral", XFA_ENUM(kBoolean)},
    {u"archive"},
    {u"binding"},
    {u"bottomInset"},
    {u"circular", XFA_ENUM(kBoolean)},
    {u"classId"},
    {u"codeBase"},
    {u"codeType"},
    {u"contentType"},
    {u"encoding"},
    {u"formatTest", XFA_ENUM(kTest)},
    {u"fracDigits"},
    {u"h"},
    {u"hAlign", XFA_ENUM(kHAlign)},
    {u"hand", XFA_ENUM(kHand)},
    {u"href"},
    {u"id"},
    {u"join", XFA_ENUM(kJoin)},
    {u"leadDigits"},
    {u"leftInset"},
    {u"lineThrough", XFA_ENUM(kBoolean)},
    {u"maxChars"},
    {u"memberOf"},
    {u"multiLine", XFA_ENUM(kBoolean)},
    {u"name"},
    {u"nullTest", XFA_ENUM(kTest)},
    {u"open", XFA_ENUM(kOpen)},
    {u"operation", XFA_ENUM(kOperation)},
    {u"overline", XFA_ENUM(kBoolean)},
    {u"override", XFA_ENUM(kOverride)},
    {u"passThrough", XFA_ENUM(kBoolean)},
    {u"posture", XFA_ENUM(kPosture)},
    {u"presence", XFA_ENUM(kPresence)},
    {u"previousSibling", XFA_ENUM(kPreviousSibling)},
    {u"radius"},
    {u"rate"},
    {u"rightInset"},
    {u"scriptTest", XFA_ENUM(kTest)},
    {u"shape", XFA_ENUM(kShape)},
    {u"sign", XFA_ENUM(kSign)},
    {u"size"},
    {u"slope", XFA_ENUM(kSlope)},
    {u"startAngle"},
    {u"stroke", XFA_ENUM(kStroke)},
    {u"sweepAngle"},
    {u"textEntry", XFA_ENUM(kBoolean)},
    {u"thickness"},
    {u"topInset"},
    {u"transferEncoding", XFA_ENUM(kTransferEncoding)},
    {u"type"},
    {u"type", kLinearType, static_cast<int>(std::size(kLinearType)), kXfaLinear},
    {u"type", kPatternType, static_cast<int>(std::size(kPatternType)), kXfaPattern},
    {u"typeface"},
    {u"underline", XFA_ENUM(kUnderline)},
    {u"underlinePeriod", XFA_ENUM(kUnderlinePeriod)},
    {u"unsigner", XFA_ENUM(kUnsigner)},
    {u"use"},
    {u"useType", XFA_ENUM(kUseType)},
    {u"vAlign", XFA_ENUM(kVAlign)},
    {u"value"},
    {u"version"},
    {u"w"},
    {u"weight", XFA_ENUM(kWeight)},
    {u"x"},
    {u"y"},
    {u"style"},
};

#undef XFA_ENUM

constexpr const char16_t* kGenerators[] = {u"",          u"Qlt99",        u"Qlt99T2",
                                           u"Qlt99V250", u"Qlt99V250_01", u"Qlt99V310"};
constexpr const char16_t* kUnits[] = {u"cm", u"in", u"mm", u"pc", u"pt"};

int gCaseSetting = -1;  // -1 unread

}  // namespace

bool kroXfaSwitchOn(const char16_t* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Palvex", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char16_t buffer[40] = {};
  DWORD type = 0, size = sizeof buffer;
  LSTATUS status = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return false;
  size_t length = 0;
  while (length < std::size(buffer) && length * 2 < size && buffer[length]) ++length;
  if (length == 0 || length > 3) return false;
  for (size_t i = 0; i < length; ++i) {
    char16_t c = buffer[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != u"yes"[i]) return false;
  }
  return true;
}

bool kroXfaCaseInsensitive() {
  if (gCaseSetting < 0) gCaseSetting = kroXfaSwitchOn(u"QuillnetXftCaseInsensitive") ? 1 : 0;
  return gCaseSetting == 1;
}

void kroXfaResetCaseSetting() { gCaseSetting = -1; }

bool kroAsciiEqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool kroXfaNamesMatch(std::u16string_view tableName, std::u16string_view name) {
  if (!kroXfaCaseInsensitive()) return tableName == name;
  return pvcommon::kroString(tableName).CompareNoCase(name) == 0;
}

namespace {

// Exact-case indexes of the element and attribute names (the attribute's numbers from the last).
const std::unordered_map<std::u16string_view, int>& ElementNames() {
  static const std::unordered_map<std::u16string_view, int> names = [] {
    std::unordered_map<std::u16string_view, int> m;
    for (int i = 0; i < kXfaElementCount; ++i) m.emplace(kElements[i].name, i);
    for (const Alias& a : kElementAliases) m.emplace(a.name, a.number);
    return m;
  }();
  return names;
}

const std::unordered_map<std::u16string_view, std::vector<int>>& AttributeNames() {
  static const std::unordered_map<std::u16string_view, std::vector<int>> names = [] {
    std::unordered_map<std::u16string_view, std::vector<int>> m;
    for (int i = kXfaAttributeCount - 1; i >= 0; --i) m[kAttributes[i].name].push_back(i);
    return m;
  }();
  return names;
}

}  // namespace

int kroXfaElementIndex(std::u16string_view name) {
  if (!kroXfaCaseInsensitive()) {
    const auto& names = ElementNames();
    auto it = names.find(name);
    return it == names.end() ? -1 : it->second;
  }
  for (int i = 0; i < kXfaElementCount; ++i)
    if (kroXfaNamesMatch(kElements[i].name, name)) return i;
  for (const Alias& a : kElementAliases)
    if (name == a.name) return a.number;
  return -1;
}

std::u16string_view kroXfaElementName(int classNumber) {
  return classNumber >= 0 && classNumber < kXfaElementCount ? kElements[classNumber].name : u"";
}

bool kroXfaElementHoldsText(int classNumber) {
  return classNumber >= 0 && classNumber < kXfaElementCount ? kElements[classNumber].holdsText : true;
}

int kroXfaAttributeIndex(std::u16string_view name, int elementClass) {
  if (!kroXfaCaseInsensitive()) {
    const auto& names = AttributeNames();
    if (auto it = names.find(name); it != names.end())
      for (int i : it->second) {
        const Attribute& a = kAttributes[i];
        if (!a.values || a.scope == kAny || a.scope == elementClass) return i;
      }
    for (const Alias& a : kAttributeAliases)
      if (name == a.name) return a.number;
    return -1;
  }
  for (int i = kXfaAttributeCount - 1; i >= 0; --i) {
    const Attribute& a = kAttributes[i];
    if (!kroXfaNamesMatch(a.name, name)) continue;
    if (!a.values || a.scope == kAny || a.scope == elementClass) return i;
  }
  for (const Alias& a : kAttributeAliases)
    if (name == a.name) return a.number;
  return -1;
}

std::u16string_view kroXfaAttributeName(int attribute) {
  return attribute >= 0 && attribute < kXfaAttributeCount ? kAttributes[attribute].name : u"";
}

int kroXfaEnumCode(int attribute, std::u16string_view text) {
  if (text.empty() || attribute < 0 || attribute >= kXfaAttributeCount) return 0;
  const Attribute& a = kAttributes[attribute];
  for (int i = 0; i < a.count; ++i)
    if (kroXfaNamesMatch(a.values[i], text)) return i;
  return 0;
}

std::u16string_view kroXfaEnumText(int attribute, int code) {
  if (attribute < 0 || attribute >= kXfaAttributeCount || code <= 0) return u"";
  const Attribute& a = kAttributes[attribute];
  return code < a.count ? a.values[code] : u"";
}

int kroXfaGeneratorCode(std::u16string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kGenerators)); ++i)
    if (kroXfaNamesMatch(kGenerators[i], name)) return i;
  return 0;
}

std::u16string_view kroXfaGeneratorName(int code) {
  return code >= 1 && code < static_cast<int>(std::size(kGenerators)) ? kGenerators[code] : u"";
}

std::u16string_view kroXfaUnitName(int unit) {
  return unit >= 0 && unit < static_cast<int>(std::size(kUnits)) ? kUnits[unit] : u"";
}

}  // namespace qebo::pvtemplatein
