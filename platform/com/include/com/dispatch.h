#pragma once
// IDispatch from a member table. Each dual interface gets one table of
//   {DISPID, name, kind (method / propget / propput / propputref), member function}
// written once beside the interface:
//
//   BEGIN_DISPATCH_TABLE(IFoo)
//     DISP_PROPGET(1, u"Name", &IFoo::get_Name)
//     DISP_PROPPUT(1, u"Name", &IFoo::put_Name)
//     DISP_METHOD(2, u"Run", &IFoo::Run)
//     DISP_PROPGET(3, u"Visible", &IFoo::get_Visible, VT_BOOL)   // VARTYPEs of all parameters,
//   END_DISPATCH_TABLE()                                          // where a C++ type is ambiguous
//
// Arguments are converted to the member's parameter types with VariantChangeType; a trailing
// pointer parameter of a method or property get is its [out, retval]; VARIANT parameters may be
// omitted at the end (they then hold VT_ERROR/DISP_E_PARAMNOTFOUND). SHORT and double are also
// VARIANT_BOOL and DATE in C++: give VT_BOOL / VT_DATE in the VARTYPE list where that is meant.
// The table is also a class's property table: DISP_PROPERTY / DISP_PROPERTY_XML rows (below) map
// properties to XML attributes, read and written by com/properties.h.
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <oleauto.h>
#include <com/typeinfo.h>

// Member flags.
#define DISPF_NORETVAL 0x1  // a trailing pointer parameter is an ordinary [out] parameter
#define DISPF_HIDDEN 0x2

namespace qebo::com {

struct DispCall {
  DISPPARAMS* params;
  VARIANT* result;
  UINT* argErr;
  LCID lcid;
  WORD kind;
  WORD flags;
  const VARTYPE* vts;
  size_t vtCount;
  bool invoked = false;  // the member itself ran (its HRESULT is the member's)
};

// A parameter as a type library would describe it.
struct ParamSig {
  VARTYPE vt;
  bool out;       // a pointer the member writes through
  bool optional;  // a VARIANT the caller may leave out
};

// How a property's value is written as an XML attribute and read back (see com/properties.h).
struct XmlForm {
  HRESULT (*read)(std::u16string_view text, VARIANT* value);     // attribute text to the put's value
  HRESULT (*write)(const VARIANT& value, std::u16string& text);  // the get's value to text
};

struct DispMember {
  DISPID id;
  const OLECHAR* name;
  WORD kind;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT, DISPATCH_PROPERTYPUTREF
  WORD flags;
  HRESULT (*invoke)(void* self, DispCall& call);  // self: the IDispatch*; null: a member only described
  const ParamSig* params;
  USHORT paramCount;
  const OLECHAR* xmlName = nullptr;  // a property: the XML attribute it maps, if any
  const XmlForm* xmlForm = nullptr;  // null: plain text (VARIANT conversion)
};

struct DispTable {
  const IID* iid;
  const OLECHAR* name;
  const DispMember* members;
  size_t count;
  const DispTable* base;  // the interface this one extends, or null
};

// Runs a member of the table on `self` with the rules above.
QEBO_API HRESULT DispTableInvoke(IDispatch* self, const DispTable& table, DISPID dispIdMember, LCID lcid,
                                 WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                 EXCEPINFO* pExcepInfo, UINT* puArgErr);
// Names to DISPIDs, case-insensitively; only the first name (the member) is known.
QEBO_API HRESULT DispTableGetIDsOfNames(const DispTable& table, LPOLESTR* rgszNames, UINT cNames,
                                        DISPID* rgDispId);
// Type information of a dispatch interface described by the table.
QEBO_API HRESULT DispTableTypeInfo(const DispTable& table, const GUID* libid, WORD major, WORD minor,
                                   ITypeInfo** ppTInfo);

struct CoClassItem {
  const DispTable* table;
  INT implFlags;  // IMPLTYPEFLAG_FDEFAULT, IMPLTYPEFLAG_FSOURCE ...
};
// Type information of a class: its interfaces and its source (event) interface.
QEBO_API HRESULT CoClassTypeInfo(const CLSID& clsid, const OLECHAR* name, const CoClassItem* items,
                                 size_t count, const GUID* libid, WORD major, WORD minor,
                                 ITypeInfo** ppTInfo);

// ---- argument conversion ------------------------------------------------------------------

template <class T>
inline constexpr bool isInterfacePtr =
    std::is_pointer_v<T>&& std::is_base_of_v<IUnknown, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T>
inline constexpr bool isScalar = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, CY>;

template <class T>
inline constexpr bool isBstr = std::is_same_v<T, BSTR> || std::is_same_v<T, LPCOLESTR>;

template <class T>
inline constexpr bool isValueType = isScalar<T> || isBstr<T> || std::is_same_v<T, VARIANT> ||
                                    isInterfacePtr<T> || std::is_same_v<T, SAFEARRAY*>;

template <class T>
inline constexpr bool isOutPtr =
    std::is_pointer_v<T> && !isBstr<T> && !isInterfacePtr<T> && !std::is_same_v<T, SAFEARRAY*> &&
    isValueType<std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T>
constexpr VARTYPE defaultVt() {
  if constexpr (isBstr<T>)
    return VT_BSTR;
  else if constexpr (std::is_same_v<T, VARIANT>)
    return VT_VARIANT;
  else if constexpr (std::is_same_v<T, SAFEARRAY*>)
    return VT_ARRAY | VT_VARIANT;
  else if constexpr (isInterfacePtr<T>)
    return std::is_base_of_v<IDispatch, std::remove_pointer_t<T>> ? VT_DISPATCH : VT_UNKNOWN;
  else if constexpr (std::is_same_v<T, CY>)
    return VT_CY;
  else if constexpr (std::is_same_v<T, bool>)
    return VT_BOOL;
  else if constexpr (std::is_floating_point_v<T>)
    return sizeof(T) == 4 ? VT_R4 : VT_R8;
  else if constexpr (std::is_enum_v<T>)
    return VT_I4;  // an interface's enumeration is a 32-bit integer
  else if constexpr (std::is_signed_v<T>)
    return sizeof(T) == 1 ? VT_I1 : sizeof(T) == 2 ? VT_I2 : sizeof(T) == 4 ? VT_I4 : VT_I8;
  else
    return sizeof(T) == 1 ? VT_UI1 : sizeof(T) == 2 ? VT_UI2 : sizeof(T) == 4 ? VT_UI4 : VT_UI8;
}

// Owned values of each kind: made from a VARIANT, put into one, released.
template <class T>
struct ValueOps;

template <class T>
requires isScalar<T>
struct ValueOps<T> {
  static void init(T& v) { v = T{}; }
  static HRESULT from(const VARIANT& src, VARTYPE vt, LCID lcid, T& out) {
    VARIANT tmp;
    VariantInit(&tmp);
    HRESULT hr = VariantChangeTypeEx(&tmp, &src, lcid, 0, vt);
    if (FAILED(hr)) return hr;
    if constexpr (std::is_same_v<T, bool>) {
      if (vt == VT_BOOL)
        out = tmp.boolVal != 0;
      else
        std::memcpy(&out, &tmp.llVal, sizeof(T));
    } else {
      std::memcpy(&out, &tmp.llVal, sizeof(T));
    }
    return S_OK;
  }
  static void to(T& v, VARTYPE vt, VARIANT& dst) {
    VariantInit(&dst);
    dst.vt = vt;
    dst.llVal = 0;
    if constexpr (std::is_same_v<T, bool>)
      dst.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    else
      std::memcpy(&dst.llVal, &v, sizeof(T));
  }
  static void release(T&) {}
};

template <>
struct ValueOps<BSTR> {
  static void init(BSTR& v) { v = nullptr; }
  static HRESULT from(const VARIANT& src, VARTYPE, LCID lcid, BSTR& out) {
    if (src.vt == VT_BSTR) {
      out = src.bstrVal ? SysAllocStringLen(src.bstrVal, SysStringLen(src.bstrVal)) : nullptr;
      return !src.bstrVal || out ? S_OK : E_OUTOFMEMORY;
    }
    VARIANT tmp;
    VariantInit(&tmp);
    HRESULT hr = VariantChangeTypeEx(&tmp, &src, lcid, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    out = tmp.bstrVal;
    return S_OK;
  }
  static void to(BSTR& v, VARTYPE, VARIANT& dst) {
    VariantInit(&dst);
    dst.vt = VT_BSTR;
    dst.bstrVal = v;
    v = nullptr;
  }
  static void release(BSTR& v) {
    SysFreeString(v);
    v = nullptr;
  }
};

template <>
struct ValueOps<LPCOLESTR> {
  static void init(LPCOLESTR& v) { v = nullptr; }
  static HRESULT from(const VARIANT& src, VARTYPE vt, LCID lcid, LPCOLESTR& out) {
    BSTR b = nullptr;
    HRESULT hr = ValueOps<BSTR>::from(src, vt, lcid, b);
    out = b;
    return hr;
  }
  static void to(LPCOLESTR& v, VARTYPE vt, VARIANT& dst) {
    BSTR b = const_cast<BSTR>(v);
    ValueOps<BSTR>::to(b, vt, dst);
    v = nullptr;
  }
  static void release(LPCOLESTR& v) {
    SysFreeString(const_cast<BSTR>(v));
    v = nullptr;
  }
};

template <>
struct ValueOps<VARIANT> {
  static void init(VARIANT& v) { VariantInit(&v); }
  static HRESULT from(const VARIANT& src, VARTYPE, LCID, VARIANT& out) {
    VariantInit(&out);
    return VariantCopyInd(&out, &src);
  }
  static void to(VARIANT& v, VARTYPE, VARIANT& dst) {
    dst = v;
    VariantInit(&v);
  }
  static void release(VARIANT& v) { VariantClear(&v); }
};

template <class T>
requires isInterfacePtr<T>
struct ValueOps<T> {
  using I = std::remove_cv_t<std::remove_pointer_t<T>>;
  static void init(T& v) { v = nullptr; }
  static HRESULT from(const VARIANT& src, VARTYPE, LCID, T& out) {
    out = nullptr;
    const VARIANT* s = &src;
    if (s->vt == (VT_BYREF | VT_VARIANT)) s = s->pvarVal;
    IUnknown* unk = nullptr;
    if (s->vt == VT_DISPATCH || s->vt == VT_UNKNOWN)
      unk = s->punkVal;
    else if (s->vt == (VT_BYREF | VT_DISPATCH) || s->vt == (VT_BYREF | VT_UNKNOWN))
      unk = *s->ppunkVal;
    else if (s->vt == VT_EMPTY || s->vt == VT_NULL)
      return S_OK;
    else
      return DISP_E_TYPEMISMATCH;
    if (!unk) return S_OK;
    if constexpr (std::is_same_v<I, IUnknown>) {
      unk->AddRef();
      out = unk;
      return S_OK;
    } else {
      void* p = nullptr;
      if (FAILED(unk->QueryInterface(__uuidof(I), &p))) return DISP_E_TYPEMISMATCH;
      out = static_cast<T>(p);
      return S_OK;
    }
  }
  static void to(T& v, VARTYPE, VARIANT& dst) {
    VariantInit(&dst);
    dst.vt = std::is_base_of_v<IDispatch, I> ? VT_DISPATCH : VT_UNKNOWN;
    dst.punkVal = const_cast<I*>(v);
    v = nullptr;
  }
  static void release(T& v) {
    if (v) const_cast<I*>(v)->Release();
    v = nullptr;
  }
};

template <>
struct ValueOps<SAFEARRAY*> {
  static void init(SAFEARRAY*& v) { v = nullptr; }
  static HRESULT from(const VARIANT& src, VARTYPE, LCID, SAFEARRAY*& out) {
    out = nullptr;
    VARIANT s;
    VariantInit(&s);
    HRESULT hr = VariantCopyInd(&s, &src);
    if (FAILED(hr)) return hr;
    if (s.vt & VT_ARRAY) {
      out = s.parray;
      return S_OK;
    }
    VariantClear(&s);
    return s.vt == VT_EMPTY || s.vt == VT_NULL ? S_OK : DISP_E_TYPEMISMATCH;
  }
  static void to(SAFEARRAY*& v, VARTYPE vt, VARIANT& dst) {
    VariantInit(&dst);
    VARTYPE el = VT_VARIANT;
    if (v && FAILED(SafeArrayGetVartype(v, &el))) el = vt & VT_TYPEMASK;
    dst.vt = VT_ARRAY | el;
    dst.parray = v;
    v = nullptr;
  }
  static void release(SAFEARRAY*& v) {
    SafeArrayDestroy(v);
    v = nullptr;
  }
};

inline VARIANT missingArgument() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

// One parameter of a call: made from its argument, handed to the member, then cleaned up.
template <class T>
class Param;

// [in] values: an owned, converted copy.
template <class T>
requires isValueType<T> &&(!std::is_same_v<T, VARIANT>)class Param<T> {
 public:
  static constexpr bool canOmit = false;
  Param() { ValueOps<T>::init(value_); }
  ~Param() { ValueOps<T>::release(value_); }
  HRESULT prepare(VARIANT* arg, VARTYPE vt, LCID lcid) {
    if (!arg) return DISP_E_PARAMNOTOPTIONAL;
    return ValueOps<T>::from(*arg, vt, lcid, value_);
  }
  T get() { return value_; }
  void finish(bool) {}

 private:
  T value_;
};

// [in] VARIANT: the caller's value as it stands (references to a VARIANT followed).
template <>
class Param<VARIANT> {
 public:
  static constexpr bool canOmit = true;
  HRESULT prepare(VARIANT* arg, VARTYPE, LCID) {
    if (!arg)
      value_ = missingArgument();
    else if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal)
      value_ = *arg->pvarVal;
    else
      value_ = *arg;
    return S_OK;
  }
  VARIANT get() { return value_; }
  void finish(bool) {}

 private:
  VARIANT value_;
};

// Pointer parameters: [out] or [in, out], or [in] VARIANT*.
template <class U>
requires isValueType<U> &&(!isBstr<U*>)class Param<U*> {
 public:
  static constexpr bool canOmit = std::is_same_v<U, VARIANT>;
  Param() { ValueOps<U>::init(temp_); }
  ~Param() {
    if (ownTemp_) ValueOps<U>::release(temp_);
  }
  HRESULT prepare(VARIANT* arg, VARTYPE vt, LCID lcid) {
    vt_ = vt & ~VT_BYREF;
    if constexpr (std::is_same_v<U, VARIANT>) {
      // A VARIANT* argument is the caller's variant itself, or the one it refers to.
      if (!arg) {
        temp_ = missingArgument();
        ptr_ = &temp_;
      } else if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal) {
        ptr_ = arg->pvarVal;
      } else {
        ptr_ = arg;
      }
      return S_OK;
    } else {
      if (!arg) return DISP_E_PARAMNOTOPTIONAL;
      if (arg->byref && (arg->vt == (VT_BYREF | vt_) || sameStorage(arg->vt & ~VT_BYREF, vt_))) {
        ptr_ = static_cast<U*>(arg->byref);
        return S_OK;
      }
      ptr_ = &temp_;
      ownTemp_ = true;
      const VARIANT* seed = arg;
      if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal) {
        writeBack_ = arg->pvarVal;
        seed = arg->pvarVal;
      }
      // The current value goes in, when it converts ([in, out]).
      if (seed->vt != VT_EMPTY && seed->vt != VT_ERROR) {
        if (FAILED(ValueOps<U>::from(*seed, vt_, lcid, temp_))) ValueOps<U>::init(temp_);
      }
      return S_OK;
    }
  }
  void prepareRetval(VARTYPE vt) {
    vt_ = vt & ~VT_BYREF;
    ptr_ = &temp_;
    ownTemp_ = true;
  }
  U* get() { return ptr_; }
  // Types C++ cannot tell apart share their storage (VARIANT_BOOL is a SHORT, DATE a double).
  static bool sameStorage(VARTYPE a, VARTYPE b) {
    auto cls = [](VARTYPE t) {
      switch (t) {
        case VT_I2:
        case VT_BOOL:
          return 1;
        case VT_R8:
        case VT_DATE:
          return 2;
        case VT_I4:
        case VT_INT:
          return 3;
        case VT_UI4:
        case VT_UINT:
          return 4;
        default:
          return 0;
      }
    };
    return cls(a) != 0 && cls(a) == cls(b);
  }
  // After the call: a value written for a VARIANT reference goes into it.
  void finish(bool ok) {
    if constexpr (!std::is_same_v<U, VARIANT>) {
      if (ok && writeBack_) {
        VariantClear(writeBack_);
        ValueOps<U>::to(temp_, vt_, *writeBack_);
        ownTemp_ = false;
      }
    }
  }
  // Hands the [out, retval] value to the caller's result.
  void giveResult(VARIANT* result) {
    if (!result) return;
    VariantClear(result);
    ValueOps<U>::to(temp_, vt_, *result);
    ownTemp_ = false;
  }

 private:
  U temp_;
  U* ptr_ = nullptr;
  VARIANT* writeBack_ = nullptr;
  VARTYPE vt_ = VT_EMPTY;
  bool ownTemp_ = false;
};

template <class M>
struct MemberTraits;
template <class R, class C, class... A>
struct MemberTraits<R (STDMETHODCALLTYPE C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Args = std::tuple<A...>;
  static constexpr size_t count = sizeof...(A);
};

template <class T>
constexpr ParamSig paramSig() {
  if constexpr (isOutPtr<T>)
    return ParamSig{static_cast<VARTYPE>(defaultVt<std::remove_cv_t<std::remove_pointer_t<T>>>()), true,
                    std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, VARIANT>};
  else
    return ParamSig{defaultVt<T>(), false, std::is_same_v<T, VARIANT>};
}

// Calls the member M with the arguments of a call. Dual interface members are reached from the
// object's IDispatch*; event handlers (ViaDispatch false) from a pointer to their own class.
template <auto M, bool ViaDispatch, VARTYPE... Vts>
struct MemberInfo {
  using Traits = MemberTraits<decltype(M)>;
  using Args = typename Traits::Args;
  static constexpr size_t N = Traits::count;
  static_assert(sizeof...(Vts) == 0 || sizeof...(Vts) == N, "give the VARTYPE of every parameter");

  template <size_t... K>
  static constexpr auto makeSigs(std::index_sequence<K...>) {
    std::array<ParamSig, N + 1> a{};
    ((a[K] = paramSig<std::tuple_element_t<K, Args>>()), ...);
    if constexpr (sizeof...(Vts) == N && N > 0) {
      constexpr VARTYPE given[] = {Vts...};
      for (size_t k = 0; k < N; ++k) a[k].vt = given[k];
    }
    return a;
  }
  static constexpr std::array<ParamSig, N + 1> sigs = makeSigs(std::make_index_sequence<N>{});

  static HRESULT invoke(void* self, DispCall& call) {
    return invokeImpl(self, call, std::make_index_sequence<N>{});
  }

  template <size_t... K>
  static HRESULT invokeImpl(void* self, DispCall& call, std::index_sequence<K...>) {
    using C = typename Traits::Class;
    DISPPARAMS& dp = *call.params;
    const bool isPut = call.kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    bool lastIsOut = false;
    if constexpr (N > 0) lastIsOut = isOutPtr<std::tuple_element_t<N - 1, Args>>;
    const bool retval = !isPut && lastIsOut && !(call.flags & DISPF_NORETVAL);
    const size_t nIn = N - (retval ? 1 : 0);

    // Where each input comes from: positional arguments arrive last first; a property put's
    // value is the named DISPID_PROPERTYPUT argument.
    UINT named = dp.cNamedArgs;
    UINT positional = dp.cArgs - named;
    VARIANT* putValue = nullptr;
    if (isPut) {
      if (nIn == 0) return DISP_E_BADPARAMCOUNT;
      if (named == 1 && dp.rgdispidNamedArgs && dp.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT) {
        putValue = &dp.rgvarg[0];
      } else if (named == 0 && positional > 0) {
        putValue = &dp.rgvarg[0];
        --positional;
      } else {
        return named ? DISP_E_NONAMEDARGS : DISP_E_PARAMNOTOPTIONAL;
      }
    } else if (named) {
      return DISP_E_NONAMEDARGS;
    }
    const size_t nPositional = isPut ? nIn - 1 : nIn;
    if (positional > nPositional) return DISP_E_BADPARAMCOUNT;
    constexpr bool omittable[] = {Param<std::tuple_element_t<K, Args>>::canOmit..., false};
    for (size_t k = positional; k < nPositional; ++k)
      if (!omittable[k]) return DISP_E_BADPARAMCOUNT;

    std::tuple<Param<std::tuple_element_t<K, Args>>...> params;
    HRESULT hr = S_OK;
    [[maybe_unused]] auto prepareOne = [&](auto& p, size_t k) {
      if (FAILED(hr)) return;
      VARTYPE vt = sigs[k].vt;
      if (k >= nIn) {
        if constexpr (requires { p.prepareRetval(vt); }) p.prepareRetval(vt);
        return;
      }
      VARIANT* arg = nullptr;
      UINT index = 0;
      if (isPut && k == nIn - 1) {
        arg = putValue;
      } else if (k < positional) {
        index = dp.cArgs - 1 - static_cast<UINT>(k);
        arg = &dp.rgvarg[index];
      }
      hr = p.prepare(arg, vt, call.lcid);
      if (FAILED(hr) && call.argErr) *call.argErr = index;
    };
    (prepareOne(std::get<K>(params), K), ...);
    if (FAILED(hr)) return hr;

    call.invoked = true;
    C* obj;
    if constexpr (ViaDispatch)
      obj = static_cast<C*>(static_cast<IDispatch*>(self));
    else
      obj = static_cast<C*>(self);
    if constexpr (std::is_void_v<typename Traits::Result>) {
      (obj->*M)(std::get<K>(params).get()...);
      hr = S_OK;
    } else {
      hr = (obj->*M)(std::get<K>(params).get()...);
    }
    (std::get<K>(params).finish(SUCCEEDED(hr)), ...);
    if constexpr (N > 0) {
      if (retval && SUCCEEDED(hr)) {
        auto& last = std::get<N - 1>(params);
        if constexpr (requires { last.giveResult(call.result); }) last.giveResult(call.result);
      }
    }
    return hr;
  }
};

template <auto M, VARTYPE... Vts>
constexpr DispMember dispMember(DISPID id, const OLECHAR* name, WORD kind, WORD flags,
                                const OLECHAR* xmlName = nullptr, const XmlForm* xmlForm = nullptr) {
  using Info = MemberInfo<M, true, Vts...>;
  return DispMember{
      id,      name,   kind, flags, &Info::invoke, Info::sigs.data(), static_cast<USHORT>(Info::N),
      xmlName, xmlForm};
}

}  // namespace qebo::com

// The table of an interface; specialised by BEGIN_DISPATCH_TABLE.
template <class I>
struct QeboDispTable;

#define BEGIN_DISPATCH_TABLE(I) BEGIN_DISPATCH_TABLE_EX(I, nullptr)
// For an interface that extends another dual interface with a table of its own.
#define BEGIN_DISPATCH_TABLE_BASED(I, Base) BEGIN_DISPATCH_TABLE_EX(I, &QeboDispTable<Base>::get())
#define BEGIN_DISPATCH_TABLE_EX(I, basePtr)                      \
  template <>                                                    \
  struct QeboDispTable<I> {                                      \
    using Itf = I;                                               \
    static constexpr const OLECHAR* name = u"" #I;               \
    static const ::qebo::com::DispTable& get() {                 \
      static const ::qebo::com::DispTable* const base = basePtr; \
      static const ::qebo::com::DispMember members[] = {
#define DISP_ENTRY_(id, name, kind, flags, mfp, ...) \
  ::qebo::com::dispMember<mfp __VA_OPT__(, ) __VA_ARGS__>(id, name, kind, flags),
#define DISP_METHOD(id, name, mfp, ...) \
  DISP_ENTRY_(id, name, DISPATCH_METHOD, 0, mfp __VA_OPT__(, ) __VA_ARGS__)
#define DISP_METHOD_NORETVAL(id, name, mfp, ...) \
  DISP_ENTRY_(id, name, DISPATCH_METHOD, DISPF_NORETVAL, mfp __VA_OPT__(, ) __VA_ARGS__)
#define DISP_PROPGET(id, name, mfp, ...) \
  DISP_ENTRY_(id, name, DISPATCH_PROPERTYGET, 0, mfp __VA_OPT__(, ) __VA_ARGS__)
#define DISP_PROPPUT(id, name, mfp, ...) \
  DISP_ENTRY_(id, name, DISPATCH_PROPERTYPUT, 0, mfp __VA_OPT__(, ) __VA_ARGS__)
#define DISP_PROPPUTREF(id, name, mfp, ...) \
  DISP_ENTRY_(id, name, DISPATCH_PROPERTYPUTREF, 0, mfp __VA_OPT__(, ) __VA_ARGS__)
// A read-write property in one row: its get and put members, and optionally the XML attribute
// it maps and how its value is written there (an XmlForm*, see com/properties.h):
//   DISP_PROPERTY(3, u"Name", &IFoo::get_Name, &IFoo::put_Name)
//   DISP_PROPERTY_XML(4, u"Occurs", &IFoo::get_Occurs, &IFoo::put_Occurs, u"occurs")
//   DISP_PROPERTY_XML(5, u"Required", &IFoo::get_Required, &IFoo::put_Required, u"required",
//                     &qebo::com::kXmlTrueFalse)
//   DISP_PROPGET_XML(6, u"Location", &IFoo::get_Location, u"location")   // written, never read
#define DISP_PROPERTY(id, name, getter, putter) \
  DISP_PROPGET(id, name, getter)                \
  DISP_PROPPUT(id, name, putter)
#define DISP_PROPERTY_XML(id, name, getter, putter, ...)                           \
  ::qebo::com::dispMember<getter>(id, name, DISPATCH_PROPERTYGET, 0, __VA_ARGS__), \
      ::qebo::com::dispMember<putter>(id, name, DISPATCH_PROPERTYPUT, 0, __VA_ARGS__),
#define DISP_PROPGET_XML(id, name, getter, ...) \
  ::qebo::com::dispMember<getter>(id, name, DISPATCH_PROPERTYGET, 0, __VA_ARGS__),
// A member only described (an event of a source interface that sinks implement).
#define DISP_DESCRIBE(id, name, kind) ::qebo::com::DispMember{id, name, kind, 0, nullptr, nullptr, 0},
#define END_DISPATCH_TABLE()                                                                          \
  }                                                                                                   \
  ;                                                                                                   \
  static const ::qebo::com::DispTable table{&__uuidof(Itf), name, members, std::size(members), base}; \
  return table;                                                                                       \
  }                                                                                                   \
  }                                                                                                   \
  ;
