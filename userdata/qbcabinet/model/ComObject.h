#pragma once
// Reference counting, interface lookup and IDispatch for the store's classes. Each dual
// interface has one table of its members (name, dispatch id, kind) whose entries call the
// vtable member, so a call through IDispatch runs exactly what a vtable call runs.
#include <atomic>
#include <cstring>
#include <span>
#include <type_traits>

#include "ComSupport.h"

namespace qebo::cabinet {

// Objects alive plus class-factory locks; the library may unload at zero.
std::atomic<long>& ModuleLockCount();

struct DispMember {
  const char16_t* name;
  DISPID id;
  WORD kind;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
  HRESULT (*invoke)(IDispatch* self, DISPPARAMS* params, VARIANT* result);
};

namespace dispatch {

template <class T>
struct OutArg : std::false_type {};
template <>
struct OutArg<BSTR*> : std::true_type {};
template <>
struct OutArg<VARIANT*> : std::true_type {};
template <>
struct OutArg<long*> : std::true_type {};
template <>
struct OutArg<IDispatch**> : std::true_type {};
template <>
struct OutArg<IUnknown**> : std::true_type {};

// Converts one argument; the holder keeps what the argument points into alive.
inline HRESULT In(VARIANT* src, Variant& holder, BSTR& out) {
  if (src->vt == VT_BSTR) {
    out = src->bstrVal;
    return S_OK;
  }
  HRESULT hr = VariantChangeType(holder.out(), src, 0, VT_BSTR);
  out = SUCCEEDED(hr) ? holder.get().bstrVal : nullptr;
  return hr;
}
inline HRESULT In(VARIANT* src, Variant& holder, VARIANT& out) {
  if (src->vt == (VT_BYREF | VT_VARIANT) && src->pvarVal) src = src->pvarVal;
  out = *src;  // borrowed for the call
  (void)holder;
  return S_OK;
}
inline HRESULT In(VARIANT* src, Variant& holder, long& out) {
  HRESULT hr = VariantChangeType(holder.out(), src, 0, VT_I4);
  if (SUCCEEDED(hr)) out = holder.get().lVal;
  return hr;
}
inline HRESULT In(VARIANT* src, Variant& holder, IDispatch*& out) {
  if (src->vt == (VT_BYREF | VT_VARIANT) && src->pvarVal) src = src->pvarVal;
  if (src->vt == VT_EMPTY || src->vt == VT_NULL) {
    out = nullptr;
    return S_OK;
  }
  if (src->vt == VT_DISPATCH) {
    out = src->pdispVal;
    return S_OK;
  }
  if (src->vt == VT_UNKNOWN && src->punkVal) {
    Ptr<IDispatch> d;
    HRESULT hr = src->punkVal->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(d.out()));
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    out = d.get();
    holder = Variant::Object(d.get());
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

inline void Out(BSTR& v, VARIANT* r) {
  if (r) {
    r->vt = VT_BSTR;
    r->bstrVal = v;
  } else {
    SysFreeString(v);
  }
}
inline void Out(VARIANT& v, VARIANT* r) {
  if (r) {
    *r = v;
  } else {
    VariantClear(&v);
  }
}
inline void Out(long& v, VARIANT* r) {
  if (r) {
    r->vt = VT_I4;
    r->lVal = v;
  }
}
inline void Out(IDispatch*& v, VARIANT* r) {
  if (r) {
    r->vt = VT_DISPATCH;
    r->pdispVal = v;
  } else if (v) {
    v->Release();
  }
}
inline void Out(IUnknown*& v, VARIANT* r) {
  if (r) {
    r->vt = VT_UNKNOWN;
    r->punkVal = v;
  } else if (v) {
    v->Release();
  }
}

template <class T>
T Blank() {
  if constexpr (std::is_same_v<T, VARIANT>) {
    VARIANT v;
    VariantInit(&v);
    return v;
  } else {
    return T{};
  }
}

template <auto M>
struct Invoker;

template <class I, class... A, HRESULT (STDMETHODCALLTYPE I::*M)(A...)>
struct Invoker<M> {
  static constexpr size_t N = sizeof...(A);
  using Last = std::tuple_element_t<N == 0 ? 0 : N - 1, std::tuple<A..., void>>;
  static constexpr bool kHasOut = N > 0 && OutArg<Last>::value;
  static constexpr size_t kIn = kHasOut ? N - 1 : N;

  static HRESULT Call(IDispatch* self, DISPPARAMS* dp, VARIANT* result) {
    if (dp->cArgs != kIn) return DISP_E_BADPARAMCOUNT;
    return Run(static_cast<I*>(self), dp, result, std::make_index_sequence<kIn>());
  }

 private:
  template <size_t... K>
  static HRESULT Run(I* self, DISPPARAMS* dp, VARIANT* result, std::index_sequence<K...>) {
    using Args = std::tuple<A...>;
    std::tuple<std::remove_cvref_t<std::tuple_element_t<K, Args>>...> ins{
        Blank<std::remove_cvref_t<std::tuple_element_t<K, Args>>>()...};
    Variant holders[kIn + 1];
    HRESULT hr = S_OK;
    ((SUCCEEDED(hr) ? (hr = In(&dp->rgvarg[dp->cArgs - 1 - K], holders[K], std::get<K>(ins))) : hr), ...);
    if (FAILED(hr)) return hr == DISP_E_TYPEMISMATCH ? hr : DISP_E_TYPEMISMATCH;
    if constexpr (kHasOut) {
      std::remove_pointer_t<Last> out = Blank<std::remove_pointer_t<Last>>();
      hr = (self->*M)(std::get<K>(ins)..., &out);
      if (SUCCEEDED(hr)) {
        Out(out, result);
      }
      return hr;
    } else {
      return (self->*M)(std::get<K>(ins)...);
    }
  }
};

}  // namespace dispatch

template <auto M>
constexpr DispMember Member(const char16_t* name, DISPID id, WORD kind) {
  return {name, id, kind, &dispatch::Invoker<M>::Call};
}

HRESULT DispGetIDsOfNames(std::span<const DispMember> table, LPOLESTR* names, UINT count, DISPID* ids);
HRESULT DispInvoke(std::span<const DispMember> table, IDispatch* self, DISPID id, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excep);

// IDispatch over one interface's member table; Interface derives from IDispatch.
template <class Interface>
class DispatchImpl : public Interface {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** pp) override {
    if (pp) *pp = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return DispGetIDsOfNames(Table(), names, count, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                      UINT*) override {
    return DispInvoke(Table(), this, id, flags, params, result, excep);
  }

 protected:
  static std::span<const DispMember> Table();
};

}  // namespace qebo::cabinet
