#pragma once
// Small RAII helpers for BSTR, VARIANT and interface pointers inside the store, and the
// exception that carries a failed HRESULT up to the member that returns it.
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

namespace qebo::cabinet {

struct ComError {
  HRESULT hr;
};
inline void ThrowIfFailed(HRESULT hr) {
  if (FAILED(hr)) throw ComError{hr};
}

inline std::u16string_view View(BSTR b) {
  return b ? std::u16string_view(reinterpret_cast<const char16_t*>(b), SysStringLen(b))
           : std::u16string_view();
}

// An owned BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view s)
      : b_(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.data()), static_cast<UINT>(s.size()))) {
    if (!b_) throw ComError{E_OUTOFMEMORY};
  }
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
  BSTR get() const { return b_; }
  BSTR* out() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  BSTR Detach() { return std::exchange(b_, nullptr); }
  std::u16string_view view() const { return View(b_); }

 private:
  BSTR b_ = nullptr;
};

// An owned VARIANT.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  explicit Variant(const VARIANT& src) {
    VariantInit(&v_);
    ThrowIfFailed(VariantCopy(&v_, &src));
  }
  static Variant Text(std::u16string_view s) {
    Variant v;
    v.v_.vt = VT_BSTR;
    v.v_.bstrVal = Bstr(s).Detach();
    return v;
  }
  static Variant Number(LONG n) {
    Variant v;
    v.v_.vt = VT_I4;
    v.v_.lVal = n;
    return v;
  }
  static Variant Bool(bool b) {
    Variant v;
    v.v_.vt = VT_BOOL;
    v.v_.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }
  // Takes a reference on the object.
  static Variant Object(IDispatch* d) {
    Variant v;
    v.v_.vt = VT_DISPATCH;
    v.v_.pdispVal = d;
    if (d) d->AddRef();
    return v;
  }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant& o) : Variant(o.v_) {}
  Variant& operator=(const Variant& o) {
    if (this != &o) ThrowIfFailed(VariantCopy(&v_, &o.v_));
    return *this;
  }
  Variant(Variant&& o) noexcept : v_(o.v_) { VariantInit(&o.v_); }
  Variant& operator=(Variant&& o) noexcept {
    if (this != &o) {
      VariantClear(&v_);
      v_ = o.v_;
      VariantInit(&o.v_);
    }
    return *this;
  }
  VARIANT& get() { return v_; }
  const VARIANT& get() const { return v_; }
  VARIANT* out() {
    VariantClear(&v_);
    return &v_;
  }

 private:
  VARIANT v_;
};

// A counted interface pointer.
template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(T* p) : p_(p) {  // NOLINT: takes a new reference
    if (p_) p_->AddRef();
  }
  ~Ptr() {
    if (p_) p_->Release();
  }
  Ptr(const Ptr& o) : Ptr(o.p_) {}
  Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ptr& operator=(Ptr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  static Ptr Attach(T* p) {
    Ptr r;
    r.p_ = p;
    return r;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** out() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T* Detach() { return std::exchange(p_, nullptr); }
  // The object's interface Q, or null.
  template <class Q>
  Ptr<Q> As() const {
    Ptr<Q> q;
    if (p_) p_->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(q.out()));
    return q;
  }

 private:
  T* p_ = nullptr;
};

// The standard conversion of a value to text (VT_EMPTY gives the empty text).
inline HRESULT VariantToText(const VARIANT& v, std::u16string& text) {
  if (v.vt == VT_BSTR) {
    text = View(v.bstrVal);
    return S_OK;
  }
  VARIANT t;
  VariantInit(&t);
  HRESULT hr = VariantChangeType(&t, &v, 0, VT_BSTR);
  if (SUCCEEDED(hr)) text = View(t.bstrVal);
  VariantClear(&t);
  return hr;
}

}  // namespace qebo::cabinet
