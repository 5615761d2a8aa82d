#include "CLCResourceReader.h"

#include <qbcommon.h>

#include <cstring>
#include <new>

#include "ResourceParser.h"
#include "qbcabinet/qbcabinet.h"

namespace qebo::resdefs {
namespace {

std::u16string_view View(BSTR b) {
  return b ? std::u16string_view(reinterpret_cast<const char16_t*>(b), SysStringLen(b)) : std::u16string_view();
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

std::atomic<long>& CLCResourceReader::LockCount() {
  static std::atomic<long> count{0};
  return count;
}

CLCResourceReader::CLCResourceReader() { ++LockCount(); }
CLCResourceReader::~CLCResourceReader() {
  if (resource_) resource_->Release();
  --LockCount();
}

HRESULT CLCResourceReader::Create(IDispatch** reader) {
  if (!reader) return E_POINTER;
  *reader = nullptr;
  auto* r = new (std::nothrow) CLCResourceReader();
  if (!r) return E_OUTOFMEMORY;
  return r->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(reader));
}

STDMETHODIMP_(ULONG) CLCResourceReader::Release() {
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

STDMETHODIMP CLCResourceReader::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(CLIResourceReader))
    *ppv = static_cast<CLIResourceReader*>(this);
  else if (riid == __uuidof(ISupportErrorInfo))
    *ppv = static_cast<ISupportErrorInfo*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP CLCResourceReader::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == __uuidof(CLIResourceReader) ? S_OK : S_FALSE;
}

STDMETHODIMP CLCResourceReader::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}
STDMETHODIMP CLCResourceReader::GetTypeInfo(UINT, LCID, ITypeInfo** pp) {
  if (pp) *pp = nullptr;
  return E_NOTIMPL;
}

namespace {
struct Name {
  const char16_t* name;
  DISPID id;
};
constexpr Name kNames[] = {{u"Resource", 1}, {u"LoadFromFile", 2}, {u"LoadFromString", 3}, {u"ProgId", 4}};
bool Same(const char16_t* a, const OLECHAR* b) {
  for (; *a && *b; ++a, ++b) {
    char16_t x = *a, y = *b;
    if (x >= u'A' && x <= u'Z') x += 32;
    if (y >= u'A' && y <= u'Z') y += 32;
    if (x != y) return false;
  }
  return *a == 0 && *b == 0;
}
}  // namespace

STDMETHODIMP CLCResourceReader::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    for (const auto& n : kNames)
      if (i == 0 && names[i] && Same(n.name, names[i])) ids[i] = n.id;
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

STDMETHODIMP CLCResourceReader::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                       EXCEPINFO* excep, UINT*) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  if (result) VariantInit(result);
  HRESULT hr = DISP_E_MEMBERNOTFOUND;
  auto textArg = [&](BSTR& out, VariantHolder& holder) -> HRESULT {
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    return VariantChangeType(&holder.v, &params->rgvarg[0], 0, VT_BSTR) == S_OK ? (out = holder.v.bstrVal, S_OK)
                                                                                : DISP_E_TYPEMISMATCH;
  };
  if (id == 1 && (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))) {
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    VARIANT* v = &params->rgvarg[0];
    if (v->vt == VT_DISPATCH) {
      hr = put_Resource(v->pdispVal);
    } else if (v->vt == VT_UNKNOWN) {
      Ref<IDispatch> d(Query<IDispatch>(v->punkVal));
      if (!d.p) return DISP_E_TYPEMISMATCH;
      hr = put_Resource(d.p);
    } else {
      return DISP_E_TYPEMISMATCH;
    }
  } else if (id == 1 && (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))) {
    IDispatch* d = nullptr;
    hr = get_Resource(&d);
    if (result) {
      result->vt = VT_DISPATCH;
      result->pdispVal = d;
    } else if (d) {
      d->Release();
    }
  } else if ((id == 2 || id == 3) && (flags & DISPATCH_METHOD)) {
    VariantHolder holder;
    BSTR text = nullptr;
    hr = textArg(text, holder);
    if (FAILED(hr)) return hr;
    hr = id == 2 ? LoadFromFile(text) : LoadFromString(text);
  } else if (id == 4 && (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))) {
    BSTR b = nullptr;
    hr = get_ProgId(&b);
    if (result) {
      result->vt = VT_BSTR;
      result->bstrVal = b;
    } else {
      SysFreeString(b);
    }
  } else {
    return DISP_E_MEMBERNOTFOUND;
  }
  if (FAILED(hr) && excep) {
    std::memset(excep, 0, sizeof *excep);
    excep->scode = hr;
    return DISP_E_EXCEPTION;
  }
  return hr;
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
