#pragma once
// The converter base: one object per form object (form, page, item, font) that shows itself to
// the form as a property bag. A property name is resolved against the object's kind and routed to
// one operation; the reading and the writing converter implement the operations. Also the state
// records that several properties share, the colour record and the value conversions of both
// directions.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <atlbase.h>
#include <objidl.h>

#include "kroControlKind.h"
#include "kroXfaMeasurement.h"
#include "kroXfaNode.h"
#include "kroXfaTextStyle.h"

namespace qebo::pvtemplatein {

// An OLE colour as red, green, blue and a system colour index (-2 unset, -1 plain RGB).
struct kroColor {
  int32_t red = 0, green = 0, blue = 0;
  int32_t index = -2;
  bool IsSet() const { return index != -2; }
  static kroColor FromOle(int32_t ole);
  int32_t ToOle() const;
  // Reads the "value" attribute of a colour element and its "SystemColor" extra.
  void Read(kroXfaNode* element);
};

// A value the bag gave (or the template held) and whether the XFA side expresses it.
template <class T>
struct kroBuffered {
  T value{};
  bool given = false;
  bool represented = false;
  void Give(const T& v) {
    value = v;
    given = true;
  }
};

struct kroCalcRecord {
  int32_t language = 1;
  std::u16string customLanguage;
  std::u16string calculation, validation;
  bool override_ = false, mandatory = false, warning = false;
  std::u16string LanguageName() const;
};

struct kroBorderRecord {
  int32_t edges = 0;  // bit 0 top, 1 right, 2 bottom, 3 left
  kroBuffered<kroXfaMeasurement> width;
  kroBuffered<int32_t> stroke;
  kroBuffered<kroColor> color;
  int32_t placement = 1;
  kroXfaMeasurement radius[4];
};

struct kroFillRecord {
  int32_t kind = -1;  // element number of solid, stipple, linear or pattern
  int32_t parameter = 0;
  kroBuffered<kroColor> primary, start, end;
};

struct kroMarginRecord {
  kroXfaMeasurement bottom{kXfaMm, 0}, left{kXfaMm, 0}, right{kXfaMm, 0}, top{kXfaMm, 0};
};

struct kroCheckRecord {
  CComVariant on{1L}, off{0L}, neutral{2L};
  int32_t state = 0;
  int32_t justification = 0, alignment = 0;
  int32_t showCheckBox = 1;
  bool sizeWithFont = false, tripleState = false;
  kroBuffered<int32_t> specialEffect;
  int32_t underlineIndex = 0;
};

struct kroChoiceRecord {
  std::u16string choiceText;
  std::u16string delimiter = u"\r\n";
  std::u16string text;
  int32_t defaultSelection = -1;
  bool textEntry = false;
  int32_t open = 1;
  std::vector<std::u16string> items;
  // Joins the items with the delimiter, choosing one that occurs in no item when it is empty.
  void Join();
};

struct kroLineRecord {
  bool positiveSlope = false;
  int32_t lineType = -1;
  kroXfaMeasurement height, width;
};

struct kroImageRecord {
  bool embed = false;
  std::u16string fileName;
};

struct kroTextFieldRecord {
  bool numeric = false;
  int32_t maxChars = 255;
  int32_t digitsInGroup = 3;
  bool useDigitGroup = false;
  int32_t decimalPlaces = 2;
  int32_t format = 0;
  bool leadZero = true;
  int32_t numericFill = 0;
  bool bracketNegative = false;
};

struct kroRunFont {
  kroXfaTextStyle style;
  int32_t charset = 0;
};

struct kroTextRunRecord {
  std::u16string caption;
  std::vector<kroRunFont> fonts;
  std::vector<int32_t> runs;  // font index << 16 | character count
};

// Decodes a numeric picture clause into the record's settings (an empty clause changes nothing).
void kroParseNumericPicture(std::u16string_view picture, kroTextFieldRecord& record);

// One property request: the name, the caller's VARIANT and, for sub-objects, kind and index.
struct kroPropertyRequest {
  std::u16string_view name;
  VARIANT* value;
  const kroControlKind* subKind = nullptr;
  int32_t index = -1;
};

class kroXfaConverter : public IPropertyBag {
 public:
  kroXfaConverter() = default;
  kroXfaConverter(const kroXfaConverter&) = delete;
  kroXfaConverter& operator=(const kroXfaConverter&) = delete;
  virtual ~kroXfaConverter() = default;

  // IUnknown: answers IUnknown and IPropertyBag.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++count_; }
  STDMETHODIMP_(ULONG) Release() override;

  const kroControlKind* Kind() const { return kind_; }
  kroXfaNode* Element() const { return element_; }

 protected:
  // Resolves a property name against the kind's groups and routes it.
  HRESULT Dispatch(std::u16string_view name, VARIANT* value);
  HRESULT NavigateCached(const kroXfaPath& path, int32_t step, int32_t attribute, std::u16string_view value);
  HRESULT DefaultToExtras(const kroPropertyRequest& request);

  virtual HRESULT Navigate(const kroXfaPath& path, int32_t step, int32_t attribute,
                           std::u16string_view value) = 0;
  virtual HRESULT AttributeValue(const kroPropertyRequest& request, int32_t attribute) = 0;
  virtual HRESULT SubObject(const kroPropertyRequest& request) = 0;
  virtual HRESULT Computed(const kroPropertyRequest& request, int32_t computedCase) = 0;
  virtual HRESULT Extras(const kroPropertyRequest& request) = 0;
  virtual HRESULT BindingCount(const kroPropertyRequest& request, int32_t defaultValue) = 0;
  virtual HRESULT PresenceFlag(const kroPropertyRequest& request, int32_t defaultValue) = 0;
  virtual HRESULT ComponentText(const kroPropertyRequest& request, std::u16string_view text) = 0;
  virtual HRESULT ComponentClass(const kroPropertyRequest& request, const GUID& clsid) = 0;
  virtual HRESULT TextColor(const kroPropertyRequest& request) = 0;
  virtual HRESULT Metadata(const kroPropertyRequest& request, std::u16string_view name) = 0;

  const kroControlKind* kind_ = nullptr;
  kroXfaNode* element_ = nullptr;
  kroXfaNode* target_ = nullptr;

  std::unique_ptr<kroCalcRecord> calc_;
  std::unique_ptr<kroBorderRecord> border_;
  std::unique_ptr<kroFillRecord> fill_;
  std::unique_ptr<kroMarginRecord> margin_;
  std::unique_ptr<kroCheckRecord> check_;
  std::unique_ptr<kroChoiceRecord> choice_;
  std::unique_ptr<kroLineRecord> line_;
  std::unique_ptr<kroImageRecord> image_;
  std::unique_ptr<kroTextFieldRecord> textField_;
  std::unique_ptr<kroTextRunRecord> runs_;

 private:
  ULONG count_ = 0;
  bool cached_ = false;
  kroXfaPath cachedPath_;
};

// ---- value conversions -------------------------------------------------------------------

// Whether a property name matches a descriptor name ignoring case.
bool kroPropertyNamesMatch(std::u16string_view descriptor, std::u16string_view name);
// Puts a value into the caller's VARIANT, coerced to the type the caller preset (none: as is).
HRESULT kroPutInt(VARIANT* out, int32_t value);
HRESULT kroPutBool(VARIANT* out, bool value);
HRESULT kroPutDouble(VARIANT* out, double value);
HRESULT kroPutText(VARIANT* out, std::u16string_view text);
HRESULT kroPutVariant(VARIANT* out, const VARIANT& value);
// The typed content of an element: integer, float, decimal (currency), base64 exData, text.
CComVariant kroTypedContent(kroXfaNode* element);
// The first child that is not "extras", none when there is none.
kroXfaNode* kroFirstValueChild(kroXfaNode* element);
// Among the children of a class, the first whose attribute has the text.
kroXfaNode* kroChildWithAttribute(kroXfaNode* element, int32_t cls, int32_t attribute,
                                  std::u16string_view text);
// The code of an enumerated attribute of an element.
int32_t kroAttributeCode(kroXfaNode* element, int32_t attribute);
kroXfaMeasurement kroAttributeMeasurement(kroXfaNode* element, int32_t attribute);
int32_t kroDecimalInteger(std::u16string_view text, int32_t absent);
std::u16string kroCurrencyText(int64_t value);
int64_t kroCurrencyParse(std::u16string_view text);
std::u16string kroNormalizeLineBreaks(std::u16string_view text);
std::u16string kroGuidText(const GUID& guid);
// Writes a colour into an element: the "SystemColor" extra for a system colour and the value
// attribute as "r,g,b"; nothing for an unset colour.
void kroWriteColor(const kroColor& color, kroXfaNode* element);
// False when the text holds a control character that XML cannot carry.
bool kroXmlSafeText(std::u16string_view text);
// Base64 through the file-access component: the text's 16-bit units each as UTF-8, no line breaks.
bool kroTextToBase64(std::u16string_view text, std::u16string& base64);
// An object's persistent stream as base64 text.
HRESULT kroObjectToText(IUnknown* object, std::u16string& text);
kroXfaMeasurement kroHiMetricToMeasurement(double x);
// Pixels of the screen to HiMetric: (px * 2540 + dpi / 2) / dpi at 96 pixels per inch.
int32_t kroPixelsToHiMetric(int32_t px);
// The integer, double, currency or text class of a VARIANT type; 0 for unsupported types.
enum kroVariantClassCode { kVcUnsupported = 0, kVcInteger, kVcDouble, kVcCurrency, kVcText, kVcObject };
kroVariantClassCode kroVariantClass(VARTYPE vt);
HRESULT kroToInt(const VARIANT& v, int32_t& out);
HRESULT kroToBool(const VARIANT& v, bool& out);
HRESULT kroToDouble(const VARIANT& v, double& out);
HRESULT kroToText(const VARIANT& v, std::u16string& out);

}  // namespace qebo::pvtemplatein
