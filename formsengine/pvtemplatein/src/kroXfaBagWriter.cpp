#include "kroXfaBagWriter.h"

#include <algorithm>
#include <cmath>

#include <oleauto.h>
#include <oleidl.h>
#include <pvobjmodel.h>

#include "kroXfaRichText.h"
#include "kroXfaVocabulary.h"
#include "kroXfaWriter.h"

namespace qebo::pvtemplatein {

namespace {

// The default screen pixel as a border width.
kroXfaMeasurement OnePixel() { return kroHiMetricToMeasurement(kroPixelsToHiMetric(1)); }

CComVariant Int(int32_t v) { return CComVariant(static_cast<LONG>(v)); }

CComVariant Bool(bool v) {
  CComVariant b;
  b.vt = VT_BOOL;
  b.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return b;
}

// A property get through IDispatch.
HRESULT GetProperty(IUnknown* object, DISPID id, CComVariant& result) {
  CComQIPtr<IDispatch> dispatch(object);
  if (!dispatch) return E_NOINTERFACE;
  DISPPARAMS none{};
  result.Clear();
  return dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
}

// The class of a control: its OLE object's user class, or its persistent class.
HRESULT ClassOf(IUnknown* object, CLSID& clsid) {
  if (CComQIPtr<IOleObject> ole(object); ole) return ole->GetUserClassID(&clsid);
  CComQIPtr<IPersist> persist(object);
  if (!persist) return E_NOINTERFACE;
  return persist->GetClassID(&clsid);
}

IUnknown* ObjectOf(const CComVariant& v) {
  return v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH ? v.punkVal : nullptr;
}

bool ContainsIgnoringCase(std::u16string_view text, std::u16string_view part) {
  if (part.empty()) return true;
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (size_t i = 0; i + part.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < part.size() && fold(text[i + j]) == fold(part[j])) ++j;
    if (j == part.size()) return true;
  }
  return false;
}

// The numeric field's picture clause from its settings; empty for format 0.
std::u16string NumericPicture(const kroTextFieldRecord& r) {
  if (r.format == 0) return {};
  int32_t width = r.maxChars, decimals = r.decimalPlaces;
  bool fill = r.numericFill == 1;
  if (width < 0) {
    width = 15;
    fill = false;
  }
  std::u16string clause;
  int32_t digits;
  bool firstNine;
  if (decimals > 0) {
    clause.assign(1, u'.');
    clause.append(static_cast<size_t>(std::min(decimals, 64)), u'9');
    digits = width - decimals - 1;
    if (digits <= 0) digits = r.leadZero ? 1 : 0;
    firstNine = r.leadZero;
  } else {
    digits = width;
    firstNine = true;
  }
  digits = std::min(digits, 256);
  bool grouping = r.digitsInGroup > 0 && r.useDigitGroup;
  for (int32_t i = 0; i < digits; ++i) {
    if (grouping && i > 0 && i % r.digitsInGroup == 0) clause.insert(clause.begin(), u',');
    clause.insert(clause.begin(), fill || (i == 0 && firstNine) ? u'9' : u'z');
  }
  std::u16string s = r.bracketNegative ? u"" : u"s";
  std::u16string out;
  switch (r.format) {
    case 1:
      out = s + clause;
      break;
    case 2:
      out = s + u" " + clause;
      break;
    case 3:
      out = clause + s;
      break;
    case 4:
      out = clause + u" " + s;
      break;
    case 5:
      out = s + u"$" + clause;
      break;
    case 6:
      out = u"$" + s + clause;
      break;
    case 7:
      out = s + u"$ " + clause;
      break;
    case 8:
      out = u"$" + s + u" " + clause;
      break;
    case 9:
      out = clause + s + u"$";
      break;
    case 10:
      out = clause + u"$" + s;
      break;
    case 11:
      out = clause + u" " + s + u"$";
      break;
    case 12:
      out = clause + u" $" + s;
      break;
    case 13:
      out = s + clause + u"$";
      break;
    case 14:
      out = s + clause + u" $";
      break;
    case 15:
      out = u"$" + clause + s;
      break;
    case 16:
      out = u"$ " + clause + s;
      break;
    default:
      out = clause;
      break;
  }
  if (r.bracketNegative) out = u"(" + out + u")";
  return out;
}

}  // namespace

// ---- writer model ------------------------------------------------------------------------

kroXfaWriterModel::kroXfaWriterModel() : document_(std::make_unique<kroXfaDocument>()) {
  document_->SetGeneratorCode(5);
  kroXfaNode* root = document_->Root();
  kroXfaNode* templ = root->CreateChild(xe::templ);
  root_ = new kroXfaBagWriter;
  root_->AddRef();
  root_->Begin(this, nullptr, templ, kroKindByNumber(20));
}

kroXfaWriterModel::~kroXfaWriterModel() { Finish(); }

HRESULT kroXfaWriterModel::Write(std::u16string_view name, VARIANT* value) {
  if (!root_) return E_UNEXPECTED;
  std::u16string n(name);
  return root_->Write(n.c_str(), value);
}

HRESULT kroXfaWriterModel::NewBridge(CComPtr<IXOPersistPropertyBag>& bridge) {
  if (!bridges_) {
    HRESULT hr = CoGetClassObject(CLSID_XoPersistPropertyBag, CLSCTX_INPROC_SERVER, nullptr,
                                  IID_IClassFactory, reinterpret_cast<void**>(&bridges_));
    if (FAILED(hr)) return hr;
  }
  return bridges_->CreateInstance(nullptr, __uuidof(IXOPersistPropertyBag),
                                  reinterpret_cast<void**>(&bridge));
}

void kroXfaWriterModel::Finish() {
  if (finished_) return;
  finished_ = true;
  if (root_) root_->Release();
  root_ = nullptr;
  document_->Root()->End();
}

std::u16string kroXfaWriterModel::Text(bool formatted, bool utf8) {
  Finish();
  if (!factored_ && kroXfaSwitchOn(u"QuillnetXftAutoProto")) {
    factored_ = true;  // a second text writes the tree as it stands
    document_->MakeAutomaticPrototypes();
  }
  kroXmlWriterDocument out(utf8 ? u"UTF-8" : u"");
  kroXfaWriteDocument(*document_, out);
  return out.Serialize(formatted);
}

// ---- writing converter -------------------------------------------------------------------

kroXfaBagWriter::~kroXfaBagWriter() { Flush(); }

STDMETHODIMP kroXfaBagWriter::Write(LPCOLESTR pszPropName, VARIANT* pVar) {
  if (!pszPropName || !pVar) return E_POINTER;
  return Dispatch(pszPropName, pVar);
}

kroXfaNode* kroXfaBagWriter::Ensure(kroXfaNode* node, int32_t cls) {
  if (!node || cls < 0) return nullptr;
  if (kroXfaNode* c = node->FirstChild(cls)) return c;
  kroXfaNode* c = node->CreateChild(cls);
  if (c) c->End();
  return c;
}

void kroXfaBagWriter::Begin(kroXfaWriterModel* owner, kroXfaBagWriter* parent, kroXfaNode* element,
                            const kroControlKind* kind) {
  owner_ = owner;
  parent_ = parent;
  element_ = element;
  target_ = element;
  kind_ = kind;
  int32_t n = kind->number;
  if (n != 3 && n != 16 && kroValueOfKind(n) >= 0)
    value_ = Ensure(Ensure(element_, xe::value), kroValueOfKind(n));
  if (kroUiOfKind(n) >= 0) ui_ = Ensure(Ensure(element_, xe::ui), kroUiOfKind(n));
  if (kind->calculation) {
    calc_ = std::make_unique<kroCalcRecord>();
    calc_->override_ = n != 10;
  }
  if (kind->border) {
    border_ = std::make_unique<kroBorderRecord>();
    border_->width.Give(OnePixel());
    border_->stroke.value = 1;
    border_->color.value = kroColor{0, 0, 0, -1};
    border_->edges = 15;
    if (n == 17) border_->placement = 2;
  }
  if (kind->fill) {
    fill_ = std::make_unique<kroFillRecord>();
    fill_->kind = xe::solid;
  }
  if (kind->margin) margin_ = std::make_unique<kroMarginRecord>();
  if (kind->textField) {
    textField_ = std::make_unique<kroTextFieldRecord>();
    textField_->maxChars = 255;
  }
  // Kinds whose finish always writes a caption create it first, where reading it back and
  // writing again would (the caption's properties come before the finish).
  if (n == 2 || n == 3 || n == 16 || n == 13 || n == 24) Ensure(element_, xe::caption);
  if (n == 3 || n == 16) Ensure(element_, xe::items);
  auto opaque = [&](kroColor c) {
    if (!fill_) return;
    fill_->kind = xe::solid;
    fill_->parameter = 1;
    fill_->primary.value = c;
    fill_->start.value = c;
  };
  switch (n) {
    case 2:
      check_ = std::make_unique<kroCheckRecord>();
      justification_ = 5;
      break;
    case 3:
      check_ = std::make_unique<kroCheckRecord>();
      opaque({0, 0, 0, 15});
      break;
    case 16:
      check_ = std::make_unique<kroCheckRecord>();
      check_->on = CComVariant(-1L);
      opaque({0, 0, 0, 15});
      break;
    case 5:
    case 12:
      choice_ = std::make_unique<kroChoiceRecord>();
      if (n == 12) choice_->open = 3;
      opaque({255, 255, 255, -1});
      break;
    case 9:
      image_ = std::make_unique<kroImageRecord>();
      access_ |= 2;
      break;
    case 11:
      line_ = std::make_unique<kroLineRecord>();
      break;
    case 13:
    case 24:
      opaque({192, 192, 192, -1});
      break;
    case 18:
      Ensure(element_, xe::ui);
      if (kroXfaNode* ex = Ensure(element_->FirstChild(xe::ui), xe::exObject))
        ex->SetAttribute(xa::codeType, kActiveXContentType);
      break;
    case 19:
      if (kroXfaNode* page = Ensure(Ensure(element_, xe::layout), 40)) page->SetAttribute(34, u"forceBreak");
      break;
    case 20:
      Ensure(Ensure(Ensure(Ensure(element_, xe::subform), xe::layout), 32), 62);
      break;
    case 21:
    case 22:
      if (fill_) {
        fill_->start.value = kroColor{0, 0, 0, -1};
        fill_->end.value = kroColor{255, 255, 255, -1};
      }
      if (n == 22) runs_ = std::make_unique<kroTextRunRecord>();
      break;
    case 23:
    case 25:
    case 26:
      opaque({0, 0, 0, 15});
      break;
    case 27:
      opaque({0, 0, 0, 15});
      Ensure(Ensure(element_, xe::format), xe::picture);
      break;
    default:
      break;
  }
}

HRESULT kroXfaBagWriter::Navigate(const kroXfaPath& path, int32_t step, int32_t attribute,
                                  std::u16string_view value) {
  target_ = nullptr;
  if (!element_) return runFont_ >= 0 && path.length == 0 ? S_OK : E_INVALIDARG;
  kroXfaNode* n = element_;
  for (int32_t i = 0; i < path.length; ++i) {
    kroXfaNode* c = n->FirstChild(path.steps[i]);
    if (!c) {
      c = n->CreateChild(path.steps[i]);
      if (!c) return E_FAIL;
      if (i == step && attribute >= 0) c->SetAttribute(attribute, value);
      c->End();
    }
    n = c;
  }
  target_ = n;
  return S_OK;
}

HRESULT kroXfaBagWriter::AttributeValue(const kroPropertyRequest& request, int32_t attribute) {
  if (!target_) return E_FAIL;
  const VARIANT& v = *request.value;
  std::u16string text;
  switch (kroVariantClass(v.vt)) {
    case kVcDouble: {
      double d = 0;
      HRESULT hr = kroToDouble(v, d);
      if (FAILED(hr)) return hr;
      text = kroXfaNumberToText(d);
      break;
    }
    case kVcCurrency:
      text = kroCurrencyText(v.cyVal.int64);
      break;
    case kVcObject: {
      HRESULT hr = kroObjectToText(v.punkVal, text);
      if (FAILED(hr)) return hr;
      break;
    }
    default: {
      HRESULT hr = kroToText(v, text);
      if (FAILED(hr)) return hr;
      text = kroNormalizeLineBreaks(text);
    }
  }
  if (attribute == xa::content)
    target_->SetContent(text);
  else
    target_->SetAttribute(attribute, text);
  return S_OK;
}

const kroControlKind* kroXfaBagWriter::KindOfControl(IUnknown* item) {
  CComVariant outerValue;
  if (FAILED(GetProperty(item, 0x60011001, outerValue)) || !ObjectOf(outerValue)) return nullptr;
  CLSID outer{}, inner{};
  if (FAILED(ClassOf(ObjectOf(outerValue), outer))) return nullptr;
  CComVariant innerValue;
  IUnknown* control = nullptr;
  if (SUCCEEDED(GetProperty(ObjectOf(outerValue), 0x60012026, innerValue)) && ObjectOf(innerValue)) {
    control = ObjectOf(innerValue);
    if (FAILED(ClassOf(control, inner))) inner = CLSID{};
  }
  const kroControlKind* kind = kroKindForComponents(outer, inner);
  if (!kind || !control) return kind;
  int32_t n = kind->number;
  if (n == 5 || n == 12) {
    CComVariant list, column;
    bool dropDown = n == 5;
    if (SUCCEEDED(GetProperty(control, dropDown ? 0x11110001 : 1, list)) &&
        SUCCEEDED(GetProperty(control, dropDown ? 0x1111000B : 19, column)) &&
        SUCCEEDED(list.ChangeType(VT_BSTR)) && SUCCEEDED(column.ChangeType(VT_BSTR))) {
      std::u16string_view l(list.bstrVal ? list.bstrVal : u"", SysStringLen(list.bstrVal));
      std::u16string_view c(column.bstrVal ? column.bstrVal : u"", SysStringLen(column.bstrVal));
      if (ContainsIgnoringCase(l, c)) return kroKindByNumber(6);
    }
  } else if (n == 13 || n == 24) {
    CComVariant numeric;
    bool on = SUCCEEDED(GetProperty(control, 0x4001000E, numeric)) &&
              SUCCEEDED(numeric.ChangeType(VT_BOOL)) && numeric.boolVal != 0;
    return kroKindByNumber(on ? 13 : 24);
  } else if (n == 21 || n == 22) {
    CComVariant changes, fonts;
    bool runs = SUCCEEDED(GetProperty(control, 0x4001000D, changes)) &&
                SUCCEEDED(GetProperty(control, 0x4001000C, fonts)) && (fonts.vt & VT_ARRAY) && fonts.parray;
    if (runs) {
      LONG lo = 0, hi = -1;
      SafeArrayGetLBound(fonts.parray, 1, &lo);
      SafeArrayGetUBound(fonts.parray, 1, &hi);
      runs = hi >= lo;
    }
    return kroKindByNumber(runs ? 22 : 21);
  }
  return kind;
}

HRESULT kroXfaBagWriter::SubObject(const kroPropertyRequest& request) {
  const kroControlKind* kind = request.subKind;
  IUnknown* object = kroVariantClass(request.value->vt) == kVcObject ? request.value->punkVal : nullptr;
  if (!kind) {
    if (!object) return E_FAIL;
    kind = KindOfControl(object);
    if (!kind) return E_FAIL;
  }
  return Nested(request, kind, target_, {});
}

kroRunFont* kroXfaBagWriter::RunFont() {
  if (runFont_ < 0 || !parent_ || !parent_->runs_) return nullptr;
  if (static_cast<size_t>(runFont_) >= parent_->runs_->fonts.size()) return nullptr;
  return &parent_->runs_->fonts[runFont_];
}

HRESULT kroXfaBagWriter::Nested(const kroPropertyRequest& request, const kroControlKind* kind, kroXfaNode* at,
                                std::u16string_view name) {
  IUnknown* object = kroVariantClass(request.value->vt) == kVcObject ? request.value->punkVal : nullptr;
  if (!object) return E_FAIL;
  CComPtr<IXOPersistPropertyBag> holder;
  HRESULT hr = owner_->NewBridge(holder);
  if (FAILED(hr)) return hr;
  hr = holder->SetObjectDispatch(object);
  if (FAILED(hr)) return hr;
  auto* child = new kroXfaBagWriter;
  child->AddRef();
  if (kind->number == 7 && runs_) {
    runs_->fonts.emplace_back();
    child->runFont_ = static_cast<int32_t>(runs_->fonts.size()) - 1;
    child->Begin(owner_, this, nullptr, kind);
  } else {
    kroXfaNode* element = at ? at->CreateChild(kroElementOfKind(kind->number)) : nullptr;
    if (!element) {
      child->Release();
      return E_FAIL;
    }
    if (!name.empty()) element->SetAttribute(xa::name, name);
    if (element->ClassNumber() == xe::exObject) element->SetAttribute(xa::codeType, kActiveXContentType);
    child->Begin(owner_, this, element, kind);
  }
  hr = holder->Save(child, FALSE, TRUE);
  child->Release();
  return hr;
}

HRESULT kroXfaBagWriter::WriteTyped(kroXfaNode* parent, std::u16string_view name, const VARIANT& value) {
  if (!parent) return E_FAIL;
  kroXfaNode* n = nullptr;
  std::u16string content;
  switch (kroVariantClass(value.vt)) {
    case kVcInteger: {
      int32_t i = 0;
      HRESULT hr = kroToInt(value, i);
      if (FAILED(hr)) return hr;
      n = parent->CreateChild(xe::integer);
      if (i != 0 || name.empty()) content = kroXfaIntegerToText(i);
      break;
    }
    case kVcDouble: {
      double d = 0;
      HRESULT hr = kroToDouble(value, d);
      if (FAILED(hr)) return hr;
      n = parent->CreateChild(xe::float_);
      if (d != 0 || name.empty()) content = kroXfaNumberToText(d);
      break;
    }
    case kVcCurrency:
      n = parent->CreateChild(xe::decimal);
      content = kroCurrencyText(value.cyVal.int64);
      break;
    case kVcText: {
      std::u16string text;
      HRESULT hr = kroToText(value, text);
      if (FAILED(hr)) return hr;
      if (name.empty()) text = kroNormalizeLineBreaks(text);
      if (kroXmlSafeText(text)) {
        n = parent->CreateChild(xe::text);
        content = text;
      } else {
        n = parent->CreateChild(xe::exData);
        if (n) n->SetAttribute(xa::transferEncoding, u"base64");
        if (!kroTextToBase64(text, content)) content.clear();
      }
      break;
    }
    default:
      return E_FAIL;
  }
  if (!n) return E_FAIL;
  if (!name.empty()) n->SetAttribute(xa::name, name);
  if (!content.empty()) n->AddText(content);
  n->End();
  return S_OK;
}

HRESULT kroXfaBagWriter::Extras(const kroPropertyRequest& request) {
  if (!target_) return E_FAIL;
  const VARIANT& v = *request.value;
  if (v.vt & VT_ARRAY) {
    SAFEARRAY* array = (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
    VARTYPE type = v.vt & VT_TYPEMASK;
    LONG lo = 0, hi = -1;
    if (!array || FAILED(SafeArrayGetLBound(array, 1, &lo)) || FAILED(SafeArrayGetUBound(array, 1, &hi)) ||
        hi < lo)
      return S_FALSE;
    // An element as a VARIANT, from an array of VARIANTs or of one type.
    auto element = [&](LONG i, CComVariant& out) -> HRESULT {
      out.Clear();
      if (type == VT_VARIANT) return SafeArrayGetElement(array, &i, &out);
      if (kroVariantClass(type) == kVcUnsupported || type == VT_BOOL || type == VT_DATE) return E_INVALIDARG;
      VARIANT raw;
      VariantInit(&raw);
      raw.vt = type;
      raw.llVal = 0;
      HRESULT r = SafeArrayGetElement(array, &i, &raw.lVal);
      if (SUCCEEDED(r)) r = out.Attach(&raw);
      return r;
    };
    CComVariant first;
    HRESULT hr = element(lo, first);
    if (FAILED(hr)) return hr;
    std::u16string_view prefix;
    switch (kroVariantClass(first.vt)) {
      case kVcInteger:
        prefix = u"integer_";
        break;
      case kVcDouble:
        prefix = u"float_";
        break;
      case kVcText:
        prefix = u"text_";
        break;
      case kVcObject:
        prefix = u"extras_";
        break;
      default:
        return E_INVALIDARG;
    }
    kroXfaNode* holder = target_->CreateChild(xe::extras);
    if (!holder) return E_FAIL;
    holder->SetAttribute(xa::name,
                         u"xfa_Qlt_prop_array_" + std::u16string(prefix) + std::u16string(request.name));
    holder->End();
    CComPtr<kroXfaBagWriter> items(new kroXfaBagWriter);
    items->Begin(owner_, this, holder, kroKindByNumber(0));
    for (LONG i = lo; i <= hi; ++i) {
      CComVariant item;
      hr = element(i, item);
      if (FAILED(hr)) return hr;
      if (item.vt != first.vt) return E_INVALIDARG;
      hr = item.vt == VT_UNKNOWN || item.vt == VT_DISPATCH
               ? items->Nested({u"", &item}, kroKindByNumber(8), holder, {})
               : items->WriteTyped(holder, {}, item);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }
  switch (kroVariantClass(v.vt)) {
    case kVcUnsupported:
      return E_FAIL;
    case kVcObject:
      return Nested(request, kroKindByNumber(8), target_, request.name);
    default:
      return WriteTyped(target_, request.name, v);
  }
}

HRESULT kroXfaBagWriter::Keep(std::u16string_view name, const VARIANT& value) {
  CComVariant copy(value);
  return DefaultToExtras({name, &copy});
}
HRESULT kroXfaBagWriter::KeepInt(std::u16string_view name, int32_t value) { return Keep(name, Int(value)); }
HRESULT kroXfaBagWriter::KeepBool(std::u16string_view name, bool value) { return Keep(name, Bool(value)); }
HRESULT kroXfaBagWriter::KeepDouble(std::u16string_view name, double value) {
  return Keep(name, CComVariant(value));
}
HRESULT kroXfaBagWriter::KeepText(std::u16string_view name, std::u16string_view value) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
  return Keep(name, v);
}

HRESULT kroXfaBagWriter::BindingCount(const kroPropertyRequest& request, int32_t) {
  int32_t n = 0;
  HRESULT hr = kroToInt(*request.value, n);
  if (FAILED(hr)) return hr;
  return n == 0 ? S_OK : DefaultToExtras(request);
}

HRESULT kroXfaBagWriter::PresenceFlag(const kroPropertyRequest& request, int32_t defaultValue) {
  bool b = false;
  HRESULT hr = kroToBool(*request.value, b);
  if (FAILED(hr)) return hr;
  return b == (defaultValue != 0) ? S_OK : DefaultToExtras(request);
}

HRESULT kroXfaBagWriter::ComponentText(const kroPropertyRequest& request, std::u16string_view text) {
  std::u16string value;
  HRESULT hr = kroToText(*request.value, value);
  if (FAILED(hr)) return hr;
  return kroPropertyNamesMatch(text, value) ? S_OK : DefaultToExtras(request);
}

HRESULT kroXfaBagWriter::ComponentClass(const kroPropertyRequest&, const GUID&) { return S_OK; }

HRESULT kroXfaBagWriter::TextColor(const kroPropertyRequest& request) {
  int32_t ole = 0;
  HRESULT hr = kroToInt(*request.value, ole);
  if (FAILED(hr)) return hr;
  kroWriteColor(kroColor::FromOle(ole), target_);
  return S_OK;
}

HRESULT kroXfaBagWriter::Metadata(const kroPropertyRequest& request, std::u16string_view name) {
  std::u16string text;
  HRESULT hr = kroToText(*request.value, text);
  if (FAILED(hr)) return hr;
  if (text.empty() || !target_) return S_OK;
  if (kroXfaNode* n = target_->CreateChild(xe::text)) {
    n->SetAttribute(xa::name, name);
    n->AddText(kroNormalizeLineBreaks(text));
    n->End();
  }
  return S_OK;
}

// ---- computed properties -----------------------------------------------------------------

HRESULT kroXfaBagWriter::FontProperty(const VARIANT& value, int32_t computedCase) {
  kroRunFont* run = RunFont();
  kroXfaNode* font = target_;
  HRESULT hr = S_OK;
  switch (computedCase) {
    case 35: {
      std::u16string text;
      if (FAILED(hr = kroToText(value, text))) return hr;
      if (run)
        run->style.typeface = text;
      else if (font && !text.empty())
        font->SetAttribute(xa::typeface, text);
      return S_OK;
    }
    case 36: {
      double points = 0;
      if (FAILED(hr = kroToDouble(value, points))) return hr;
      kroXfaMeasurement size{kXfaPt, points};
      if (run)
        run->style.size = size;
      else if (font)
        font->SetAttribute(xa::size, size.ToText());
      return S_OK;
    }
    case 34: {
      bool italic = false;
      if (FAILED(hr = kroToBool(value, italic))) return hr;
      if (run)
        run->style.posture = italic ? 2 : 1;
      else if (font && italic)
        font->SetAttribute(xa::posture, u"italic");
      return S_OK;
    }
    case 39: {
      int32_t weight = 0;
      if (FAILED(hr = kroToInt(value, weight))) return hr;
      if (run)
        run->style.weight = weight >= 551 ? 2 : 1;
      else if (font && weight >= 551)
        font->SetAttribute(xa::weight, u"bold");
      return S_OK;
    }
    case 38: {
      bool underline = false;
      if (FAILED(hr = kroToBool(value, underline))) return hr;
      if (run)
        run->style.underline = underline ? 2 : 1;
      else if (font && underline) {
        font->SetAttribute(xa::underline, u"1");
        font->SetAttribute(55, u"all");
      }
      return S_OK;
    }
    case 37: {
      bool through = false;
      if (FAILED(hr = kroToBool(value, through))) return hr;
      if (run)
        run->style.lineThrough = through ? 2 : 1;
      else if (font && through)
        font->SetAttribute(xa::lineThrough, u"1");
      return S_OK;
    }
    default: {
      int32_t charset = 0;
      if (FAILED(hr = kroToInt(value, charset))) return hr;
      if (run)
        run->charset = charset;
      else if (charset != 0)
        return KeepInt(u"Charset", charset);
      return S_OK;
    }
  }
}

HRESULT kroXfaBagWriter::Computed(const kroPropertyRequest& request, int32_t computedCase) {
  const VARIANT& v = *request.value;
  kroXfaNode* t = target_;
  HRESULT hr = S_OK;
  int32_t i = 0;
  bool b = false;
  double d = 0;
  std::u16string text;
#define AS_INT() \
  if (FAILED(hr = kroToInt(v, i))) return hr
#define AS_BOOL() \
  if (FAILED(hr = kroToBool(v, b))) return hr
#define AS_DOUBLE() \
  if (FAILED(hr = kroToDouble(v, d))) return hr
#define AS_TEXT() \
  if (FAILED(hr = kroToText(v, text))) return hr
  switch (computedCase) {
    case 44:
    case 47:
    case 88:
    case 99: {
      AS_DOUBLE();
      kroXfaMeasurement m = kroHiMetricToMeasurement(d);
      bool size = computedCase == 44 || computedCase == 99;
      if (kind_->number == 19 && size && (static_cast<int64_t>(d) == 0 || static_cast<int64_t>(d) == 1))
        return S_OK;
      if (line_ && size) {
        (computedCase == 44 ? line_->height : line_->width) = m;
        return S_OK;
      }
      int32_t attribute = computedCase == 44   ? xa::h
                          : computedCase == 47 ? xa::x
                          : computedCase == 88 ? xa::y
                                               : xa::w;
      element_->SetAttribute(attribute, m.ToText());
      return S_OK;
    }
    case 93:
      if (kroVariantClass(v.vt) != kVcText || FAILED(kroToText(v, text)) ||
          !kroPropertyNamesMatch(u"HiMetric", text))
        return E_FAIL;
      return S_OK;
    case 97:
      AS_BOOL();
      if (!b) element_->SetAttribute(xa::presence, u"hidden");
      return S_OK;
    case 73:
    case 30:
    case 76: {
      AS_BOOL();
      int32_t bit = computedCase == 73 ? 1 : computedCase == 30 ? 2 : 4;
      bool set = computedCase == 30 ? !b : b;
      access_ = set ? (access_ | bit) : (access_ & ~bit);
      return S_OK;
    }
    case 86:
      AS_BOOL();
      if (!b && t) t->SetAttribute(xa::passThrough, u"1");
      return S_OK;
    case 57:
      AS_TEXT();
      if (!text.empty() && t) {
        if (kroXfaNode* traverse = t->CreateChild(xe::traverse)) {
          traverse->SetAttribute(xa::operation, u"next");
          traverse->End();
          if (kroXfaNode* ref = traverse->CreateChild(xe::ref)) {
            ref->AddText(text);
            ref->End();
          }
        }
      }
      return S_OK;

    case 9:
    case 68:
    case 69:
    case 52:
    case 71:
    case 98:
      if (!calc_) return DefaultToExtras(request);
      if (computedCase == 9) {
        AS_TEXT();
        calc_->language = kroScriptLanguageFromName(text);
        calc_->customLanguage = calc_->language < 0 ? text : u"";
      } else if (computedCase == 68 || computedCase == 69) {
        AS_TEXT();
        (computedCase == 68 ? calc_->calculation : calc_->validation) = text;
      } else {
        AS_BOOL();
        (computedCase == 52 ? calc_->mandatory : computedCase == 71 ? calc_->override_ : calc_->warning) = b;
      }
      return S_OK;

    case 4: {
      if (!border_) return DefaultToExtras(request);
      AS_INT();
      static constexpr int32_t kMask[16] = {0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15};
      bordersValue_ = i;
      border_->edges = kMask[i & 15];
      return S_OK;
    }
    case 2:
      if (!border_) return DefaultToExtras(request);
      AS_INT();
      border_->stroke.Give(kroValueMapToXfa(0, i));
      return S_OK;
    case 49:
      if (!border_) return DefaultToExtras(request);
      AS_INT();
      if (i == 5)
        border_->edges = 0;
      else
        border_->stroke.Give(kroValueMapToXfa(2, i));
      return S_OK;
    case 27:
    case 26:
      if (!border_) return DefaultToExtras(request);
      AS_DOUBLE();
      border_->width.Give(computedCase == 27 ? kroHiMetricToMeasurement(d) : kroXfaMeasurement{kXfaMm, d});
      return S_OK;
    case 25:
      if (!border_) return DefaultToExtras(request);
      AS_INT();
      border_->color.Give(kroColor::FromOle(i));
      return S_OK;
    case 3:
      if (!border_) return DefaultToExtras(request);
      AS_INT();
      border_->placement = i;
      return S_OK;
    case 89:
    case 91:
    case 7:
    case 5:
      if (!border_) return DefaultToExtras(request);
      AS_DOUBLE();
      border_->radius[computedCase == 89   ? 0
                      : computedCase == 91 ? 1
                      : computedCase == 7  ? 2
                                           : 3] = {kXfaMm, d};
      return S_OK;

    case 0:
    case 41:
    case 83:
    case 40:
      if (!fill_) return DefaultToExtras(request);
      AS_INT();
      if (computedCase == 0 || computedCase == 41) fill_->primary.Give(kroColor::FromOle(i));
      if (computedCase == 0 || computedCase == 83) fill_->start.Give(kroColor::FromOle(i));
      if (computedCase == 40) fill_->end.Give(kroColor::FromOle(i));
      return S_OK;
    case 1:
      if (!fill_) return DefaultToExtras(request);
      AS_INT();
      fill_->kind = xe::solid;
      fill_->parameter = i == 1 ? 1 : 0;
      return S_OK;
    case 80:
    case 81: {
      if (!fill_) return DefaultToExtras(request);
      AS_INT();
      bool shade = computedCase == 81;
      if (i == 1 || i == 2 || i == 3) {
        fill_->kind = xe::stipple;
        fill_->parameter = 25 * i;
      } else if (!shade && (i == 0 || i == 4)) {
        fill_->kind = xe::solid;
        fill_->parameter = i == 4 ? 1 : 0;
      } else if (shade && (i == 0 || i == 4 || i == 11 || i == 12)) {
        fill_->kind = xe::solid;
        fill_->parameter = i;
      } else if (!shade && i >= 10 && i <= 15) {
        fill_->kind = xe::pattern;
        fill_->parameter = kroValueMapToXfa(4, i);
      } else if (!shade && i >= 20 && i <= 23) {
        fill_->kind = xe::linear;
        fill_->parameter = kroValueMapToXfa(6, i);
      } else if (shade && i >= 13 && i <= 16) {
        fill_->kind = xe::linear;
        fill_->parameter = kroValueMapToXfa(5, i);
      } else if (shade && i >= 5 && i <= 10) {
        fill_->kind = xe::pattern;
        fill_->parameter = kroValueMapToXfa(3, i);
      } else {
        return DefaultToExtras(request);
      }
      return S_OK;
    }

    case 6:
    case 48:
    case 78:
    case 90:
      if (!margin_) return DefaultToExtras(request);
      AS_DOUBLE();
      (computedCase == 6    ? margin_->bottom
       : computedCase == 48 ? margin_->left
       : computedCase == 78 ? margin_->right
                            : margin_->top) = kroHiMetricToMeasurement(d);
      return S_OK;

    case 46:
      AS_INT();
      if (t) {
        int32_t code = kroValueMapToXfa(7, i);
        if (code & 0xFFFF) t->SetAttribute(xa::hAlign, kroXfaEnumText(xa::hAlign, code & 0xFFFF));
        if (code >> 16) t->SetAttribute(xa::vAlign, kroXfaEnumText(xa::vAlign, code >> 16));
      }
      return S_OK;
    case 8:
    case 12:
      AS_INT();
      justification_ = i;
      if (check_) check_->justification = i;
      return S_OK;
    case 11:
      if (!check_) return DefaultToExtras(request);
      AS_INT();
      check_->alignment = i;
      return S_OK;
    case 43:
      AS_INT();
      if (t) {
        const char16_t* h = i == 2   ? u"center"
                            : i == 3 ? u"right"
                            : i == 4 ? u"justify"
                            : i == 5 ? u"justifyAll"
                                     : u"left";
        t->SetAttribute(xa::hAlign, h);
      }
      return S_OK;
    case 96:
      AS_INT();
      if (t) t->SetAttribute(xa::vAlign, i == 2 ? u"middle" : i == 3 ? u"bottom" : u"top");
      return S_OK;
    case 42:
    case 95:
      AS_TEXT();
      if (t) {
        if (computedCase == 42)
          t->SetAttribute(xa::hAlign, kroPropertyNamesMatch(u"Right", text)    ? u"right"
                                      : kroPropertyNamesMatch(u"Center", text) ? u"center"
                                                                               : u"left");
        else
          t->SetAttribute(xa::vAlign, kroPropertyNamesMatch(u"Bottom", text)   ? u"bottom"
                                      : kroPropertyNamesMatch(u"Middle", text) ? u"middle"
                                                                               : u"top");
      }
      return S_OK;

    case 10: {
      AS_TEXT();
      if (check_) {
        int32_t mnemonic = -1;
        for (size_t k = 0; k < text.size(); ++k)
          if (text[k] == u'&') {
            if (k + 1 == text.size() || text[k + 1] != u'&') mnemonic = static_cast<int32_t>(k);
            ++k;
          }
        if (mnemonic >= 0) {
          text.erase(static_cast<size_t>(mnemonic), 1);
          check_->underlineIndex = mnemonic + 1;
        }
      }
      if (!text.empty() && t)
        if (kroXfaNode* n = Ensure(Ensure(t, xe::value), xe::text))
          n->SetContent(kroNormalizeLineBreaks(text));
      return S_OK;
    }
    case 13:
    case 82:
    case 92:
    case 75:
      if (!check_) return DefaultToExtras(request);
      AS_BOOL();
      if (computedCase == 13) check_->showCheckBox = b ? 1 : 0;
      if (computedCase == 82) {
        check_->sizeWithFont = b;
        return DefaultToExtras(request);
      }
      if (computedCase == 92) check_->tripleState = b;
      if (computedCase == 75) check_->state = b ? 1 : 0;
      return S_OK;
    case 14:
      if (!check_) return DefaultToExtras(request);
      AS_INT();
      check_->specialEffect.Give(i);
      return S_OK;
    case 15:
      if (!check_) return DefaultToExtras(request);
      AS_INT();
      check_->state = i;
      return S_OK;
    case 70:
    case 67:
    case 55: {
      if (!check_) return DefaultToExtras(request);
      kroVariantClassCode c = kroVariantClass(v.vt);
      if (c == kVcUnsupported || c == kVcObject) return DefaultToExtras(request);
      (computedCase == 70 ? check_->on : computedCase == 67 ? check_->off : check_->neutral) = v;
      return S_OK;
    }
    case 74: {
      AS_TEXT();
      if (parent_ && parent_->element_) {
        auto it = parent_->radioGroups_.find(text);
        if (it == parent_->radioGroups_.end()) {
          std::u16string id;
          if (kroXfaNode* group = parent_->element_->CreateChild(xe::exclGroup)) {
            id = owner_->Document().GeneratedName(0);
            group->SetAttribute(17, id);
            group->End();
          }
          it = parent_->radioGroups_.emplace(text, id).first;
        }
        if (!it->second.empty()) element_->SetAttribute(23, u"#" + it->second);
      }
      return DefaultToExtras(request);
    }

    case 16:
    case 79:
    case 18:
      if (!choice_) return DefaultToExtras(request);
      AS_TEXT();
      (computedCase == 16   ? choice_->choiceText
       : computedCase == 79 ? choice_->delimiter
                            : choice_->text) = text;
      if (computedCase == 79) return DefaultToExtras(request);
      return S_OK;
    case 17:
      if (!choice_) return DefaultToExtras(request);
      AS_INT();
      choice_->defaultSelection = kind_->number == 5 ? i - 1 : i;
      return S_OK;
    case 22:
      if (!choice_) return DefaultToExtras(request);
      AS_INT();
      choice_->textEntry = i == 1;
      return S_OK;
    case 23:
      if (!choice_) return DefaultToExtras(request);
      AS_BOOL();
      choice_->open = b ? 2 : 1;
      return S_OK;

    case 58:
    case 59:
    case 63:
    case 65:
      if (!textField_) return DefaultToExtras(request);
      AS_BOOL();
      (computedCase == 58   ? textField_->numeric
       : computedCase == 59 ? textField_->bracketNegative
       : computedCase == 63 ? textField_->leadZero
                            : textField_->useDigitGroup) = b;
      return S_OK;
    case 60:
    case 61:
    case 62:
    case 64:
    case 53:
      if (!textField_) return DefaultToExtras(request);
      AS_INT();
      (computedCase == 60   ? textField_->decimalPlaces
       : computedCase == 61 ? textField_->digitsInGroup
       : computedCase == 62 ? textField_->format
       : computedCase == 64 ? textField_->numericFill
                            : textField_->maxChars) = i;
      if (computedCase == 53 && kind_->number == 25) return DefaultToExtras(request);
      return S_OK;
    case 66: {
      if (!t) return E_FAIL;
      if (v.vt == VT_CY) {
        t->SetContent(kroCurrencyText(v.cyVal.int64));
      } else {
        AS_DOUBLE();
        t->SetContent(kroXfaNumberToText(d));
      }
      return S_OK;
    }
    case 54:
      AS_BOOL();
      if (b && t) t->SetAttribute(xa::multiLine, u"1");
      return S_OK;

    case 77:
      AS_TEXT();
      if (runs_) runs_->caption = text;
      return S_OK;
    case 31:
    case 33: {
      if (!runs_) return S_OK;  // the plain static text drops its runs
      auto each = [&](const VARIANT& element) -> HRESULT {
        if (computedCase == 33) {
          int32_t run = 0;
          HRESULT r = kroToInt(element, run);
          if (SUCCEEDED(r)) runs_->runs.push_back(run);
          return r;
        }
        CComVariant copy(element);
        return Nested({u"Font", &copy}, kroKindByNumber(7), nullptr, {});
      };
      if (v.vt & VT_ARRAY) {
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(v.parray, 1, &lo);
        SafeArrayGetUBound(v.parray, 1, &hi);
        VARTYPE type = v.vt & ~VT_ARRAY;
        for (LONG k = lo; k <= hi; ++k) {
          CComVariant element;
          if (type == VT_VARIANT) {
            hr = SafeArrayGetElement(v.parray, &k, &element);
          } else if (type == VT_I4) {
            element.vt = VT_I4;
            hr = SafeArrayGetElement(v.parray, &k, &element.lVal);
          } else if (type == VT_UNKNOWN || type == VT_DISPATCH) {
            element.vt = type;
            element.punkVal = nullptr;
            hr = SafeArrayGetElement(v.parray, &k, &element.punkVal);
          } else {
            return E_INVALIDARG;
          }
          if (FAILED(hr)) return hr;
          if (FAILED(hr = each(element))) return hr;
        }
        return S_OK;
      }
      return each(v);
    }
    case 56:
    case 100:
      AS_TEXT();
      if (!text.empty()) {
        kroXfaNode* at = computedCase == 56 ? Ensure(element_, xe::value)
                                            : Ensure(Ensure(element_, xe::caption), xe::value);
        if (kroXfaNode* ex = at ? at->CreateChild(xe::exData) : nullptr) {
          ex->SetAttribute(xa::contentType, u"text/html");
          ex->AddText(text);
          ex->End();
        }
      }
      return S_OK;
    case 28:
      if (!image_) return DefaultToExtras(request);
      AS_BOOL();
      image_->embed = b;
      return S_OK;
    case 45:
      if (!image_) return DefaultToExtras(request);
      AS_TEXT();
      if (text.size() >= 5 && t) {
        std::u16string ext = text.substr(text.size() - 4);
        for (char16_t& ch : ext)
          if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + 32);
        const char16_t* type = ext == u".bmp"   ? u"image/bmp"
                               : ext == u".gif" ? u"image/gif"
                               : ext == u".jpg" ? u"image/jpeg"
                               : ext == u".tif" ? u"image/tiff"
                                                : nullptr;
        if (type) t->SetAttribute(xa::contentType, type);
      }
      image_->fileName = text;
      return S_OK;
    case 19:
      AS_INT();
      if (i == 1) Ensure(Ensure(element_, xe::value), xe::time);
      if (i == 2) Ensure(Ensure(element_, xe::value), xe::dateTime);
      return S_OK;
    case 21: {
      AS_TEXT();
      if (text.empty()) return S_OK;
      kroXfaNode* value = Ensure(element_, xe::value);
      kroXfaNode* n = value->FirstChild(xe::time);
      if (!n) n = value->FirstChild(xe::dateTime);
      if (!n) n = Ensure(value, xe::date);
      if (n) n->SetContent(text);
      return S_OK;
    }
    case 20:
      AS_TEXT();
      if (!text.empty())
        if (kroXfaNode* n = Ensure(Ensure(element_, xe::format), xe::picture)) n->SetContent(text);
      return S_OK;
    case 24:
      AS_BOOL();
      circle_ = b;
      return S_OK;
    case 72:
    case 50:
      if (!line_) return DefaultToExtras(request);
      if (computedCase == 72) {
        AS_BOOL();
        line_->positiveSlope = b;
      } else {
        AS_INT();
        line_->lineType = i;
      }
      return S_OK;
    case 51: {
      AS_TEXT();
      size_t start = 0;
      while (t && start <= text.size()) {
        size_t end = text.find(u';', start);
        if (end == std::u16string::npos) end = text.size();
        if (end > start)
          if (kroXfaNode* ref = t->CreateChild(xe::ref)) {
            ref->AddText(text.substr(start, end - start));
            ref->End();
          }
        start = end + 1;
      }
      return S_OK;
    }
    case 94:
      AS_INT();
      if (t) t->SetAttribute(xa::unsigner, i == 1 ? u"any" : u"signer");
      return S_OK;

    case 87: {
      AS_TEXT();
      std::u16string name;
      for (char16_t ch : text)
        if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
            (ch == u'_' && !name.empty()))
          name += ch;
      if (!name.empty() && t) t->SetAttribute(xa::name, name);
      return DefaultToExtras(request);
    }
    case 84:
    case 85:
      return S_OK;

    case 35:
    case 36:
    case 34:
    case 39:
    case 38:
    case 37:
    case 32:
      return FontProperty(v, computedCase);

    default:
      return DefaultToExtras(request);
  }
#undef AS_INT
#undef AS_BOOL
#undef AS_DOUBLE
#undef AS_TEXT
}

// ---- finishing an object -----------------------------------------------------------------

void kroXfaBagWriter::FlushCalculation() {
  if (!calc_) return;
  bool script = false;
  auto writeScript = [&](kroXfaNode* parent, const std::u16string& text) {
    if (text.empty() || !parent) return;
    if (kroXfaNode* s = parent->CreateChild(xe::script)) {
      s->SetAttribute(3, u"Qlt99SOM");
      s->SetAttribute(xa::contentType, calc_->language < 0
                                           ? u"application/x-" + calc_->customLanguage
                                           : std::u16string(kroScriptContentType(calc_->language)));
      s->AddText(kroNormalizeLineBreaks(text));
      s->End();
      script = true;
    }
  };
  if (calc_->override_ || !calc_->calculation.empty()) {
    kroXfaNode* calculate = Ensure(element_, xe::calculate);
    if (calc_->override_ && calculate) calculate->SetAttribute(xa::override_, u"warning");
    writeScript(calculate, calc_->calculation);
  }
  if (calc_->mandatory || !calc_->validation.empty()) {
    kroXfaNode* validate = Ensure(element_, xe::validate);
    if (calc_->mandatory && validate)
      validate->SetAttribute(xa::nullTest, calc_->warning ? u"warning" : u"error");
    writeScript(validate, calc_->validation);
  }
  if (!script) KeepText(u"CalcEngine", calc_->LanguageName());
}

void kroXfaBagWriter::FlushBorderAndFill() {
  if (!border_ && !fill_) return;
  int32_t n = kind_->number;
  bool shape = kind_->borderIsValueShape != 0;
  bool plainFill = !fill_ || (fill_->kind == xe::solid && fill_->parameter == 0);
  int32_t mask = border_ ? border_->edges : 0;
  kroXfaNode* border = nullptr;
  if (shape)
    border = value_;
  else if (border_ && (mask != 0 || !plainFill))
    border = Ensure(element_, xe::border);
  else if (!border_ && !plainFill)
    border = Ensure(element_, xe::border);
  bool written = false;
  if (border_) {
    kroBorderRecord& r = *border_;
    auto stroke = [&](kroXfaNode* e) {
      e->SetAttribute(xa::stroke, kroXfaEnumText(xa::stroke, r.stroke.value ? r.stroke.value : 1));
      e->SetAttribute(xa::thickness, r.width.value.ToText());
      if (kroXfaNode* c = e->CreateChild(xe::color)) {
        kroWriteColor(r.color.value, c);
        c->End();
      }
      written = true;
    };
    if (border) {
      int32_t count = kind_->border == 2 && mask != 0 && mask != 15 ? 4 : 1;
      for (int32_t k = 0; k < count; ++k) {
        kroXfaNode* edge = border->CreateChild(xe::edge);
        if (!edge) break;
        if (mask & (1 << k))
          stroke(edge);
        else
          edge->SetAttribute(xa::thickness, u"0mm");
        edge->End();
      }
      const char16_t* hand = nullptr;
      if (n == 11)
        hand = line_ && line_->lineType == 0 ? u"right" : line_ && line_->lineType == 1 ? u"left" : u"even";
      else if (n == 4)
        hand = u"right";
      else {
        int32_t code = kroValueMapToXfa(8, r.placement);
        if (code == 0) {
          KeepInt(u"BorderPlacement", r.placement);
          hand = u"right";
        } else {
          hand = kroXfaEnumText(xa::hand, code).data();
        }
      }
      border->SetAttribute(xa::hand, hand);
      if (kind_->border == 2) {
        bool equal = true;
        for (int k = 1; k < 4; ++k) equal = equal && r.radius[k].Equals(r.radius[0]);
        int32_t corners = equal ? (r.radius[0].unit != kXfaNoUnit && r.radius[0].value != 0 ? 1 : 0) : 4;
        for (int32_t k = 0; k < corners; ++k) {
          kroXfaNode* corner = border->CreateChild(xe::corner);
          if (!corner) break;
          if (r.radius[k].unit != kXfaNoUnit && r.radius[k].value != 0) {
            corner->SetAttribute(xa::join, u"round");
            corner->SetAttribute(xa::radius, r.radius[k].ToText());
          } else {
            corner->SetAttribute(xa::join, u"square");
          }
          stroke(corner);
          corner->End();
        }
      }
    } else {
      KeepInt(u"BorderPlacement", r.placement);
    }
    bool shapeKind = n == 4 || n == 11 || n == 17;
    if (!shapeKind && r.width.value.value == 0) {
      if (bordersValue_ >= 0) KeepInt(u"Borders", bordersValue_);
      KeepDouble(u"BorderWidth", kroXfaConvertUnits(r.width.value.unit, kXfaMm, r.width.value.value) * 100);
    } else if (!written && r.width.given && r.width.value.value != 0) {
      KeepDouble(shapeKind ? u"LineWidth" : u"BorderWidth",
                 kroXfaConvertUnits(r.width.value.unit, kXfaMm, r.width.value.value) * 100);
    }
    if (!written && r.stroke.given)
      KeepInt(shapeKind ? u"LineStyle" : u"BorderStyle",
              kroValueMapFromXfa(shapeKind ? 2 : 0, r.stroke.value));
    if (!written && r.color.given) KeepInt(shapeKind ? u"ForeColor" : u"BorderColor", r.color.value.ToOle());
  }
  if (!fill_) return;
  kroFillRecord& f = *fill_;
  if (border) {
    if (f.kind == xe::solid && f.parameter == 0) {
      if (border_ && mask != 0)
        if (kroXfaNode* fill = Ensure(border, xe::fill)) fill->SetAttribute(xa::presence, u"hidden");
    } else if (kroXfaNode* fill = Ensure(border, xe::fill)) {
      auto colorUnder = [](kroXfaNode* at, const kroColor& c) {
        if (kroXfaNode* color = at ? at->CreateChild(xe::color) : nullptr) {
          kroWriteColor(c, color);
          color->End();
        }
      };
      kroXfaNode* child = fill->CreateChild(f.kind);
      if (child) {
        if (f.kind == xe::solid) {
          child->End();
          kroColor c = f.parameter == 4    ? kroColor{0, 0, 0, -1}
                       : f.parameter == 11 ? kroColor{255, 255, 255, -1}
                                           : f.primary.value;
          colorUnder(fill, c);
          f.primary.represented = true;
        } else if (f.kind == xe::stipple) {
          child->SetAttribute(xa::rate, kroXfaIntegerToText(f.parameter));
          colorUnder(child, f.primary.value);
          child->End();
          f.primary.represented = true;
        } else if (f.kind == xe::pattern) {
          child->SetAttribute(xa::patternType, kroXfaEnumText(xa::patternType, f.parameter));
          colorUnder(child, f.primary.value);
          child->End();
          f.primary.represented = true;
        } else {
          child->SetAttribute(xa::linearType, kroXfaEnumText(xa::linearType, f.parameter));
          colorUnder(child, f.end.value);
          child->End();
          colorUnder(fill, f.start.value);
          f.start.represented = f.end.represented = true;
        }
      }
    }
  }
  bool backColor = n == 3 || n == 16 || n == 21 || n == 22;
  if (f.primary.given && !f.primary.represented)
    KeepInt(backColor ? u"BackColor" : u"FillColor", f.primary.value.ToOle());
  // A back colour gives the start colour too: it is not kept again when the fill shows it.
  bool sameAsPrimary = f.primary.represented && f.start.value.ToOle() == f.primary.value.ToOle();
  if (!backColor && f.start.given && !f.start.represented && !sameAsPrimary)
    KeepInt(u"StartingColor", f.start.value.ToOle());
  if (f.end.given && !f.end.represented) KeepInt(u"FadingColor", f.end.value.ToOle());
}

void kroXfaBagWriter::FlushMargin() {
  if (!margin_) return;
  kroXfaMeasurement insets[4] = {margin_->top, margin_->right, margin_->bottom, margin_->left};
  bool any = false;
  for (int k = 0; k < 4; ++k) {
    if (border_ && (border_->edges & (1 << k))) insets[k].Add(border_->width.value);
    any = any || insets[k].value != 0;
  }
  if (!any) return;
  kroXfaNode* margin = Ensure(element_, xe::margin);
  if (!margin) return;
  const int32_t attributes[4] = {xa::topInset, xa::rightInset, xa::bottomInset, xa::leftInset};
  for (int k = 0; k < 4; ++k)
    if (insets[k].value != 0) margin->SetAttribute(attributes[k], insets[k].ToText());
}

void kroXfaBagWriter::FlushAccess() {
  if (access_ == 4) {
    element_->SetAttribute(xa::access, u"readOnly");
  } else if (access_ & 3) {
    element_->SetAttribute(xa::access, u"protected");
    if (access_ & 4) KeepBool(u"ReadOnly", true);
    if (!(access_ & 2)) KeepBool(u"Enabled", true);
    if (!(access_ & 1)) KeepBool(u"Protected", false);
  }
}

void kroXfaBagWriter::FlushCheck() {
  kroCheckRecord& r = *check_;
  int32_t n = kind_->number;
  if (n == 2) {
    int32_t code = kroValueMapToXfa(7, justification_);
    if (kroXfaNode* align = Ensure(Ensure(element_, xe::caption), xe::align)) {
      if (code & 0xFFFF) align->SetAttribute(xa::hAlign, kroXfaEnumText(xa::hAlign, code & 0xFFFF));
      if (code >> 16) align->SetAttribute(xa::vAlign, kroXfaEnumText(xa::vAlign, code >> 16));
    }
    if (r.underlineIndex >= 1) KeepInt(u"UnderlineIndex", r.underlineIndex);
    return;
  }
  int32_t code = kroValueMapToXfa(7, r.justification);
  if (code & 0xFFFF)
    if (kroXfaNode* align = Ensure(Ensure(element_, xe::caption), xe::align))
      align->SetAttribute(xa::hAlign, kroXfaEnumText(xa::hAlign, code & 0xFFFF));
  if (kroXfaNode* align = Ensure(element_, xe::align)) {
    align->SetAttribute(xa::hAlign, kroXfaEnumText(xa::hAlign, kroValueMapToXfa(1, r.alignment)));
    if (code >> 16) align->SetAttribute(xa::vAlign, kroXfaEnumText(xa::vAlign, code >> 16));
  }
  kroXfaNode* button = ui_;
  if (button) {
    button->SetAttribute(xa::shape, n == 3 ? u"square" : u"round");
    button->SetAttribute(xa::allowNeutral, n == 3 && r.tripleState ? u"1" : u"0");
    kroXfaMeasurement size{kXfaPt, 10};
    bool hasSize = true;
    if (r.sizeWithFont) {
      kroXfaNode* font = element_->FirstChild(xe::font);
      hasSize = font != nullptr;
      if (font) {
        size.Parse(font->GetAttribute(xa::size));
        size.value *= 1.35;
      }
    }
    if (hasSize) button->SetAttribute(xa::size, size.ToText());
    bool effectWritten = false;
    if ((r.specialEffect.given && r.specialEffect.value != 0) || r.showCheckBox == 0) {
      if (kroXfaNode* edge = Ensure(Ensure(button, xe::border), xe::edge)) {
        if (r.showCheckBox) {
          edge->SetAttribute(xa::stroke, u"solid");
          edge->SetAttribute(xa::thickness, u"1pt");
          if (kroXfaNode* c = Ensure(edge, xe::color)) c->SetAttribute(xa::value, u"0,0,0");
          effectWritten = true;
        } else {
          edge->SetAttribute(xa::thickness, u"0mm");
        }
      }
    }
    if (r.specialEffect.given && !effectWritten) KeepInt(u"SpecialEffect", r.specialEffect.value);
  }
  if (kroXfaNode* items = Ensure(element_, xe::items)) {
    WriteTyped(items, {}, r.on);
    WriteTyped(items, {}, r.off);
    std::u16string neutral;
    if (r.neutral.vt != VT_BSTR || SysStringLen(r.neutral.bstrVal) > 0) WriteTyped(items, {}, r.neutral);
  }
  const CComVariant& selected = r.state == 1 ? r.on : r.state == 2 ? r.neutral : r.off;
  WriteTyped(Ensure(element_, xe::value), {}, selected);
  if (r.underlineIndex >= 1) KeepInt(u"UnderlineIndex", r.underlineIndex);
}

void kroXfaBagWriter::FlushChoice() {
  kroChoiceRecord& r = *choice_;
  if (ui_) {
    ui_->SetAttribute(xa::open, kroXfaEnumText(xa::open, r.open));
    ui_->SetAttribute(xa::textEntry, r.textEntry ? u"1" : u"0");
  }
  std::u16string selected;
  bool found = false;
  if (!r.choiceText.empty() && !r.delimiter.empty()) {
    if (kroXfaNode* items = Ensure(element_, xe::items)) {
      size_t start = 0;
      int32_t index = 0;
      while (true) {
        size_t end = r.choiceText.find(r.delimiter, start);
        std::u16string piece =
            r.choiceText.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        if (kroXfaNode* t = items->CreateChild(xe::text)) {
          t->AddText(kroNormalizeLineBreaks(piece));
          t->End();
        }
        if (index == r.defaultSelection) {
          selected = piece;
          found = true;
        }
        ++index;
        if (end == std::u16string::npos) break;
        start = end + r.delimiter.size();
      }
    }
  }
  if (!found && r.defaultSelection != -1)
    KeepInt(u"DefaultSelection", kind_->number == 5 ? r.defaultSelection + 1 : r.defaultSelection);
  std::u16string value = found ? selected : r.text;
  if (!value.empty())
    if (kroXfaNode* t = Ensure(Ensure(element_, xe::value), xe::text)) t->SetContent(value);
}

void kroXfaBagWriter::FlushTextField() {
  kroTextFieldRecord& r = *textField_;
  int32_t n = kind_->number;
  if (n == 25) {
    KeepInt(u"MaxChars", r.maxChars);
    return;
  }
  if (n != 13 && n != 24) return;
  if (kroXfaNode* color =
          Ensure(Ensure(Ensure(Ensure(element_, xe::caption), xe::font), xe::fill), xe::color))
    color->SetAttribute(xa::value, u"0,0,0");
  bool numericWritten = false;
  if (r.numeric) {
    kroXfaNode* decimal = Ensure(Ensure(element_, xe::value), xe::decimal);
    if (decimal && r.maxChars >= 0) {
      int32_t lead = r.decimalPlaces <= 0 ? r.maxChars : r.maxChars - r.decimalPlaces - 1;
      if (r.decimalPlaces >= r.maxChars) lead = 0;
      decimal->SetAttribute(xa::leadDigits, kroXfaIntegerToText(lead));
      decimal->SetAttribute(xa::fracDigits, kroXfaIntegerToText(r.decimalPlaces));
    }
    std::u16string picture = NumericPicture(r);
    if (!picture.empty())
      if (kroXfaNode* p = Ensure(Ensure(element_, xe::format), xe::picture)) p->SetContent(picture);
    numericWritten = true;
  } else if (r.maxChars >= 0) {
    if (kroXfaNode* v =
            Ensure(Ensure(element_, xe::value), kroValueOfKind(n) >= 0 ? kroValueOfKind(n) : xe::text))
      v->SetAttribute(xa::maxChars, kroXfaIntegerToText(r.maxChars));
  }
  (void)numericWritten;
}

void kroXfaBagWriter::FlushStaticText() {
  kroXfaNode* textEdit = Ensure(Ensure(element_, xe::ui), xe::textEdit);
  if (textEdit) textEdit->SetAttribute(xa::multiLine, u"1");
  if (kind_->number != 22 || !runs_ || runs_->fonts.empty()) return;
  const kroRunFont& first = runs_->fonts[0];
  if (kroXfaNode* font = element_->CreateChild(xe::font)) {
    first.style.WriteFontElement(*font);
    if (first.charset != 0) {
      if (kroXfaNode* extras = font->CreateChild(xe::extras)) {
        extras->SetAttribute(xa::type, kActiveXContentType);
        WriteTyped(extras, u"Charset", Int(first.charset));
        extras->End();
      }
    }
    font->End();
  }
  kroXfaNode* xhtml = Ensure(Ensure(element_, xe::value), xe::xhtml);
  if (!xhtml) return;
  kroXfaXhtmlBuilder builder(*xhtml);
  std::vector<int32_t> used;  // the run fonts after font 0, in order of use (font 0 keeps its own)
  size_t run = 0;
  int32_t left = 0;
  bool pending = false, paragraphEmpty = true;
  const std::u16string& caption = runs_->caption;
  for (size_t k = 0; k < caption.size(); ++k) {
    while (left == 0 && run < runs_->runs.size()) {
      int32_t font = runs_->runs[run] >> 16;
      left = runs_->runs[run] & 0xFFFF;
      ++run;
      if (static_cast<size_t>(font) < runs_->fonts.size()) {
        if (pending) {
          builder.AddText(u" ");
          pending = false;
        }
        builder.kroXfaTextStyle::CopyFrom(runs_->fonts[font].style);
        if (font > 0 && std::find(used.begin(), used.end(), font) == used.end()) used.push_back(font);
      }
    }
    if (left > 0) --left;
    char16_t ch = caption[k];
    if (ch == u'\n') {
      if (paragraphEmpty) builder.AddText(u"\u00A0");
      pending = false;
      builder.NewParagraph();
      paragraphEmpty = true;
    } else if (ch == u'\r') {
    } else if (ch == u' ') {
      if (pending) {
        builder.AddText(u"\u00A0");
        paragraphEmpty = false;
      }
      pending = true;
    } else {
      if (pending) builder.AddText(u" ");
      pending = false;
      builder.AddText(std::u16string_view(&ch, 1));
      paragraphEmpty = false;
    }
  }
  builder.End();
  xhtml->End();
  size_t last = 0;
  bool anyCharset = false;
  for (size_t k = 0; k < used.size(); ++k)
    if (runs_->fonts[used[k]].charset != 0) {
      anyCharset = true;
      last = k;
    }
  if (!anyCharset || !textEdit) return;
  kroXfaNode* extras = kroChildWithAttribute(textEdit, xe::extras, xa::type, kActiveXContentType);
  if (!extras) extras = textEdit->CreateChild(xe::extras);
  if (!extras) return;
  extras->SetAttribute(xa::type, kActiveXContentType);
  if (kroXfaNode* list = extras->CreateChild(xe::extras)) {
    list->SetAttribute(xa::name, u"FontWinCharSetArray");
    for (size_t k = 0; k <= last; ++k) WriteTyped(list, {}, Int(runs_->fonts[used[k]].charset));
    list->End();
  }
  extras->End();
}

void kroXfaBagWriter::FlushImage() {
  kroImageRecord& r = *image_;
  kroXfaNode* image = Ensure(Ensure(element_, xe::value), xe::image);
  if (r.embed) {
    if (image) image->SetAttribute(xa::transferEncoding, u"base64");
    if (!r.fileName.empty()) KeepText(u"FileName", r.fileName);
  } else if (!r.fileName.empty() && image) {
    std::u16string name = r.fileName;
    for (char16_t& ch : name)
      if (ch == u'\\') ch = u'/';
    if (name.size() >= 3 && name[1] == u':') {
      name[1] = u'|';
      name = u"file:///" + name;
    } else if (name.compare(0, 2, u"//") == 0) {
      name = u"file:" + name;
    }
    if (kroXfaNode* link = Ensure(image, xe::link)) link->SetAttribute(xa::href, name);
  }
  if (kroXfaNode* align = Ensure(element_, xe::align)) {
    align->SetAttribute(xa::hAlign, u"center");
    align->SetAttribute(xa::vAlign, u"middle");
  }
}

void kroXfaBagWriter::Flush() {
  if (flushed_ || !kind_) return;
  flushed_ = true;
  if (!element_) return;  // a run font of a static text lives in its parent's record
  FlushCalculation();
  FlushBorderAndFill();
  FlushMargin();
  FlushAccess();
  switch (kind_->number) {
    case 2:
    case 3:
    case 16:
      FlushCheck();
      break;
    case 5:
    case 12:
      FlushChoice();
      break;
    case 9:
      FlushImage();
      break;
    case 11:
      if (line_) {
        if (line_->lineType == 0) line_->height = {kXfaMm, 0};
        if (line_->lineType == 1) line_->width = {kXfaMm, 0};
        if (line_->height.unit != kXfaNoUnit) element_->SetAttribute(xa::h, line_->height.ToText());
        if (line_->width.unit != kXfaNoUnit) element_->SetAttribute(xa::w, line_->width.ToText());
        if (value_) value_->SetAttribute(xa::slope, line_->positiveSlope ? u"/" : u"\\");
      }
      break;
    case 4:
      if (value_) {
        value_->SetAttribute(43, u"0");
        value_->SetAttribute(45, u"360");
        value_->SetAttribute(xa::circular, circle_ ? u"1" : u"0");
      }
      if (kroXfaNode* align = Ensure(element_, xe::align)) {
        align->SetAttribute(xa::hAlign, u"center");
        align->SetAttribute(xa::vAlign, u"middle");
      }
      break;
    case 21:
    case 22:
      FlushStaticText();
      break;
    default:
      break;
  }
  if (textField_) FlushTextField();
  element_->End();
}

}  // namespace qebo::pvtemplatein
