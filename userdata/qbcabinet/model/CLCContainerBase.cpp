#include "CLCContainerBase.h"

namespace qebo::cabinet {
namespace {
constexpr const char* kSource = "CLCContainerBase";
}

CLCContainerCore::CLCContainerCore(std::u16string_view name, std::u16string_view progId,
                                   std::u16string_view childProgId, bool fileBacked, const char* className)
    : name_(name),
      progId_(progId),
      childProgId_(childProgId),
      fileBacked_(fileBacked),
      className_(className) {}

CLCContainerCore::~CLCContainerCore() {
  if (children_)
    for (auto& [key, entry] : *children_) ForgetParentOf(entry.value.get(), Identity());
  if (selection_) ForgetParentOf(Variant::Object(selection_.get()).get(), Identity());
}

STDMETHODIMP_(void) CLCContainerCore::ForgetParent(IUnknown* parentIdentity) {
  if (parentIdentity && parentIdentity == parentIdentity_) {
    parent_ = nullptr;
    parentIdentity_ = nullptr;
  }
}

void CLCContainerCore::TellParentDirty() {
  if (parent_) parent_->SetDirty(Variant::Bool(true).get());
}

STDMETHODIMP CLCContainerCore::CreateItem(BSTR bstrName, IDispatch** ppItem) {
  if (!ppItem) {
    CabinetLog(2, kSource, "CLCContainerBase::CreateItem");
    return E_OUTOFMEMORY;
  }
  *ppItem = nullptr;
  return Guard(kSource, "CLCContainerBase::CreateItem", [&]() -> HRESULT {
    if (!children_) children_ = std::make_unique<ValueMap>();
    selection_.reset();
    auto name = View(bstrName);
    // A name the user file could not carry would make the next save unreadable.
    if (!EscapeXmlAttribute(name)) {
      CabinetLog(3, kSource, "CLCContainerBase::CreateItem");
      return E_INVALIDARG;
    }
    Ptr<IDispatch> child;
    if (FAILED(CreateStoreObject(childProgId_, child.out()))) return E_FAIL;
    auto item = child.As<CLIItem>();
    if (!item) return E_FAIL;
    if (!children_->Add(name, Variant::Object(child.get()))) {
      CabinetLog(3, kSource, "CLCContainerBase::CreateItem");
      return E_INVALIDARG;
    }
    selection_ = item;
    Bstr n(name);
    item->put_Name(n.get());
    item->put_Parent(Self());
    if (fileBacked_) {
      Bstr file(basePath_.value_or(u"") + std::u16string(name) + u".xml");
      item->put_FileName(file.get());
    }
    *ppItem = child.Detach();
    TellParentDirty();
    return S_OK;
  });
}

STDMETHODIMP CLCContainerCore::GetItem(BSTR bstrName, IDispatch** ppItem) {
  if (!ppItem) {
    CabinetLog(2, kSource, "CLCContainerBase::GetItem");
    return E_OUTOFMEMORY;
  }
  *ppItem = nullptr;
  Variant* v = children_ ? children_->Find(View(bstrName)) : nullptr;
  if (!v) {
    CabinetLog(3, kSource, "CLCContainerBase::GetItem");
    return E_INVALIDARG;
  }
  return Guard(kSource, "CLCContainerBase::GetItem", [&]() -> HRESULT {
    auto item = Ptr<IDispatch>(v->get().pdispVal).As<CLIItem>();
    if (!item) return E_INVALIDARG;
    if (!LoadItemOnDemand(item.get())) {
      CabinetLog(8, kSource, "CLCContainerBase::GetItem");
      return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    item->put_Parent(Self());
    *ppItem = Ptr<IDispatch>(v->get().pdispVal).Detach();
    return S_OK;
  });
}

STDMETHODIMP CLCContainerCore::SelectItem(BSTR bstrName) {
  return Guard(kSource, "CLCContainerBase::SelectItem", [&]() -> HRESULT {
    if (selection_) {
      Bstr current;
      selection_->get_Name(current.out());
      if (current.view() == View(bstrName)) return S_FALSE;
    }
    selection_.reset();
    Variant* v = children_ ? children_->Find(View(bstrName)) : nullptr;
    if (!v) {
      CabinetLog(3, kSource, "CLCContainerBase::SelectItem");
      return E_INVALIDARG;
    }
    selection_ = Ptr<IDispatch>(v->get().pdispVal).As<CLIItem>();
    if (!selection_) return E_FAIL;
    if (!LoadItemOnDemand(selection_.get())) {
      CabinetLog(8, kSource, "CLCContainerBase::SelectItem");
      return E_FAIL;
    }
    selection_->put_Parent(Self());
    return S_OK;
  });
}

STDMETHODIMP CLCContainerCore::GetSelectionItem(IDispatch** ppItem) {
  if (!ppItem) {
    CabinetLog(2, kSource, "CLCContainerBase::GetSelectionItem");
    return E_OUTOFMEMORY;
  }
  *ppItem = nullptr;
  if (!selection_) {
    CabinetLog(8, kSource, "CLCContainerBase::GetSelectionItem");
    return E_FAIL;
  }
  return selection_->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(ppItem));
}

STDMETHODIMP CLCContainerCore::DeleteItem(BSTR bstrName) {
  Variant* v = children_ ? children_->Find(View(bstrName)) : nullptr;
  if (!v) {
    CabinetLog(3, kSource, "CLCContainerBase::DeleteItem");
    return E_INVALIDARG;
  }
  return Guard(kSource, "CLCContainerBase::DeleteItem", [&] {
    ForgetParentOf(v->get(), Identity());
    children_->Remove(View(bstrName));
    TellParentDirty();
    return S_OK;
  });
}

STDMETHODIMP CLCContainerCore::get_Count(LONG* pVal) {
  if (!pVal) {
    CabinetLog(2, kSource, "CLCContainerBase::get_Count");
    return E_OUTOFMEMORY;
  }
  *pVal = children_ ? static_cast<LONG>(children_->Count()) : 0;
  return S_OK;
}

STDMETHODIMP CLCContainerCore::Item(LONG nIndex, IDispatch** ppItem) {
  if (!ppItem) {
    CabinetLog(5, kSource, "CLCContainerBase::Item");
    return E_POINTER;
  }
  *ppItem = nullptr;
  LONG count = children_ ? static_cast<LONG>(children_->Count()) : 0;
  if (nIndex < 0 || nIndex >= count) {
    CabinetLog(3, kSource, "CLCContainerBase::Item");
    return E_INVALIDARG;
  }
  auto it = children_->begin();
  std::advance(it, nIndex);
  auto item = Ptr<IDispatch>(it->second.value.get().pdispVal).As<CLIItem>();
  if (!item) {
    CabinetLog(3, kSource, "CLCContainerBase::Item");
    return E_INVALIDARG;
  }
  item->put_Parent(Self());
  return item->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(ppItem));
}

STDMETHODIMP CLCContainerCore::get__NewEnum(IUnknown** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return Guard(kSource, "CLCContainerBase::get___NewEnum", [&] {
    if (!children_) children_ = std::make_unique<ValueMap>();
    // A snapshot: children created or deleted later do not change it.
    std::vector<VARIANT> items;
    for (auto& [key, entry] : *children_) items.push_back(entry.value.get());
    Ptr<IEnumVARIANT> e;
    HRESULT hr = qebo::com::CreateVariantEnum(items.data(), items.size(), e.out());
    if (FAILED(hr)) {
      CabinetLog(2, kSource, "CLCContainerBase::get___NewEnum");
      return E_OUTOFMEMORY;
    }
    return e->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(pVal));
  });
}

STDMETHODIMP CLCContainerCore::FromXmlString(BSTR bstrXml) {
  return Guard(kSource, "CLCContainerBase::FromXmlString", [&] {
    if (!children_) children_ = std::make_unique<ValueMap>();
    Ptr<IDispatch> unknown;
    if (FAILED(CreateResourceReader(unknown.out()))) throw ComError{E_POINTER};
    auto reader = unknown.As<CLIResourceReader>();
    if (!reader) throw ComError{E_POINTER};
    ThrowIfFailed(reader->put_Resource(Self()));
    ThrowIfFailed(reader->LoadFromString(bstrXml));
    return S_OK;
  });
}

CLCContainerCore::Entry CLCContainerCore::ReadEntry(const VARIANT& child) {
  Entry e;
  e.item = (child.vt == VT_DISPATCH ? Ptr<IDispatch>(child.pdispVal) : Ptr<IDispatch>()).As<CLIItem>();
  if (!e.item) throw ComError{E_NOINTERFACE};
  Bstr name, key, file;
  LONG keySave = 0;
  Variant mode;
  e.item->get_Name(name.out());
  e.item->get_Key(key.out());
  e.item->get_KeySave(&keySave);
  e.item->get_FileName(file.out());
  e.item->get_Mode(mode.out());
  auto escape = [](std::u16string_view s) {
    auto r = EscapeXmlAttribute(s);
    if (!r) throw ComError{E_INVALIDARG};
    return *r;
  };
  e.fileName = escape(file.view());
  e.key = escape(key.view());
  e.name = escape(name.view());
  e.keySave = keySave != 0;
  ThrowIfFailed(VariantToText(mode.get(), e.mode));
  return e;
}

STDMETHODIMP CLCContainerCore::ToXmlString(BSTR* pXml) {
  if (!pXml) {
    CabinetLog(2, kSource, "CLCContainerBase::ToXmlString");
    return E_OUTOFMEMORY;
  }
  return Guard(kSource, "CLCContainerBase::ToXmlString", [&] {
    CLCXmlWriter w;
    w.StartElement(u"container");
    w.AddAttribute(u"name", name_);
    w.AddAttribute(u"progId", progId_);
    if (children_) {
      for (auto& [key, child] : *children_) {
        Entry e = ReadEntry(child.value.get());
        w.StartElement(u"item");
        w.AddAttribute(u"filename", e.fileName);
        w.AddAttribute(u"key", e.key);
        w.AddAttribute(u"keysave", e.keySave ? u"true" : u"false");
        w.AddAttribute(u"mode", e.mode);
        w.AddAttribute(u"name", e.name);
        if (e.fileName.empty()) {
          Bstr xml;
          ThrowIfFailed(e.item->ToXmlString(xml.out()));
          w.AppendRaw(xml.view());
        }
        w.EndElement(u"item");
      }
    }
    w.EndElement(u"container");
    *pXml = Bstr(w.GetXml()).Detach();
    return S_OK;
  });
}

STDMETHODIMP CLCContainerCore::ToXmlFile() {
  std::string where = std::string("CLCContainerBase<class ") + className_ + ">::ToXmlFile";
  CLCXmlWriterToFile* writer = nullptr;
  try {
    writer = &CLCXmlWriterToFile::GetInstance();
  } catch (const std::logic_error& e) {
    CabinetLog(8, kSource, where, e.what());
    return E_FAIL;
  }
  return Guard(kSource, where.c_str(), [&] {
    writer->StartElement(u"container");
    writer->WriteAttribute(u"name", name_);
    writer->WriteAttribute(u"progId", progId_);
    if (children_) {
      for (auto& [key, child] : *children_) {
        Entry e = ReadEntry(child.value.get());
        writer->StartElement(u"item");
        writer->WriteAttribute(u"filename", e.fileName);
        writer->WriteAttribute(u"key", e.key);
        writer->WriteAttribute(u"keysave", e.keySave ? u"true" : u"false");
        writer->WriteAttribute(u"mode", e.mode);
        writer->WriteAttribute(u"name", e.name);
        if (e.fileName.empty()) ThrowIfFailed(e.item->ToXmlFile());
        writer->EndElement(u"item");
      }
    }
    writer->EndElement(u"container");
    writer->GetXml();
    return S_OK;
  });
}

STDMETHODIMP CLCContainerCore::get_BasePath(BSTR* pVal) {
  if (!pVal) return E_OUTOFMEMORY;
  *pVal = basePath_ ? Bstr(*basePath_).Detach() : nullptr;
  return S_OK;
}
STDMETHODIMP CLCContainerCore::put_BasePath(BSTR newVal) {
  if (newVal)
    basePath_ = std::u16string(View(newVal));
  else
    basePath_.reset();
  return S_OK;
}

STDMETHODIMP CLCContainerCore::get_Parent(IDispatch** pVal) {
  if (!pVal) {
    CabinetLog(5, kSource, "CLCContainerBase::get_Parent");
    return E_POINTER;
  }
  *pVal = parent_;
  if (!parent_) return S_FALSE;
  parent_->AddRef();
  return S_OK;
}
STDMETHODIMP CLCContainerCore::put_Parent(IDispatch* newVal) {
  if (!newVal) {
    CabinetLog(3, kSource, "CLCContainerBase::put_Parent");
    return E_INVALIDARG;
  }
  Ptr<CLIItem> item = Ptr<IDispatch>(newVal).As<CLIItem>();
  Ptr<IUnknown> identity = Ptr<IDispatch>(newVal).As<IUnknown>();
  parent_ = item.get();
  parentIdentity_ = item ? identity.get() : nullptr;
  return S_OK;
}

STDMETHODIMP CLCContainerCore::get_Name(BSTR* pVal) {
  if (!pVal) {
    CabinetLog(5, kSource, "CLCContainerBase::get_Name");
    return E_POINTER;
  }
  *pVal = Bstr(name_).Detach();
  return S_OK;
}

STDMETHODIMP CLCContainerCore::SetComplete() {
  if (!children_ || children_->Count() == 0) return S_FALSE;
  for (auto& [key, child] : *children_) {
    auto item = Ptr<IDispatch>(child.value.get().pdispVal).As<CLIItem>();
    HRESULT hr = item ? item->SetComplete() : E_NOINTERFACE;
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
STDMETHODIMP CLCContainerCore::SetAbort() {
  if (!children_ || children_->Count() == 0) return S_FALSE;
  for (auto& [key, child] : *children_) {
    auto item = Ptr<IDispatch>(child.value.get().pdispVal).As<CLIItem>();
    HRESULT hr = item ? item->SetAbort() : E_NOINTERFACE;
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

STDMETHODIMP CLCContainerCore::IsDirty(VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  pVal->vt = VT_I2;
  pVal->iVal = 0;
  if (!children_) return S_FALSE;
  for (auto& [key, child] : *children_) {
    auto item = Ptr<IDispatch>(child.value.get().pdispVal).As<CLIItem>();
    if (item && item->IsDirty() == S_OK) {
      pVal->iVal = -1;
      return S_OK;
    }
  }
  return S_FALSE;
}

}  // namespace qebo::cabinet
