// Apartments of threads, ProgIDs and activation of in-process servers through the registry.
#include <com/activation.h>

#include <map>
#include <mutex>
#include <string>

#include <winapi/libloaderapi.h>
#include <winapi/winreg.h>

#include <com/runtime.h>
#include <oleauto.h>

#include "variant_internal.h"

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

namespace {

// The default value of HKCR\<path>, if there is one.
bool readDefault(const std::u16string& path, std::u16string& out) {
  DWORD size = 0;
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS)
    return false;
  std::u16string buf(size / sizeof(OLECHAR) + 1, u'\0');
  DWORD got = static_cast<DWORD>(buf.size() * sizeof(OLECHAR));
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buf.data(), &got) !=
      ERROR_SUCCESS)
    return false;
  buf.resize(got / sizeof(OLECHAR));
  while (!buf.empty() && buf.back() == u'\0') buf.pop_back();
  out = buf;
  return true;
}

std::u16string guidText(const GUID& g) {
  OLECHAR buf[40];
  StringFromGUID2(g, buf, 40);
  return buf;
}

// A version-independent ProgID names its current version in CurVer; that one is followed.
HRESULT clsidOfProgId(const std::u16string& progId, CLSID& out, int depth) {
  if (progId.empty() || depth > 8) return CO_E_CLASSSTRING;
  std::u16string text;
  if (readDefault(progId + u"\\CurVer", text) && !text.empty() &&
      SUCCEEDED(clsidOfProgId(text, out, depth + 1)))
    return S_OK;
  if (!readDefault(progId + u"\\CLSID", text)) return CO_E_CLASSSTRING;
  return qebo::com::parseGuid(text.c_str(), out) ? S_OK : CO_E_CLASSSTRING;
}

// In-process server libraries, each loaded once.
struct Library {
  HMODULE module = nullptr;
  HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, LPVOID*) = nullptr;
  HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
};
std::mutex g_librariesLock;
std::map<std::u16string, Library>& libraries() {
  static auto* map = new std::map<std::u16string, Library>;  // outlives every static destructor
  return *map;
}

HRESULT loadServer(const std::u16string& path, Library& out) {
  std::lock_guard<std::mutex> guard(g_librariesLock);
  auto it = libraries().find(path);
  if (it != libraries().end()) {
    out = it->second;
    return S_OK;
  }
  Library lib;
  lib.module = LoadLibraryW(path.c_str());
  if (!lib.module) return CO_E_DLLNOTFOUND;
  lib.getClassObject = reinterpret_cast<decltype(lib.getClassObject)>(
      reinterpret_cast<void (*)()>(GetProcAddress(lib.module, "DllGetClassObject")));
  lib.canUnloadNow = reinterpret_cast<decltype(lib.canUnloadNow)>(
      reinterpret_cast<void (*)()>(GetProcAddress(lib.module, "DllCanUnloadNow")));
  if (!lib.getClassObject) {
    FreeLibrary(lib.module);
    return CO_E_ERRORINDLL;
  }
  libraries()[path] = lib;
  out = lib;
  return S_OK;
}

}  // namespace

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!pclsid) return E_INVALIDARG;
  if (!lpsz) {
    *pclsid = GUID_NULL;
    return S_OK;
  }
  if (lpsz[0] == u'{') {
    if (qebo::com::parseGuid(lpsz, *pclsid)) return S_OK;
    *pclsid = GUID_NULL;
    return CO_E_CLASSSTRING;
  }
  // A ProgID is accepted as well.
  HRESULT hr = clsidOfProgId(lpsz, *pclsid, 0);
  if (FAILED(hr)) *pclsid = GUID_NULL;
  return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  HRESULT hr = clsidOfProgId(lpszProgID, *lpclsid, 0);
  if (FAILED(hr)) *lpclsid = GUID_NULL;
  return hr;
}

HRESULT CLSIDFromProgIDEx(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  return CLSIDFromProgID(lpszProgID, lpclsid);
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!lplpszProgID) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  std::u16string progId;
  if (!readDefault(u"CLSID\\" + guidText(clsid) + u"\\ProgID", progId)) return REGDB_E_CLASSNOTREG;
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((progId.size() + 1) * sizeof(OLECHAR)));
  if (!out) return E_OUTOFMEMORY;
  std::char_traits<char16_t>::copy(out, progId.c_str(), progId.size() + 1);
  *lplpszProgID = out;
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!(dwClsContext & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) return REGDB_E_CLASSNOTREG;
  std::u16string path;
  if (!readDefault(u"CLSID\\" + guidText(rclsid) + u"\\InprocServer32", path) || path.empty())
    return REGDB_E_CLASSNOTREG;
  Library lib;
  HRESULT hr = loadServer(path, lib);
  if (FAILED(hr)) return hr;
  return lib.getClassObject(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr =
      CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  factory->Release();
  return hr;
}

void CoFreeUnusedLibraries() {
  std::lock_guard<std::mutex> guard(g_librariesLock);
  for (auto it = libraries().begin(); it != libraries().end();) {
    if (it->second.canUnloadNow && it->second.canUnloadNow() == S_OK) {
      FreeLibrary(it->second.module);
      it = libraries().erase(it);
    } else {
      ++it;
    }
  }
}
