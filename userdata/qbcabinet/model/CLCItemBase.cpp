#include "CLCItemBase.h"

namespace qebo::cabinet {
namespace {

constexpr const char* kSource = "CLCItemBase";

HRESULT CopyString(const std::optional<std::u16string>& s, BSTR* out) {
  *out = nullptr;
  if (!s) return S_OK;
  *out = Bstr(*s).Detach();
  return S_OK;
}

std::optional<std::u16string> StringOf(BSTR b) {
  if (!b) return std::nullopt;
  return std::u16string(View(b));
}

}  // namespace

void WriteEscapedToFile(CLCXmlWriterToFile& writer, std::u16string_view text) {
  EscapeXmlTextTo(text, [&](std::u16string_view piece) { writer.WriteString(piece); });
}

CLCItemCore::CLCItemCore(std::u16string_view itemClassName, std::u16string_view xmlProgId,
                         const char* className)
    : values_(std::make_unique<ValueMap>()),
      itemClassName_(itemClassName),
      xmlProgId_(xmlProgId),
      className_(className) {}

CLCItemCore::~CLCItemCore() { ForgetChildren(); }

void CLCItemCore::ForgetChildren() {
  if (!values_) return;
  for (auto& [key, entry] : *values_) ForgetParentOf(entry.value.get(), Identity());
}

STDMETHODIMP_(void) CLCItemCore::ForgetParent(IUnknown* parentIdentity) {
  if (parentIdentity && parentIdentity == parentIdentity_) {
    parent_ = nullptr;
    parentIdentity_ = nullptr;
  }
}

void CLCItemCore::AddValue(std::u16string_view name, const VARIANT& value) {
  if (!values_) values_ = std::make_unique<ValueMap>();
  values_->Add(name, Variant(value));
}

void CLCItemCore::AddValueSet(const std::vector<ValueDef>& values) {
  for (const auto& def : values) {
    switch (def.kind) {
      case ValueKind::Empty:
        AddValue(def.name, Variant().get());
        break;
      case ValueKind::Number:
        AddValue(def.name, Variant::Number(def.number).get());
        break;
      case ValueKind::Text:
        AddValue(def.name, Variant::Text(def.text).get());
        break;
      case ValueKind::Child: {
        Ptr<IDispatch> child;
        if (FAILED(CreateStoreObject(def.text, child.out()))) child.reset();
        AddValue(def.name, Variant::Object(child.get()).get());
        break;
      }
    }
  }
}

bool CLCItemCore::ValueToXml(std::u16string_view, const VARIANT&, std::u16string&) { return false; }
bool CLCItemCore::WriteValueToFile(std::u16string_view, const VARIANT&) { return false; }

STDMETHODIMP CLCItemCore::GetValue(BSTR bstrName, VARIANT* pValue) {
  if (!pValue) {
    CabinetLog(2, kSource, "CLCItemBase::GetValue");
    return E_OUTOFMEMORY;
  }
  Variant* v = values_ ? values_->Find(View(bstrName)) : nullptr;
  if (!v) {
    CabinetLog(3, kSource, "CLCItemBase::GetValue");
    return E_INVALIDARG;
  }
  VariantInit(pValue);
  return VariantCopy(pValue, &v->get());
}

STDMETHODIMP CLCItemCore::SetValue(BSTR bstrName, VARIANT vtValue) {
  Variant copy;
  HRESULT hr = VariantCopyInd(copy.out(), &vtValue);
  if (FAILED(hr)) return hr;
  Variant* v = values_ ? values_->Find(View(bstrName)) : nullptr;
  if (!v) {
    CabinetLog(3, kSource, "CLCItemBase::SetValue");
    return E_INVALIDARG;
  }
  if (v->get().vt == VT_DISPATCH &&
      !(copy.get().vt == VT_DISPATCH && copy.get().pdispVal == v->get().pdispVal))
    ForgetParentOf(v->get(), Identity());
  *v = std::move(copy);
  dirty_ = true;
  return S_OK;
}

HRESULT CLCItemCore::LoadFromXml(BSTR bstrXml, Bstr* progId) {
  ForgetChildren();
  values_ = std::make_unique<ValueMap>();
  InitValues();
  Ptr<IDispatch> unknown;
  if (FAILED(CreateResourceReader(unknown.out()))) throw ComError{E_POINTER};
  auto reader = unknown.As<CLIResourceReader>();
  if (!reader) throw ComError{E_POINTER};
  ThrowIfFailed(reader->put_Resource(Self()));
  HRESULT hr = reader->LoadFromString(bstrXml);
  if (progId) reader->get_ProgId(progId->out());  // also after a failed load: the root's kind
  return hr;
}

STDMETHODIMP CLCItemCore::FromXmlString(BSTR bstrXml) {
  return Guard(kSource, "CLCItemBase::FromXmlString", [&] {
    ThrowIfFailed(LoadFromXml(bstrXml, nullptr));
    loaded_ = true;
    return S_OK;
  });
}

STDMETHODIMP CLCItemCore::ToXmlString(BSTR* pXml) {
  if (!pXml) {
    CabinetLog(2, kSource, "CLCItemBase::ToXmlString");
    return E_OUTOFMEMORY;
  }
  return Guard(kSource, "CLCItemBase::ToXmlString", [&] {
    CLCXmlWriter w;
    w.StartElement(u"itemclass");
    w.AddAttribute(u"name", itemClassName_);
    w.AddAttribute(u"progId", xmlProgId_);
    for (auto& [key, entry] : *values_) {
      Variant value(entry.value.get());
      w.StartElement(u"param");
      w.AddAttribute(u"name", entry.name);
      std::u16string text;
      if (ValueToXml(entry.name, value.get(), text)) {
        w.AppendRaw(text);
      } else {
        ThrowIfFailed(VariantToText(value.get(), text));
        w.AppendRaw(EscapeXmlText(text));
      }
      w.EndElement(u"param");
    }
    w.EndElement(u"itemclass");
    *pXml = Bstr(w.GetXml()).Detach();
    return S_OK;
  });
}

STDMETHODIMP CLCItemCore::ToXmlFile() {
  std::string where = std::string("CLCItemBase<class ") + className_ + ">::ToXmlFile";
  CLCXmlWriterToFile* writer = nullptr;
  try {
    writer = &CLCXmlWriterToFile::GetInstance();
  } catch (const std::logic_error& e) {
    CabinetLog(8, kSource, where, e.what());
    return E_FAIL;
  }
  return Guard(kSource, where.c_str(), [&] {
    writer->StartElement(u"itemclass");
    writer->WriteAttribute(u"name", itemClassName_);
    writer->WriteAttribute(u"progId", xmlProgId_);
    for (auto& [key, entry] : *values_) {
      Variant value(entry.value.get());
      writer->StartElement(u"param");
      writer->WriteAttribute(u"name", entry.name);
      if (!WriteValueToFile(entry.name, value.get())) {
        std::u16string text;
        ThrowIfFailed(VariantToText(value.get(), text));
        WriteEscapedToFile(*writer, text);
      }
      writer->EndElement(u"param");
    }
    writer->EndElement(u"itemclass");
    writer->GetXml();
    return S_OK;
  });
}

STDMETHODIMP CLCItemCore::get_Name(BSTR* pVal) {
  if (!pVal) {
    CabinetLog(2, kSource, "CLCItemBase::get_Name");
    return E_OUTOFMEMORY;
  }
  return CopyString(name_, pVal);
}
STDMETHODIMP CLCItemCore::put_Name(BSTR newVal) {
  name_ = StringOf(newVal);
  return S_OK;
}
STDMETHODIMP CLCItemCore::get_Key(BSTR* pVal) {
  if (!pVal) {
    CabinetLog(2, kSource, "CLCItemBase::get_Key");
    return E_OUTOFMEMORY;
  }
  return CopyString(key_, pVal);
}
STDMETHODIMP CLCItemCore::put_Key(BSTR newVal) {
  key_ = StringOf(newVal);
  return S_OK;
}
STDMETHODIMP CLCItemCore::get_KeySave(LONG* pVal) {
  if (!pVal) {
    CabinetLog(2, kSource, "CLCItemBase::get_KeySave");
    return E_OUTOFMEMORY;
  }
  *pVal = keySave_ ? 1 : 0;
  return S_OK;
}
STDMETHODIMP CLCItemCore::put_KeySave(LONG newVal) {
  keySave_ = newVal != 0;
  return S_OK;
}
STDMETHODIMP CLCItemCore::get_FileName(BSTR* pVal) {
  if (!pVal) {
    CabinetLog(2, kSource, "CLCItemBase::get_FileName");
    return E_OUTOFMEMORY;
  }
  return CopyString(fileName_, pVal);
}
STDMETHODIMP CLCItemCore::put_FileName(BSTR newVal) {
  fileName_ = StringOf(newVal);
  Guard(kSource, "CLCItemBase::put_FileName", [&] {
    OnFileNameChanged();
    return S_OK;
  });
  return S_OK;
}

STDMETHODIMP CLCItemCore::SetComplete() {
  if (dirty_ || IsDirty() != S_FALSE) {
    Guard(kSource, "CLCItemBase::SetComplete", [&] {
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
  std::u16string text;
  if (!ReadUserText(*fileName_, text)) {
    CabinetLog(8, kSource, "CLCItemBase::SetAbort");
    return E_FAIL;
  }
  return Guard(kSource, "CLCItemBase::SetAbort", [&] {
    Bstr xml(text);
    return FromXmlString(xml.get());
  });
}

STDMETHODIMP CLCItemCore::get_Mode(VARIANT* pVal) {
  if (!pVal) {
    CabinetLog(2, kSource, "CLCItemBase::get_Mode");
    return E_OUTOFMEMORY;
  }
  VariantInit(pVal);
  pVal->vt = VT_I4;
  pVal->lVal = mode_;
  return S_OK;
}
STDMETHODIMP CLCItemCore::put_Mode(VARIANT newVal) {
  Variant n;
  HRESULT hr = VariantChangeType(n.out(), &newVal, 0, VT_I4);
  if (FAILED(hr)) return hr;
  mode_ = n.get().lVal;
  return S_OK;
}

STDMETHODIMP CLCItemCore::get_Parent(IDispatch** pVal) {
  if (!pVal) {
    CabinetLog(5, kSource, "CLCItemBase::get_Parent");
    return E_POINTER;
  }
  *pVal = parent_;
  if (parent_) parent_->AddRef();
  return S_OK;
}
STDMETHODIMP CLCItemCore::put_Parent(IDispatch* newVal) {
  Guard(kSource, "CLCItemBase::put_Parent", [&] {
    AttachChildren();
    return S_OK;
  });
  if (!newVal) return E_INVALIDARG;
  Ptr<IUnknown> identity;
  newVal->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(identity.out()));
  parent_ = newVal;
  parentIdentity_ = identity.get();
  return S_OK;
}

STDMETHODIMP CLCItemCore::IsDirty() {
  if (dirty_) return S_OK;
  return Guard(kSource, "CLCItemBase::IsDirty", [&] { return AreChildrenDirty() ? S_OK : S_FALSE; });
}
STDMETHODIMP CLCItemCore::IsLoaded() { return loaded_ ? S_OK : S_FALSE; }

STDMETHODIMP CLCItemCore::SetDirty(VARIANT newVal) {
  Variant b;
  HRESULT hr = VariantChangeType(b.out(), &newVal, 0, VT_BOOL);
  if (FAILED(hr)) return hr;
  dirty_ = b.get().boolVal != VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP CLCItemCore::GetVolatile(BSTR bstrName, VARIANT* pValue) {
  if (!pValue) {
    CabinetLog(5, kSource, "CLCItemBase::GetVolatile");
    return E_POINTER;
  }
  VariantInit(pValue);
  auto it = volatile_.find(std::u16string(View(bstrName)));
  if (it == volatile_.end()) return S_OK;
  return VariantCopy(pValue, &it->second.get());
}
STDMETHODIMP CLCItemCore::SetVolatile(BSTR bstrName, VARIANT vtValue) {
  Variant copy;
  HRESULT hr = VariantCopyInd(copy.out(), &vtValue);
  if (FAILED(hr)) return hr;
  volatile_[std::u16string(View(bstrName))] = std::move(copy);
  return S_OK;
}

STDMETHODIMP CLCItemCore::GetValueSpecialEncoding(BSTR bstrName, VARIANT* pValue) {
  if (!pValue) {
    CabinetLog(2, kSource, "CLCItemBase::GetValueSpecialEncoding");
    return E_OUTOFMEMORY;
  }
  Variant* v = values_ ? values_->Find(View(bstrName)) : nullptr;
  if (!v) {
    CabinetLog(3, kSource, "CLCItemBase::GetValueSpecialEncoding");
    return E_INVALIDARG;
  }
  std::u16string text;
  HRESULT hr = VariantToText(v->get(), text);
  if (FAILED(hr)) return hr;
  return Guard(kSource, "CLCItemBase::GetValueSpecialEncoding", [&] {
    VariantInit(pValue);
    pValue->vt = VT_BSTR;
    pValue->bstrVal = Bstr(EscapeXmlText(text)).Detach();
    return S_OK;
  });
}
STDMETHODIMP CLCItemCore::GetValueSpecialDecoding(BSTR bstrName, VARIANT* pValue) {
  if (!pValue) {
    CabinetLog(2, kSource, "CLCItemBase::GetValueSpecialDecoding");
    return E_OUTOFMEMORY;
  }
  Variant* v = values_ ? values_->Find(View(bstrName)) : nullptr;
  if (!v) {
    CabinetLog(3, kSource, "CLCItemBase::GetValueSpecialDecoding");
    return E_INVALIDARG;
  }
  std::u16string text;
  HRESULT hr = VariantToText(v->get(), text);
  if (FAILED(hr)) return hr;
  return Guard(kSource, "CLCItemBase::GetValueSpecialDecoding", [&] {
    VariantInit(pValue);
    pValue->vt = VT_BSTR;
    pValue->bstrVal = Bstr(UnescapeXml(text)).Detach();
    return S_OK;
  });
}

}  // namespace qebo::cabinet
