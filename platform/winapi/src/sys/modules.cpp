// Modules over dlopen/dladdr.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sys/textutil.h"
#include <winapi/libloaderapi.h>
#include <winapi/qeboroot.h>

namespace fs = std::filesystem;
using qebo::sys::fail;

namespace {

std::string programPath() {
  std::string buf(PATH_MAX, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  return n > 0 ? buf.substr(0, static_cast<size_t>(n)) : std::string();
}

std::string modulePath(void* handle) {
  if (!handle) return programPath();
  link_map* map = nullptr;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
  if (!map->l_name || !*map->l_name) return programPath();
  return map->l_name;
}

bool endsWithNoCase(const std::string& s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
  return true;
}

// The file names to try for a module name: as given, then the shared-library forms of a
// ".dll" name.
std::vector<std::string> candidateNames(const std::string& name) {
  std::vector<std::string> out{name};
  if (endsWithNoCase(name, ".dll")) {
    size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string stem = name.substr(folder.size(), name.size() - folder.size() - 4);
    std::string lower;
    for (char c : stem) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& s : {stem, lower}) {
      out.push_back(folder + s + ".so");
      out.push_back(folder + "lib" + s + ".so");
    }
  }
  return out;
}

void* openModule(const std::string& name, int flags) {
  bool hasFolder = name.find('/') != std::string::npos;
  for (const auto& candidate : candidateNames(name)) {
    if (hasFolder) {
      std::string resolved = qebo::resolvePathCase(candidate);
      if (void* h = ::dlopen(resolved.c_str(), flags)) return h;
      continue;
    }
    fs::path local = fs::path(programPath()).parent_path() / candidate;
    std::error_code ec;
    if (fs::exists(local, ec))
      if (void* h = ::dlopen(local.c_str(), flags)) return h;
    if (void* h = ::dlopen(candidate.c_str(), flags)) return h;
  }
  return nullptr;
}

std::string nativeName(LPCWSTR name) {
  std::u16string_view v(name);
  bool hasFolder = v.find_first_of(u"\\/:") != std::u16string_view::npos;
  if (hasFolder) return qebo::nativePath(v);
  return qebo::sys::toUtf8(v);
}

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE, DWORD) {
  if (!lpLibFileName || !*lpLibFileName) return fail(ERROR_INVALID_PARAMETER, HMODULE(nullptr));
  void* h = openModule(nativeName(lpLibFileName), RTLD_NOW | RTLD_LOCAL);
  if (!h) return fail(ERROR_MOD_NOT_FOUND, HMODULE(nullptr));
  return static_cast<HMODULE>(h);
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) { return LoadLibraryExW(lpLibFileName, nullptr, 0); }

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!lpProcName || IS_INTRESOURCE(lpProcName)) return fail(ERROR_PROC_NOT_FOUND, FARPROC(nullptr));
  void* h = hModule ? static_cast<void*>(hModule) : ::dlopen(nullptr, RTLD_NOW);
  void* sym = ::dlsym(h, lpProcName);
  if (!sym) return fail(ERROR_PROC_NOT_FOUND, FARPROC(nullptr));
  return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  if (!hLibModule) return fail(ERROR_INVALID_HANDLE, FALSE);
  return ::dlclose(hLibModule) == 0 ? TRUE : fail(ERROR_INVALID_HANDLE, FALSE);
}

namespace {

// The handle of an already loaded module; adds a reference.
void* findLoaded(LPCWSTR lpModuleName) {
  std::string name = nativeName(lpModuleName);
  for (const auto& candidate : candidateNames(name))
    if (void* h = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_NOLOAD)) return h;
  // By file name alone, among everything loaded.
  struct Search {
    std::vector<std::string> names;
    std::string found;
  } search{candidateNames(fs::path(name).filename().string()), {}};
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* s = static_cast<Search*>(data);
        if (!info->dlpi_name || !*info->dlpi_name) return 0;
        std::u16string file = qebo::sys::toUtf16(fs::path(info->dlpi_name).filename().string());
        for (const auto& n : s->names) {
          if (qebo::sys::equalsNoCase(file, qebo::sys::toUtf16(n))) {
            s->found = info->dlpi_name;
            return 1;
          }
        }
        return 0;
      },
      &search);
  if (search.found.empty()) return nullptr;
  return ::dlopen(search.found.c_str(), RTLD_NOW | RTLD_NOLOAD);
}

}  // namespace

BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule) {
  if (!phModule) return fail(ERROR_INVALID_PARAMETER, FALSE);
  *phModule = nullptr;
  void* h = nullptr;
  if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    Dl_info info{};
    if (!lpModuleName || !::dladdr(reinterpret_cast<const void*>(lpModuleName), &info) || !info.dli_fname)
      return fail(ERROR_MOD_NOT_FOUND, FALSE);
    h = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    std::error_code ec;
    if (!h && fs::equivalent(info.dli_fname, programPath(), ec)) h = ::dlopen(nullptr, RTLD_NOW);
  } else if (!lpModuleName) {
    h = ::dlopen(nullptr, RTLD_NOW);
  } else {
    h = findLoaded(lpModuleName);
  }
  if (!h) return fail(ERROR_MOD_NOT_FOUND, FALSE);
  if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) ::dlclose(h);
  *phModule = static_cast<HMODULE>(h);
  return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  HMODULE h = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, lpModuleName, &h);
  return h;
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  std::string path = modulePath(hModule);
  if (path.empty()) return fail(ERROR_MOD_NOT_FOUND, 0u);
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  std::u16string text = qebo::windowsPath(ec ? path : abs.lexically_normal().string());
  if (!lpFilename || nSize == 0) return fail(ERROR_INSUFFICIENT_BUFFER, 0u);
  if (text.size() + 1 > nSize) {
    std::memcpy(lpFilename, text.data(), (nSize - 1) * sizeof(char16_t));
    lpFilename[nSize - 1] = 0;
    return fail(ERROR_INSUFFICIENT_BUFFER, nSize);
  }
  std::memcpy(lpFilename, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(text.size());
}
