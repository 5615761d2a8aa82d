#pragma once
// The kinds of form objects (form, page, group, each field and boilerplate control, font): the
// component classes the form creates for each, the properties of its bag with where each one
// lives in the XFA tree, where the rest is kept, and the rules that choose a kind for an element
// (reading) or for a live control (writing). Constant data, read without locks.
#include <cstdint>
#include <string>
#include <string_view>

#include <objbase.h>

namespace qebo::pvtemplatein {

// Element numbers of the XFA vocabulary used by the converters.
namespace xe {
enum : int32_t {
  align = 0,
  arc = 1,
  area = 2,
  boolean = 3,
  border = 4,
  button = 5,
  calculate = 6,
  caption = 7,
  checkButton = 8,
  choiceList = 9,
  color = 10,
  corner = 11,
  date = 12,
  dateTime = 13,
  decimal = 14,
  defaultUi = 15,
  desc = 16,
  draw = 17,
  edge = 18,
  exclGroup = 19,
  exData = 20,
  exObject = 21,
  extras = 22,
  field = 23,
  fill = 24,
  float_ = 25,
  font = 26,
  format = 27,
  integer = 28,
  image = 29,
  items = 30,
  layout = 31,
  line = 33,
  linear = 34,
  link = 35,
  manifest = 36,
  margin = 37,
  message = 38,
  numericEdit = 39,
  pattern = 41,
  picture = 42,
  rectangle = 44,
  ref = 45,
  script = 46,
  sigData = 47,
  signature = 48,
  solid = 49,
  stipple = 50,
  subform = 51,
  templ = 52,
  text = 53,
  textEdit = 54,
  time = 55,
  dateTimeEdit = 56,
  traversal = 57,
  traverse = 58,
  ui = 59,
  validate = 60,
  value = 61,
  xfa = 63,
  xhtml = 68,
};
}  // namespace xe

// Attribute numbers of the XFA vocabulary used by the converters.
namespace xa {
enum : int32_t {
  content = -1,
  access = 0,
  allowNeutral = 1,
  archive = 2,
  bottomInset = 4,
  circular = 5,
  classId = 6,
  codeType = 8,
  contentType = 9,
  fracDigits = 12,
  h = 13,
  hAlign = 14,
  hand = 15,
  href = 16,
  join = 18,
  leadDigits = 19,
  leftInset = 20,
  lineThrough = 21,
  maxChars = 22,
  multiLine = 24,
  name = 25,
  nullTest = 26,
  open = 27,
  operation = 28,
  override_ = 30,
  passThrough = 31,
  posture = 32,
  presence = 33,
  radius = 35,
  rate = 36,
  rightInset = 37,
  shape = 39,
  size = 41,
  slope = 42,
  stroke = 44,
  textEntry = 46,
  thickness = 47,
  topInset = 48,
  transferEncoding = 49,
  type = 50,
  linearType = 51,
  patternType = 52,
  typeface = 53,
  underline = 54,
  unsigner = 56,
  vAlign = 59,
  value = 60,
  w = 62,
  weight = 63,
  x = 64,
  y = 65,
};
}  // namespace xa

inline constexpr std::u16string_view kActiveXContentType = u"application/x-active-x";

struct kroComponentEntry {
  GUID clsid;
  const char16_t* progId;
  const char16_t* dll;
};

// A path of element numbers below an object's element; no steps is the element itself.
struct kroXfaPath {
  int32_t length = 0;
  int32_t steps[3] = {-1, -1, -1};
  bool operator==(const kroXfaPath& other) const;
};

enum kroPropertyKind : int32_t {
  kPkAttribute = 1,
  kPkSubObject = 2,
  kPkComputed = 3,
  kPkBindingCount = 4,
  kPkPresenceFlag = 5,
  kPkOuterClsid = 6,
  kPkOuterProgId = 7,
  kPkOuterCodeBase = 8,
  kPkInnerClsid = 9,
  kPkInnerProgId = 10,
  kPkInnerCodeBase = 11,
  kPkTextColor = 12,
  kPkMetadata = 13,
};
// Set in a descriptor's kind: the name is an array prefix followed by decimal digits.
inline constexpr int32_t kPkArray = 0x10000;

struct kroPropertyDescriptor {
  const char16_t* name;  // null ends a group
  kroXfaPath path;
  int32_t id;
  int32_t kind;
};

struct kroExtrasSpec {
  kroXfaPath path;
  int32_t step;       // the step at which the attribute is set on a created element, -1 none
  int32_t attribute;  // -1 none
  const char16_t* value;
};

struct kroControlKind {
  int32_t number;
  const kroComponentEntry* outer;
  const kroComponentEntry* inner;
  const kroPropertyDescriptor* const* groups;  // null-terminated
  const kroExtrasSpec* extras;
  int32_t calculation, border, fill, margin, textField, borderIsValueShape;
};

const kroControlKind* kroKindByNumber(int32_t n);
// The kind of an element from its class, the first non-extras child classes of its ui and value
// and the picture flag; none when nothing matches. The callers refine the answer.
const kroControlKind* kroKindForElement(int32_t element, int32_t uiChild, int32_t valueChild, bool picture);
int32_t kroElementOfKind(int32_t n);
int32_t kroUiOfKind(int32_t n);
int32_t kroValueOfKind(int32_t n);
const kroControlKind* kroKindForComponents(const GUID& outer, const GUID& inner);
std::u16string_view kroMetadataName(int32_t i);

// Value maps between form values and XFA enumeration codes.
int32_t kroValueMapToXfa(int32_t map, int32_t value);
int32_t kroValueMapFromXfa(int32_t map, int32_t code);

// Script languages: 0 "Default", 1 "FormCalc", 2 "JScript", 3 "VBScript"; -1 a custom one.
std::u16string_view kroScriptLanguageName(int32_t index);
std::u16string_view kroScriptContentType(int32_t index);
int32_t kroScriptLanguageFromName(std::u16string_view name);
// The language of a content type; a custom one gives -1 and its name in `custom`.
int32_t kroScriptLanguageFromContentType(std::u16string_view type, std::u16string& custom);

}  // namespace qebo::pvtemplatein
