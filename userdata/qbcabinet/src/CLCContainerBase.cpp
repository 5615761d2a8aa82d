#include "CLCContainerBase.h"

namespace qebo::qbcabinet {
CLCContainerCore::CLCContainerCore(std::u16string_view name, std::u16string_view progId,
                                   std::u16string_view childProgId, bool fileBacked, const char* className)
    : name_(name),
      progId_(progId),
      childProgId_(childProgId),
      fileBacked_(fileBacked),
      source_(u"pfj." + std::u16string(className, className + std::char_traits<char>::length(className))) {}

CLCContainerCore::~CLCContainerCore() {
  if (children_)
    for (auto& [key, entry] : *children_) ForgetParentOf(entry.value, Identity());
  if (selection_) ForgetParentOf(CComVariant(selection_), Identity());
}

STDMETHODIMP_(void) CLCContainerCore::ForgetParent(IUnknown* parentIdentity) {
  if (parentIdentity && parentIdentity == parentIdentity_) {
    parent_ = nullptr;
    parentIdentity_ = nullptr;
  }
}

size_t CLCContainerCore::Nesting() {
  size_t n = 1;
  CComPtr<IDispatch> up = static_cast<IDispatch*>(parent_);
  while (up && n <= kMaxObjectNesting) {
    ++n;
    CComPtr<IDispatch> next;
    if (CComQIPtr<CLIItem> item(up); item)
      item->get_Parent(&next);
    else if (CComQIPtr<CLIContainer> c(up); c)
      c->get_Parent(&next);
    up = next;
  }
  return n;
}

void CLCContainerCore::TellParentDirty() {
  if (parent_) parent_->SetDirty(CComVariant(true));
}

STDMETHODIMP CLCContainerCore::CreateItem(BSTR bstrName, IDispatch** ppItem) {
  if (!ppItem) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  *ppItem = nullptr;
  return Guard(source_.c_str(), [&]() -> HRESULT {
    if (!children_) children_ = std::make_unique<ValueMap>();
    selection_.Release();
    auto name = BstrView(bstrName);
    // A name the user file could not carry would make the next save unreadable.
    if (!EscapeXmlAttribute(name)) {
      QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
      return E_INVALIDARG;
    }
    // The new item and the containers it holds stay within the nesting every save can write.
    if (Nesting() + 2 > kMaxObjectNesting)
      ThrowError(E_INVALIDARG, u"フォルダなどの階層が深すぎるため、これ以上作成できません。");
    CComPtr<IDispatch> child;
    if (FAILED(CreateStoreObject(childProgId_, &child))) return E_FAIL;
    auto item = CComQIPtr<CLIItem>(child);
    if (!item) return E_FAIL;
    if (!children_->Add(name, CComVariant(child))) {
      QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
      return E_INVALIDARG;
    }
    selection_ = item;
    CComBSTR n = TextBstr(name);
    item->put_Name(n);
    item->put_Parent(Self());
    if (fileBacked_) {
      CComBSTR file = TextBstr(basePath_.value_or(u"") + std::u16string(name) + u".xml");
      item->put_FileName(file);
    }
    *ppItem = child.Detach();
    TellParentDirty();
    return S_OK;
  });
}

STDMETHODIMP CLCContainerCore::GetItem(BSTR bstrName, IDispatch** ppItem) {
  if (!ppItem) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  *ppItem = nullptr;
  CComVariant* v = children_ ? children_->Find(BstrView(bstrName)) : nullptr;
  if (!v) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  return Guard(source_.c_str(), [&]() -> HRESULT {
    auto item = CComQIPtr<CLIItem>((*v).pdispVal);
    if (!item) return E_INVALIDARG;
    if (!LoadItemOnDemand(item)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
      return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    item->put_Parent(Self());
    *ppItem = CComPtr<IDispatch>((*v).pdispVal).Detach();
    return S_OK;
  });
}

STDMETHODIMP CLCContainerCore::SelectItem(BSTR bstrName) {
  return Guard(source_.c_str(), [&]() -> HRESULT {
    if (selection_) {
      CComBSTR current;
      selection_->get_Name(&current);
      if (BstrView(current) == BstrView(bstrName)) return S_FALSE;
    }
    selection_.Release();
    CComVariant* v = children_ ? children_->Find(BstrView(bstrName)) : nullptr;
    if (!v) {
      QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
      return E_INVALIDARG;
    }
    selection_ = CComQIPtr<CLIItem>((*v).pdispVal);
    if (!selection_) return E_FAIL;
    if (!LoadItemOnDemand(selection_)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL);
      return E_FAIL;
    }
    selection_->put_Parent(Self());
    return S_OK;
  });
}

STDMETHODIMP CLCContainerCore::GetSelectionItem(IDispatch** ppItem) {
  if (!ppItem) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  *ppItem = nullptr;
  if (!selection_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL);
    return E_FAIL;
  }
  return selection_->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(ppItem));
}

STDMETHODIMP CLCContainerCore::DeleteItem(BSTR bstrName) {
  CComVariant* v = children_ ? children_->Find(BstrView(bstrName)) : nullptr;
  if (!v) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  return Guard(source_.c_str(), [&] {
    ForgetParentOf((*v), Identity());
    children_->Remove(BstrView(bstrName));
    TellParentDirty();
    return S_OK;
  });
}

STDMETHODIMP CLCContainerCore::get_Count(LONG* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  *pVal = children_ ? static_cast<LONG>(children_->Count()) : 0;
  return S_OK;
}

STDMETHODIMP CLCContainerCore::Item(LONG nIndex, IDispatch** ppItem) {
  if (!ppItem) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *ppItem = nullptr;
  LONG count = children_ ? static_cast<LONG>(children_->Count()) : 0;
  if (nIndex < 0 || nIndex >= count) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  auto it = children_->begin();
  std::advance(it, nIndex);
  auto item = CComQIPtr<CLIItem>(it->second.value.pdispVal);
  if (!item) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  item->put_Parent(Self());
  return item->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(ppItem));
}

STDMETHODIMP CLCContainerCore::get__NewEnum(IUnknown** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return Guard(source_.c_str(), [&] {
    if (!children_) children_ = std::make_unique<ValueMap>();
    // A snapshot: children created or deleted later do not change it.
    std::vector<VARIANT> items;
    for (auto& [key, entry] : *children_) items.push_back(entry.value);
    CComPtr<IEnumVARIANT> e;
    HRESULT hr = qebo::com::CreateVariantEnum(items.data(), items.size(), &e);
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
      return E_OUTOFMEMORY;
    }
    return e->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(pVal));
  });
}

STDMETHODIMP CLCContainerCore::FromXmlString(BSTR bstrXml) {
  return Guard(source_.c_str(), [&] {
    if (!children_) children_ = std::make_unique<ValueMap>();
    CComPtr<IDispatch> unknown;
    if (FAILED(CreateResourceReader(&unknown))) ThrowError(E_POINTER);
    auto reader = CComQIPtr<CLIResourceReader>(unknown);
    if (!reader) ThrowError(E_POINTER);
    ThrowIfFailed(reader->put_Resource(Self()));
    ThrowIfFailed(reader->LoadFromString(bstrXml));
    return S_OK;
  });
}

CLCContainerCore::Entry CLCContainerCore::ReadEntry(const VARIANT& child) {
  Entry e;
  if (child.vt == VT_DISPATCH) e.item = CComQIPtr<CLIItem>(child.pdispVal);
  if (!e.item) ThrowError(E_NOINTERFACE);
  CComBSTR name, key, file;
  LONG keySave = 0;
  CComVariant mode;
  e.item->get_Name(&name);
  e.item->get_Key(&key);
  e.item->get_KeySave(&keySave);
  e.item->get_FileName(&file);
  e.item->get_Mode(&mode);
  auto escape = [](std::u16string_view s) {
    auto r = EscapeXmlAttribute(s);
    if (!r) ThrowError(E_INVALIDARG);
    return *r;
  };
  e.fileName = escape(BstrView(file));
  e.key = escape(BstrView(key));
  e.name = escape(BstrView(name));
  e.keySave = keySave != 0;
  ThrowIfFailed(VariantToText(mode, e.mode));
  return e;
}

STDMETHODIMP CLCContainerCore::ToXmlString(BSTR* pXml) {
  return StringForm(source_.c_str(), pXml, [&](CLCXmlWriter& w) { WriteXmlBody(w); });
}

STDMETHODIMP CLCContainerCore::WriteXml(CLCXmlWriter& parent) {
  return NestedForm(source_.c_str(), parent, [&](CLCXmlWriter& w) { WriteXmlBody(w); });
}

void CLCContainerCore::WriteXmlBody(CLCXmlWriter& w) {
  w.StartElement(u"container");
  w.AddAttribute(u"name", name_);
  w.AddAttribute(u"progId", progId_);
  if (children_) {
    for (auto& [key, child] : *children_) {
      Entry e = ReadEntry(child.value);
      w.StartElement(u"item");
      w.AddAttribute(u"filename", e.fileName);
      w.AddAttribute(u"key", e.key);
      w.AddAttribute(u"keysave", e.keySave ? u"true" : u"false");
      w.AddAttribute(u"mode", e.mode);
      w.AddAttribute(u"name", e.name);
      if (e.fileName.empty()) WriteChildXml(e.item, w);
      w.EndElement(u"item");
    }
  }
  w.EndElement(u"container");
}

STDMETHODIMP CLCContainerCore::ToXmlFile() {
  CLCXmlWriterToFile* writer = nullptr;
  try {
    writer = &CLCXmlWriterToFile::GetInstance();
  } catch (const std::logic_error& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, e.what());
    return E_FAIL;
  }
  return Guard(source_.c_str(), [&] {
    CLCXmlWriterToFile::ObjectScope scope(*writer);
    writer->StartElement(u"container");
    writer->WriteAttribute(u"name", name_);
    writer->WriteAttribute(u"progId", progId_);
    if (children_) {
      for (auto& [key, child] : *children_) {
        Entry e = ReadEntry(child.value);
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
  *pVal = basePath_ ? MakeBstr(*basePath_) : nullptr;
  return S_OK;
}
STDMETHODIMP CLCContainerCore::put_BasePath(BSTR newVal) {
  if (newVal)
    basePath_ = std::u16string(BstrView(newVal));
  else
    basePath_.reset();
  return S_OK;
}

STDMETHODIMP CLCContainerCore::get_Parent(IDispatch** pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pVal = parent_;
  if (!parent_) return S_FALSE;
  parent_->AddRef();
  return S_OK;
}
STDMETHODIMP CLCContainerCore::put_Parent(IDispatch* newVal) {
  if (!newVal) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  CComPtr<CLIItem> item = CComQIPtr<CLIItem>(newVal);
  CComPtr<IUnknown> identity = CComQIPtr<IUnknown>(newVal);
  parent_ = item;
  parentIdentity_ = item ? identity : nullptr;
  return S_OK;
}

STDMETHODIMP CLCContainerCore::get_Name(BSTR* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pVal = MakeBstr(name_);
  return S_OK;
}

STDMETHODIMP CLCContainerCore::SetComplete() {
  if (!children_ || children_->Count() == 0) return S_FALSE;
  for (auto& [key, child] : *children_) {
    auto item = CComQIPtr<CLIItem>(child.value.pdispVal);
    HRESULT hr = item ? item->SetComplete() : E_NOINTERFACE;
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
STDMETHODIMP CLCContainerCore::SetAbort() {
  if (!children_ || children_->Count() == 0) return S_FALSE;
  for (auto& [key, child] : *children_) {
    auto item = CComQIPtr<CLIItem>(child.value.pdispVal);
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
    auto item = CComQIPtr<CLIItem>(child.value.pdispVal);
    if (item && item->IsDirty() == S_OK) {
      pVal->iVal = -1;
      return S_OK;
    }
  }
  return S_FALSE;
}

}  // namespace qebo::qbcabinet
