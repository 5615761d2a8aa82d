#pragma once
// Out-parameters of COM members: check for null, log it at the caller's place, copy the value out.
//   STDMETHODIMP get_Name(BSTR* p) override { return qebo::com::Out(p, name_); }    // u16string
//   return qebo::com::Out(ppItem, item_);                     // interface: AddRef'd copy
//   return qebo::com::Out(pCount, static_cast<LONG>(n));      // scalars, VARIANT, BSTR, CComBSTR ...
// A null pointer gives E_POINTER and a log entry (kind "pointer"); members whose callers expect
// another code say so: Out(p, v, qebo::com::kNullIsInvalidArg) or kNullQuiet (no log entry).
// On failure the out-parameter is left empty (null, VT_EMPTY) where it is not null itself.
#include <string>
#include <string_view>
#include <type_traits>

#include <atlbase.h>
#include <com/text.h>
#include <winapi/diag.h>

namespace qebo::com {

// What a null out-parameter gives.
struct OutRule {
  HRESULT ifNull = E_POINTER;
  bool log = true;
};
inline constexpr OutRule kNullIsPointer{E_POINTER, true};
inline constexpr OutRule kNullIsInvalidArg{E_INVALIDARG, true};
inline constexpr OutRule kNullQuiet{E_POINTER, false};

// The answer for a null out-parameter under `rule` (logged at `where`).
inline HRESULT NullOut(OutRule rule, const ::qebo::diag::Where& where) {
  if (rule.log)
    diag::LogAt(where, rule.ifNull == E_INVALIDARG ? diag::kLogInvalidArg : diag::kLogPointer, rule.ifNull,
                std::string_view("out-parameter is null"));
  return rule.ifNull;
}

// True when `p` may be written; otherwise logs per `rule`. For members that fill several
// out-parameters: if (!CheckOut(p1) || !CheckOut(p2)) return E_POINTER;
template <class T>
inline bool CheckOut(T* p, OutRule rule = {},
                     const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  if (p) return true;
  NullOut(rule, where);
  return false;
}

// ---- text --------------------------------------------------------------------------------------
inline HRESULT Out(BSTR* p, std::u16string_view value, OutRule rule = {},
                   const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  if (!p) return NullOut(rule, where);
  *p = MakeBstr(value);
  return *p ? S_OK : E_OUTOFMEMORY;
}
inline HRESULT Out(BSTR* p, const std::u16string& value, OutRule rule = {},
                   const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  return Out(p, std::u16string_view(value), rule, where);
}
inline HRESULT Out(BSTR* p, const OLECHAR* value, OutRule rule = {},
                   const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  return Out(p, std::u16string_view(value ? value : u""), rule, where);
}
// A BSTR (or CComBSTR) copied: NULs kept, null stays null.
inline HRESULT Out(BSTR* p, BSTR value, OutRule rule = {},
                   const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  if (!p) return NullOut(rule, where);
  *p = CopyBstr(value);
  return *p || !value ? S_OK : E_OUTOFMEMORY;
}
inline HRESULT Out(BSTR* p, const CComBSTR& value, OutRule rule = {},
                   const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  return Out(p, value.m_str, rule, where);
}

// ---- VARIANT: a deep copy into a fresh VARIANT (the caller's old content is not read) -----
inline HRESULT Out(VARIANT* p, const VARIANT& value, OutRule rule = {},
                   const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  if (!p) return NullOut(rule, where);
  VariantInit(p);
  return VariantCopy(p, &value);
}

// ---- interfaces: the caller gets its own reference ------------------------------------------
template <class I>
requires std::is_base_of_v<IUnknown, I>
inline HRESULT Out(I** p, I* value, OutRule rule = {},
                   const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  if (!p) return NullOut(rule, where);
  if (value) value->AddRef();
  *p = value;
  return S_OK;
}
template <class I>
requires std::is_base_of_v<IUnknown, I>
inline HRESULT Out(I** p, const CComPtr<I>& value, OutRule rule = {},
                   const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  return Out(p, value.p, rule, where);
}
// Another interface of `from`, by query (E_NOINTERFACE leaves *p null).
template <class I>
requires std::is_base_of_v<IUnknown, I>
inline HRESULT OutQuery(I** p, IUnknown* from, OutRule rule = {},
                        const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  if (!p) return NullOut(rule, where);
  *p = nullptr;
  if (!from) return E_NOINTERFACE;
  return from->QueryInterface(__uuidof(I), reinterpret_cast<void**>(p));
}

// ---- scalars (LONG, VARIANT_BOOL, double, DATE, ...) ------------------------------------------
// A bool is not taken for a VARIANT_BOOL (a SHORT): use OutBool, which gives VARIANT_TRUE (-1).
template <class T, class U>
requires(std::is_arithmetic_v<T>&& std::is_convertible_v<U, T> && !std::is_pointer_v<U> &&
         (std::is_same_v<T, bool> || !std::is_same_v<U, bool>)) inline HRESULT
    Out(T* p, U value, OutRule rule = {}, const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  if (!p) return NullOut(rule, where);
  *p = static_cast<T>(value);
  return S_OK;
}

inline HRESULT OutBool(VARIANT_BOOL* p, bool value, OutRule rule = {},
                       const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  if (!p) return NullOut(rule, where);
  *p = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace qebo::com
