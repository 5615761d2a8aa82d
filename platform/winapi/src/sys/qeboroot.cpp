// The data root and the Windows-style to native path mapping.
#include <winapi/qeboroot.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "sys/textutil.h"

namespace fs = std::filesystem;

namespace qebo {

namespace {

void makeFolder(const fs::path& p) {
  std::error_code ec;
  if (fs::is_directory(p, ec)) return;
  fs::create_directories(p, ec);
  ::chmod(p.c_str(), 0700);
}

fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  return fs::temp_directory_path();
}

}  // namespace

fs::path dataRoot() {
  fs::path root;
  if (const char* env = std::getenv("QEBO_ROOT"); env && *env)
    root = env;
  else
    root = homeFolder() / ".local" / "share" / "qebo";
  makeFolder(root);
  return root;
}

fs::path tempFolder() {
  fs::path t = dataRoot() / "tmp";
  makeFolder(t);
  return t;
}

fs::path windowsFolder() {
  fs::path w = dataRoot() / "windows";
  makeFolder(w);
  return w;
}

std::string resolvePathCase(const std::string& native) {
  if (native.empty()) return native;
  struct stat st;
  if (::lstat(native.c_str(), &st) == 0) return native;
  // Walk the components; once one has no match, the rest are kept as given.
  std::string out;
  size_t pos = 0;
  if (native[0] == '/') {
    out = "/";
    pos = 1;
  }
  bool matching = true;
  while (pos <= native.size()) {
    size_t next = native.find('/', pos);
    if (next == std::string::npos) next = native.size();
    std::string comp = native.substr(pos, next - pos);
    if (!comp.empty()) {
      std::string dir = out.empty() ? "." : out;
      std::string candidate = out + comp;
      if (matching && comp != "." && comp != ".." && ::lstat(candidate.c_str(), &st) != 0) {
        std::u16string want = sys::toUtf16(comp);
        std::string found;
        if (DIR* d = ::opendir(dir.c_str())) {
          while (dirent* e = ::readdir(d)) {
            if (sys::equalsNoCase(sys::toUtf16(e->d_name), want)) {
              found = e->d_name;
              break;
            }
          }
          ::closedir(d);
        }
        if (found.empty())
          matching = false;
        else
          comp = found;
      }
      out += comp;
      if (next < native.size()) out += '/';
    } else if (next < native.size() && !out.empty() && out.back() != '/') {
      out += '/';
    }
    pos = next + 1;
  }
  return out;
}

std::string nativePath(std::u16string_view windowsPath) {
  std::u16string p(windowsPath);
  for (auto& c : p)
    if (c == u'\\') c = u'/';
  std::string prefix;
  if (p.size() >= 2 && p[1] == u':' && ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z'))) {
    char drive = static_cast<char>(p[0] >= u'a' ? p[0] : p[0] + 32);
    fs::path d = dataRoot() / "drives" / std::string(1, drive);
    makeFolder(d);
    prefix = d.string();
    p.erase(0, 2);
    if (p.empty() || p[0] != u'/') p.insert(p.begin(), u'/');
  }
  return resolvePathCase(prefix + sys::toUtf8(p));
}

std::u16string windowsPath(const std::string& native) { return sys::toUtf16(native); }

std::u16string programFolder() {
  std::u16string folder;
  if (const char* env = std::getenv("QEBO_PROGRAM_DIR"); env && *env) {
    folder = sys::toUtf16(env);
  } else {
    std::error_code ec;
    folder = sys::toUtf16(std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string());
  }
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder;
}

}  // namespace qebo
