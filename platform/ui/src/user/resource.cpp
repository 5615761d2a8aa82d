// Resources a library registers as data: dialog templates, string tables, menus, accelerator
// tables and raw data, found by module, type and numeric id.
#include <algorithm>
#include <cstring>

#include "internal.h"

namespace qebo::ui::detail {

struct ResourceEntry {
  HINSTANCE module;
  std::u16string type;  // "#5" for numeric types
  int id;
  std::string bytes;
  std::shared_ptr<DialogTemplate> dialog;
  std::shared_ptr<std::vector<MenuItem>> menu;
  std::shared_ptr<std::vector<ACCEL>> accels;
};

namespace {
std::vector<std::unique_ptr<ResourceEntry>>& resources() {
  static auto* r = new std::vector<std::unique_ptr<ResourceEntry>>;
  return *r;
}
std::map<std::pair<HINSTANCE, UINT>, std::u16string>& strings() {
  static auto* s = new std::map<std::pair<HINSTANCE, UINT>, std::u16string>;
  return *s;
}
std::u16string typeKey(LPCWSTR type) {
  if (IS_INTRESOURCE(type))
    return u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<uintptr_t>(type)));
  return upper(type);
}
ResourceEntry* addResource(HINSTANCE module, LPCWSTR type, int id) {
  Lock l(mutex());
  auto& rs = resources();
  std::u16string key = typeKey(type);
  for (auto& r : rs)
    if (r->module == module && r->type == key && r->id == id) return r.get();
  rs.push_back(std::make_unique<ResourceEntry>());
  auto* e = rs.back().get();
  e->module = module;
  e->type = key;
  e->id = id;
  return e;
}
ResourceEntry* findResource(HINSTANCE module, LPCWSTR type, int id) {
  Lock l(mutex());
  std::u16string key = typeKey(type);
  for (auto& r : resources())
    if (r->module == module && r->type == key && r->id == id) return r.get();
  return nullptr;
}

}  // namespace

const std::vector<MenuItem>* registeredMenu(HINSTANCE module, int id) {
  auto* e = findResource(module, RT_MENU, id);
  return e && e->menu ? e->menu.get() : nullptr;
}

const std::vector<ACCEL>* registeredAccelerators(HINSTANCE module, int id) {
  auto* e = findResource(module, RT_ACCELERATOR, id);
  return e && e->accels ? e->accels.get() : nullptr;
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

namespace qebo::ui {

void registerDialog(HINSTANCE module, int id, DialogTemplate dialog) {
  auto* e = addResource(module, RT_DIALOG, id);
  e->dialog = std::make_shared<DialogTemplate>(std::move(dialog));
}

void registerStrings(HINSTANCE module, std::vector<std::pair<UINT, std::u16string>> list) {
  Lock l(mutex());
  for (auto& [id, s] : list) strings()[{module, id}] = s;
  // A string table block exists as a resource too (FindResource with RT_STRING).
  for (auto& [id, s] : list) addResource(module, RT_STRING, static_cast<int>(id / 16 + 1));
}

void registerMenu(HINSTANCE module, int id, std::vector<MenuItem> items) {
  auto* e = addResource(module, RT_MENU, id);
  e->menu = std::make_shared<std::vector<MenuItem>>(std::move(items));
}

void registerAccelerators(HINSTANCE module, int id,
                          std::vector<std::pair<BYTE, std::pair<WORD, WORD>>> accels) {
  auto* e = addResource(module, RT_ACCELERATOR, id);
  e->accels = std::make_shared<std::vector<ACCEL>>();
  for (auto& [virt, kc] : accels) e->accels->push_back(ACCEL{virt, kc.first, kc.second});
}

void registerData(HINSTANCE module, LPCWSTR type, int id, std::string bytes) {
  auto* e = addResource(module, type, id);
  e->bytes = std::move(bytes);
}

}  // namespace qebo::ui

using namespace qebo::ui;

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto* e = findResource(module, type, static_cast<int>(reinterpret_cast<uintptr_t>(name)));
  if (!e) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(e);
}

HGLOBAL LoadResource(HMODULE, HRSRC res) { return res; }

LPVOID LockResource(HGLOBAL data) {
  if (!data) return nullptr;
  auto* e = static_cast<ResourceEntry*>(data);
  if (e->dialog) return e->dialog.get();
  return e->bytes.data();
}

DWORD SizeofResource(HMODULE, HRSRC res) {
  if (!res) return 0;
  auto* e = reinterpret_cast<ResourceEntry*>(res);
  if (e->dialog) return sizeof(DialogTemplate);
  return static_cast<DWORD>(e->bytes.size());
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  if (!buffer) return 0;
  Lock l(mutex());
  auto it = strings().find({instance, id});
  if (it == strings().end()) {
    if (bufferMax > 0) buffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const std::u16string& s = it->second;
  if (bufferMax == 0) {
    // The caller gets a pointer to the read-only string.
    *reinterpret_cast<const char16_t**>(buffer) = s.c_str();
    return static_cast<int>(s.size());
  }
  int n = std::min<int>(s.size(), bufferMax - 1);
  std::copy_n(s.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) return 0;
  const char16_t* p = nullptr;
  int len = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&p), 0);
  if (!len) {
    buffer[0] = 0;
    return 0;
  }
  std::string a = toAnsi(std::u16string(p, len));
  int n = std::min<int>(a.size(), bufferMax - 1);
  std::memcpy(buffer, a.data(), n);
  buffer[n] = 0;
  return n;
}
