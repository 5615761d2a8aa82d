#pragma once
// Calls through IDispatch by name, for objects whose interfaces a component does not link to:
//   CComVariant rm;
//   HRESULT hr = qebo::com::GetByName(console, u"ResourceManager", rm);
//   hr = qebo::com::CallByName(rm.pdispVal, u"SearchReportName", result, {stmt, id, ids, byrefStatus});
// Arguments are given in their written order; a by-reference argument (VT_BYREF | ...) is how an
// [out] parameter other than the return value comes back. PutByName sets a property.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include <atlbase.h>

namespace qebo::com {

inline HRESULT InvokeByName(IDispatch* object, const OLECHAR* name, WORD flags,
                            std::initializer_list<VARIANT> args, VARIANT* result) {
  if (!object) return E_POINTER;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  std::vector<VARIANT> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()),
                    0};
  if (result) VariantInit(result);
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

// The argument a caller leaves out in the middle of a list (VT_ERROR, DISP_E_PARAMNOTFOUND).
inline VARIANT MissingArgument() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

// A property's value.
inline HRESULT GetByName(IDispatch* object, const OLECHAR* name, CComVariant& value) {
  value.Clear();
  return InvokeByName(object, name, DISPATCH_PROPERTYGET, {}, &value);
}

// A method's return value (VT_EMPTY for none).
inline HRESULT CallByName(IDispatch* object, const OLECHAR* name, CComVariant& result,
                          std::initializer_list<VARIANT> args = {}) {
  result.Clear();
  return InvokeByName(object, name, DISPATCH_METHOD, args, &result);
}

// Sets a property: the value goes as the named DISPID_PROPERTYPUT argument, as callers of
// IDispatch pass it.
inline HRESULT PutByName(IDispatch* object, const OLECHAR* name, const VARIANT& value) {
  if (!object) return E_POINTER;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  VARIANT arg = value;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&arg, &named, 1, 1};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                        nullptr);
}

}  // namespace qebo::com
