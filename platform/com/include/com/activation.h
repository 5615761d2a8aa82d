#pragma once
// Initialisation, activation through the registry, ProgIDs and class registration.
#include <com/comtypes.h>

#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1

QEBO_API HRESULT CoInitialize(LPVOID pvReserved);
QEBO_API HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
QEBO_API void CoUninitialize();
QEBO_API HRESULT OleInitialize(LPVOID pvReserved);
QEBO_API void OleUninitialize();
QEBO_API HRESULT OleRun(IUnknown* pUnknown);

QEBO_API HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
QEBO_API HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
QEBO_API HRESULT CLSIDFromProgIDEx(LPCOLESTR lpszProgID, LPCLSID lpclsid);
QEBO_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

QEBO_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                                  LPVOID* ppv);
QEBO_API HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                                  LPVOID* ppv);
QEBO_API void CoFreeUnusedLibraries();

namespace qebo::com {

// What a class writes under HKEY_CLASSES_ROOT when its library registers it.
struct ClassRegistration {
  const CLSID* clsid;
  const OLECHAR* progId;          // "lib.Class.1", or null
  const OLECHAR* viProgId;        // "lib.Class", or null
  const OLECHAR* description;     // default value of the CLSID and ProgID keys
  const OLECHAR* threadingModel;  // "Apartment", "Both", "Free", or null for none
  const GUID* libid;              // the class's type library, or null
  bool programmable;
};

// Writes the class's keys with `modulePath` as its InprocServer32, or removes exactly them.
QEBO_API HRESULT RegisterClassKeys(const ClassRegistration& reg, LPCOLESTR modulePath);
QEBO_API HRESULT UnregisterClassKeys(const ClassRegistration& reg);

struct TypeLibRegistration {
  const GUID* libid;
  WORD major, minor;
  const OLECHAR* description;
  const IID* const* interfaces;  // dual interfaces of the library, null-terminated
  const OLECHAR* const* interfaceNames;
};
// TypeLib\{LIBID}\<major.minor> with "0\win32" = the library, HELPDIR and FLAGS; Interface keys.
QEBO_API HRESULT RegisterTypeLibKeys(const TypeLibRegistration& reg, LPCOLESTR modulePath);
QEBO_API HRESULT UnregisterTypeLibKeys(const TypeLibRegistration& reg);

}  // namespace qebo::com
