// Module of the filing data document library: the class factory, the four exports and the
// registration of its classes.
#include <dlfcn.h>
#include <windows.h>

#include <com/objbase.h>

#include <string>

#include "CLCXTX.h"

#define QBFILING_EXPORT extern "C" __attribute__((visibility("default")))

namespace qbfiling {
namespace {

class XtxFactory final : public IClassFactory {
 public:
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // The factory lives as long as the module.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* obj = new (std::nothrow) CLCXTX();
    if (!obj) return E_OUTOFMEMORY;
    HRESULT hr = obj->QueryInterface(riid, ppv);
    obj->Release();
    return hr;
  }
  STDMETHOD(LockServer)(BOOL lock) override {
    if (lock) {
      ++ModuleLockCount();
    } else {
      --ModuleLockCount();
    }
    return S_OK;
  }
};

XtxFactory& Factory() {
  static XtxFactory factory;
  return factory;
}

std::u16string GuidText(REFGUID g) {
  OLECHAR buf[40] = {};
  StringFromGUID2(g, buf, 40);
  return buf;
}

std::u16string ModulePath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ModulePath), &info) || !info.dli_fname) return {};
  return qebo::utf8ToWide(info.dli_fname);
}

LSTATUS SetValue(const std::u16string& key, const char16_t* name, const std::u16string& value) {
  HKEY h = nullptr;
  LSTATUS st =
      RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr);
  if (st != ERROR_SUCCESS) return st;
  st = RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  RegCloseKey(h);
  return st;
}

struct ClassInfo {
  CLSID clsid;
  const char16_t* progId;
  const char16_t* viProgId;
  const char16_t* description;
};

const ClassInfo kClasses[] = {
    {CLSID_CLCXTX, QBFILING_PROGID_CLCXTX, QBFILING_PROGID_CLCXTX_VI, u"CLCXTX Class"},
};

HRESULT RegisterClass(const ClassInfo& c, const std::u16string& path) {
  const std::u16string clsid = GuidText(c.clsid);
  const std::u16string key = u"CLSID\\" + clsid;
  const std::u16string lib = GuidText(LIBID_qbfilingLib);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  bool ok = SetValue(c.progId, nullptr, c.description) == ERROR_SUCCESS &&
            SetValue(std::u16string(c.progId) + u"\\CLSID", nullptr, clsid) == ERROR_SUCCESS &&
            SetValue(c.viProgId, nullptr, c.description) == ERROR_SUCCESS &&
            SetValue(std::u16string(c.viProgId) + u"\\CLSID", nullptr, clsid) == ERROR_SUCCESS &&
            SetValue(std::u16string(c.viProgId) + u"\\CurVer", nullptr, c.progId) == ERROR_SUCCESS &&
            SetValue(key, nullptr, c.description) == ERROR_SUCCESS &&
            SetValue(key + u"\\ProgID", nullptr, c.progId) == ERROR_SUCCESS &&
            SetValue(key + u"\\VersionIndependentProgID", nullptr, c.viProgId) == ERROR_SUCCESS &&
            SetValue(key + u"\\Programmable", nullptr, u"") == ERROR_SUCCESS &&
            SetValue(key + u"\\InprocServer32", nullptr, path) == ERROR_SUCCESS &&
            SetValue(key + u"\\InprocServer32", u"ThreadingModel", u"Apartment") == ERROR_SUCCESS &&
            SetValue(key + u"\\TypeLib", nullptr, lib) == ERROR_SUCCESS;
  return ok ? S_OK : SELFREG_E_CLASS;
}

}  // namespace
}  // namespace qbfiling

using namespace qbfiling;

QBFILING_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The procedure report list joins the module with its class.
  if (rclsid != CLSID_CLCXTX) return CLASS_E_CLASSNOTAVAILABLE;
  return Factory().QueryInterface(riid, ppv);
}

QBFILING_EXPORT HRESULT DllCanUnloadNow() { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

QBFILING_EXPORT HRESULT DllRegisterServer() {
  const std::u16string path = ModulePath();
  for (const ClassInfo& c : kClasses) {
    HRESULT hr = RegisterClass(c, path);
    if (FAILED(hr)) return hr;
  }
  // The type library's key (its description is the interface header; there is no binary).
  const std::u16string lib = u"TypeLib\\" + GuidText(LIBID_qbfilingLib) + u"\\1.0";
  if (SetValue(lib, nullptr, u"qbfilingLib") != ERROR_SUCCESS ||
      SetValue(lib + u"\\0\\win32", nullptr, path) != ERROR_SUCCESS)
    return SELFREG_E_CLASS;
  return S_OK;
}

QBFILING_EXPORT HRESULT DllUnregisterServer() {
  for (const ClassInfo& c : kClasses) {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (u"CLSID\\" + GuidText(c.clsid)).c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, c.progId);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, c.viProgId);
  }
  RegDeleteTreeW(HKEY_CLASSES_ROOT, (u"TypeLib\\" + GuidText(LIBID_qbfilingLib)).c_str());
  return S_OK;
}
