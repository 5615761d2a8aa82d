// Enumerators over snapshots (VARIANTs, connections, connection points), module paths and a
// shortcut for setting error information.
#include <dlfcn.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include <atlcom.h>
#include <com/refcounted.h>

namespace {

// Element policies: copy into the enumerator, copy out to the caller, release.
struct VariantPolicy {
  using Item = VARIANT;
  static HRESULT copy(Item& to, const Item& from) {
    VariantInit(&to);
    return VariantCopy(&to, &from);
  }
  static void release(Item& v) { VariantClear(&v); }
};
struct ConnectionPolicy {
  using Item = CONNECTDATA;
  static HRESULT copy(Item& to, const Item& from) {
    to = from;
    if (to.pUnk) to.pUnk->AddRef();
    return S_OK;
  }
  static void release(Item& v) {
    if (v.pUnk) v.pUnk->Release();
  }
};
struct PointPolicy {
  using Item = IConnectionPoint*;
  static HRESULT copy(Item& to, const Item& from) {
    to = from;
    if (to) to->AddRef();
    return S_OK;
  }
  static void release(Item& v) {
    if (v) v->Release();
  }
};

template <class Itf, class Policy>
class Enumerator final : public qebo::com::RefCounted<Enumerator<Itf, Policy>, Itf> {
 public:
  using Item = typename Policy::Item;
  static HRESULT create(const Item* items, size_t n, size_t pos, Itf** pp) {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    auto* e = new (std::nothrow) Enumerator;
    if (!e) return E_OUTOFMEMORY;
    e->items_.resize(n);
    for (size_t k = 0; k < n; ++k) {
      HRESULT hr = Policy::copy(e->items_[k], items[k]);
      if (FAILED(hr)) {
        e->items_.resize(k);
        e->Release();
        return hr;
      }
    }
    e->pos_ = pos;
    *pp = e;
    return S_OK;
  }
  STDMETHODIMP Next(ULONG celt, Item* out, ULONG* fetched) override {
    if (!out || (celt > 1 && !fetched)) return E_POINTER;
    ULONG got = 0;
    while (got < celt && pos_ < items_.size()) {
      HRESULT hr = Policy::copy(out[got], items_[pos_]);
      if (FAILED(hr)) break;
      ++got;
      ++pos_;
    }
    if (fetched) *fetched = got;
    return got == celt ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG celt) override {
    size_t left = items_.size() - pos_;
    if (celt > left) {
      pos_ = items_.size();
      return S_FALSE;
    }
    pos_ += celt;
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    pos_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(Itf** pp) override { return create(items_.data(), items_.size(), pos_, pp); }

 private:
  ~Enumerator() {
    for (auto& i : items_) Policy::release(i);
  }
  std::vector<Item> items_;
  size_t pos_ = 0;
};

}  // namespace

HRESULT qebo::com::CreateVariantEnum(const VARIANT* items, size_t count, IEnumVARIANT** ppEnum) {
  return Enumerator<IEnumVARIANT, VariantPolicy>::create(items, count, 0, ppEnum);
}

HRESULT qebo::com::CreateConnectionEnum(const CONNECTDATA* items, size_t count, IEnumConnections** ppEnum) {
  return Enumerator<IEnumConnections, ConnectionPolicy>::create(items, count, 0, ppEnum);
}

HRESULT qebo::com::CreateConnectionPointEnum(IConnectionPoint* const* items, size_t count,
                                             IEnumConnectionPoints** ppEnum) {
  return Enumerator<IEnumConnectionPoints, PointPolicy>::create(items, count, 0, ppEnum);
}

HRESULT qebo::com::ModulePathOfAddress(const void* address, BSTR* path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return E_FAIL;
  std::string utf8 = info.dli_fname;
  char resolved[4096];
  if (realpath(info.dli_fname, resolved)) utf8 = resolved;
  // UTF-8 to UTF-16.
  std::u16string out;
  for (size_t k = 0; k < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[k]);
    char32_t cp;
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int i = 1; i < len && k + i < utf8.size(); ++i) cp = (cp << 6) | (utf8[k + i] & 0x3F);
    k += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  *path = SysAllocStringLen(out.data(), static_cast<UINT>(out.size()));
  return *path ? S_OK : E_OUTOFMEMORY;
}

HRESULT qebo::com::SetErrorInfoText(const GUID& guid, LPCOLESTR source, LPCOLESTR description) {
  ICreateErrorInfo* create = nullptr;
  HRESULT hr = CreateErrorInfo(&create);
  if (FAILED(hr)) return hr;
  create->SetGUID(guid);
  create->SetSource(const_cast<LPOLESTR>(source));
  create->SetDescription(const_cast<LPOLESTR>(description));
  IErrorInfo* info = nullptr;
  hr = create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
  create->Release();
  if (FAILED(hr)) return hr;
  hr = SetErrorInfo(0, info);
  info->Release();
  return hr;
}

namespace {

// Answers only for its identity.
class InertMarshaler final : public qebo::com::RefCounted<InertMarshaler, IUnknown> {};

}  // namespace

HRESULT CoCreateFreeThreadedMarshaler(IUnknown* punkOuter, IUnknown** ppunkMarshal) {
  if (!ppunkMarshal) return E_INVALIDARG;
  (void)punkOuter;
  *ppunkMarshal = new (std::nothrow) InertMarshaler;
  return *ppunkMarshal ? S_OK : E_OUTOFMEMORY;
}
