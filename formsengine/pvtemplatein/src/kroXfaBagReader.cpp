#include "kroXfaBagReader.h"

#include <cmath>
#include <cwctype>

#include <oleauto.h>
#include <pvfileaccess.h>
#include <pvobjmodel.h>

#include "kroXfaRichText.h"
#include "kroXfaVocabulary.h"

namespace qebo::pvtemplatein {

namespace {

// Children counted as items of a subform: everything but these classes.
bool IsItem(const kroXfaNode* n) {
  int32_t c = n->ClassNumber();
  return c >= 0 && c != xe::extras && c != xe::exclGroup && c != xe::traversal && c != 31 /* layout */ &&
         c != xe::validate;
}

std::vector<kroXfaNode*> Items(kroXfaNode* element) {
  std::vector<kroXfaNode*> all, out;
  if (!element) return out;
  element->CollectChildren(-1, all);
  for (kroXfaNode* c : all)
    if (IsItem(c)) out.push_back(c);
  return out;
}

kroXfaNode* Path(kroXfaNode* n, std::initializer_list<int32_t> steps) {
  for (int32_t s : steps) {
    if (!n) return nullptr;
    n = n->FirstChild(s);
  }
  return n;
}

int32_t ChildClass(kroXfaNode* n) {
  kroXfaNode* c = kroFirstValueChild(n);
  return c ? c->ClassNumber() : -1;
}

bool IsObjectType(VARTYPE vt) { return vt == VT_UNKNOWN || vt == VT_DISPATCH; }

double ToMillimetres(const kroXfaMeasurement& m) { return kroXfaConvertUnits(m.unit, kXfaMm, m.value); }

bool Hidden(kroXfaNode* n) {
  int32_t presence = kroAttributeCode(n, xa::presence);
  return presence == 2 || presence == 3;
}

// Loads an object from the base64 text of its persistent stream.
HRESULT LoadObjectFromText(IUnknown* object, std::u16string_view text) {
  CComQIPtr<IPersistStream> persist(object);
  if (!persist) return E_NOINTERFACE;
  CComPtr<IComFile> file;
  HRESULT hr = file.CoCreateInstance(CLSID_CoComFile, nullptr, CLSCTX_INPROC_SERVER);
  if (FAILED(hr)) return hr;
  CComVariant in;
  in.vt = VT_BSTR;
  in.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  CComVariant out;
  hr = file->TransformBufferEx(in, qltDecodeBase64, &out);
  if (FAILED(hr)) return hr;
  CComQIPtr<IStream> stream(out.vt == VT_STREAM ? out.punkVal : nullptr);
  if (!stream) return E_FAIL;
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  return persist->Load(stream);
}

// Collects the runs of a static text's rich text: caption, fonts and (font << 16 | count).
class RunCollector : public kroXfaStyledText {
 public:
  explicit RunCollector(kroTextRunRecord& record) : record_(record) {}

 protected:
  void EmitText(std::u16string_view text) override {
    for (char16_t ch : text) {
      if (ch == 0xA0) {
        Add(u' ');
        space_ = false;
      } else if (ch < 128 && std::iswspace(ch)) {
        if (!space_) Add(u' ');
        space_ = true;
      } else {
        Add(ch);
        space_ = false;
      }
    }
  }
  void TakeStyle() override {
    // A change back to the font of the current run is no change of font.
    if (SameFont(record_.fonts[current_].style, *this)) return;
    if (count_ > 0) record_.runs.push_back(current_ << 16 | count_);
    if (count_ == 0 && current_ > 0) {
      record_.fonts[current_].style.CopyFrom(*this);
      return;
    }
    kroRunFont font;
    font.style.CopyFrom(*this);
    record_.fonts.push_back(font);
    current_ = static_cast<int32_t>(record_.fonts.size()) - 1;
    count_ = 0;
  }
  void BreakParagraph() override {
    Add(u'\n');
    space_ = false;
  }
  void Finish() override {
    if (count_ > 0) record_.runs.push_back(current_ << 16 | count_);
  }

 private:
  static bool SameFont(const kroXfaTextStyle& a, const kroXfaTextStyle& b) {
    auto code = [](int32_t c) { return c <= 1 ? 0 : c; };  // unset reads as normal
    return a.typeface == b.typeface && code(a.posture) == code(b.posture) &&
           code(a.weight) == code(b.weight) && a.size.Equals(b.size) &&
           code(a.underline) == code(b.underline) && code(a.lineThrough) == code(b.lineThrough);
  }
  void Add(char16_t ch) {
    record_.caption += ch;
    ++count_;
  }
  kroTextRunRecord& record_;
  int32_t current_ = 0;
  int32_t count_ = 0;
  bool space_ = false;
};

}  // namespace

// ---- template reader ---------------------------------------------------------------------

kroXfaTemplateReader::kroXfaTemplateReader(std::unique_ptr<kroXfaDocument> document, IUnknown* creator)
    : document_(std::move(document)), creator_(creator) {
  root_ = document_->ExistingRoot();
  if (root_ && root_->ClassNumber() == xe::xfa) template_ = root_->FirstChild(xe::templ);
}

CComPtr<IPropertyBag> kroXfaTemplateReader::TemplateBag() {
  CComPtr<IPropertyBag> bag;
  if (!template_) return bag;
  int32_t kind = 20;
  if (!template_->FirstChild(xe::desc) && !template_->FirstChild(xe::subform)) kind = 15;
  auto* reader = new kroXfaBagReader;
  reader->Begin(shared_from_this(), nullptr, template_, kroKindByNumber(kind));
  bag = reader;
  return bag;
}

// ---- reading converter -------------------------------------------------------------------

void kroXfaBagReader::Begin(std::shared_ptr<kroXfaTemplateReader> owner, kroXfaBagReader* parent,
                            kroXfaNode* element, const kroControlKind* kind) {
  owner_ = std::move(owner);
  parent_ = parent;
  parentRef_ = parent;
  element_ = element;
  target_ = element;
  kind_ = kind;
  runIndex_ = -1;
  if (kind_->calculation) DecodeCalculation();
  if (kind_->border) DecodeBorder(BorderElement());
  if (kind_->fill) DecodeFill(BorderElement());
  if (kind_->textField) DecodeTextField();
  switch (kind_->number) {
    case 2:
    case 3:
    case 16:
      DecodeCheck();
      break;
    case 5:
    case 12:
      DecodeChoice();
      break;
    case 9:
      DecodeImage();
      break;
    case 11:
      line_ = std::make_unique<kroLineRecord>();
      line_->width = kroAttributeMeasurement(element_, xa::w);
      line_->height = kroAttributeMeasurement(element_, xa::h);
      // The line type as the writer expresses it: the hand of the line (right horizontal, left
      // vertical, even any other), else a zero height or width.
      if (kroXfaNode* line = Path(element_, {xe::value, xe::line});
          line && !line->GetAttribute(xa::hand).empty()) {
        int32_t hand = kroAttributeCode(line, xa::hand);
        line_->lineType = hand == 3 ? 0 : hand == 1 ? 1 : 2;
      } else if (!element_->GetAttribute(xa::h).empty() && line_->height.value == 0) {
        line_->lineType = 0;
      } else if (!element_->GetAttribute(xa::w).empty() && line_->width.value == 0) {
        line_->lineType = 1;
      }
      break;
    case 22:
      DecodeTextRuns();
      break;
    default:
      break;
  }
  access_ = kroAttributeCode(element_, xa::access);
  if (access_ == 0) access_ = 1;
}

STDMETHODIMP kroXfaBagReader::Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog*) {
  if (!pszPropName || !pVar) return E_POINTER;
  return Dispatch(pszPropName, pVar);
}

kroXfaNode* kroXfaBagReader::BorderElement() {
  if (kind_->borderIsValueShape) {
    kroXfaNode* value = element_->FirstChild(xe::value);
    int32_t shape = kroValueOfKind(kind_->number);
    return value && shape >= 0 ? value->FirstChild(shape) : nullptr;
  }
  return element_->FirstChild(xe::border);
}

HRESULT kroXfaBagReader::Navigate(const kroXfaPath& path, int32_t step, int32_t attribute,
                                  std::u16string_view value) {
  target_ = nullptr;
  kroXfaNode* n = element_;
  for (int32_t i = 0; i < path.length && n; ++i) {
    if (i == step && attribute >= 0) {
      std::vector<kroXfaNode*> list;
      n->CollectChildren(path.steps[i], list);
      kroXfaNode* found = nullptr;
      for (kroXfaNode* c : list)
        if (c->GetAttribute(attribute) == value) {
          found = c;
          break;
        }
      if (!found)
        for (kroXfaNode* c : list)
          if (c->GetAttribute(attribute).empty()) {
            found = c;
            break;
          }
      n = found;
    } else {
      n = n->FirstChild(path.steps[i]);
    }
  }
  if (!n) return E_INVALIDARG;
  target_ = n;
  return S_OK;
}

HRESULT kroXfaBagReader::AttributeValue(const kroPropertyRequest& request, int32_t attribute) {
  std::u16string text = target_->GetAttribute(attribute);
  if (IsObjectType(request.value->vt)) return LoadObjectFromText(request.value->punkVal, text);
  if (text.empty() && SUCCEEDED(DefaultToExtras(request))) return S_OK;
  return kroPutText(request.value, text);
}

std::vector<kroXfaNode*> kroXfaBagReader::PageList() {
  // Pages are the areas of the template or of its subform (where the writer puts them), else
  // the subforms of the template.
  std::vector<kroXfaNode*> pages;
  kroXfaNode* templ = owner_->TemplateElement();
  if (templ) templ->CollectChildren(xe::area, pages);
  if (pages.empty() && templ)
    if (kroXfaNode* subform = templ->FirstChild(xe::subform)) subform->CollectChildren(xe::area, pages);
  if (pages.empty()) element_->CollectChildren(xe::subform, pages);
  return pages;
}

HRESULT kroXfaBagReader::SubObject(const kroPropertyRequest& request) {
  int32_t cls = request.subKind ? kroElementOfKind(request.subKind->number) : -1;
  kroXfaNode* child = nullptr;
  if (request.index < 0) {
    child = cls >= 0 ? target_->FirstChild(cls) : nullptr;
  } else {
    std::vector<kroXfaNode*> list;
    if (cls == xe::area)
      list = PageList();
    else if (cls < 0)
      list = Items(target_);
    else
      target_->CollectChildren(cls, list);
    if (static_cast<size_t>(request.index) < list.size()) child = list[request.index];
  }
  if (!child) return DefaultToExtras(request);
  const kroControlKind* kind = request.subKind;
  if (!kind) {
    kroXfaNode* ui = child->FirstChild(xe::ui);
    kroXfaNode* value = child->FirstChild(xe::value);
    int32_t uiChild = ChildClass(ui), valueChild = ChildClass(value);
    bool picture =
        uiChild == xe::textEdit && valueChild == xe::text && Path(child, {xe::format, xe::picture});
    kind = kroKindForElement(child->ClassNumber(), uiChild, valueChild, picture);
    if (!kind) return E_FAIL;
    if (kind->number == 3 && kroAttributeCode(Path(child, {xe::ui, xe::checkButton}), xa::shape) == 1) {
      kind = kroKindByNumber(16);
    } else if (kind->number == 5) {
      kroXfaNode* list = Path(child, {xe::ui, xe::choiceList});
      if (kroAttributeCode(list, xa::open) == 3 && list->GetAttribute(xa::textEntry) != u"1")
        kind = kroKindByNumber(12);
    } else if (child->FirstChild(xe::signature)) {
      kind = kroKindByNumber(18);
    }
  }
  return HandOut(request, child, kind, request.index < 0);
}

kroXfaBagReader* kroXfaBagReader::NewChild(kroXfaNode* child, const kroControlKind* kind) {
  auto* reader = new kroXfaBagReader;
  reader->AddRef();
  reader->Begin(owner_, this, child, kind);
  return reader;
}

HRESULT kroXfaBagReader::HandOut(const kroPropertyRequest& request, kroXfaNode* child,
                                 const kroControlKind* kind, bool createHolder) {
  VARIANT* v = request.value;
  bool asObject = v->vt == VT_EMPTY || v->vt == VT_ERROR;
  if (v->vt == VT_UNKNOWN && v->punkVal) {
    CComQIPtr<IPropertyBag> bag(v->punkVal);
    asObject = bag != nullptr;
  }
  if (!asObject && !IsObjectType(v->vt)) return E_FAIL;
  CComPtr<kroXfaBagReader> sub;
  sub.Attach(NewChild(child, kind));
  if (asObject) {
    sub->AsObject(v);
    return S_OK;
  }
  if (createHolder || !v->punkVal) {
    CComPtr<IXOPersistPropertyBag> holder;
    HRESULT hr = holder.CoCreateInstance(CLSID_XoPersistPropertyBag, nullptr, CLSCTX_INPROC_SERVER);
    if (FAILED(hr)) return hr;
    holder->SetObjectDispatch(v->punkVal);
    hr = holder->Load(sub, nullptr);
    if (FAILED(hr)) return hr;
    CComPtr<IUnknown> object;
    hr = holder->GetObject(&object);
    if (FAILED(hr)) return hr;
    VariantClear(v);
    v->vt = VT_UNKNOWN;
    v->punkVal = object.Detach();
    return hr;
  }
  CComQIPtr<IPersistPropertyBag> persist(v->punkVal);
  if (!persist) return E_NOINTERFACE;
  return persist->Load(sub, nullptr);
}

void kroXfaBagReader::AsObject(VARIANT* value) {
  // The platform has no OLE font object: a font is handed out as its bag, which answers the
  // same properties (Name, Size, Weight, Italic, Underline, Strikethrough, Charset).
  VariantClear(value);
  value->vt = VT_UNKNOWN;
  value->punkVal = static_cast<IPropertyBag*>(this);
  AddRef();
}

HRESULT kroXfaBagReader::Extras(const kroPropertyRequest& request) {
  if (!extrasCollected_) {
    extrasCollected_ = true;
    extras_.clear();
    target_->CollectChildren(-1, extras_);
  }
  static constexpr std::u16string_view kArrayPrefix = u"xfa_Qlt_prop_array_";
  static constexpr struct {
    std::u16string_view prefix;
    int32_t element;
    VARTYPE type;
  } kArrays[] = {{u"extras_", xe::exObject, VT_UNKNOWN},
                 {u"float_", xe::float_, VT_R8},
                 {u"integer_", xe::integer, VT_I4},
                 {u"text_", xe::text, VT_BSTR}};
  for (kroXfaNode* child : extras_) {
    if (child->ClassNumber() < 0) continue;
    std::u16string name = child->GetAttribute(xa::name);
    if (kroPropertyNamesMatch(name, request.name)) {
      if (child->ClassNumber() == xe::exObject && child->GetAttribute(xa::codeType) == kActiveXContentType)
        return HandOut(request, child, kroKindByNumber(8), true);
      if (child->ClassNumber() == xe::extras) return HandOut(request, child, kroKindByNumber(14), false);
      CComVariant content = kroTypedContent(child);
      return kroPutVariant(request.value, content);
    }
    if (name.compare(0, kArrayPrefix.size(), kArrayPrefix) != 0) continue;
    for (const auto& a : kArrays) {
      if (name != std::u16string(kArrayPrefix) + std::u16string(a.prefix) + std::u16string(request.name))
        continue;
      int32_t itemClass = a.element;
      if (itemClass == xe::exObject && !child->FirstChild(xe::exObject)) itemClass = xe::extras;
      std::vector<kroXfaNode*> items;
      child->CollectChildren(itemClass, items);
      // The elements have the type the VARIANT announces (VT_ARRAY | VT_I4 holds 32-bit integers).
      SAFEARRAY* array = SafeArrayCreateVector(a.type, 0, static_cast<ULONG>(items.size()));
      if (!array) return E_OUTOFMEMORY;
      for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
        CComVariant element;
        if (a.type == VT_UNKNOWN) {
          CComPtr<kroXfaBagReader> sub;
          sub.Attach(NewChild(items[i], kroKindByNumber(0)));
          sub->AsObject(&element);
        } else {
          element.vt = a.type;
          if (FAILED(kroPutVariant(&element, kroTypedContent(items[i])))) {
            element.Clear();
            element.ChangeType(a.type);
          }
        }
        void* data = a.type == VT_BSTR      ? static_cast<void*>(element.bstrVal)
                     : a.type == VT_UNKNOWN ? static_cast<void*>(element.punkVal)
                                            : static_cast<void*>(&element.lVal);
        if (a.type == VT_R8) data = &element.dblVal;
        SafeArrayPutElement(array, &i, data);
      }
      VariantClear(request.value);
      request.value->vt = VT_ARRAY | a.type;
      request.value->parray = array;
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

HRESULT kroXfaBagReader::BindingCount(const kroPropertyRequest& request, int32_t defaultValue) {
  if (SUCCEEDED(DefaultToExtras(request))) return S_OK;
  return kroPutInt(request.value, defaultValue);
}

HRESULT kroXfaBagReader::PresenceFlag(const kroPropertyRequest& request, int32_t defaultValue) {
  if (SUCCEEDED(DefaultToExtras(request))) return S_OK;
  return kroPutBool(request.value, defaultValue != 0);
}

HRESULT kroXfaBagReader::ComponentText(const kroPropertyRequest& request, std::u16string_view text) {
  if (SUCCEEDED(DefaultToExtras(request))) return S_OK;
  return kroPutText(request.value, text);
}

HRESULT kroXfaBagReader::ComponentClass(const kroPropertyRequest& request, const GUID& clsid) {
  if (SUCCEEDED(DefaultToExtras(request))) return S_OK;
  return kroPutText(request.value, kroGuidText(clsid));
}

HRESULT kroXfaBagReader::TextColor(const kroPropertyRequest& request) {
  kroColor color;
  color.Read(target_);
  return kroPutInt(request.value, color.ToOle());
}

HRESULT kroXfaBagReader::Metadata(const kroPropertyRequest& request, std::u16string_view name) {
  kroXfaNode* text = kroChildWithAttribute(target_, xe::text, xa::name, name);
  return kroPutText(request.value, text ? text->GetAttribute(xa::content) : std::u16string());
}

// ---- state records -----------------------------------------------------------------------

void kroXfaBagReader::DecodeCalculation() {
  calc_ = std::make_unique<kroCalcRecord>();
  kroXfaNode* calculate = element_->FirstChild(xe::calculate);
  kroXfaNode* calcScript = calculate ? calculate->FirstChild(xe::script) : nullptr;
  kroXfaNode* validate = element_->FirstChild(xe::validate);
  kroXfaNode* validScript = validate ? validate->FirstChild(xe::script) : nullptr;
  calc_->calculation = calcScript ? calcScript->GetAttribute(xa::content) : u"";
  calc_->validation = validScript ? validScript->GetAttribute(xa::content) : u"";
  int32_t override_ = kroAttributeCode(calculate, xa::override_);
  if (override_ >= 1 && override_ <= 3) calc_->override_ = true;
  int32_t nullTest = kroAttributeCode(validate, xa::nullTest);
  if (nullTest == 2) {
    calc_->mandatory = true;
    calc_->warning = true;
  } else if (nullTest == 3) {
    calc_->mandatory = true;
    calc_->warning = false;
  }
  std::u16string type = calcScript ? calcScript->GetAttribute(xa::contentType) : u"";
  if (type.empty() && validScript) type = validScript->GetAttribute(xa::contentType);
  calc_->language = kroScriptLanguageFromContentType(type, calc_->customLanguage);
}

void kroXfaBagReader::DecodeBorder(kroXfaNode* border) {
  border_ = std::make_unique<kroBorderRecord>();
  kroBorderRecord& r = *border_;
  if (!border) {
    r.placement = 2;
    return;
  }
  if (!border->GetAttribute(xa::hand).empty())
    r.placement = kroValueMapFromXfa(8, kroAttributeCode(border, xa::hand));
  auto edgeStep = [&](kroXfaNode* e) {
    bool drawn = false;
    std::u16string thickness = e->GetAttribute(xa::thickness);
    if (!thickness.empty()) {
      kroXfaMeasurement m;
      m.Parse(thickness);
      if (m.value > 0) {
        if (!r.width.given) r.width.Give(m);
        drawn = true;
      }
    }
    if (!r.color.given) {
      kroColor c;
      c.Read(e->FirstChild(xe::color));
      if (c.IsSet()) r.color.Give(c);
    }
    if (!r.stroke.given) {
      int32_t code = kroAttributeCode(e, xa::stroke);
      if (code != 0) r.stroke.Give(code);
    }
    return drawn;
  };
  std::vector<kroXfaNode*> edges, corners;
  border->CollectChildren(xe::edge, edges);
  border->CollectChildren(xe::corner, corners);
  if (edges.size() > 4) edges.resize(4);
  if (corners.size() > 4) corners.resize(4);
  int32_t mask = 0;
  for (size_t i = 0; i < edges.size(); ++i)
    if (edgeStep(edges[i])) mask |= 1 << i;
  for (size_t i = 0; i < corners.size(); ++i) {
    edgeStep(corners[i]);
    if (kroAttributeCode(corners[i], xa::join) == 1)
      r.radius[i] = kroAttributeMeasurement(corners[i], xa::radius);
  }
  switch (edges.size()) {
    case 0:
      if (corners.empty()) {
        r.width.Give({kXfaPt, 1});
        r.stroke.Give(1);
        r.color.Give(kroColor{0, 0, 0, -1});
        mask = 15;
      } else {
        mask = r.width.given && r.width.value.value > 0 ? 15 : 0;
      }
      break;
    case 1:
      if (mask & 1) mask = 15;
      break;
    case 2:
      if (mask & 1) mask |= 4;
      if (mask & 2) mask |= 8;
      break;
    case 3:
      if (mask & 2) mask |= 8;
      break;
    default:
      break;
  }
  if (corners.size() <= 1) {
    r.radius[1] = r.radius[0];
    r.radius[2] = r.radius[0];
    r.radius[3] = r.radius[0];
  } else if (corners.size() == 2) {
    r.radius[2] = r.radius[0];
    r.radius[3] = r.radius[1];
  } else if (corners.size() == 3) {
    r.radius[3] = r.radius[1];
  }
  r.edges = mask;
}

void kroXfaBagReader::DecodeFill(kroXfaNode* border) {
  fill_ = std::make_unique<kroFillRecord>();
  kroFillRecord& r = *fill_;
  r.kind = xe::solid;
  r.parameter = 0;
  if (kind_->number == 24) r.primary.value = kroColor{255, 255, 255, -1};
  kroXfaNode* fill = border ? border->FirstChild(xe::fill) : nullptr;
  if (!fill) return;
  auto colorOf = [](kroXfaNode* n) {
    kroColor c;
    c.Read(n ? n->FirstChild(xe::color) : nullptr);
    return c;
  };
  std::vector<kroXfaNode*> children;
  fill->CollectChildren(-1, children);
  for (kroXfaNode* c : children) {
    int32_t cls = c->ClassNumber();
    if (cls == xe::solid) {
      r.kind = xe::solid;
      r.parameter = 1;
      r.primary.Give(colorOf(fill));
    } else if (cls == xe::linear) {
      r.kind = xe::linear;
      r.parameter = kroAttributeCode(c, xa::linearType);
      r.start.Give(colorOf(fill));
      r.end.Give(colorOf(c));
    } else if (cls == xe::pattern) {
      r.kind = xe::pattern;
      r.parameter = kroAttributeCode(c, xa::patternType);
      r.primary.Give(colorOf(c));
    } else if (cls == xe::stipple) {
      int32_t rate = kroDecimalInteger(c->GetAttribute(xa::rate), 100);
      r.kind = rate == 100 ? xe::solid : xe::stipple;
      r.parameter = rate == 100 ? 1 : rate;
      r.primary.Give(colorOf(c));
    } else {
      continue;
    }
    break;
  }
  if (Hidden(fill)) {
    r.kind = xe::solid;
    r.parameter = 0;
  }
}

void kroXfaBagReader::DecodeCheck() {
  check_ = std::make_unique<kroCheckRecord>();
  kroCheckRecord& r = *check_;
  int32_t uiClass = kroUiOfKind(kind_->number);
  kroXfaNode* widget = uiClass >= 0 ? Path(element_, {xe::ui, uiClass}) : nullptr;
  if (kroXfaNode* extras = widget ? widget->FirstChild(xe::extras) : nullptr)
    if (kroXfaNode* n = kroChildWithAttribute(extras, xe::integer, xa::name, u"UnderlineIndex"))
      r.underlineIndex = kroDecimalInteger(n->GetAttribute(xa::content), 0);
  if (kind_->number == 2) return;
  if (kroXfaNode* edge = widget ? Path(widget, {xe::border, xe::edge}) : nullptr) {
    std::u16string thickness = edge->GetAttribute(xa::thickness);
    kroXfaMeasurement m;
    m.Parse(thickness);
    if (!thickness.empty() && m.value == 0)
      r.showCheckBox = 0;
    else if (kroAttributeCode(edge, xa::stroke) == 1)
      r.specialEffect.Give(1);
  }
  kroXfaNode* items = element_->FirstChild(xe::items);
  if (!items) return;
  std::vector<kroXfaNode*> all, values;
  items->CollectChildren(-1, all);
  for (kroXfaNode* c : all)
    if (c->ClassNumber() >= 0 && c->ClassNumber() != xe::extras) values.push_back(c);
  if (values.size() > 0) r.on = kroTypedContent(values[0]);
  if (values.size() > 1) r.off = kroTypedContent(values[1]);
  if (values.size() > 2) r.neutral = kroTypedContent(values[2]);
  r.state = 0;
  kroXfaNode* valueChild = kroFirstValueChild(element_->FirstChild(xe::value));
  if (!valueChild) return;
  CComVariant v = kroTypedContent(valueChild);
  auto same = [&](const CComVariant& a) {
    if (a.vt != v.vt) return false;
    if (a.vt == VT_BSTR)
      return SysStringLen(a.bstrVal) == SysStringLen(v.bstrVal) &&
             std::char_traits<char16_t>::compare(a.bstrVal, v.bstrVal, SysStringLen(v.bstrVal)) == 0;
    if (a.vt == VT_I4) return a.lVal == v.lVal;
    if (a.vt == VT_R8) return a.dblVal == v.dblVal;
    if (a.vt == VT_CY) return a.cyVal.int64 == v.cyVal.int64;
    return false;
  };
  if (same(r.on))
    r.state = 1;
  else if (same(r.off))
    r.state = 0;
  else if (same(r.neutral))
    r.state = 2;
}

void kroXfaBagReader::DecodeChoice() {
  choice_ = std::make_unique<kroChoiceRecord>();
  kroChoiceRecord& r = *choice_;
  kroXfaNode* widget = Path(element_, {xe::ui, xe::choiceList});
  r.open = widget ? kroAttributeCode(widget, xa::open) : r.open;
  if (r.open == 0) r.open = 1;
  r.textEntry = widget && widget->GetAttribute(xa::textEntry) == u"1";
  kroXfaNode* valueText = Path(element_, {xe::value, xe::text});
  r.text = valueText ? valueText->GetAttribute(xa::content) : u"";
  if (kroXfaNode* items = element_->FirstChild(xe::items)) {
    std::vector<kroXfaNode*> texts;
    items->CollectChildren(xe::text, texts);
    for (kroXfaNode* t : texts) {
      r.items.push_back(t->GetAttribute(xa::content));
      if (r.defaultSelection < 0 && !r.text.empty() && r.items.back() == r.text)
        r.defaultSelection = static_cast<int32_t>(r.items.size()) - 1;
    }
  }
  CComVariant delimiter;
  kroPropertyRequest request{u"RowDelimiter", &delimiter};
  r.delimiter.clear();
  if (SUCCEEDED(DefaultToExtras(request)) && SUCCEEDED(delimiter.ChangeType(VT_BSTR)) && delimiter.bstrVal)
    r.delimiter.assign(delimiter.bstrVal, SysStringLen(delimiter.bstrVal));
  r.Join();
}

void kroXfaBagReader::DecodeTextField() {
  textField_ = std::make_unique<kroTextFieldRecord>();
  kroTextFieldRecord& r = *textField_;
  if (kroXfaNode* picture = Path(element_, {xe::format, xe::picture}))
    kroParseNumericPicture(picture->GetAttribute(xa::content), r);
  kroXfaNode* value = kroFirstValueChild(element_->FirstChild(xe::value));
  if (!value) return;
  switch (value->ClassNumber()) {
    case xe::decimal: {
      r.numeric = true;
      int32_t lead = kroDecimalInteger(value->GetAttribute(xa::leadDigits), -1);
      int32_t frac = kroDecimalInteger(value->GetAttribute(xa::fracDigits), -1);
      if (frac < 0) frac = r.decimalPlaces;
      r.maxChars = lead >= 0 && frac > 0 ? lead + frac + 1 : lead;
      r.decimalPlaces = frac;
      break;
    }
    case xe::exData: {
      r.maxChars = 255;
      kroXfaNode* extras = Path(element_, {xe::ui, xe::textEdit, xe::extras});
      if (kroXfaNode* n = kroChildWithAttribute(extras, xe::integer, xa::name, u"MaxChars"))
        r.maxChars = kroDecimalInteger(n->GetAttribute(xa::content), 0);
      break;
    }
    case xe::float_:
      r.numeric = true;
      r.maxChars = -1;
      break;
    case xe::integer:
      r.numeric = true;
      r.maxChars = -1;
      r.decimalPlaces = 0;
      break;
    case xe::text:
      r.maxChars = kroDecimalInteger(value->GetAttribute(xa::maxChars), -1);
      break;
    default:
      break;
  }
}

void kroXfaBagReader::DecodeImage() {
  image_ = std::make_unique<kroImageRecord>();
  kroImageRecord& r = *image_;
  kroXfaNode* image = Path(element_, {xe::value, xe::image});
  if (!image) return;
  if (kroXfaNode* link = image->FirstChild(xe::link)) {
    std::u16string name = link->GetAttribute(xa::href);
    if (name.compare(0, 7, u"file://") == 0) {
      name.erase(0, 7);
      if (name.size() >= 3 && name[0] == u'/' && name[2] == u'|') {
        name[2] = u':';
        name.erase(0, 1);
      }
      for (char16_t& ch : name)
        if (ch == u'/') ch = u'\\';
    }
    r.fileName = name;
    r.embed = false;
    return;
  }
  CComVariant kept;
  kroPropertyRequest request{u"FileName", &kept};
  if (SUCCEEDED(DefaultToExtras(request)) && SUCCEEDED(kept.ChangeType(VT_BSTR)) && kept.bstrVal)
    r.fileName.assign(kept.bstrVal, SysStringLen(kept.bstrVal));
  bool content = !image->GetAttribute(xa::content).empty();
  if (content && r.fileName.empty()) {
    std::u16string type = image->GetAttribute(xa::contentType);
    if (type == u"image/bmp")
      r.fileName = u"x.bmp";
    else if (type == u"image/gif")
      r.fileName = u"x.gif";
    else if (type == u"image/jpeg")
      r.fileName = u"x.jpg";
    else if (type == u"image/tiff")
      r.fileName = u"x.tif";
  }
  r.embed = content;
}

void kroXfaBagReader::DecodeTextRuns() {
  kroXfaNode* xhtml = Path(element_, {xe::value, xe::xhtml});
  if (!xhtml) return;
  runs_ = std::make_unique<kroTextRunRecord>();
  kroRunFont first;
  if (kroXfaNode* font = element_->FirstChild(xe::font)) {
    first.style.ReadFontElement(*font);
    if (kroXfaNode* extras = kroChildWithAttribute(font, xe::extras, xa::type, kActiveXContentType))
      if (kroXfaNode* n = kroChildWithAttribute(extras, xe::integer, xa::name, u"Charset"))
        first.charset = kroDecimalInteger(n->GetAttribute(xa::content), 0);
  }
  runs_->fonts.push_back(first);
  RunCollector collector(*runs_);
  kroXfaXhtmlReader(*xhtml).Read(collector);
  std::vector<kroXfaNode*> charsets;
  kroXfaNode* textExtras = kroChildWithAttribute(Path(element_, {xe::ui, xe::textEdit}), xe::extras, xa::type,
                                                 kActiveXContentType);
  if (kroXfaNode* list = kroChildWithAttribute(textExtras, xe::extras, xa::name, u"FontWinCharSetArray"))
    list->CollectChildren(xe::integer, charsets);
  size_t next = 0;
  for (size_t i = 1; i < runs_->fonts.size(); ++i) {
    kroRunFont& font = runs_->fonts[i];
    const kroRunFont& previous = runs_->fonts[i - 1];
    bool sameFace = i > 1 && font.style.typeface == previous.style.typeface;
    if (sameFace)
      font.charset = previous.charset;
    else if (next < charsets.size())
      font.charset = kroDecimalInteger(charsets[next++]->GetAttribute(xa::content), 0);
    else
      font.charset = 0;
  }
}

// ---- computed properties -----------------------------------------------------------------

HRESULT kroXfaBagReader::PutHiMetric(VARIANT* out, const kroXfaMeasurement& m) {
  return kroPutDouble(out, ToMillimetres(m) * 100);
}

HRESULT kroXfaBagReader::PutColor(const kroPropertyRequest& request, kroBuffered<kroColor>* color) {
  if (!fill_) return DefaultToExtras(request);
  if (color->value.IsSet() && color->given) return kroPutInt(request.value, color->value.ToOle());
  if (SUCCEEDED(DefaultToExtras(request))) return S_OK;
  if (color->value.IsSet()) return kroPutInt(request.value, color->value.ToOle());
  return E_INVALIDARG;
}

const kroTextRunRecord* kroXfaBagReader::RunRecord() const {
  if (runIndex_ >= 0 && parent_) return parent_->runs_.get();
  return nullptr;
}

HRESULT kroXfaBagReader::Computed(const kroPropertyRequest& request, int32_t computedCase) {
  VARIANT* out = request.value;
  kroXfaNode* t = target_;
  auto extrasFirst = [&]() { return SUCCEEDED(DefaultToExtras(request)); };
  auto hAlignOf = [](kroXfaNode* n) { return kroAttributeCode(n, xa::hAlign); };
  auto vAlignOf = [](kroXfaNode* n) { return kroAttributeCode(n, xa::vAlign); };
  switch (computedCase) {
    case 44:
    case 47:
    case 88:
    case 99: {
      int32_t attribute = computedCase == 44   ? xa::h
                          : computedCase == 47 ? xa::x
                          : computedCase == 88 ? xa::y
                                               : xa::w;
      return PutHiMetric(out, kroAttributeMeasurement(t, attribute));
    }
    case 93:
      return kroPutText(out, u"HiMetric");
    case 97:
      return kroPutBool(out, !Hidden(t));

    case 30:
      if (access_ == 3) return extrasFirst() ? S_OK : kroPutBool(out, false);
      return kroPutBool(out, true);
    case 73:
      if (access_ == 3) return extrasFirst() ? S_OK : kroPutBool(out, true);
      return kroPutBool(out, false);
    case 76:
      if (access_ == 2) return kroPutBool(out, true);
      if (access_ == 3) return extrasFirst() ? S_OK : kroPutBool(out, false);
      return kroPutBool(out, false);

    case 86:
      return kroPutBool(out, t->GetAttribute(xa::passThrough) != u"1");
    case 57: {
      std::vector<kroXfaNode*> traverses;
      t->CollectChildren(xe::traverse, traverses);
      for (kroXfaNode* tr : traverses) {
        int32_t op = kroAttributeCode(tr, xa::operation);
        kroXfaNode* ref = tr->FirstChild(xe::ref);
        if ((op == 5 || tr->GetAttribute(xa::operation).empty()) && ref)
          return kroPutText(out, ref->GetAttribute(xa::content));
      }
      return E_INVALIDARG;
    }

    case 9:
    case 68:
    case 69: {
      if (extrasFirst()) return S_OK;
      if (!calc_) return DefaultToExtras(request);
      if (computedCase == 9) return kroPutText(out, calc_->LanguageName());
      return kroPutText(out, computedCase == 68 ? calc_->calculation : calc_->validation);
    }
    case 71:
    case 52:
    case 98:
      if (!calc_) return DefaultToExtras(request);
      return kroPutBool(out, computedCase == 71   ? calc_->override_
                             : computedCase == 52 ? calc_->mandatory
                                                  : calc_->warning);

    case 2: {
      int32_t code;
      if (border_ && border_->stroke.given)
        code = border_->stroke.value;
      else if (extrasFirst())
        return S_OK;
      else
        code = 1;
      return kroPutInt(out, kroValueMapFromXfa(0, code));
    }
    case 3:
      if (!border_) return E_INVALIDARG;
      if (extrasFirst()) return S_OK;
      return kroPutInt(out, border_->placement);
    case 4: {
      if (extrasFirst()) return S_OK;
      if (!border_) return E_INVALIDARG;
      static constexpr int32_t kBits[16] = {0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15};
      return kroPutInt(out, kBits[border_->edges & 15]);
    }
    case 25:
      if (border_ && border_->color.given) return kroPutInt(out, border_->color.value.ToOle());
      if (extrasFirst()) return S_OK;
      return kroPutInt(out, 0);
    case 26:
      if (extrasFirst()) return S_OK;
      return kroPutDouble(out, border_ && border_->width.given ? ToMillimetres(border_->width.value) : 0.26);
    case 27:
      if (extrasFirst()) return S_OK;
      return PutHiMetric(
          out, border_ && border_->width.given ? border_->width.value : kroXfaMeasurement{kXfaPt, 1});
    case 89:
    case 91:
    case 7:
    case 5: {
      int32_t corner = computedCase == 89 ? 0 : computedCase == 91 ? 1 : computedCase == 7 ? 2 : 3;
      if (!border_ || border_->radius[corner].unit == kXfaNoUnit) return DefaultToExtras(request);
      return kroPutDouble(out, ToMillimetres(border_->radius[corner]));
    }
    case 49:
      if (!border_) return DefaultToExtras(request);
      if (border_->edges == 0) return kroPutInt(out, 5);
      return kroPutInt(out, kroValueMapFromXfa(2, border_->stroke.value));

    case 41:
      return PutColor(request, fill_ ? &fill_->primary : nullptr);
    case 83:
      return PutColor(request, fill_ ? &fill_->start : nullptr);
    case 40:
      return PutColor(request, fill_ ? &fill_->end : nullptr);
    case 0:
      return PutColor(request,
                      fill_ ? (fill_->kind == xe::linear ? &fill_->start : &fill_->primary) : nullptr);
    case 1:
      return kroPutInt(out, fill_ && fill_->kind == xe::solid && fill_->parameter == 1 ? 1 : 0);
    case 80:
    case 81: {
      if (!fill_) return DefaultToExtras(request);
      bool shade = computedCase == 81;
      int32_t v;
      if (fill_->kind == xe::solid)
        v = fill_->parameter == 1 ? (shade ? 12 : 4) : 0;
      else if (fill_->kind == xe::stipple)
        v = fill_->parameter <= 37 ? 1 : fill_->parameter <= 62 ? 2 : 3;
      else if (fill_->kind == xe::linear)
        v = kroValueMapFromXfa(shade ? 5 : 6, fill_->parameter);
      else
        v = kroValueMapFromXfa(shade ? 3 : 4, fill_->parameter);
      return kroPutInt(out, v);
    }

    case 6:
    case 48:
    case 78:
    case 90: {
      kroXfaNode* margin = element_->FirstChild(xe::margin);
      if (!margin) return DefaultToExtras(request);
      int32_t attribute = computedCase == 6    ? xa::bottomInset
                          : computedCase == 48 ? xa::leftInset
                          : computedCase == 78 ? xa::rightInset
                                               : xa::topInset;
      int32_t bit = computedCase == 6 ? 4 : computedCase == 48 ? 8 : computedCase == 78 ? 2 : 1;
      kroXfaMeasurement m = kroAttributeMeasurement(margin, attribute);
      if (border_ && (border_->edges & bit) && border_->width.given) m.Subtract(border_->width.value);
      return PutHiMetric(out, m);
    }

    case 11:
      return kroPutInt(out, kroValueMapFromXfa(1, hAlignOf(t)));
    case 46:
    case 8:
      return kroPutInt(out, kroValueMapFromXfa(7, hAlignOf(t) + 65536 * vAlignOf(t)));
    case 12:
      return kroPutInt(out, kroValueMapFromXfa(7, hAlignOf(Path(element_, {xe::caption, xe::align})) +
                                                      65536 * vAlignOf(element_->FirstChild(xe::align))));
    case 42: {
      int32_t h = hAlignOf(t);
      return kroPutText(out, h == 3 ? u"Right" : h == 2 ? u"Center" : u"Left");
    }
    case 95: {
      int32_t v = vAlignOf(t);
      return kroPutText(out, v == 3 ? u"Bottom" : v == 2 ? u"Middle" : u"Top");
    }
    case 43: {
      int32_t h = hAlignOf(t);
      return kroPutInt(out, h == 0 ? 1 : h);
    }
    case 96: {
      int32_t v = vAlignOf(t);
      return kroPutInt(out, v == 3 ? 3 : v == 2 ? 2 : 1);
    }

    case 10: {
      kroXfaNode* text = Path(t, {xe::value, xe::text});
      std::u16string caption = text ? text->GetAttribute(xa::content) : u"";
      if (check_ && check_->underlineIndex > 0 &&
          caption.size() >= static_cast<size_t>(check_->underlineIndex))
        caption.insert(static_cast<size_t>(check_->underlineIndex) - 1, 1, u'&');
      return kroPutText(out, caption);
    }
    case 13:
      if (!check_) return DefaultToExtras(request);
      return kroPutInt(out, check_->showCheckBox);
    case 14:
      if (check_ && check_->specialEffect.given) return kroPutInt(out, check_->specialEffect.value);
      return DefaultToExtras(request);
    case 15:
      if (!check_) return DefaultToExtras(request);
      return kroPutInt(out, check_->state);
    case 75:
      if (!check_) return DefaultToExtras(request);
      return kroPutBool(out, check_->state != 0);
    case 70:
    case 67:
    case 55:
      if (!check_) return DefaultToExtras(request);
      return kroPutVariant(out, computedCase == 70   ? check_->on
                                : computedCase == 67 ? check_->off
                                                     : check_->neutral);
    case 92:
      return kroPutBool(out, t->GetAttribute(xa::allowNeutral) == u"1");

    case 16:
    case 79:
    case 18:
      if (!choice_) return DefaultToExtras(request);
      return kroPutText(out, computedCase == 16   ? choice_->choiceText
                             : computedCase == 79 ? choice_->delimiter
                                                  : choice_->text);
    case 17: {
      if (!choice_) return DefaultToExtras(request);
      int32_t index = choice_->defaultSelection;
      if (index == -1 && extrasFirst()) return S_OK;
      return kroPutInt(out, kind_->number == 5 ? index + 1 : index);
    }
    case 22:
      if (!choice_) return DefaultToExtras(request);
      return kroPutInt(out, choice_->textEntry ? 1 : 2);
    case 23:
      if (!choice_) return DefaultToExtras(request);
      return kroPutBool(out, choice_->open == 2);

    case 66: {
      kroXfaNode* v = kroFirstValueChild(element_->FirstChild(xe::value));
      if (!v || v->GetAttribute(xa::content).empty()) return E_INVALIDARG;
      return kroPutVariant(out, kroTypedContent(v));
    }
    case 56: {
      kroXfaNode* ex = Path(element_, {xe::value, xe::exData});
      return ex ? kroPutText(out, ex->GetAttribute(xa::content)) : S_OK;
    }
    case 100: {
      kroXfaNode* n = Path(element_, {xe::caption, xe::value, xe::exData});
      if (!n) n = Path(element_, {xe::caption, xe::value, xe::text});
      return n ? kroPutText(out, n->GetAttribute(xa::content)) : S_OK;
    }
    case 19: {
      kroXfaNode* value = element_->FirstChild(xe::value);
      int32_t type = value && value->FirstChild(xe::time)       ? 1
                     : value && value->FirstChild(xe::dateTime) ? 2
                                                                : 0;
      return kroPutInt(out, type);
    }
    case 21: {
      kroXfaNode* n = Path(element_, {xe::value, xe::time});
      if (!n) n = Path(element_, {xe::value, xe::dateTime});
      if (!n) n = Path(element_, {xe::value, xe::date});
      return n ? kroPutText(out, n->GetAttribute(xa::content)) : E_FAIL;
    }
    case 20: {
      if (extrasFirst()) return S_OK;
      kroXfaNode* n = Path(element_, {xe::format, xe::picture});
      return n ? kroPutText(out, n->GetAttribute(xa::content)) : E_FAIL;
    }
    case 53:
      if (extrasFirst()) return S_OK;
      return kroPutInt(out, textField_ ? textField_->maxChars : -1);
    case 58:
    case 59:
    case 63:
    case 65: {
      if (extrasFirst()) return S_OK;
      kroTextFieldRecord defaults;
      const kroTextFieldRecord& r = textField_ ? *textField_ : defaults;
      bool v = computedCase == 58   ? (textField_ && r.numeric)
               : computedCase == 59 ? r.bracketNegative
               : computedCase == 63 ? r.leadZero
                                    : r.useDigitGroup;
      return kroPutBool(out, v);
    }
    case 60:
    case 61:
    case 62:
    case 64: {
      if (extrasFirst()) return S_OK;
      kroTextFieldRecord defaults;
      const kroTextFieldRecord& r = textField_ ? *textField_ : defaults;
      int32_t v = computedCase == 60   ? r.decimalPlaces
                  : computedCase == 61 ? r.digitsInGroup
                  : computedCase == 62 ? r.format
                                       : r.numericFill;
      return kroPutInt(out, v);
    }
    case 54:
      return kroPutBool(out, t->GetAttribute(xa::multiLine) == u"1");

    case 28:
      if (!image_) return DefaultToExtras(request);
      return kroPutBool(out, image_->embed);
    case 45:
      if (!image_) return DefaultToExtras(request);
      return kroPutText(out, image_->fileName);
    case 24:
      return kroPutBool(out, t->GetAttribute(xa::circular) == u"1");
    case 72:
      return kroPutBool(out, t->GetAttribute(xa::slope) == u"/");
    case 50:
      if (!line_) return DefaultToExtras(request);
      return kroPutInt(out, line_->lineType);

    case 51: {
      std::vector<kroXfaNode*> refs;
      t->CollectChildren(xe::ref, refs);
      std::u16string names;
      for (kroXfaNode* r : refs) names += r->GetAttribute(xa::content) + u";";
      return kroPutText(out, names);
    }
    case 94:
      return kroPutInt(out, kroAttributeCode(t, xa::unsigner) == 2 ? 1 : 0);

    case 84: {
      if (!t) return E_INVALIDARG;
      size_t n = PageList().size();
      if (n == 0) return DefaultToExtras(request);
      return kroPutInt(out, static_cast<int32_t>(n));
    }
    case 85: {
      if (!t) return E_INVALIDARG;
      size_t n = Items(t).size();
      if (n == 0) return extrasFirst() ? S_OK : kroPutInt(out, 0);
      return kroPutInt(out, static_cast<int32_t>(n));
    }

    case 35:
    case 36:
    case 39:
    case 34:
    case 37:
    case 38:
    case 32: {
      kroXfaTextStyle style;
      int32_t charset = 0;
      const kroTextRunRecord* runs = RunRecord();
      bool run = runs && static_cast<size_t>(runIndex_) < runs->fonts.size();
      if (run) {
        style.CopyFrom(runs->fonts[runIndex_].style);
        charset = runs->fonts[runIndex_].charset;
      } else {
        style.ReadFontElement(*t);
      }
      switch (computedCase) {
        case 35:
          return kroPutText(out, style.typeface);
        case 36:
          if (style.size.unit == kXfaNoUnit) return E_INVALIDARG;
          return kroPutInt(out, static_cast<int32_t>(std::round(
                                    kroXfaConvertUnits(style.size.unit, kXfaPt, style.size.value))));
        case 39:
          return kroPutInt(out, style.weight == 2 ? 700 : 400);
        case 34:
          return kroPutBool(out, style.posture == 2);
        case 37:
          return kroPutBool(out, style.lineThrough == 2);
        case 38:
          return kroPutBool(out, style.underline == 2 || style.underline == 3);
        default:
          if (run) return kroPutInt(out, charset);
          return extrasFirst() ? S_OK : kroPutInt(out, 0);
      }
    }

    case 77:
      if (!runs_) return DefaultToExtras(request);
      return kroPutText(out, runs_->caption);
    case 31: {
      if (!runs_ || runs_->fonts.size() <= 1) return E_INVALIDARG;
      size_t n = runs_->fonts.size() - 1;
      SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(n));
      if (!array) return E_OUTOFMEMORY;
      for (LONG i = 0; i < static_cast<LONG>(n); ++i) {
        CComPtr<kroXfaBagReader> sub;
        sub.Attach(NewChild(element_->FirstChild(xe::font) ? element_->FirstChild(xe::font) : element_,
                            kroKindByNumber(7)));
        sub->SetRunIndex(i + 1);
        CComVariant font;
        sub->AsObject(&font);
        SafeArrayPutElement(array, &i, &font);
      }
      VariantClear(out);
      out->vt = VT_ARRAY | VT_VARIANT;
      out->parray = array;
      return S_OK;
    }
    case 33: {
      if (!runs_ || runs_->runs.empty()) return E_INVALIDARG;
      SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(runs_->runs.size()));
      if (!array) return E_OUTOFMEMORY;
      for (LONG i = 0; i < static_cast<LONG>(runs_->runs.size()); ++i) {
        LONG v = runs_->runs[i];
        SafeArrayPutElement(array, &i, &v);
      }
      VariantClear(out);
      out->vt = VT_ARRAY | VT_I4;
      out->parray = array;
      return S_OK;
    }

    default:
      return DefaultToExtras(request);
  }
}

}  // namespace qebo::pvtemplatein
