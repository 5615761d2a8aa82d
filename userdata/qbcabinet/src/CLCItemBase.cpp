#include "CLCItemBase.h"

namespace qebo::qbcabinet {
namespace {

// A text property's getter: null when never set; a null out-parameter gives E_OUTOFMEMORY, as
// the members always answered.
HRESULT CopyString(const std::optional<std::u16string>& s, BSTR* out,
                   const qebo::diag::Where& where = qebo::diag::Where::current()) {
  if (!out) {
    CLCLOG::Log(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY, std::string_view(), where);
    return E_OUTOFMEMORY;
  }
  *out = s ? MakeBstr(*s) : nullptr;
  return S_OK;
}

std::optional<std::u16string> StringOf(BSTR b) {
  if (!b) return std::nullopt;
  return std::u16string(BstrView(b));
}

}  // namespace

void WriteEscapedToFile(CLCXmlWriterToFile& writer, std::u16string_view text) {
  EscapeXmlTextTo(text, [&](std::u16string_view piece) { writer.WriteString(piece); });
}

CLCItemCore::CLCItemCore(std::u16string_view itemClassName, std::u16string_view xmlProgId,
                         const char* className)
    : values_(std::make_unique<ItemValues>()),
      itemClassName_(itemClassName),
      xmlProgId_(xmlProgId),
      source_(u"pfj." + std::u16string(className, className + std::char_traits<char>::length(className))) {}

CLCItemCore::~CLCItemCore() { ForgetChildren(); }

void CLCItemCore::ForgetChildren() {
  if (!values_) return;
  for (size_t i = 0; i < values_->size(); ++i) ForgetParentOf((*values_)[i], Identity());
}

STDMETHODIMP_(void) CLCItemCore::ForgetParent(IUnknown* parentIdentity) {
  if (parentIdentity && parentIdentity == parentIdentity_) {
    parent_ = nullptr;
    parentIdentity_ = nullptr;
  }
}

void CLCItemCore::InitValueSet(const ValueNames& names) {
  values_ = std::make_unique<ItemValues>(names);
  for (size_t i : names.definitionOrder()) {
    const ValueDef& def = names.def(i);
    CComVariant& value = (*values_)[i];
    switch (def.kind) {
      case ValueKind::Empty:
        break;
      case ValueKind::Number:
        value = CComVariant(static_cast<int>(def.number));
        break;
      case ValueKind::Text:
        value = TextVariant(def.text);
        break;
      case ValueKind::Child: {
        CComPtr<IDispatch> child;
        if (FAILED(CreateStoreObject(def.text, &child))) child.Release();
        value = CComVariant(child.p);
        break;
      }
    }
  }
}

bool CLCItemCore::ValueToXml(std::u16string_view, const VARIANT&, CLCXmlWriter&) { return false; }
bool CLCItemCore::WriteValueToFile(std::u16string_view, const VARIANT&) { return false; }

STDMETHODIMP CLCItemCore::GetValue(BSTR bstrName, VARIANT* pValue) {
  if (!pValue) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  CComVariant* v = values_ ? values_->Find(BstrView(bstrName)) : nullptr;
  if (!v) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  VariantInit(pValue);
  return VariantCopy(pValue, &(*v));
}

STDMETHODIMP CLCItemCore::SetValue(BSTR bstrName, VARIANT vtValue) {
  CComVariant copy;
  HRESULT hr = VariantCopyInd(&copy, &vtValue);
  if (FAILED(hr)) return hr;
  CComVariant* v = values_ ? values_->Find(BstrView(bstrName)) : nullptr;
  if (!v) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  if ((*v).vt == VT_DISPATCH && !(copy.vt == VT_DISPATCH && copy.pdispVal == (*v).pdispVal))
    ForgetParentOf((*v), Identity());
  *v = std::move(copy);
  dirty_ = true;
  return S_OK;
}

HRESULT CLCItemCore::LoadFromXml(const Source& source, BSTR* progId) {
  ForgetChildren();
  InitValues();
  CComPtr<IDispatch> unknown;
  if (FAILED(CreateResourceReader(&unknown))) ThrowError(E_POINTER);
  auto reader = CComQIPtr<CLIResourceReader>(unknown);
  if (!reader) ThrowError(E_POINTER);
  ThrowIfFailed(reader->put_Resource(Self()));
  HRESULT hr = source.file ? reader->LoadFromFile(source.file) : reader->LoadFromString(source.text);
  if (progId) reader->get_ProgId(progId);  // also after a failed load: the root's kind
  return hr;
}

STDMETHODIMP CLCItemCore::FromXmlString(BSTR bstrXml) { return Load(Source{bstrXml, nullptr}); }

HRESULT CLCItemCore::Load(const Source& source) {
  return Guard(source_.c_str(), [&] {
    ThrowIfFailed(LoadFromXml(source, nullptr));
    loaded_ = true;
    return S_OK;
  });
}

STDMETHODIMP CLCItemCore::LoadUserFile(BSTR path) {
  switch (CheckUserFile(BstrView(path))) {
    case UserFileForm::Unreadable:
      return S_FALSE;
    case UserFileForm::Stream:
      return Load(Source{nullptr, path});
    case UserFileForm::Text:
      break;
  }
  std::u16string text;
  if (!ReadUserText(BstrView(path), text)) return S_FALSE;
  return Guard(source_.c_str(), [&] { return Load(Source{TextBstr(text), nullptr}); });
}

STDMETHODIMP CLCItemCore::ToXmlString(BSTR* pXml) {
  return StringForm(source_.c_str(), pXml, [&](CLCXmlWriter& w) { WriteXmlBody(w); });
}

STDMETHODIMP CLCItemCore::WriteXml(CLCXmlWriter& parent) {
  return NestedForm(source_.c_str(), parent, [&](CLCXmlWriter& w) { WriteXmlBody(w); });
}

void CLCItemCore::WriteXmlBody(CLCXmlWriter& w) {
  w.StartElement(u"itemclass");
  w.AddAttribute(u"name", itemClassName_);
  w.AddAttribute(u"progId", xmlProgId_);
  for (size_t i = 0; i < values_->size(); ++i) {
    const std::u16string& name = values_->name(i);
    const VARIANT& value = (*values_)[i];  // written as it stands: no copy of its text
    w.StartElement(u"param");
    w.AddAttribute(u"name", name);
    if (!ValueToXml(name, value, w)) {
      std::u16string text;
      ThrowIfFailed(VariantToText(value, text));
      w.AppendRaw(EscapeXmlText(text));
    }
    w.EndElement(u"param");
  }
  w.EndElement(u"itemclass");
}

STDMETHODIMP CLCItemCore::ToXmlFile() {
  CLCXmlWriterToFile* writer = nullptr;
  try {
    writer = &CLCXmlWriterToFile::GetInstance();
  } catch (const std::logic_error& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, e.what());
    return E_FAIL;
  }
  return Guard(source_.c_str(), [&] {
    CLCXmlWriterToFile::ObjectScope scope(*writer);
    writer->StartElement(u"itemclass");
    writer->WriteAttribute(u"name", itemClassName_);
    writer->WriteAttribute(u"progId", xmlProgId_);
    for (size_t i = 0; i < values_->size(); ++i) {
      const std::u16string& name = values_->name(i);
      const VARIANT& value = (*values_)[i];  // written as it stands: no copy of its text
      writer->StartElement(u"param");
      writer->WriteAttribute(u"name", name);
      if (!WriteValueToFile(name, value)) {
        std::u16string text;
        ThrowIfFailed(VariantToText(value, text));
        WriteEscapedToFile(*writer, text);
      }
      writer->EndElement(u"param");
    }
    writer->EndElement(u"itemclass");
    writer->GetXml();
    return S_OK;
  });
}

STDMETHODIMP CLCItemCore::get_Name(BSTR* pVal) { return CopyString(name_, pVal); }
STDMETHODIMP CLCItemCore::put_Name(BSTR newVal) {
  name_ = StringOf(newVal);
  return S_OK;
}
STDMETHODIMP CLCItemCore::get_Key(BSTR* pVal) { return CopyString(key_, pVal); }
STDMETHODIMP CLCItemCore::put_Key(BSTR newVal) {
  key_ = StringOf(newVal);
  return S_OK;
}
STDMETHODIMP CLCItemCore::get_KeySave(LONG* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  *pVal = keySave_ ? 1 : 0;
  return S_OK;
}
STDMETHODIMP CLCItemCore::put_KeySave(LONG newVal) {
  keySave_ = newVal != 0;
  return S_OK;
}
STDMETHODIMP CLCItemCore::get_FileName(BSTR* pVal) { return CopyString(fileName_, pVal); }
STDMETHODIMP CLCItemCore::put_FileName(BSTR newVal) {
  fileName_ = StringOf(newVal);
  Guard(source_.c_str(), [&] {
    OnFileNameChanged();
    return S_OK;
  });
  return S_OK;
}

STDMETHODIMP CLCItemCore::SetComplete() {
  if (dirty_ || IsDirty() != S_FALSE) {
    Guard(source_.c_str(), [&] {
      CompleteChildren();
      return S_OK;
    });
    dirty_ = false;
    return S_OK;
  }
  return S_FALSE;
}

STDMETHODIMP CLCItemCore::SetAbort() {
  if (!fileName_ || fileName_->empty() || !loaded_) return S_FALSE;
  HRESULT hr = LoadUserFile(TextBstr(*fileName_));
  if (hr == S_FALSE) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL);
    return E_FAIL;
  }
  return hr;
}

STDMETHODIMP CLCItemCore::get_Mode(VARIANT* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  VariantInit(pVal);
  pVal->vt = VT_I4;
  pVal->lVal = mode_;
  return S_OK;
}
STDMETHODIMP CLCItemCore::put_Mode(VARIANT newVal) {
  CComVariant n;
  HRESULT hr = VariantChangeType(&n, &newVal, 0, VT_I4);
  if (FAILED(hr)) return hr;
  mode_ = n.lVal;
  return S_OK;
}

STDMETHODIMP CLCItemCore::get_Parent(IDispatch** pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pVal = parent_;
  if (parent_) parent_->AddRef();
  return S_OK;
}
STDMETHODIMP CLCItemCore::put_Parent(IDispatch* newVal) {
  Guard(source_.c_str(), [&] {
    AttachChildren();
    return S_OK;
  });
  if (!newVal) return E_INVALIDARG;
  CComPtr<IUnknown> identity;
  newVal->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&identity));
  parent_ = newVal;
  parentIdentity_ = identity;
  return S_OK;
}

STDMETHODIMP CLCItemCore::IsDirty() {
  if (dirty_) return S_OK;
  return Guard(source_.c_str(), [&] { return AreChildrenDirty() ? S_OK : S_FALSE; });
}
STDMETHODIMP CLCItemCore::IsLoaded() { return loaded_ ? S_OK : S_FALSE; }

STDMETHODIMP CLCItemCore::SetDirty(VARIANT newVal) {
  CComVariant b;
  HRESULT hr = VariantChangeType(&b, &newVal, 0, VT_BOOL);
  if (FAILED(hr)) return hr;
  dirty_ = b.boolVal != VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP CLCItemCore::GetVolatile(BSTR bstrName, VARIANT* pValue) {
  if (!pValue) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  VariantInit(pValue);
  auto it = volatile_.find(std::u16string(BstrView(bstrName)));
  if (it == volatile_.end()) return S_OK;
  return VariantCopy(pValue, &it->second);
}
STDMETHODIMP CLCItemCore::SetVolatile(BSTR bstrName, VARIANT vtValue) {
  CComVariant copy;
  HRESULT hr = VariantCopyInd(&copy, &vtValue);
  if (FAILED(hr)) return hr;
  volatile_[std::u16string(BstrView(bstrName))] = std::move(copy);
  return S_OK;
}

HRESULT CLCItemCore::ValueTextAs(BSTR bstrName, VARIANT* pValue, std::u16string (*form)(std::u16string_view),
                                 const qebo::diag::Where& where) {
  if (!pValue) {
    CLCLOG::Log(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY, std::string_view(), where);
    return E_OUTOFMEMORY;
  }
  CComVariant* v = values_ ? values_->Find(BstrView(bstrName)) : nullptr;
  if (!v) {
    CLCLOG::Log(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, std::string_view(), where);
    return E_INVALIDARG;
  }
  std::u16string text;
  HRESULT hr = VariantToText(*v, text);
  if (FAILED(hr)) return hr;
  return Guard(
      source_.c_str(),
      [&] {
        VariantInit(pValue);
        pValue->vt = VT_BSTR;
        pValue->bstrVal = MakeBstr(form(text));
        return S_OK;
      },
      GUID_NULL, where);
}

STDMETHODIMP CLCItemCore::GetValueSpecialEncoding(BSTR bstrName, VARIANT* pValue) {
  return ValueTextAs(bstrName, pValue, &EscapeXmlText);
}
STDMETHODIMP CLCItemCore::GetValueSpecialDecoding(BSTR bstrName, VARIANT* pValue) {
  return ValueTextAs(bstrName, pValue, &UnescapeXml);
}

}  // namespace qebo::qbcabinet
