#include "CreateOwn.h"

#include <atlcom.h>

namespace qebo::qbwire {

HRESULT CreateOwn(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  IClassFactory* factory = nullptr;
  if (SUCCEEDED(qebo::com::atl::ModuleGetClassObject(clsid, IID_IClassFactory,
                                                     reinterpret_cast<void**>(&factory)))) {
    HRESULT hr = factory->CreateInstance(nullptr, iid, out);
    factory->Release();
    return hr;
  }
  return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, out);
}

}  // namespace qebo::qbwire
