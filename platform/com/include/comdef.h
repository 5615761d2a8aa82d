#pragma once
// The compiler's COM support: _com_error, _com_ptr_t with _COM_SMARTPTR_TYPEDEF, _bstr_t and
// _variant_t. Failures raise _com_error; handlers catch it by value.
//  - Calling through an empty smart pointer raises _com_error(E_POINTER).
//  - A smart pointer made by querying another raises on any failure but E_NOINTERFACE, which
//    leaves it empty; querying an empty source gives E_NOINTERFACE without a call.
#include <memory>
#include <string>
#include <utility>

#include <com/runtime.h>
#include <oleauto.h>

namespace qebo::com {
// Text of an HRESULT as the system shows it; empty when there is none.
QEBO_API std::u16string* HResultMessage(HRESULT hr);
}  // namespace qebo::com

class _bstr_t;
class _variant_t;

class _com_error {
 public:
  explicit _com_error(HRESULT hr, IErrorInfo* perrinfo = nullptr, bool fAddRef = false) noexcept
      : hr_(hr), info_(perrinfo) {
    if (info_ && fAddRef) info_->AddRef();
  }
  _com_error(const _com_error& that) noexcept : hr_(that.hr_), info_(that.info_) {
    if (info_) info_->AddRef();
  }
  _com_error& operator=(const _com_error& that) noexcept {
    if (this != &that) {
      if (that.info_) that.info_->AddRef();
      if (info_) info_->Release();
      hr_ = that.hr_;
      info_ = that.info_;
      message_.reset();
    }
    return *this;
  }
  // Not polymorphic: handlers catch it by value.
  ~_com_error() {
    if (info_) info_->Release();
  }

  HRESULT Error() const noexcept { return hr_; }
  WORD WCode() const noexcept { return HRESULTToWCode(hr_); }
  IErrorInfo* ErrorInfo() const noexcept {
    if (info_) info_->AddRef();
    return info_;
  }
  _bstr_t Description() const;
  _bstr_t Source() const;
  _bstr_t HelpFile() const;
  DWORD HelpContext() const noexcept {
    DWORD c = 0;
    if (info_) info_->GetHelpContext(&c);
    return c;
  }
  ::GUID GUID() const noexcept {
    ::GUID g{};
    if (info_) info_->GetGUID(&g);
    return g;
  }
  // The system's message for the HRESULT ("不明なエラー 0x80041234" when there is none).
  const OLECHAR* ErrorMessage() const {
    if (!message_) message_.reset(qebo::com::HResultMessage(hr_));
    return message_->c_str();
  }

  static HRESULT WCodeToHRESULT(WORD wCode) noexcept {
    return wCode >= 0xFE00 ? static_cast<HRESULT>(0x80040200u + (wCode - 0xFE00u))
                           : static_cast<HRESULT>(0x80040200u + wCode);
  }
  static WORD HRESULTToWCode(HRESULT hr) noexcept {
    return (static_cast<uint32_t>(hr) >= 0x80040200u && static_cast<uint32_t>(hr) <= 0x8004FFFFu)
               ? static_cast<WORD>(static_cast<uint32_t>(hr) - 0x80040200u)
               : 0;
  }

 private:
  HRESULT hr_;
  IErrorInfo* info_;
  mutable std::unique_ptr<std::u16string> message_;
};

[[noreturn]] inline void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

// Raises with the object's error information when it reports errors for the interface.
QEBO_API void _com_issue_errorex [[noreturn]] (HRESULT hr, IUnknown* punk, REFIID riid);

// ---- _bstr_t: a shared, reference-counted BSTR ----------------------------------------------
class _bstr_t {
 public:
  _bstr_t() noexcept = default;
  _bstr_t(const _bstr_t&) noexcept = default;
  _bstr_t& operator=(const _bstr_t&) noexcept = default;
  _bstr_t(const char* s) : data_(make(qebo::com::AnsiToBstr(s), s != nullptr)) {}
  _bstr_t(const OLECHAR* s) : data_(make(s ? SysAllocString(s) : nullptr, s != nullptr)) {}
  _bstr_t(BSTR s, bool fCopy)
      : data_(make(fCopy && s ? SysAllocStringLen(s, SysStringLen(s)) : s, !fCopy || s == nullptr)) {}
  _bstr_t(const _variant_t& v);

  _bstr_t& operator=(const OLECHAR* s) { return *this = _bstr_t(s); }
  _bstr_t& operator=(const char* s) { return *this = _bstr_t(s); }
  _bstr_t& operator+=(const _bstr_t& s) {
    std::u16string both = text() + s.text();
    data_ = make(SysAllocStringLen(both.data(), static_cast<UINT>(both.size())), true);
    return *this;
  }
  _bstr_t operator+(const _bstr_t& s) const {
    _bstr_t r(*this);
    r += s;
    return r;
  }

  operator const OLECHAR*() const noexcept { return data_ ? data_->wide : nullptr; }
  operator OLECHAR*() const noexcept { return data_ ? data_->wide : nullptr; }
  operator const char*() const {
    if (!data_ || !data_->wide) return nullptr;
    if (!data_->narrow) data_->narrow.reset(qebo::com::BstrToAnsi(data_->wide, SysStringLen(data_->wide)));
    return data_->narrow.get();
  }
  operator char*() const { return const_cast<char*>(static_cast<const char*>(*this)); }
  bool operator!() const noexcept { return !data_ || !data_->wide; }
  bool operator==(const _bstr_t& o) const { return text() == o.text(); }
  bool operator!=(const _bstr_t& o) const { return !(*this == o); }
  bool operator<(const _bstr_t& o) const { return text() < o.text(); }

  unsigned int length() const noexcept { return data_ ? SysStringLen(data_->wide) : 0; }
  BSTR copy(bool fCopy = true) const {
    if (!data_ || !data_->wide) return nullptr;
    return fCopy ? SysAllocStringLen(data_->wide, SysStringLen(data_->wide)) : data_->wide;
  }
  BSTR GetBSTR() const noexcept { return data_ ? data_->wide : nullptr; }
  BSTR& GetBSTR() noexcept {
    own();
    return data_->wide;
  }
  BSTR* GetAddress() {
    data_ = make(nullptr, true);
    return &data_->wide;
  }
  void Assign(BSTR s) { data_ = make(s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr, true); }
  void Attach(BSTR s) { data_ = make(s, true); }
  BSTR Detach() {
    if (!data_) return nullptr;
    own();
    BSTR b = data_->wide;
    data_->wide = nullptr;
    data_.reset();
    return b;
  }
  std::u16string text() const {
    return data_ && data_->wide ? std::u16string(data_->wide, SysStringLen(data_->wide)) : std::u16string();
  }

 private:
  struct Data {
    BSTR wide = nullptr;
    bool owned = true;
    mutable std::unique_ptr<char[]> narrow;
    ~Data() {
      if (owned) SysFreeString(wide);
    }
  };
  static std::shared_ptr<Data> make(BSTR s, bool owned) {
    auto d = std::make_shared<Data>();
    d->wide = s;
    d->owned = owned;
    return d;
  }
  void own() {
    if (!data_) data_ = make(nullptr, true);
    if (!data_->owned) {
      data_ = make(SysAllocStringLen(data_->wide, SysStringLen(data_->wide)), true);
    }
  }
  std::shared_ptr<Data> data_;
};

inline _bstr_t _com_error::Description() const {
  BSTR b = nullptr;
  if (info_) info_->GetDescription(&b);
  return _bstr_t(b, false);
}
inline _bstr_t _com_error::Source() const {
  BSTR b = nullptr;
  if (info_) info_->GetSource(&b);
  return _bstr_t(b, false);
}
inline _bstr_t _com_error::HelpFile() const {
  BSTR b = nullptr;
  if (info_) info_->GetHelpFile(&b);
  return _bstr_t(b, false);
}

// ---- _variant_t: a VARIANT that cleans up; extraction raises on a failed conversion --------
class _variant_t : public tagVARIANT {
 public:
  _variant_t() noexcept { VariantInit(this); }
  _variant_t(const VARIANT& v) {
    VariantInit(this);
    check(VariantCopy(this, &v));
  }
  _variant_t(const VARIANT* v) {
    VariantInit(this);
    if (!v) _com_issue_error(E_POINTER);
    check(VariantCopy(this, v));
  }
  _variant_t(const _variant_t& v) : _variant_t(static_cast<const VARIANT&>(v)) {}
  _variant_t(VARIANT& v, bool fCopy) {
    VariantInit(this);
    if (fCopy) {
      check(VariantCopy(this, &v));
    } else {
      *static_cast<VARIANT*>(this) = v;
      VariantInit(&v);
    }
  }
  _variant_t(_variant_t&& v) noexcept {
    *static_cast<VARIANT*>(this) = v;
    VariantInit(&v);
  }
  _variant_t(short s, VARTYPE vt = VT_I2) {
    VariantInit(this);
    if (vt == VT_BOOL) {
      this->vt = VT_BOOL;
      boolVal = s ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vt == VT_I2) {
      this->vt = VT_I2;
      iVal = s;
    } else {
      _com_issue_error(E_INVALIDARG);
    }
  }
  _variant_t(int l, VARTYPE vt = VT_I4) { setLong(l, vt); }
  _variant_t(long l, VARTYPE vt = VT_I4) {
    // long is 64 bits here; a value that fits stays VT_I4 as the system's code expects.
    if (vt == VT_I4 && (l < INT32_MIN || l > INT32_MAX)) {
      VariantInit(this);
      this->vt = VT_I8;
      llVal = l;
    } else {
      setLong(static_cast<LONG>(l), vt);
    }
  }
  _variant_t(float f) noexcept {
    VariantInit(this);
    vt = VT_R4;
    fltVal = f;
  }
  _variant_t(double d, VARTYPE vt = VT_R8) {
    VariantInit(this);
    if (vt != VT_R8 && vt != VT_DATE) _com_issue_error(E_INVALIDARG);
    this->vt = vt;
    dblVal = d;
  }
  _variant_t(const CY& cy) noexcept {
    VariantInit(this);
    vt = VT_CY;
    cyVal = cy;
  }
  _variant_t(const _bstr_t& s) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = s.copy();
  }
  _variant_t(const OLECHAR* s) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = s ? SysAllocString(s) : nullptr;
  }
  _variant_t(const char* s) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = qebo::com::AnsiToBstr(s);
  }
  _variant_t(IDispatch* p, bool fAddRef = true) noexcept {
    VariantInit(this);
    vt = VT_DISPATCH;
    pdispVal = p;
    if (p && fAddRef) p->AddRef();
  }
  _variant_t(IUnknown* p, bool fAddRef = true) noexcept {
    VariantInit(this);
    vt = VT_UNKNOWN;
    punkVal = p;
    if (p && fAddRef) p->AddRef();
  }
  _variant_t(bool b) noexcept {
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  }
  _variant_t(BYTE b) noexcept {
    VariantInit(this);
    vt = VT_UI1;
    bVal = b;
  }
  _variant_t(unsigned short u) noexcept {
    VariantInit(this);
    vt = VT_UI2;
    uiVal = u;
  }
  _variant_t(unsigned int u) noexcept {
    VariantInit(this);
    vt = VT_UI4;
    ulVal = u;
  }
  _variant_t(unsigned long long u) noexcept {
    VariantInit(this);
    vt = VT_UI8;
    ullVal = u;
  }
  _variant_t(const DECIMAL& d) noexcept {
    decVal = d;
    vt = VT_DECIMAL;
  }
  ~_variant_t() { VariantClear(this); }

  _variant_t& operator=(const _variant_t& v) {
    if (this != &v) check(VariantCopy(this, &v));
    return *this;
  }
  _variant_t& operator=(_variant_t&& v) noexcept {
    if (this != &v) {
      VariantClear(this);
      *static_cast<VARIANT*>(this) = v;
      VariantInit(&v);
    }
    return *this;
  }
  _variant_t& operator=(const VARIANT& v) {
    check(VariantCopy(this, &v));
    return *this;
  }
  template <class T>
  _variant_t& operator=(T&& v) {
    return *this = _variant_t(std::forward<T>(v));
  }

  operator short() const { return as(VT_I2).iVal; }
  operator int() const { return as(VT_I4).lVal; }
  operator long() const { return as(VT_I4).lVal; }
  operator unsigned char() const { return as(VT_UI1).bVal; }
  operator unsigned short() const { return as(VT_UI2).uiVal; }
  operator unsigned int() const { return as(VT_UI4).ulVal; }
  operator float() const { return as(VT_R4).fltVal; }
  operator double() const { return as(VT_R8).dblVal; }
  operator bool() const { return as(VT_BOOL).boolVal != VARIANT_FALSE; }
  operator CY() const { return as(VT_CY).cyVal; }
  operator _bstr_t() const {
    _variant_t v = as(VT_BSTR);
    BSTR b = v.bstrVal;
    v.vt = VT_EMPTY;
    return _bstr_t(b, false);
  }
  operator IDispatch*() const {
    _variant_t v = as(VT_DISPATCH);
    IDispatch* p = v.pdispVal;
    if (p) p->AddRef();
    return p;
  }
  operator IUnknown*() const {
    _variant_t v = as(VT_UNKNOWN);
    IUnknown* p = v.punkVal;
    if (p) p->AddRef();
    return p;
  }

  void Clear() { check(VariantClear(this)); }
  void ChangeType(VARTYPE vartype, const _variant_t* src = nullptr) {
    check(VariantChangeType(this, src ? src : this, 0, vartype));
  }
  void Attach(VARIANT& v) {
    Clear();
    *static_cast<VARIANT*>(this) = v;
    VariantInit(&v);
  }
  VARIANT Detach() noexcept {
    VARIANT v = *this;
    VariantInit(this);
    return v;
  }
  VARIANT& GetVARIANT() noexcept { return *this; }
  VARIANT* GetAddress() {
    Clear();
    return this;
  }
  void SetString(const char* s) { *this = _variant_t(s); }

 private:
  static void check(HRESULT hr) {
    if (FAILED(hr)) _com_issue_error(hr);
  }
  void setLong(LONG l, VARTYPE vt) {
    VariantInit(this);
    if (vt == VT_I4) {
      this->vt = VT_I4;
      lVal = l;
    } else if (vt == VT_ERROR) {
      this->vt = VT_ERROR;
      scode = l;
    } else if (vt == VT_BOOL) {
      this->vt = VT_BOOL;
      boolVal = l ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
      _com_issue_error(E_INVALIDARG);
    }
  }
  _variant_t as(VARTYPE t) const {
    _variant_t r;
    check(VariantChangeType(&r, this, 0, t));
    return r;
  }
};

inline _bstr_t::_bstr_t(const _variant_t& v) { *this = v.operator _bstr_t(); }

// ---- _com_ptr_t -------------------------------------------------------------------------------
template <class I, const IID* piid>
class _com_IIID {
 public:
  typedef I Interface;
  static const IID& GetIID() noexcept { return *piid; }
};

template <class _IIID>
class _com_ptr_t {
 public:
  typedef _IIID ThisIIID;
  typedef typename _IIID::Interface Interface;

  static const IID& GetIID() noexcept { return ThisIIID::GetIID(); }

  _com_ptr_t() noexcept = default;
  _com_ptr_t(std::nullptr_t) noexcept {}
  _com_ptr_t(int null) {
    if (null != 0) _com_issue_error(E_POINTER);
  }
  _com_ptr_t(Interface* p) noexcept : p_(p) {
    if (p_) p_->AddRef();
  }
  _com_ptr_t(Interface* p, bool fAddRef) noexcept : p_(p) {
    if (p_ && fAddRef) p_->AddRef();
  }
  _com_ptr_t(const _com_ptr_t& o) noexcept : _com_ptr_t(o.p_) {}
  _com_ptr_t(_com_ptr_t&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  // Made by querying another interface: raises on any failure but E_NOINTERFACE.
  template <class Other>
  _com_ptr_t(const _com_ptr_t<Other>& o) {
    queryOrRaise(o.GetInterfacePtr());
  }
  template <class Q>
  requires(!std::is_same_v<Q, Interface> && std::is_base_of_v<IUnknown, Q>) _com_ptr_t(Q* p) {
    queryOrRaise(p);
  }
  _com_ptr_t(const _variant_t& v) {
    if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) {
      queryOrRaise(v.punkVal);
    } else {
      _variant_t copy;
      HRESULT hr = VariantChangeType(&copy, &v, 0, VT_UNKNOWN);
      if (FAILED(hr)) _com_issue_error(hr);
      queryOrRaise(copy.punkVal);
    }
  }
  explicit _com_ptr_t(const CLSID& clsid, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) {
    HRESULT hr = CreateInstance(clsid, outer, ctx);
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  }
  explicit _com_ptr_t(LPCOLESTR progid, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) {
    HRESULT hr = CreateInstance(progid, outer, ctx);
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  }
  ~_com_ptr_t() {
    if (p_) p_->Release();
  }

  _com_ptr_t& operator=(Interface* p) noexcept {
    if (p) p->AddRef();
    reset(p);
    return *this;
  }
  _com_ptr_t& operator=(const _com_ptr_t& o) noexcept { return *this = o.p_; }
  _com_ptr_t& operator=(_com_ptr_t&& o) noexcept {
    if (this != std::addressof(o)) {
      reset(o.p_);
      o.p_ = nullptr;
    }
    return *this;
  }
  _com_ptr_t& operator=(std::nullptr_t) noexcept {
    reset(nullptr);
    return *this;
  }
  _com_ptr_t& operator=(int null) {
    if (null != 0) _com_issue_error(E_POINTER);
    reset(nullptr);
    return *this;
  }
  template <class Other>
  _com_ptr_t& operator=(const _com_ptr_t<Other>& o) {
    _com_ptr_t tmp(o);
    return *this = std::move(tmp);
  }
  template <class Q>
  requires(!std::is_same_v<Q, Interface> && std::is_base_of_v<IUnknown, Q>) _com_ptr_t& operator=(Q* p) {
    _com_ptr_t tmp(p);
    return *this = std::move(tmp);
  }
  _com_ptr_t& operator=(const _variant_t& v) {
    _com_ptr_t tmp(v);
    return *this = std::move(tmp);
  }

  // Calling through an empty pointer raises E_POINTER.
  Interface* operator->() const {
    if (!p_) _com_issue_error(E_POINTER);
    return p_;
  }
  Interface& operator*() const {
    if (!p_) _com_issue_error(E_POINTER);
    return *p_;
  }
  Interface** operator&() noexcept {
    reset(nullptr);
    return &p_;
  }
  operator Interface*() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  bool operator!() const noexcept { return p_ == nullptr; }
  bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }
  bool operator==(Interface* p) const noexcept { return p_ == p; }
  bool operator==(const _com_ptr_t& o) const noexcept { return p_ == o.p_; }

  Interface* GetInterfacePtr() const noexcept { return p_; }
  Interface*& GetInterfacePtr() noexcept { return p_; }
  void Attach(Interface* p) noexcept { reset(p); }
  void Attach(Interface* p, bool fAddRef) noexcept {
    if (p && fAddRef) p->AddRef();
    reset(p);
  }
  Interface* Detach() noexcept { return std::exchange(p_, nullptr); }
  void AddRef() {
    if (!p_) _com_issue_error(E_POINTER);
    p_->AddRef();
  }
  void Release() {
    if (!p_) _com_issue_error(E_POINTER);
    std::exchange(p_, nullptr)->Release();
  }

  HRESULT CreateInstance(const CLSID& clsid, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) noexcept;
  HRESULT CreateInstance(LPCOLESTR progid, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) noexcept;

  template <class Q>
  HRESULT QueryInterface(const IID& iid, Q*& p) const noexcept {
    if (!p_) return E_POINTER;
    return p_->QueryInterface(iid, reinterpret_cast<void**>(&p));
  }
  template <class Q>
  HRESULT QueryInterface(const IID& iid, Q** p) const noexcept {
    if (!p_) return E_POINTER;
    return p_->QueryInterface(iid, reinterpret_cast<void**>(p));
  }

 private:
  void reset(Interface* p) noexcept {
    Interface* old = std::exchange(p_, p);
    if (old) old->Release();
  }
  template <class Q>
  void queryOrRaise(Q* source) {
    HRESULT hr = E_NOINTERFACE;  // an empty source: no call
    if (source) hr = source->QueryInterface(GetIID(), reinterpret_cast<void**>(&p_));
    if (FAILED(hr)) {
      p_ = nullptr;
      if (hr != E_NOINTERFACE) _com_issue_error(hr);
    }
  }
  Interface* p_ = nullptr;
};

#define _COM_SMARTPTR_TYPEDEF(Interface, IID) typedef _com_ptr_t<_com_IIID<Interface, &(IID)>> Interface##Ptr

_COM_SMARTPTR_TYPEDEF(IUnknown, __uuidof(IUnknown));
_COM_SMARTPTR_TYPEDEF(IDispatch, __uuidof(IDispatch));
_COM_SMARTPTR_TYPEDEF(IErrorInfo, __uuidof(IErrorInfo));
_COM_SMARTPTR_TYPEDEF(ISupportErrorInfo, __uuidof(ISupportErrorInfo));
_COM_SMARTPTR_TYPEDEF(IClassFactory, __uuidof(IClassFactory));
_COM_SMARTPTR_TYPEDEF(IEnumVARIANT, __uuidof(IEnumVARIANT));
_COM_SMARTPTR_TYPEDEF(IConnectionPoint, __uuidof(IConnectionPoint));
_COM_SMARTPTR_TYPEDEF(IConnectionPointContainer, __uuidof(IConnectionPointContainer));

#include <com/activation.h>
template <class _IIID>
HRESULT _com_ptr_t<_IIID>::CreateInstance(const CLSID& clsid, IUnknown* outer, DWORD ctx) noexcept {
  reset(nullptr);
  if (outer) {
    IUnknown* unk = nullptr;
    HRESULT hr = CoCreateInstance(clsid, outer, ctx, IID_IUnknown, reinterpret_cast<void**>(&unk));
    if (FAILED(hr)) return hr;
    hr = unk->QueryInterface(GetIID(), reinterpret_cast<void**>(&p_));
    unk->Release();
    return hr;
  }
  return CoCreateInstance(clsid, nullptr, ctx, GetIID(), reinterpret_cast<void**>(&p_));
}
template <class _IIID>
HRESULT _com_ptr_t<_IIID>::CreateInstance(LPCOLESTR progid, IUnknown* outer, DWORD ctx) noexcept {
  if (!progid) return E_INVALIDARG;
  CLSID clsid;
  HRESULT hr = progid[0] == u'{' ? CLSIDFromString(progid, &clsid) : CLSIDFromProgID(progid, &clsid);
  if (FAILED(hr)) return hr;
  return CreateInstance(clsid, outer, ctx);
}
