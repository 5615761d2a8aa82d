// Profile (ini) files in CP932. See profileapi.h for the rules.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sys/ansi.h"
#include "sys/textutil.h"
#include <winapi/profileapi.h>
#include <winapi/qeboroot.h>

namespace fs = std::filesystem;
using qebo::sys::fail;

namespace {

struct Line {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string raw;       // without its line end
  std::string eol;       // "\r\n", "\n" or "" for a last line without one
  std::u16string name;   // section or key name (trimmed)
  std::u16string value;  // key value (trimmed, quotes kept)
};

std::string_view trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::u16string_view trimW(std::u16string_view s) {
  size_t b = s.find_first_not_of(u" \t");
  if (b == std::u16string_view::npos) return {};
  size_t e = s.find_last_not_of(u" \t");
  return s.substr(b, e - b + 1);
}

void classify(Line& line) {
  std::string_view t = trim(line.raw);
  if (t.empty() || t[0] == ';') {
    line.kind = Line::kOther;
  } else if (t[0] == '[') {
    line.kind = Line::kSection;
    size_t close = t.find(']');
    line.name = qebo::acpToWide(
        trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
  } else {
    line.kind = Line::kKey;
    size_t eq = t.find('=');
    line.name = qebo::acpToWide(trim(t.substr(0, eq)));
    line.value = eq == std::string_view::npos ? u"" : qebo::acpToWide(trim(t.substr(eq + 1)));
  }
}

struct Ini {
  std::vector<Line> lines;
  bool exists = false;

  // The index range [first, end) of a section's lines after its header; nullopt if missing.
  std::optional<std::pair<size_t, size_t>> section(std::u16string_view name) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].kind == Line::kSection && qebo::sys::equalsNoCase(lines[i].name, name)) {
        size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != Line::kSection) ++end;
        return std::make_pair(i + 1, end);
      }
    }
    return std::nullopt;
  }

  const Line* key(std::u16string_view sec, std::u16string_view k) const {
    auto range = section(sec);
    if (!range) return nullptr;
    for (size_t i = range->first; i < range->second; ++i)
      if (lines[i].kind == Line::kKey && qebo::sys::equalsNoCase(lines[i].name, k)) return &lines[i];
    return nullptr;
  }

  std::string text() const {
    std::string out;
    for (const auto& l : lines) out += l.raw + l.eol;
    return out;
  }
};

std::string filePath(std::u16string_view name) {
  if (name.find_first_of(u"\\/:") == std::u16string_view::npos)
    return qebo::resolvePathCase((qebo::windowsFolder() / qebo::sys::toUtf8(name)).string());
  return qebo::nativePath(name);
}

Ini load(const std::string& path) {
  Ini ini;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return ini;
  ini.exists = true;
  std::string data;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  std::fclose(f);
  size_t pos = 0;
  while (pos < data.size()) {
    size_t nl = data.find('\n', pos);
    Line line;
    if (nl == std::string::npos) {
      line.raw = data.substr(pos);
      pos = data.size();
    } else {
      size_t end = (nl > pos && data[nl - 1] == '\r') ? nl - 1 : nl;
      line.raw = data.substr(pos, end - pos);
      line.eol = data.substr(end, nl + 1 - end);
      pos = nl + 1;
    }
    classify(line);
    ini.lines.push_back(std::move(line));
  }
  return ini;
}

// The lock that serialises writers of one profile file across processes.
class ProfileLock {
 public:
  explicit ProfileLock(const std::string& path) {
    auto dir = qebo::dataRoot() / "sync";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string name = "profile-" + std::to_string(std::hash<std::string>{}(path)) + ".lock";
    fd_ = ::open((dir / name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~ProfileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

 private:
  int fd_ = -1;
};

bool save(const std::string& path, const Ini& ini) {
  std::string text = ini.text();
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  struct stat st;
  mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0666;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == text.size();
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

std::u16string unquote(std::u16string v) {
  if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

std::vector<std::u16string> sectionNames(const Ini& ini) {
  std::vector<std::u16string> out;
  for (const auto& l : ini.lines)
    if (l.kind == Line::kSection) out.push_back(l.name);
  return out;
}

std::vector<std::u16string> keyNames(const Ini& ini, std::u16string_view sec) {
  std::vector<std::u16string> out;
  if (auto r = ini.section(sec))
    for (size_t i = r->first; i < r->second; ++i)
      if (ini.lines[i].kind == Line::kKey) out.push_back(ini.lines[i].name);
  return out;
}

std::vector<std::u16string> sectionLines(const Ini& ini, std::u16string_view sec) {
  std::vector<std::u16string> out;
  if (auto r = ini.section(sec))
    for (size_t i = r->first; i < r->second; ++i)
      if (ini.lines[i].kind == Line::kKey) {
        const std::string& raw = ini.lines[i].raw;
        out.push_back(raw.find('=') == std::string::npos ? ini.lines[i].name
                                                         : ini.lines[i].name + u"=" + ini.lines[i].value);
      }
  return out;
}

// ---- Handing results back ------------------------------------------------------------------

template <typename C>
DWORD deliverValue(const std::basic_string<C>& s, C* buf, DWORD n) {
  if (!buf || n == 0) return 0;
  if (s.size() < n) {
    std::memcpy(buf, s.c_str(), (s.size() + 1) * sizeof(C));
    return static_cast<DWORD>(s.size());
  }
  std::memcpy(buf, s.data(), (n - 1) * sizeof(C));
  buf[n - 1] = 0;
  return n - 1;
}

template <typename C>
DWORD deliverList(const std::vector<std::basic_string<C>>& items, C* buf, DWORD n) {
  if (!buf || n == 0) return 0;
  std::basic_string<C> all;
  for (const auto& s : items) {
    all += s;
    all += C(0);
  }
  if (all.size() + 1 <= n) {
    std::memcpy(buf, all.data(), all.size() * sizeof(C));
    buf[all.size()] = 0;
    if (all.empty() && n > 1) buf[1] = 0;
    return static_cast<DWORD>(all.size());
  }
  if (n < 2) {
    buf[0] = 0;
    return 0;
  }
  std::memcpy(buf, all.data(), (n - 2) * sizeof(C));
  buf[n - 2] = 0;
  buf[n - 1] = 0;
  return n - 2;
}

std::string acp(const std::u16string& s) { return qebo::wideToAcp(s); }

std::vector<std::string> acp(const std::vector<std::u16string>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(qebo::wideToAcp(s));
  return out;
}

// What GetPrivateProfileString returns for its arguments: a list or one value.
struct Answer {
  bool isList = false;
  std::vector<std::u16string> list;
  std::u16string value;
};

Answer query(const char16_t* app, const char16_t* key, const char16_t* def, const char16_t* file) {
  Answer a;
  Ini ini = load(filePath(qebo::sys::view(file)));
  if (!app) {
    a.isList = true;
    a.list = sectionNames(ini);
  } else if (!key) {
    a.isList = true;
    a.list = keyNames(ini, app);
  } else if (const Line* l = ini.key(app, key)) {
    a.value = unquote(l->value);
  } else {
    // The default loses its trailing blanks, as on Windows.
    std::u16string_view d = qebo::sys::view(def);
    size_t e = d.find_last_not_of(u" \t");
    a.value = std::u16string(e == std::u16string_view::npos ? std::u16string_view() : d.substr(0, e + 1));
  }
  return a;
}

UINT parseInt(std::u16string_view s) {
  s = trimW(s);
  bool negative = false;
  if (!s.empty() && (s[0] == u'-' || s[0] == u'+')) {
    negative = s[0] == u'-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  uint32_t v = 0;
  for (char16_t c : s) {
    int d = (c >= u'0' && c <= u'9')                 ? c - u'0'
            : (base == 16 && c >= u'a' && c <= u'f') ? c - u'a' + 10
            : (base == 16 && c >= u'A' && c <= u'F') ? c - u'A' + 10
                                                     : -1;
    if (d < 0) break;
    v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
  }
  return negative ? static_cast<UINT>(-static_cast<int64_t>(v)) : v;
}

BOOL write(const char16_t* app, const char16_t* key, const char16_t* value, const char16_t* file) {
  if (!app || !file) return fail(ERROR_INVALID_PARAMETER, FALSE);
  std::string path = filePath(file);
  ProfileLock lock(path);
  Ini ini = load(path);
  std::string eol = "\r\n";
  for (const auto& l : ini.lines)
    if (!l.eol.empty()) {
      eol = l.eol;
      break;
    }
  auto range = ini.section(app);
  bool changed = false;
  if (!key) {  // delete the section
    if (range) {
      ini.lines.erase(ini.lines.begin() + static_cast<long>(range->first) - 1,
                      ini.lines.begin() + static_cast<long>(range->second));
      changed = true;
    }
  } else if (!value) {  // delete the key
    if (range) {
      for (size_t i = range->first; i < range->second; ++i) {
        if (ini.lines[i].kind == Line::kKey && qebo::sys::equalsNoCase(ini.lines[i].name, key)) {
          ini.lines.erase(ini.lines.begin() + static_cast<long>(i));
          changed = true;
          break;
        }
      }
    }
  } else {
    Line line;
    line.raw = acp(std::u16string(key)) + "=" + acp(std::u16string(value));
    line.eol = eol;
    classify(line);
    if (!ini.lines.empty() && ini.lines.back().eol.empty()) ini.lines.back().eol = eol;
    if (!range) {
      Line header;
      header.raw = "[" + acp(std::u16string(app)) + "]";
      header.eol = eol;
      classify(header);
      ini.lines.push_back(std::move(header));
      ini.lines.push_back(std::move(line));
    } else {
      size_t at = range->second, found = SIZE_MAX;
      for (size_t i = range->first; i < range->second; ++i)
        if (ini.lines[i].kind == Line::kKey && qebo::sys::equalsNoCase(ini.lines[i].name, key)) {
          found = i;
          break;
        }
      if (found != SIZE_MAX) {
        line.eol = ini.lines[found].eol.empty() ? eol : ini.lines[found].eol;
        ini.lines[found] = std::move(line);
      } else {
        // After the section's last non-blank line, so blank lines before the next section stay.
        while (at > range->first && trim(ini.lines[at - 1].raw).empty()) --at;
        ini.lines.insert(ini.lines.begin() + static_cast<long>(at), std::move(line));
      }
    }
    changed = true;
  }
  if (!changed) return TRUE;
  if (!save(path, ini)) {
    struct stat st;
    DWORD err =
        ::stat(fs::path(path).parent_path().c_str(), &st) == 0 ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
    return fail(err, FALSE);
  }
  return TRUE;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  Answer a = query(lpAppName, lpKeyName, lpDefault, lpFileName);
  return a.isList ? deliverList(a.list, lpReturnedString, nSize)
                  : deliverValue(a.value, lpReturnedString, nSize);
}

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
  using qebo::sys::Wide;
  Answer a = query(Wide(lpAppName), Wide(lpKeyName), Wide(lpDefault), Wide(lpFileName));
  return a.isList ? deliverList(acp(a.list), lpReturnedString, nSize)
                  : deliverValue(acp(a.value), lpReturnedString, nSize);
}

UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
  if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  Ini ini = load(filePath(qebo::sys::view(lpFileName)));
  const Line* l = ini.key(lpAppName, lpKeyName);
  return l ? parseInt(unquote(l->value)) : static_cast<UINT>(nDefault);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  using qebo::sys::Wide;
  return GetPrivateProfileIntW(Wide(lpAppName), Wide(lpKeyName), nDefault, Wide(lpFileName));
}

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
  return write(lpAppName, lpKeyName, lpString, lpFileName);
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  using qebo::sys::Wide;
  return write(Wide(lpAppName), Wide(lpKeyName), Wide(lpString), Wide(lpFileName));
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName) {
  return deliverList(sectionNames(load(filePath(qebo::sys::view(lpFileName)))), lpszReturnBuffer, nSize);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  qebo::sys::Wide file(lpFileName);
  return deliverList(acp(sectionNames(load(filePath(qebo::sys::view(file))))), lpszReturnBuffer, nSize);
}

DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  if (!lpAppName) return deliverList(std::vector<std::u16string>{}, lpReturnedString, nSize);
  return deliverList(sectionLines(load(filePath(qebo::sys::view(lpFileName))), lpAppName), lpReturnedString,
                     nSize);
}

DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  qebo::sys::Wide app(lpAppName), file(lpFileName);
  if (!lpAppName) return deliverList(std::vector<std::string>{}, lpReturnedString, nSize);
  return deliverList(acp(sectionLines(load(filePath(qebo::sys::view(file))), app.get())), lpReturnedString,
                     nSize);
}

DWORD GetProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                        DWORD nSize) {
  return GetPrivateProfileStringW(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, u"win.ini");
}
UINT GetProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault) {
  return GetPrivateProfileIntW(lpAppName, lpKeyName, nDefault, u"win.ini");
}
BOOL WriteProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString) {
  return WritePrivateProfileStringW(lpAppName, lpKeyName, lpString, u"win.ini");
}
DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                        DWORD nSize) {
  return GetPrivateProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, "win.ini");
}
BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
  return WritePrivateProfileStringA(lpAppName, lpKeyName, lpString, "win.ini");
}
