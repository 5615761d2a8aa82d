#pragma once
// ATL-style smart types: CComPtr, CComQIPtr, CComBSTR, CComVariant. They return HRESULTs and
// never raise.
#include <memory>
#include <string>
#include <utility>

#include <com/activation.h>
#include <com/runtime.h>
#include <oleauto.h>

#define ATL_NO_VTABLE
#define ATLASSERT(x) ((void)0)

template <class T>
class CComPtr {
 public:
  CComPtr() noexcept = default;
  CComPtr(std::nullptr_t) noexcept {}
  CComPtr(T* p) noexcept : p(p) {
    if (p) p->AddRef();
  }
  CComPtr(const CComPtr& o) noexcept : CComPtr(o.p) {}
  CComPtr(CComPtr&& o) noexcept : p(std::exchange(o.p, nullptr)) {}
  ~CComPtr() {
    if (p) p->Release();
  }
  CComPtr& operator=(T* q) noexcept {
    if (q) q->AddRef();
    T* old = std::exchange(p, q);
    if (old) old->Release();
    return *this;
  }
  CComPtr& operator=(const CComPtr& o) noexcept { return *this = o.p; }
  CComPtr& operator=(CComPtr&& o) noexcept {
    if (this != std::addressof(o)) {
      T* old = std::exchange(p, std::exchange(o.p, nullptr));
      if (old) old->Release();
    }
    return *this;
  }
  operator T*() const noexcept { return p; }
  T* operator->() const noexcept { return p; }
  T& operator*() const noexcept { return *p; }
  // The address of the pointer, for out-parameters; what it held is released first.
  T** operator&() noexcept {
    Release();
    return &p;
  }
  bool operator!() const noexcept { return p == nullptr; }
  bool operator==(std::nullptr_t) const noexcept { return p == nullptr; }
  bool operator==(T* q) const noexcept { return p == q; }
  void Release() noexcept {
    if (T* old = std::exchange(p, nullptr)) old->Release();
  }
  void Attach(T* q) noexcept {
    T* old = std::exchange(p, q);
    if (old) old->Release();
  }
  T* Detach() noexcept { return std::exchange(p, nullptr); }
  HRESULT CopyTo(T** pp) const noexcept {
    if (!pp) return E_POINTER;
    *pp = p;
    if (p) p->AddRef();
    return S_OK;
  }
  template <class Q>
  HRESULT QueryInterface(Q** pp) const noexcept {
    if (!p) return E_POINTER;
    return p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
  }
  bool IsEqualObject(IUnknown* other) const noexcept {
    if (!p && !other) return true;
    if (!p || !other) return false;
    CComPtr<IUnknown> a, b;
    p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a.p));
    other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b.p));
    return a.p == b.p;
  }
  HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) noexcept {
    Release();
    return ::CoCreateInstance(clsid, outer, ctx, __uuidof(T), reinterpret_cast<void**>(&p));
  }
  HRESULT CoCreateInstance(LPCOLESTR progid, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) noexcept {
    CLSID clsid;
    HRESULT hr = ::CLSIDFromProgID(progid, &clsid);
    if (FAILED(hr)) return hr;
    return CoCreateInstance(clsid, outer, ctx);
  }

  T* p = nullptr;
};

template <class T, const IID* piid = &__uuidof(T)>
class CComQIPtr : public CComPtr<T> {
 public:
  CComQIPtr() noexcept = default;
  CComQIPtr(std::nullptr_t) noexcept {}
  CComQIPtr(T* p) noexcept : CComPtr<T>(p) {}
  CComQIPtr(const CComQIPtr& o) noexcept : CComPtr<T>(o.p) {}
  CComQIPtr(IUnknown* unk) noexcept {
    if (unk) unk->QueryInterface(*piid, reinterpret_cast<void**>(&this->p));
  }
  template <class Q>
  requires(!std::is_same_v<Q, T> && !std::is_same_v<Q, IUnknown>) CComQIPtr(Q* q)
  noexcept : CComQIPtr(static_cast<IUnknown*>(q)) {}
  CComQIPtr& operator=(T* q) noexcept {
    CComPtr<T>::operator=(q);
    return *this;
  }
  CComQIPtr& operator=(const CComQIPtr& o) noexcept {
    CComPtr<T>::operator=(o.p);
    return *this;
  }
  CComQIPtr& operator=(IUnknown* unk) noexcept {
    T* q = nullptr;
    if (unk) unk->QueryInterface(*piid, reinterpret_cast<void**>(&q));
    this->Attach(q);
    return *this;
  }
};

template <>
class CComQIPtr<IUnknown, &IID_IUnknown> : public CComPtr<IUnknown> {
 public:
  CComQIPtr() noexcept = default;
  CComQIPtr(IUnknown* unk) noexcept {
    if (unk) unk->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&p));
  }
};

class CComBSTR {
 public:
  CComBSTR() noexcept = default;
  CComBSTR(int nSize) : m_str(SysAllocStringLen(nullptr, static_cast<UINT>(nSize))) {}
  CComBSTR(int nSize, LPCOLESTR sz) : m_str(SysAllocStringLen(sz, static_cast<UINT>(nSize))) {}
  CComBSTR(LPCOLESTR psz) : m_str(SysAllocString(psz)) {}
  CComBSTR(LPCSTR psz) : m_str(qebo::com::AnsiToBstr(psz)) {}
  // The text form of a GUID, "{XXXXXXXX-...}".
  explicit CComBSTR(REFGUID guid) {
    OLECHAR text[40];
    StringFromGUID2(guid, text, 40);
    m_str = SysAllocString(text);
  }
  CComBSTR(const std::u16string& s) : m_str(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
  CComBSTR(const CComBSTR& o) : m_str(o.Copy()) {}
  CComBSTR(CComBSTR&& o) noexcept : m_str(std::exchange(o.m_str, nullptr)) {}
  ~CComBSTR() { SysFreeString(m_str); }
  CComBSTR& operator=(const CComBSTR& o) {
    if (this != std::addressof(o)) {
      BSTR c = o.Copy();
      SysFreeString(m_str);
      m_str = c;
    }
    return *this;
  }
  CComBSTR& operator=(CComBSTR&& o) noexcept {
    if (this != std::addressof(o)) {
      SysFreeString(m_str);
      m_str = std::exchange(o.m_str, nullptr);
    }
    return *this;
  }
  CComBSTR& operator=(LPCOLESTR psz) {
    BSTR c = SysAllocString(psz);
    SysFreeString(m_str);
    m_str = c;
    return *this;
  }
  operator BSTR() const noexcept { return m_str; }
  BSTR* operator&() noexcept { return &m_str; }
  bool operator!() const noexcept { return m_str == nullptr; }
  bool operator==(const CComBSTR& o) const noexcept { return VarBstrCmp(m_str, o.m_str, 0, 0) == VARCMP_EQ; }
  bool operator==(LPCOLESTR s) const noexcept {
    CComBSTR t(s);
    return *this == t;
  }
  bool operator!=(const CComBSTR& o) const noexcept { return !(*this == o); }
  bool operator<(const CComBSTR& o) const noexcept { return VarBstrCmp(m_str, o.m_str, 0, 0) == VARCMP_LT; }
  unsigned int Length() const noexcept { return SysStringLen(m_str); }
  unsigned int ByteLength() const noexcept { return SysStringByteLen(m_str); }
  BSTR Copy() const {
    return m_str ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(m_str), SysStringByteLen(m_str)) : nullptr;
  }
  HRESULT CopyTo(BSTR* pbstr) const {
    if (!pbstr) return E_POINTER;
    *pbstr = Copy();
    return (*pbstr || !m_str) ? S_OK : E_OUTOFMEMORY;
  }
  void Attach(BSTR s) noexcept {
    if (s != m_str) {
      SysFreeString(m_str);
      m_str = s;
    }
  }
  BSTR Detach() noexcept { return std::exchange(m_str, nullptr); }
  void Empty() noexcept {
    SysFreeString(m_str);
    m_str = nullptr;
  }
  HRESULT Append(LPCOLESTR s, int len) {
    UINT old = Length();
    BSTR n = SysAllocStringLen(nullptr, old + static_cast<UINT>(len));
    if (!n) return E_OUTOFMEMORY;
    if (old) std::char_traits<char16_t>::copy(n, m_str, old);
    if (len) std::char_traits<char16_t>::copy(n + old, s, static_cast<size_t>(len));
    SysFreeString(m_str);
    m_str = n;
    return S_OK;
  }
  HRESULT Append(LPCOLESTR s) {
    return s ? Append(s, static_cast<int>(std::char_traits<char16_t>::length(s))) : S_OK;
  }
  HRESULT Append(const CComBSTR& s) { return Append(s.m_str, static_cast<int>(s.Length())); }
  CComBSTR& operator+=(LPCOLESTR s) {
    Append(s);
    return *this;
  }
  CComBSTR& operator+=(const CComBSTR& s) {
    Append(s);
    return *this;
  }
  std::u16string str() const { return m_str ? std::u16string(m_str, Length()) : std::u16string(); }

  BSTR m_str = nullptr;
};

class CComVariant : public tagVARIANT {
 public:
  CComVariant() noexcept { VariantInit(this); }
  ~CComVariant() { VariantClear(this); }
  CComVariant(const VARIANT& v) {
    VariantInit(this);
    VariantCopy(this, &v);
  }
  CComVariant(const CComVariant& v) : CComVariant(static_cast<const VARIANT&>(v)) {}
  CComVariant(CComVariant&& v) noexcept {
    *static_cast<VARIANT*>(this) = v;
    VariantInit(&v);
  }
  CComVariant(LPCOLESTR s) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = SysAllocString(s);
  }
  CComVariant(const CComBSTR& s) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = s.Copy();
  }
  CComVariant(const std::u16string& s) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
  }
  CComVariant(bool b) noexcept {
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  }
  CComVariant(int n, VARTYPE t = VT_I4) noexcept {
    VariantInit(this);
    vt = t == VT_INT ? VT_INT : t == VT_ERROR ? VT_ERROR : VT_I4;
    lVal = n;
  }
  // long is 64 bits here: a value that fits is VT_I4, as the system's code expects.
  CComVariant(long n) noexcept {
    VariantInit(this);
    if (n >= INT32_MIN && n <= INT32_MAX) {
      vt = VT_I4;
      lVal = static_cast<LONG>(n);
    } else {
      vt = VT_I8;
      llVal = n;
    }
  }
  CComVariant(unsigned long n) noexcept {
    VariantInit(this);
    if (n <= UINT32_MAX) {
      vt = VT_UI4;
      ulVal = static_cast<ULONG>(n);
    } else {
      vt = VT_UI8;
      ullVal = n;
    }
  }
  CComVariant(short n, VARTYPE t = VT_I2) noexcept {
    VariantInit(this);
    vt = t == VT_BOOL ? VT_BOOL : VT_I2;
    iVal = t == VT_BOOL ? (n ? VARIANT_TRUE : VARIANT_FALSE) : n;
  }
  CComVariant(BYTE n) noexcept {
    VariantInit(this);
    vt = VT_UI1;
    bVal = n;
  }
  CComVariant(unsigned int n, VARTYPE t = VT_UI4) noexcept {
    VariantInit(this);
    vt = t == VT_UINT ? VT_UINT : VT_UI4;
    ulVal = n;
  }
  CComVariant(float f) noexcept {
    VariantInit(this);
    vt = VT_R4;
    fltVal = f;
  }
  CComVariant(double d, VARTYPE t = VT_R8) noexcept {
    VariantInit(this);
    vt = t == VT_DATE ? VT_DATE : VT_R8;
    dblVal = d;
  }
  CComVariant(IDispatch* p) noexcept {
    VariantInit(this);
    vt = VT_DISPATCH;
    pdispVal = p;
    if (p) p->AddRef();
  }
  CComVariant(IUnknown* p) noexcept {
    VariantInit(this);
    vt = VT_UNKNOWN;
    punkVal = p;
    if (p) p->AddRef();
  }
  CComVariant(const SAFEARRAY* sa) {
    VariantInit(this);
    VARTYPE el = VT_UI1;
    SafeArrayGetVartype(const_cast<SAFEARRAY*>(sa), &el);
    if (SUCCEEDED(SafeArrayCopy(const_cast<SAFEARRAY*>(sa), &parray))) vt = VT_ARRAY | el;
  }

  CComVariant& operator=(const CComVariant& v) {
    if (this != &v) VariantCopy(this, &v);
    return *this;
  }
  CComVariant& operator=(CComVariant&& v) noexcept {
    if (this != &v) {
      VariantClear(this);
      *static_cast<VARIANT*>(this) = v;
      VariantInit(&v);
    }
    return *this;
  }
  CComVariant& operator=(const VARIANT& v) {
    if (this != &v) VariantCopy(this, &v);
    return *this;
  }
  template <class T>
  CComVariant& operator=(T&& v) {
    return *this = CComVariant(std::forward<T>(v));
  }
  bool operator==(const VARIANT& v) const {
    if (vt != v.vt) return false;
    return VarCmp(const_cast<CComVariant*>(this), const_cast<VARIANT*>(&v), 0, 0) == VARCMP_EQ;
  }

  HRESULT Clear() { return VariantClear(this); }
  HRESULT Copy(const VARIANT* src) { return VariantCopy(this, src); }
  HRESULT CopyTo(BSTR* pstr) const {
    if (!pstr) return E_POINTER;
    if (vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
    *pstr = bstrVal ? SysAllocStringLen(bstrVal, SysStringLen(bstrVal)) : nullptr;
    return S_OK;
  }
  HRESULT Attach(VARIANT* src) {
    if (!src) return E_INVALIDARG;
    HRESULT hr = VariantClear(this);
    if (FAILED(hr)) return hr;
    *static_cast<VARIANT*>(this) = *src;
    VariantInit(src);
    return S_OK;
  }
  HRESULT Detach(VARIANT* dest) {
    if (!dest) return E_POINTER;
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) return hr;
    *dest = *this;
    VariantInit(this);
    return S_OK;
  }
  HRESULT ChangeType(VARTYPE t, const VARIANT* src = nullptr) {
    return VariantChangeType(this, src ? src : this, 0, t);
  }
};
static_assert(sizeof(CComVariant) == sizeof(VARIANT), "CComVariant arrays are VARIANT arrays");
