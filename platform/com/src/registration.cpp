// The registry keys of classes and type libraries, written and removed exactly.
#include <cstdio>
#include <string>

#include <com/activation.h>
#include <com/runtime.h>

#include <winapi/winreg.h>

namespace {

std::u16string guidText(const GUID& g) {
  OLECHAR buf[40];
  StringFromGUID2(g, buf, 40);
  return buf;
}

HRESULT fromWin32(LONG rc) { return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<DWORD>(rc)); }

// Sets the value `name` (null: the default) of HKCR\<path>, creating the key.
HRESULT setString(const std::u16string& path, const OLECHAR* name, const std::u16string& value) {
  HKEY key;
  LONG rc =
      RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return fromWin32(rc);
  rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>((value.size() + 1) * sizeof(OLECHAR)));
  RegCloseKey(key);
  return fromWin32(rc);
}

HRESULT createKey(const std::u16string& path) {
  HKEY key;
  LONG rc =
      RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (rc == ERROR_SUCCESS) RegCloseKey(key);
  return fromWin32(rc);
}

// Removes HKCR\<path> with its subkeys; a missing key is no failure.
HRESULT removeTree(const std::u16string& path) {
  LONG rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
  if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) {
    RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
    return S_OK;
  }
  return fromWin32(rc);
}

// Removes HKCR\<path> when nothing is left in it.
void removeIfEmpty(const std::u16string& path) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DWORD subkeys = 0, values = 0;
  LONG rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr);
  RegCloseKey(key);
  if (rc == ERROR_SUCCESS && subkeys == 0 && values == 0) RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
}

std::u16string versionText(WORD major, WORD minor) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%x.%x", major, minor);
  return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

// The CLSID a ProgID key names, or GUID_NULL.
GUID progIdClsid(const OLECHAR* progId) {
  GUID g = GUID_NULL;
  if (!progId) return g;
  OLECHAR buf[64];
  DWORD size = sizeof buf;
  std::u16string path = std::u16string(progId) + u"\\CLSID";
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buf, &size) ==
      ERROR_SUCCESS)
    IIDFromString(buf, &g);
  return g;
}

}  // namespace

HRESULT qebo::com::RegisterClassKeys(const ClassRegistration& reg, LPCOLESTR modulePath) {
  if (!reg.clsid || !modulePath) return E_INVALIDARG;
  const std::u16string clsid = guidText(*reg.clsid);
  const std::u16string desc = reg.description ? reg.description : u"";
  const std::u16string key = u"CLSID\\" + clsid;
  HRESULT hr = S_OK;
  auto step = [&](HRESULT h) {
    if (SUCCEEDED(hr) && FAILED(h)) hr = h;
  };
  // The class key is written anew: whatever an earlier registration left under it goes.
  step(removeTree(key));
  if (reg.progId) {
    step(setString(reg.progId, nullptr, desc));
    step(setString(std::u16string(reg.progId) + u"\\CLSID", nullptr, clsid));
  }
  if (reg.viProgId) {
    step(setString(reg.viProgId, nullptr, desc));
    step(setString(std::u16string(reg.viProgId) + u"\\CLSID", nullptr, clsid));
    if (reg.progId) step(setString(std::u16string(reg.viProgId) + u"\\CurVer", nullptr, reg.progId));
  }
  step(setString(key, nullptr, desc));
  if (reg.progId) step(setString(key + u"\\ProgID", nullptr, reg.progId));
  if (reg.viProgId) step(setString(key + u"\\VersionIndependentProgID", nullptr, reg.viProgId));
  if (reg.programmable) step(createKey(key + u"\\Programmable"));
  step(setString(key + u"\\InprocServer32", nullptr, modulePath));
  if (reg.threadingModel) step(setString(key + u"\\InprocServer32", u"ThreadingModel", reg.threadingModel));
  if (reg.libid) step(setString(key + u"\\TypeLib", nullptr, guidText(*reg.libid)));
  return hr;
}

HRESULT qebo::com::UnregisterClassKeys(const ClassRegistration& reg) {
  if (!reg.clsid) return E_INVALIDARG;
  HRESULT hr = removeTree(u"CLSID\\" + guidText(*reg.clsid));
  // A ProgID is removed only while it still names this class.
  if (reg.progId && progIdClsid(reg.progId) == *reg.clsid) {
    HRESULT h = removeTree(reg.progId);
    if (SUCCEEDED(hr)) hr = h;
  }
  if (reg.viProgId && progIdClsid(reg.viProgId) == *reg.clsid) {
    HRESULT h = removeTree(reg.viProgId);
    if (SUCCEEDED(hr)) hr = h;
  }
  return hr;
}

HRESULT qebo::com::RegisterTypeLibKeys(const TypeLibRegistration& reg, LPCOLESTR modulePath) {
  if (!reg.libid || !modulePath) return E_INVALIDARG;
  const std::u16string lib = guidText(*reg.libid);
  const std::u16string key = u"TypeLib\\" + lib + u"\\" + versionText(reg.major, reg.minor);
  std::u16string folder = modulePath;
  size_t cut = folder.find_last_of(u"/\\");
  folder = cut == std::u16string::npos ? std::u16string() : folder.substr(0, cut);
  HRESULT hr = setString(key, nullptr, reg.description ? reg.description : u"");
  if (SUCCEEDED(hr)) hr = setString(key + u"\\0\\win32", nullptr, modulePath);
  if (SUCCEEDED(hr)) hr = setString(key + u"\\FLAGS", nullptr, u"0");
  if (SUCCEEDED(hr)) hr = setString(key + u"\\HELPDIR", nullptr, folder);
  for (size_t k = 0; SUCCEEDED(hr) && reg.interfaces && reg.interfaces[k]; ++k) {
    const std::u16string ikey = u"Interface\\" + guidText(*reg.interfaces[k]);
    const OLECHAR* name = reg.interfaceNames ? reg.interfaceNames[k] : nullptr;
    hr = setString(ikey, nullptr, name ? name : u"");
    // Dual interfaces are marshalled by the Automation marshaler.
    if (SUCCEEDED(hr))
      hr = setString(ikey + u"\\ProxyStubClsid32", nullptr, u"{00020424-0000-0000-C000-000000000046}");
    if (SUCCEEDED(hr)) hr = setString(ikey + u"\\TypeLib", nullptr, lib);
    if (SUCCEEDED(hr)) hr = setString(ikey + u"\\TypeLib", u"Version", versionText(reg.major, reg.minor));
  }
  return hr;
}

HRESULT qebo::com::UnregisterTypeLibKeys(const TypeLibRegistration& reg) {
  if (!reg.libid) return E_INVALIDARG;
  const std::u16string lib = u"TypeLib\\" + guidText(*reg.libid);
  HRESULT hr = removeTree(lib + u"\\" + versionText(reg.major, reg.minor));
  removeIfEmpty(lib);
  for (size_t k = 0; reg.interfaces && reg.interfaces[k]; ++k)
    removeTree(u"Interface\\" + guidText(*reg.interfaces[k]));
  return hr;
}
