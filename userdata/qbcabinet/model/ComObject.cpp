#include "ComObject.h"

namespace qebo::cabinet {

std::atomic<long>& ModuleLockCount() {
  static std::atomic<long> count{0};
  return count;
}

namespace {
bool SameName(const char16_t* a, const OLECHAR* b) {
  for (; *a && *b; ++a, ++b) {
    char16_t x = *a, y = *b;
    if (x >= u'A' && x <= u'Z') x += 32;
    if (y >= u'A' && y <= u'Z') y += 32;
    if (x != y) return false;
  }
  return *a == 0 && *b == 0;
}
}  // namespace

HRESULT DispGetIDsOfNames(std::span<const DispMember> table, LPOLESTR* names, UINT count, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    if (i > 0) {  // named arguments are not supported
      hr = DISP_E_UNKNOWNNAME;
      continue;
    }
    for (const auto& m : table) {
      if (names[i] && SameName(m.name, names[i])) {
        ids[i] = m.id;
        break;
      }
    }
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispInvoke(std::span<const DispMember> table, IDispatch* self, DISPID id, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excep) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  if (result) VariantInit(result);
  bool found = false;
  for (const auto& m : table) {
    if (m.id != id) continue;
    found = true;
    // A method or a property get may be called either way, as scripting hosts do.
    bool match = (m.kind == DISPATCH_PROPERTYPUT) ? (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0
                                                  : (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0;
    if (!match) continue;
    if (m.kind == DISPATCH_PROPERTYPUT && (params->cNamedArgs != 1 || !params->rgdispidNamedArgs ||
                                           params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
      return DISP_E_PARAMNOTOPTIONAL;
    if (m.kind != DISPATCH_PROPERTYPUT && params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    HRESULT hr = m.invoke(self, params, result);
    if (FAILED(hr) && hr != DISP_E_BADPARAMCOUNT && hr != DISP_E_TYPEMISMATCH && excep) {
      std::memset(excep, 0, sizeof *excep);
      excep->scode = hr;
      return DISP_E_EXCEPTION;
    }
    return hr;
  }
  return found ? DISP_E_MEMBERNOTFOUND : DISP_E_MEMBERNOTFOUND;
}

}  // namespace qebo::cabinet
