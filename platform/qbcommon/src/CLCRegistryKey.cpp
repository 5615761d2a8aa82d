// Registry values of the client's per-user key or any key, and the settings read from them.
#include <windows.h>

#include "internal.h"

namespace {

constexpr char16_t kAppKey[] = u"Software\\pfj\\pfj";
constexpr long kDone = 0, kMissing = -1, kTooSmall = -2, kFailed = -3;

struct KeyPath {
  HKEY root;
  std::u16string subKey;
};

KeyPath keyPath(HKEY root, const char* subKey) {
  if (!subKey || !*subKey) return {HKEY_CURRENT_USER, kAppKey};
  return {root ? root : HKEY_CURRENT_USER, qbc::acpToWide(subKey)};
}

// An open key, closed with the object.
class Key {
 public:
  ~Key() {
    if (h_) RegCloseKey(h_);
  }
  // The Win32 result of opening (or creating) the key.
  LSTATUS open(const KeyPath& path, REGSAM access, bool create) {
    if (create)
      return RegCreateKeyExW(path.root, path.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                             nullptr, &h_, nullptr);
    return RegOpenKeyExW(path.root, path.subKey.c_str(), 0, access, &h_);
  }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

long result(LSTATUS status) {
  if (status == ERROR_SUCCESS) return kDone;
  if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return kMissing;
  if (status == ERROR_MORE_DATA) return kTooSmall;
  return kFailed;
}

std::u16string valueName(const char* name) { return name ? qbc::acpToWide(name) : std::u16string(); }

}  // namespace

long CLCRegistryKey::GetValueDW(const char* subKey, const char* valueName, DWORD* value) {
  return GetValueDW(HKEY_CURRENT_USER, subKey, valueName, value);
}

long CLCRegistryKey::GetValueDW(HKEY root, const char* subKey, const char* name, DWORD* value) {
  if (!value) return kFailed;
  Key key;
  if (LSTATUS s = key.open(keyPath(root, subKey), KEY_QUERY_VALUE, false)) return result(s);
  DWORD type = 0, data = 0, size = sizeof data;
  LSTATUS s = RegQueryValueExW(key.get(), valueName(name).c_str(), nullptr, &type,
                               reinterpret_cast<BYTE*>(&data), &size);
  if (s != ERROR_SUCCESS) return result(s);
  if (type != REG_DWORD || size != sizeof data) return kTooSmall;
  *value = data;
  return kDone;
}

long CLCRegistryKey::GetValueSZ(const char* subKey, const char* valueName, BSTR* value) {
  return GetValueSZ(HKEY_CURRENT_USER, subKey, valueName, value);
}

long CLCRegistryKey::GetValueSZ(HKEY root, const char* subKey, const char* name, BSTR* value) {
  if (!value) return kFailed;
  *value = nullptr;
  Key key;
  if (LSTATUS s = key.open(keyPath(root, subKey), KEY_QUERY_VALUE, false)) return result(s);
  std::u16string n = valueName(name);
  DWORD type = 0, size = 0;
  LSTATUS s = RegQueryValueExW(key.get(), n.c_str(), nullptr, &type, nullptr, &size);
  if (s != ERROR_SUCCESS) return result(s);
  if (type != REG_SZ && type != REG_EXPAND_SZ) return kTooSmall;
  std::u16string text(size / sizeof(WCHAR) + 1, u'\0');
  DWORD got = (DWORD)(text.size() * sizeof(WCHAR));
  s = RegQueryValueExW(key.get(), n.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got);
  if (s != ERROR_SUCCESS) return result(s);
  text.resize(got / sizeof(WCHAR));
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  *value = qbc::newBstr(text);
  return *value ? kDone : kFailed;
}

long CLCRegistryKey::SetValueDW(const char* subKey, const char* valueName, DWORD value, int create) {
  return SetValueDW(HKEY_CURRENT_USER, subKey, valueName, value, create);
}

long CLCRegistryKey::SetValueDW(HKEY root, const char* subKey, const char* name, DWORD value, int create) {
  Key key;
  if (LSTATUS s = key.open(keyPath(root, subKey), KEY_SET_VALUE, create == 1)) return result(s);
  return result(RegSetValueExW(key.get(), valueName(name).c_str(), 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&value), sizeof value));
}

long CLCRegistryKey::SetValueSZ(const char* subKey, const char* valueName, LPCWSTR value, int create) {
  return SetValueSZ(HKEY_CURRENT_USER, subKey, valueName, value, create);
}

long CLCRegistryKey::SetValueSZ(HKEY root, const char* subKey, const char* name, LPCWSTR value, int create) {
  std::u16string text = value ? value : u"";
  Key key;
  if (LSTATUS s = key.open(keyPath(root, subKey), KEY_SET_VALUE, create == 1)) return result(s);
  return result(RegSetValueExW(key.get(), valueName(name).c_str(), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(text.c_str()),
                               (DWORD)((text.size() + 1) * sizeof(WCHAR))));
}

long CLCRegistryKey::DeleteValue(const char* subKey, const char* valueName) {
  return DeleteValue(HKEY_CURRENT_USER, subKey, valueName);
}

long CLCRegistryKey::DeleteValue(HKEY root, const char* subKey, const char* name) {
  Key key;
  if (LSTATUS s = key.open(keyPath(root, subKey), KEY_SET_VALUE, false)) return result(s);
  return result(RegDeleteValueW(key.get(), valueName(name).c_str()));
}

void CLCRegistryKey::UnuseBstr(BSTR value) { qbc::freeBstr(value); }

bool CLCUtil::GetSoftNMFromRegistry(BSTR* name) {
  if (!name) return false;
  *name = nullptr;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    BSTR text = nullptr;
    if (CLCRegistryKey::GetValueSZ(root, "Software\\pfj\\pfj", "ApplicationName", &text) == kDone && text &&
        qbc::bstrLen(text) > 0) {
      *name = text;
      return true;
    }
    qbc::freeBstr(text);
  }
  return false;
}

bool CLCUtil::IsKivoInstall() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, u"kvsheet.kvsheetCtrl.1\\CLSID", 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

bool CLCUtil::IsValidateAppliKsmwanFlg() {
  DWORD flag = 0;
  long r = CLCRegistryKey::GetValueDW("", "dwKsmwanFlg", &flag);
  if (r == kMissing) return true;
  return r == kDone && flag <= 1;
}
