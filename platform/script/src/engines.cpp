// Script engines and safe classes in the registry's component categories.
#include "script/engines.h"

#include <com/activation.h>
#include <atlbase.h>
#include <objbase.h>
#include <winapi/winreg.h>

namespace qebo::script {

namespace {

std::u16string guidText(const GUID& g) { return std::u16string(CComBSTR(g).m_str); }

bool keyExists(const std::u16string& path) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool inCategory(REFCLSID clsid, REFGUID catid) {
  return keyExists(u"CLSID\\" + guidText(clsid) + u"\\Implemented Categories\\" + guidText(catid));
}

}  // namespace

bool IsScriptEngineClass(REFCLSID clsid) { return inCategory(clsid, CATID_ActiveScriptParse); }

bool IsSafeForScripting(REFCLSID clsid) { return inCategory(clsid, CATID_SafeForScripting); }

std::vector<EngineInfo> ClassesOfCategory(REFGUID catid) {
  std::vector<EngineInfo> out;
  HKEY root;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &root) != ERROR_SUCCESS) return out;
  for (DWORD k = 0;; ++k) {
    OLECHAR name[64];
    DWORD len = 64;
    LONG rc = RegEnumKeyExW(root, k, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) continue;
    CLSID clsid;
    if (FAILED(CLSIDFromString(name, &clsid)) || !inCategory(clsid, catid)) continue;
    EngineInfo info{clsid, {}};
    LPOLESTR progId = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId)) && progId) {
      info.progId = progId;
      CoTaskMemFree(progId);
    }
    out.push_back(std::move(info));
  }
  RegCloseKey(root);
  return out;
}

HRESULT RegisterClassCategories(REFCLSID clsid, const GUID* const* catids, size_t count, bool reg) {
  const std::u16string base = u"CLSID\\" + guidText(clsid) + u"\\Implemented Categories";
  for (size_t k = 0; k < count; ++k) {
    std::u16string path = base + u"\\" + guidText(*catids[k]);
    if (reg) {
      HKEY key;
      LONG rc =
          RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
      if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(static_cast<DWORD>(rc));
      RegCloseKey(key);
    } else {
      RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
    }
  }
  if (!reg) RegDeleteKeyW(HKEY_CLASSES_ROOT, base.c_str());
  return S_OK;
}

}  // namespace qebo::script
