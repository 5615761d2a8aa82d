#pragma once
// COM runtime: task memory, initialisation, activation, GUID text.
#include <com/comtypes.h>

QEBO_API LPVOID CoTaskMemAlloc(SIZE_T cb);
QEBO_API LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
QEBO_API void CoTaskMemFree(LPVOID pv);

QEBO_API HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
QEBO_API HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
QEBO_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
QEBO_API HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);
QEBO_API HRESULT CoCreateGuid(GUID* pguid);
