// Initialisation of threads; activation and registration arrive with the registry.
#include "com/activation.h"

#include "com/objbase.h"
#include "com/oleauto.h"

namespace qebo::com {
bool parseGuid(const OLECHAR* s, GUID& g);
}

namespace {
struct Apartment {
  int count = 0;
  DWORD mode = 0;
};
thread_local Apartment t_apartment;
}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
  DWORD mode = dwCoInit & COINIT_APARTMENTTHREADED;
  if (t_apartment.count > 0) {
    if (t_apartment.mode != mode) return RPC_E_CHANGED_MODE;
    ++t_apartment.count;
    return S_FALSE;
  }
  t_apartment.count = 1;
  t_apartment.mode = mode;
  return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (t_apartment.count > 0 && --t_apartment.count == 0) {
    // The thread's error information goes with its apartment.
    SetErrorInfo(0, nullptr);
  }
}

HRESULT OleInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void OleUninitialize() { CoUninitialize(); }

HRESULT OleRun(IUnknown* pUnknown) { return pUnknown ? S_OK : E_INVALIDARG; }
