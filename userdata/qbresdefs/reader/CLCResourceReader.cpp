#include "CLCResourceReader.h"

#include <qbcommon.h>

#include <cstring>
#include <new>

#include "ResourceParser.h"
#include "qbcabinet/qbcabinet.h"

namespace qebo::resdefs {
namespace {

std::u16string_view View(BSTR b) {
  return b ? std::u16string_view(reinterpret_cast<const char16_t*>(b), SysStringLen(b))
           : std::u16string_view();
}
BSTR Alloc(std::u16string_view s) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.data()), static_cast<UINT>(s.size()));
}

template <class Q>
Q* Query(IUnknown* p) {
  Q* q = nullptr;
  if (p) p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(&q));
  return q;
}

// Holds one counted reference.
template <class T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  explicit Ref(T* adopt) : p(adopt) {}
  Ref(const Ref&) = delete;
  ~Ref() {
    if (p) p->Release();
  }
};

struct VariantHolder {
  VARIANT v;
  VariantHolder() { VariantInit(&v); }
  ~VariantHolder() { VariantClear(&v); }
};

class ComContainer;

class ComItem : public ReaderItem {
 public:
  explicit ComItem(CLIItem* item) : item_(item) { item_.p->AddRef(); }
  HRESULT GetValueText(std::u16string_view name, std::u16string& text) override {
    BSTR n = Alloc(name);
    VariantHolder v;
    HRESULT hr = item_.p->GetValue(n, &v.v);
    SysFreeString(n);
    if (FAILED(hr)) return hr;
    if (v.v.vt == VT_BSTR) {
      text = View(v.v.bstrVal);
      return S_OK;
    }
    VariantHolder t;
    hr = VariantChangeType(&t.v, &v.v, 0, VT_BSTR);
    if (SUCCEEDED(hr)) text = View(t.v.bstrVal);
    return hr;
  }
  HRESULT SetValueText(std::u16string_view name, std::u16string_view text) override {
    BSTR n = Alloc(name);
    VariantHolder v;
    v.v.vt = VT_BSTR;
    v.v.bstrVal = Alloc(text);
    HRESULT hr = v.v.bstrVal ? item_.p->SetValue(n, v.v) : E_OUTOFMEMORY;
    SysFreeString(n);
    return hr;
  }
  template <class Q>
  HRESULT Held(std::u16string_view name, Q** out) {
    BSTR n = Alloc(name);
    VariantHolder v;
    HRESULT hr = item_.p->GetValue(n, &v.v);
    SysFreeString(n);
    if (FAILED(hr)) return hr;
    if (v.v.vt != VT_DISPATCH || !v.v.pdispVal) return E_POINTER;
    *out = Query<Q>(v.v.pdispVal);
    return *out ? S_OK : E_NOINTERFACE;
  }
  HRESULT ValueAsItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) override;
  HRESULT ValueAsContainer(std::u16string_view name, std::unique_ptr<ReaderContainer>& child) override;
  HRESULT ApplyEntry(const EntryAttributes& e) override {
    BSTR s = Alloc(e.fileName);
    HRESULT hr = item_.p->put_FileName(s);
    SysFreeString(s);
    if (FAILED(hr)) return hr;
    s = Alloc(e.key);
    hr = item_.p->put_Key(s);
    SysFreeString(s);
    if (FAILED(hr)) return hr;
    hr = item_.p->put_KeySave(e.keySave ? 1 : 0);
    if (FAILED(hr)) return hr;
    // An empty mode (as older files carry) is the mode 0.
    VariantHolder mode;
    if (e.mode.empty()) {
      mode.v.vt = VT_I4;
      mode.v.lVal = 0;
    } else {
      mode.v.vt = VT_BSTR;
      mode.v.bstrVal = Alloc(e.mode);
    }
    return item_.p->put_Mode(mode.v);
  }

 private:
  Ref<CLIItem> item_;
};

class ComContainer : public ReaderContainer {
 public:
  explicit ComContainer(CLIContainer* c) : c_(c) { c_.p->AddRef(); }
  HRESULT CreateItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) override {
    BSTR n = Alloc(name);
    IDispatch* d = nullptr;
    HRESULT hr = c_.p->CreateItem(n, &d);
    SysFreeString(n);
    if (FAILED(hr)) return hr;
    Ref<IDispatch> held(d);
    Ref<CLIItem> item(Query<CLIItem>(d));
    if (!item.p) return E_NOINTERFACE;
    child = std::make_unique<ComItem>(item.p);
    return S_OK;
  }

 private:
  Ref<CLIContainer> c_;
};

HRESULT ComItem::ValueAsItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) {
  CLIItem* item = nullptr;
  HRESULT hr = Held(name, &item);
  if (FAILED(hr)) return hr;
  Ref<CLIItem> held(item);
  child = std::make_unique<ComItem>(item);
  return S_OK;
}
HRESULT ComItem::ValueAsContainer(std::u16string_view name, std::unique_ptr<ReaderContainer>& child) {
  CLIContainer* c = nullptr;
  HRESULT hr = Held(name, &c);
  if (FAILED(hr)) return hr;
  Ref<CLIContainer> held(c);
  child = std::make_unique<ComContainer>(c);
  return S_OK;
}

class ComResource : public ReaderResource {
 public:
  explicit ComResource(IDispatch* d) : d_(d) {}
  HRESULT AsItem(std::unique_ptr<ReaderItem>& item) override {
    Ref<CLIItem> i(Query<CLIItem>(d_));
    if (!i.p) return E_NOINTERFACE;
    item = std::make_unique<ComItem>(i.p);
    return S_OK;
  }
  HRESULT AsContainer(std::unique_ptr<ReaderContainer>& container) override {
    Ref<CLIContainer> c(Query<CLIContainer>(d_));
    if (!c.p) return E_NOINTERFACE;
    container = std::make_unique<ComContainer>(c.p);
    return S_OK;
  }

 private:
  IDispatch* d_;
};

void Log(int type, const char* where, const std::string& detail) {
  if (type) CLCLOG::EntryErrorInfo(type, 0);
  CLCLOG::AddFileInfo("CLCResourceReader", 0, where, detail.empty() ? nullptr : detail.c_str(), 0);
}

}  // namespace

CLCResourceReader::~CLCResourceReader() {
  if (resource_) resource_->Release();
}

STDMETHODIMP CLCResourceReader::get_Resource(IDispatch** pVal) {
  if (!pVal) return S_OK;
  *pVal = resource_;
  if (resource_) resource_->AddRef();
  return S_OK;
}

STDMETHODIMP CLCResourceReader::put_Resource(IDispatch* newVal) {
  if (newVal) newVal->AddRef();
  if (resource_) resource_->Release();
  resource_ = newVal;
  return S_OK;
}

template <class Parse>
HRESULT CLCResourceReader::Load(const char* where, Parse parse) {
  if (!resource_) {
    Log(8, where, {});
    return E_FAIL;
  }
  try {
    ComResource resource(resource_);
    ParseResult r = parse(resource);
    progId_ = r.progId;
    if (FAILED(r.hr)) Log(0, where, r.error);
    return r.hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

STDMETHODIMP CLCResourceReader::LoadFromString(BSTR bstrXml) {
  return Load("CLCResourceReader::LoadFromString",
              [&](ReaderResource& r) { return ParseResourceString(View(bstrXml), r); });
}

STDMETHODIMP CLCResourceReader::LoadFromFile(BSTR bstrFileName) {
  return Load("CLCResourceReader::LoadFromFile",
              [&](ReaderResource& r) { return ParseResourceFile(qebo::nativePath(View(bstrFileName)), r); });
}

STDMETHODIMP CLCResourceReader::get_ProgId(BSTR* pVal) {
  if (!pVal) return S_OK;
  *pVal = progId_ ? Alloc(*progId_) : nullptr;
  return S_OK;
}

}  // namespace qebo::resdefs
