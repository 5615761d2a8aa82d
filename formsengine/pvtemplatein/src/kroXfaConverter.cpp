#include "kroXfaConverter.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <unordered_map>

#include <oleauto.h>
#include <pvcommon/kroCodePage.h>
#include <pvfileaccess.h>
#include <winuser.h>

#include "kroXfaVocabulary.h"

namespace qebo::pvtemplatein {

// ---- colour record -----------------------------------------------------------------------

kroColor kroColor::FromOle(int32_t ole) {
  kroColor c;
  if (ole < 0) {
    c.index = ole & 0xFF;
  } else {
    c.red = ole & 0xFF;
    c.green = (ole >> 8) & 0xFF;
    c.blue = (ole >> 16) & 0xFF;
    c.index = -1;
  }
  return c;
}

int32_t kroColor::ToOle() const {
  if (index < 0) return blue * 65536 + green * 256 + red;
  return static_cast<int32_t>(0x80000000u + static_cast<uint32_t>(index));
}

void kroColor::Read(kroXfaNode* element) {
  if (!element) {
    index = -2;
    return;
  }
  std::u16string value = element->GetAttribute(xa::value);
  if (!value.empty()) {
    kroXfaRgb rgb = kroXfaRgbFromText(value);
    red = rgb.red;
    green = rgb.green;
    blue = rgb.blue;
    index = -1;
  }
  if (kroXfaNode* extras = kroChildWithAttribute(element, xe::extras, xa::type, kActiveXContentType)) {
    if (kroXfaNode* sys = kroChildWithAttribute(extras, xe::integer, xa::name, u"SystemColor")) {
      std::u16string text = sys->GetAttribute(xa::content);
      if (!text.empty()) index = kroDecimalInteger(text, 0);
    }
  }
}

std::u16string kroCalcRecord::LanguageName() const {
  return language < 0 ? customLanguage : std::u16string(kroScriptLanguageName(language));
}

void kroChoiceRecord::Join() {
  auto occursInNone = [&](std::u16string_view d) {
    for (const std::u16string& item : items)
      if (item.find(d) != std::u16string::npos) return false;
    return true;
  };
  if (delimiter.empty()) {
    for (const char16_t* candidate : {u"\r\n", u"|", u";", u":", u",", u"."})
      if (occursInNone(candidate)) {
        delimiter = candidate;
        break;
      }
    if (delimiter.empty()) {
      delimiter = u"||";
      while (!occursInNone(delimiter)) delimiter += u'|';
    }
  }
  choiceText.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) choiceText += delimiter;
    choiceText += items[i];
  }
}

// ---- picture clauses ---------------------------------------------------------------------

void kroParseNumericPicture(std::u16string_view picture, kroTextFieldRecord& r) {
  if (picture.empty()) return;
  enum { Start, AfterDigits, Neutral, SpacePending } state = Start;
  int32_t code = 0;
  bool seen[5] = {};
  auto token = [&](int32_t t) {
    if (seen[t]) return;
    seen[t] = true;
    code = code * 8 + t;
  };
  bool fraction = false, grouping = false, bracket = false;
  int32_t groupDigits = 0, fractionDigits = 0, nines = 0;
  for (char16_t ch : picture) {
    switch (ch) {
      case u'9':
      case u'z':
      case u'Z':
        if (!fraction) {
          if (state == SpacePending) token(4);
          ++groupDigits;
          if (ch == u'9') ++nines;
        } else {
          ++fractionDigits;
        }
        token(1);
        state = AfterDigits;
        break;
      case u's':
      case u'S':
        token(2);
        state = Neutral;
        break;
      case u'$':
        token(3);
        state = Neutral;
        break;
      case u'(':
      case u')':
        bracket = true;
        state = Neutral;
        break;
      case u',':
        groupDigits = 0;
        grouping = true;
        state = Neutral;
        break;
      case u'.':
        fraction = true;
        state = Neutral;
        break;
      case u' ':
        if (seen[4]) {
          state = Neutral;
        } else if (state == AfterDigits) {
          token(4);
          state = Neutral;
        } else if (state == Neutral) {
          state = SpacePending;
        }
        break;
      default:
        break;
    }
  }
  if (grouping) {
    r.digitsInGroup = groupDigits;
    r.useDigitGroup = true;
  }
  r.bracketNegative = bracket;
  r.decimalPlaces = fractionDigits;
  r.leadZero = nines >= 1;
  if (nines >= 2) r.numericFill = 1;
  static constexpr struct {
    int32_t code, format;
  } kFormats[] = {{01, 1},     {012, 3},   {013, 13},  {014, 1},   {021, 1},   {031, 5},    {041, 2},
                  {0123, 9},   {0132, 10}, {0142, 4},  {0143, 14}, {0213, 13}, {0214, 1},   {0231, 5},
                  {0241, 2},   {0312, 15}, {0314, 5},  {0321, 6},  {0341, 7},  {01423, 11}, {01432, 12},
                  {02143, 14}, {02314, 5}, {02341, 7}, {03214, 6}, {03241, 8}, {03412, 16}};
  for (const auto& f : kFormats)
    if (f.code == code) r.format = f.format;
}

// ---- converter base ----------------------------------------------------------------------

STDMETHODIMP kroXfaConverter::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, __uuidof(IPropertyBag))) {
    *ppv = static_cast<IPropertyBag*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) kroXfaConverter::Release() {
  ULONG left = --count_;
  if (left == 0) delete this;
  return left;
}

bool kroPropertyNamesMatch(std::u16string_view descriptor, std::u16string_view name) {
  if (descriptor.size() != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t a = descriptor[i], b = name[i];
    if (a == b) continue;
    if (a > 126 || b > 126) return std::towlower(a) == std::towlower(b);
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}

namespace {

// The descriptors of one kind by name (ASCII letters folded), each name's matches in search
// order, and the array descriptors in search order.
struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view v) const { return std::hash<std::u16string_view>{}(v); }
};

struct KindIndex {
  std::unordered_map<std::u16string, std::vector<const kroPropertyDescriptor*>, ViewHash, std::equal_to<>>
      byName;
  std::vector<const kroPropertyDescriptor*> arrays;
  std::vector<const kroPropertyDescriptor*> all;
};

std::u16string FoldAscii(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& ch : out)
    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + 32);
  return out;
}

const KindIndex& IndexOf(const kroControlKind* kind) {
  static const std::vector<KindIndex> indexes = [] {
    std::vector<KindIndex> all(28);
    for (int32_t k = 0; k < 28; ++k)
      for (const kroPropertyDescriptor* const* g = kroKindByNumber(k)->groups; *g; ++g)
        for (const kroPropertyDescriptor* d = *g; d->name; ++d) {
          all[k].all.push_back(d);
          if (d->kind & kPkArray)
            all[k].arrays.push_back(d);
          else
            all[k].byName[FoldAscii(d->name)].push_back(d);
        }
    return all;
  }();
  return indexes[static_cast<size_t>(kind->number)];
}

// The array index of a name that is the descriptor's prefix followed by decimal digits only.
bool ArrayIndex(std::u16string_view prefix, std::u16string_view name, int32_t& index) {
  if (name.size() < prefix.size() || !kroPropertyNamesMatch(prefix, name.substr(0, prefix.size())))
    return false;
  int64_t n = 0;
  for (char16_t ch : name.substr(prefix.size())) {
    if (ch < u'0' || ch > u'9') return false;
    if (n < 0x7FFFFFFF) n = n * 10 + (ch - u'0');
  }
  index = static_cast<int32_t>(std::min<int64_t>(n, 0x7FFFFFFF));
  return true;
}

}  // namespace

HRESULT kroXfaConverter::Dispatch(std::u16string_view name, VARIANT* value) {
  kroPropertyRequest request{name, value};
  const KindIndex& index = IndexOf(kind_);
  // Descriptor names are ASCII: a name with other characters takes the full comparison.
  bool ascii = std::all_of(name.begin(), name.end(), [](char16_t ch) { return ch < 127; });
  // A name matches few descriptors (at most one per group).
  struct Match {
    const kroPropertyDescriptor* d;
    int32_t index;
  };
  Match found[40];
  size_t count = 0;
  auto add = [&](const kroPropertyDescriptor* d, int32_t at) {
    if (count < std::size(found)) found[count++] = {d, at};
  };
  char16_t folded[64];
  if (ascii && name.size() <= std::size(folded)) {
    for (size_t i = 0; i < name.size(); ++i)
      folded[i] = name[i] >= u'A' && name[i] <= u'Z' ? static_cast<char16_t>(name[i] + 32) : name[i];
    auto it = index.byName.find(std::u16string_view(folded, name.size()));
    if (it != index.byName.end())
      for (const kroPropertyDescriptor* d : it->second) add(d, -1);
    size_t named = count;
    int32_t at = -1;
    for (const kroPropertyDescriptor* d : index.arrays)
      if (ArrayIndex(d->name, name, at)) add(d, at);
    // Keep the search order of the groups when both kinds of descriptor match.
    if (named > 0 && count > named)
      std::stable_sort(found, found + count, [&](const Match& a, const Match& b) {
        return std::find(index.all.begin(), index.all.end(), a.d) <
               std::find(index.all.begin(), index.all.end(), b.d);
      });
  } else {
    int32_t at = -1;
    for (const kroPropertyDescriptor* d : index.all) {
      if (d->kind & kPkArray) {
        if (ArrayIndex(d->name, name, at)) add(d, at);
      } else if (kroPropertyNamesMatch(d->name, name)) {
        add(d, -1);
      }
    }
  }
  for (size_t m = 0; m < count; ++m) {
    const kroPropertyDescriptor* d = found[m].d;
    int32_t arrayIndex = found[m].index;
    int32_t handling = d->kind & 0xFFFF;
    if (handling == 0) return S_OK;
    if (handling < kPkAttribute || handling > kPkMetadata) continue;
    HRESULT hr = NavigateCached(d->path, -1, -1, {});
    if (FAILED(hr) && !(handling == kPkComputed && d->id == 20)) return hr;
    switch (handling) {
      case kPkAttribute:
        return AttributeValue(request, d->id);
      case kPkSubObject:
        request.subKind = d->id < 0 ? nullptr : kroKindByNumber(d->id);
        request.index = arrayIndex;
        return SubObject(request);
      case kPkComputed:
        return Computed(request, d->id);
      case kPkBindingCount:
        return BindingCount(request, d->id);
      case kPkPresenceFlag:
        return PresenceFlag(request, d->id);
      case kPkOuterClsid:
        return ComponentClass(request, kind_->outer ? kind_->outer->clsid : GUID{});
      case kPkInnerClsid:
        return ComponentClass(request, kind_->inner ? kind_->inner->clsid : GUID{});
      case kPkOuterProgId:
        return ComponentText(request, kind_->outer ? kind_->outer->progId : u"");
      case kPkOuterCodeBase:
        return ComponentText(request, kind_->outer ? kind_->outer->dll : u"");
      case kPkInnerProgId:
        return ComponentText(request, kind_->inner ? kind_->inner->progId : u"");
      case kPkInnerCodeBase:
        return ComponentText(request, kind_->inner ? kind_->inner->dll : u"");
      case kPkTextColor:
        return TextColor(request);
      case kPkMetadata:
        return Metadata(request, kroMetadataName(d->id));
    }
  }
  return DefaultToExtras(request);
}

HRESULT kroXfaConverter::NavigateCached(const kroXfaPath& path, int32_t step, int32_t attribute,
                                        std::u16string_view value) {
  if (cached_ && path == cachedPath_) return S_OK;
  HRESULT hr = Navigate(path, step, attribute, value);
  cached_ = SUCCEEDED(hr);
  if (cached_) cachedPath_ = path;
  return hr;
}

HRESULT kroXfaConverter::DefaultToExtras(const kroPropertyRequest& request) {
  const kroExtrasSpec* extras = kind_->extras;
  HRESULT hr = extras ? NavigateCached(extras->path, extras->step, extras->attribute,
                                       extras->value ? extras->value : u"")
                      : NavigateCached(kroXfaPath{}, -1, -1, {});
  if (FAILED(hr)) return hr;
  return Extras(request);
}

// ---- value conversions -------------------------------------------------------------------

namespace {

HRESULT Coerce(VARIANT* out, CComVariant& value) {
  VARTYPE wanted = out->vt;
  if (wanted == VT_EMPTY || wanted == VT_ERROR || wanted == VT_NULL || wanted == value.vt) {
    VariantClear(out);
    return VariantCopy(out, &value);
  }
  if (value.vt == VT_BSTR && (wanted == VT_R8 || wanted == VT_R4 || wanted == VT_CY)) {
    std::u16string_view text(value.bstrVal ? value.bstrVal : u"",
                             value.bstrVal ? SysStringLen(value.bstrVal) : 0);
    if (wanted == VT_CY) {
      VariantClear(out);
      out->vt = VT_CY;
      out->cyVal.int64 = kroCurrencyParse(text);
      return S_OK;
    }
    value = CComVariant(kroXfaNumberFromText(text));
  }
  CComVariant converted;
  HRESULT hr = VariantChangeType(&converted, &value, 0, wanted);
  if (FAILED(hr)) return hr;
  VariantClear(out);
  return VariantCopy(out, &converted);
}

}  // namespace

HRESULT kroPutVariant(VARIANT* out, const VARIANT& value) {
  CComVariant copy(value);
  return Coerce(out, copy);
}

HRESULT kroPutInt(VARIANT* out, int32_t value) {
  CComVariant v(static_cast<LONG>(value));
  return Coerce(out, v);
}

HRESULT kroPutBool(VARIANT* out, bool value) {
  CComVariant v;
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return Coerce(out, v);
}

HRESULT kroPutDouble(VARIANT* out, double value) {
  CComVariant v(value);
  return Coerce(out, v);
}

HRESULT kroPutText(VARIANT* out, std::u16string_view text) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!v.bstrVal) return E_OUTOFMEMORY;
  return Coerce(out, v);
}

namespace {

// Base64 text to bytes through the file-access component.
bool DecodeBase64(std::u16string_view text, std::string& bytes) {
  CComPtr<IComFile> file;
  if (FAILED(file.CoCreateInstance(CLSID_CoComFile, nullptr, CLSCTX_INPROC_SERVER))) return false;
  CComVariant in;
  in.vt = VT_BSTR;
  in.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  CComVariant out;
  if (FAILED(file->TransformBufferEx(in, qltDecodeBase64, &out)) || out.vt != VT_STREAM || !out.punkVal)
    return false;
  CComQIPtr<IStream> stream(out.punkVal);
  if (!stream) return false;
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  char buffer[4096];
  ULONG got = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) bytes.append(buffer, got);
  return true;
}

}  // namespace

CComVariant kroTypedContent(kroXfaNode* element) {
  CComVariant v;
  if (!element) return v;
  std::u16string text = element->GetAttribute(xa::content);
  switch (element->ClassNumber()) {
    case xe::integer:
      v = static_cast<LONG>(kroDecimalInteger(text, 0));
      return v;
    case xe::float_:
      v = text.empty() ? 0.0 : kroXfaNumberFromText(text);
      return v;
    case xe::decimal:
      v.vt = VT_CY;
      v.cyVal.int64 = kroCurrencyParse(text);
      return v;
    case xe::exData:
      if (element->GetAttribute(xa::transferEncoding) == u"base64") {
        std::string bytes;
        if (DecodeBase64(text, bytes)) {
          if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
          text = pvcommon::kroCodePage::ForNumber(pvcommon::kCpUtf8)->ToWide(bytes);
        }
      }
      break;
    default:
      break;
  }
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return v;
}

kroXfaNode* kroFirstValueChild(kroXfaNode* element) {
  if (!element) return nullptr;
  std::vector<kroXfaNode*> all;
  element->CollectChildren(-1, all);
  for (kroXfaNode* c : all)
    if (c->ClassNumber() >= 0 && c->ClassNumber() != xe::extras) return c;
  return nullptr;
}

kroXfaNode* kroChildWithAttribute(kroXfaNode* element, int32_t cls, int32_t attribute,
                                  std::u16string_view text) {
  if (!element) return nullptr;
  std::vector<kroXfaNode*> list;
  element->CollectChildren(cls, list);
  for (kroXfaNode* c : list)
    if (c->GetAttribute(attribute) == text) return c;
  return nullptr;
}

int32_t kroAttributeCode(kroXfaNode* element, int32_t attribute) {
  if (!element) return 0;
  return kroXfaEnumCode(attribute, element->GetAttribute(attribute));
}

kroXfaMeasurement kroAttributeMeasurement(kroXfaNode* element, int32_t attribute) {
  kroXfaMeasurement m;
  m.Parse(element ? element->GetAttribute(attribute) : std::u16string());
  return m;
}

int32_t kroDecimalInteger(std::u16string_view text, int32_t absent) {
  if (text.empty()) return absent;
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t n = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    if (n < 0x80000000LL) n = n * 10 + (text[i] - u'0');
  if (negative) n = -n;
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

std::u16string kroCurrencyText(int64_t value) {
  bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  while (digits.size() < 4) digits.insert(digits.begin(), u'0');
  digits.insert(digits.size() - 4, 1, u'.');
  return negative ? u"-" + digits : digits;
}

int64_t kroCurrencyParse(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t whole = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    if (whole < 922337203685477LL / 10) whole = whole * 10 + (text[i] - u'0');
  int64_t fraction = 0;
  int digits = 0;
  if (i < text.size() && text[i] == u'.') {
    for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && digits < 4; ++i, ++digits)
      fraction = fraction * 10 + (text[i] - u'0');
  }
  for (; digits < 4; ++digits) fraction *= 10;
  int64_t v = whole * 10000 + fraction;
  return negative ? -v : v;
}

std::u16string kroNormalizeLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out += text[i];
  }
  return out;
}

std::u16string kroGuidText(const GUID& guid) {
  OLECHAR text[40];
  int n = StringFromGUID2(guid, text, 40);
  return n > 0 ? std::u16string(text, n - 1) : std::u16string();
}

void kroWriteColor(const kroColor& color, kroXfaNode* element) {
  if (!color.IsSet() || !element) return;
  kroColor c = color;
  if (c.index >= 0) {
    if (kroXfaNode* extras = element->CreateChild(xe::extras)) {
      extras->SetAttribute(xa::type, kActiveXContentType);
      if (kroXfaNode* n = extras->CreateChild(xe::integer)) {
        n->SetAttribute(xa::name, u"SystemColor");
        n->AddText(kroXfaIntegerToText(c.index));
        n->End();
      }
      extras->End();
    }
    DWORD rgb = GetSysColor(c.index);
    c.red = rgb & 0xFF;
    c.green = (rgb >> 8) & 0xFF;
    c.blue = (rgb >> 16) & 0xFF;
  }
  element->SetAttribute(xa::value, kroXfaRgbToText(c.red, c.green, c.blue));
}

bool kroXmlSafeText(std::u16string_view text) {
  for (char16_t ch : text)
    if (ch <= 8 || ch == 11 || ch == 12 || (ch >= 14 && ch <= 31)) return false;
  return true;
}

bool kroTextToBase64(std::u16string_view text, std::u16string& base64) {
  CComPtr<IComFile> file;
  if (FAILED(file.CoCreateInstance(CLSID_CoComFile, nullptr, CLSCTX_INPROC_SERVER))) return false;
  CComBSTR in(static_cast<int>(text.size()), text.data());
  CComBSTR out;
  if (FAILED(file->TransformBuffer(in, qltEncodeBase64, &out))) return false;
  base64.clear();
  for (UINT i = 0; i < out.Length(); ++i)
    if (out.m_str[i] != u'\r' && out.m_str[i] != u'\n') base64 += out.m_str[i];
  return true;
}

HRESULT kroObjectToText(IUnknown* object, std::u16string& text) {
  CComQIPtr<IPersistStream> persist(object);
  if (!persist) return E_NOINTERFACE;
  CComPtr<IStream> stream;
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  if (FAILED(hr)) return hr;
  hr = persist->Save(stream, FALSE);
  if (FAILED(hr)) return hr;
  CComPtr<IComFile> file;
  hr = file.CoCreateInstance(CLSID_CoComFile, nullptr, CLSCTX_INPROC_SERVER);
  if (FAILED(hr)) return hr;
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  CComVariant in;
  in.vt = VT_STREAM;
  in.punkVal = stream;
  in.punkVal->AddRef();
  CComVariant out;
  hr = file->TransformBufferEx(in, qltEncodeBase64, &out);
  if (FAILED(hr)) return hr;
  hr = out.ChangeType(VT_BSTR);
  if (FAILED(hr)) return hr;
  text.assign(out.bstrVal ? out.bstrVal : u"", out.bstrVal ? SysStringLen(out.bstrVal) : 0);
  return S_OK;
}

kroXfaMeasurement kroHiMetricToMeasurement(double x) { return {kXfaMm, x / 100}; }

int32_t kroPixelsToHiMetric(int32_t px) {
  constexpr int32_t dpi = 96;
  return (px * 2540 + dpi / 2) / dpi;
}

kroVariantClassCode kroVariantClass(VARTYPE vt) {
  switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
      return kVcInteger;
    case VT_R4:
    case VT_R8:
      return kVcDouble;
    case VT_CY:
      return kVcCurrency;
    case VT_DATE:
    case VT_BSTR:
      return kVcText;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return kVcObject;
    default:
      return kVcUnsupported;
  }
}

namespace {

// The VARIANT changed to one type, the field of that type taken out.
template <VARTYPE vt, class T, class F>
HRESULT Converted(const VARIANT& v, T& out, F take) {
  CComVariant c;
  HRESULT hr = VariantChangeType(&c, &v, 0, vt);
  if (SUCCEEDED(hr)) out = take(c);
  return hr;
}

}  // namespace

HRESULT kroToInt(const VARIANT& v, int32_t& out) {
  return Converted<VT_I4>(v, out, [](const CComVariant& c) { return static_cast<int32_t>(c.lVal); });
}

HRESULT kroToBool(const VARIANT& v, bool& out) {
  return Converted<VT_BOOL>(v, out, [](const CComVariant& c) { return c.boolVal != 0; });
}

HRESULT kroToDouble(const VARIANT& v, double& out) {
  return Converted<VT_R8>(v, out, [](const CComVariant& c) { return c.dblVal; });
}

HRESULT kroToText(const VARIANT& v, std::u16string& out) {
  return Converted<VT_BSTR>(v, out, [](const CComVariant& c) {
    return std::u16string(c.bstrVal ? c.bstrVal : u"", c.bstrVal ? SysStringLen(c.bstrVal) : 0);
  });
}

}  // namespace qebo::pvtemplatein
