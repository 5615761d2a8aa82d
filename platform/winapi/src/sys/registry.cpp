// The registry over files in the data root. See winreg.h for the layout and the locking.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sys/textutil.h"
#include <winapi/processthreadsapi.h>
#include <winapi/qeboroot.h>
#include <winapi/winreg.h>

using qebo::sys::fold;
using qebo::sys::toUtf16;
using qebo::sys::toUtf8;

namespace {

struct Value {
  std::u16string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// As on Windows, a key lies at most this many levels below its hive's root.
constexpr size_t kMaxKeyDepth = 512;

struct Key {
  std::u16string name;
  std::map<std::u16string, std::unique_ptr<Key>> subkeys;  // by folded name: sorted as Windows
  std::vector<Value> values;                               // in the order first set

  Key() = default;
  Key(Key&&) = default;
  Key& operator=(Key&&) = default;
  // Takes the tree apart level by level, so a deep tree cannot exhaust the stack.
  ~Key() {
    std::vector<std::unique_ptr<Key>> pending;
    auto detach = [&pending](Key& k) {
      for (auto& [folded, sub] : k.subkeys) pending.push_back(std::move(sub));
      k.subkeys.clear();
    };
    detach(*this);
    while (!pending.empty()) {
      std::unique_ptr<Key> k = std::move(pending.back());
      pending.pop_back();
      detach(*k);
    }
  }

  Key* child(std::u16string_view n) {
    auto it = subkeys.find(fold(n));
    return it == subkeys.end() ? nullptr : it->second.get();
  }
  Value* value(std::u16string_view n) {
    for (auto& v : values)
      if (qebo::sys::equalsNoCase(v.name, n)) return &v;
    return nullptr;
  }
};

enum HiveId { kMachine = 0, kUser = 1, kHiveCount = 2 };
constexpr const char* kHiveNames[kHiveCount] = {"HKLM", "HKCU"};

struct Hive {
  Key root;
  std::string raw;  // the file's bytes the tree was read from
  bool loaded = false;
  bool corrupt = false;
  // The file read last, kept open: hive files are only ever replaced by a rename, never changed
  // in place, so while its inode is the path's (it cannot be reused while open) the tree is
  // current without reading the file again.
  int fd = -1;
  struct stat identity {};
};

// An open key: the hive, the path of names from the hive's root, and the access asked for.
struct OpenKey {
  HiveId hive;
  std::vector<std::u16string> path;
  REGSAM access;
};

std::mutex g_mutex;
Hive g_hives[kHiveCount];
std::unordered_map<HKEY, std::unique_ptr<OpenKey>> g_handles;

// ---- File format ---------------------------------------------------------------------------
// "QEBOREG 1", then one "K <path>" line per key (components joined by "\") followed by that
// key's "V <type> :<name> =<hex data>" lines. Names are UTF-8 with control characters, space,
// "%", "\" and "=" written as %XX.

constexpr std::string_view kMagic = "QEBOREG 1";

bool plain(char16_t c) { return c > 0x20 && c < 0x7F && c != u'%' && c != u'\\' && c != u'='; }

std::string escape(std::u16string_view name) {
  std::string out;
  if (std::all_of(name.begin(), name.end(), plain)) {
    out.reserve(name.size());
    for (char16_t c : name) out += static_cast<char>(c);
    return out;
  }
  for (unsigned char c : toUtf8(name)) {
    if (c <= 0x20 || c == '%' || c == '\\' || c == '=' || c == 0x7F) {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::u16string> unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      if (i + 2 >= s.size()) return std::nullopt;
      int h = hexDigit(s[i + 1]), l = hexDigit(s[i + 2]);
      if (h < 0 || l < 0) return std::nullopt;
      out += static_cast<char>(h * 16 + l);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return toUtf16(out);
}

void serializeKey(const Key& key, const std::string& path, std::string& out) {
  out += "K ";
  out += path;
  out += '\n';
  static const char* hex = "0123456789abcdef";
  for (const auto& v : key.values) {
    out += "V " + std::to_string(v.type) + " :" + escape(v.name) + " =";
    size_t at = out.size();
    out.resize(at + v.data.size() * 2);
    for (BYTE b : v.data) {
      out[at++] = hex[b >> 4];
      out[at++] = hex[b & 15];
    }
    out += '\n';
  }
}

// Every key in depth-first order, each after its parent; a stack of positions instead of
// recursion, so the depth of the tree does not matter.
std::string serialize(const Key& root, size_t sizeHint) {
  std::string out;
  out.reserve(sizeHint + 4096);
  out += kMagic;
  out += '\n';
  struct Level {
    const Key* key;
    std::map<std::u16string, std::unique_ptr<Key>>::const_iterator next;
    size_t pathMark;
  };
  std::string path;
  serializeKey(root, path, out);
  std::vector<Level> stack{{&root, root.subkeys.begin(), 0}};
  while (!stack.empty()) {
    Level& top = stack.back();
    if (top.next == top.key->subkeys.end()) {
      path.resize(top.pathMark);
      stack.pop_back();
      continue;
    }
    const Key& sub = *(top.next++)->second;
    size_t mark = path.size();
    if (!path.empty()) path += '\\';
    path += escape(sub.name);
    serializeKey(sub, path, out);
    stack.push_back({&sub, sub.subkeys.begin(), mark});
  }
  return out;
}

bool parse(const std::string& text, Key& root) {
  root = Key{};
  if (text.empty()) return true;
  size_t pos = 0;
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    line = std::string_view(text).substr(pos, nl - pos);
    pos = nl + 1;
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || line != kMagic) return false;
  Key* current = &root;
  while (nextLine(line)) {
    if (line.empty()) continue;
    if (line.substr(0, 2) == "K ") {
      current = &root;
      std::string_view p = line.substr(2);
      size_t depth = 0;
      while (!p.empty()) {
        if (++depth > kMaxKeyDepth) return false;  // deeper than any registry can be: damaged
        size_t bs = p.find('\\');
        auto name = unescape(p.substr(0, bs));
        if (!name || name->empty()) return false;
        auto& slot = current->subkeys[fold(*name)];
        if (!slot) {
          slot = std::make_unique<Key>();
          slot->name = *name;
        }
        current = slot.get();
        p = bs == std::string_view::npos ? std::string_view() : p.substr(bs + 1);
      }
    } else if (line.substr(0, 2) == "V ") {
      size_t sp1 = line.find(" :", 2);
      size_t sp2 = line.find(" =", sp1 == std::string_view::npos ? 2 : sp1);
      if (sp1 == std::string_view::npos || sp2 == std::string_view::npos) return false;
      Value v;
      v.type = static_cast<DWORD>(std::strtoul(std::string(line.substr(2, sp1 - 2)).c_str(), nullptr, 10));
      auto name = unescape(line.substr(sp1 + 2, sp2 - sp1 - 2));
      if (!name) return false;
      v.name = *name;
      std::string_view hex = line.substr(sp2 + 2);
      if (hex.size() % 2) return false;
      for (size_t i = 0; i < hex.size(); i += 2) {
        int h = hexDigit(hex[i]), l = hexDigit(hex[i + 1]);
        if (h < 0 || l < 0) return false;
        v.data.push_back(static_cast<BYTE>(h * 16 + l));
      }
      if (Value* old = current->value(v.name))
        *old = std::move(v);
      else
        current->values.push_back(std::move(v));
    } else {
      return false;
    }
  }
  return true;
}

// ---- Files and locks -----------------------------------------------------------------------

std::string hiveFile(HiveId h) { return (qebo::dataRoot() / "registry" / kHiveNames[h]).string() + ".reg"; }

bool readAll(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

void keepFile(Hive& hive, int fd) {
  if (hive.fd >= 0) ::close(hive.fd);
  hive.fd = fd;
  if (fd >= 0) ::fstat(fd, &hive.identity);
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void takeText(Hive& hive, std::string raw) {
  if (hive.loaded && raw == hive.raw) return;
  hive.corrupt = !parse(raw, hive.root);
  if (hive.corrupt) hive.root = Key{};
  hive.raw = std::move(raw);
  hive.loaded = true;
}

// Brings the hive up to the newest committed file.
void refresh(HiveId h) {
  Hive& hive = g_hives[h];
  std::string path = hiveFile(h);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      hive.corrupt = true;
      return;
    }
    keepFile(hive, -1);
    takeText(hive, std::string());
    return;
  }
  if (hive.loaded && hive.fd >= 0 && sameFile(st, hive.identity)) return;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string raw;
  if (fd < 0 || !readAll(fd, raw)) {
    if (fd >= 0) ::close(fd);
    hive.corrupt = true;
    return;
  }
  keepFile(hive, fd);
  takeText(hive, std::move(raw));
}

// HKEY_CLASSES_ROOT always exists, as on Windows: its key is added to the tree when the file
// lacks it (and written with the next change).
void ensureClassesKey(Hive& hive) {
  if (hive.corrupt) return;
  Key* k = &hive.root;
  for (const char16_t* n : {u"Software", u"Classes"}) {
    auto& slot = k->subkeys[fold(n)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = n;
    }
    k = slot.get();
  }
}

// The exclusive writer lock of one hive across processes, held while it lives.
class WriterLock {
 public:
  explicit WriterLock(HiveId h) {
    auto dir = qebo::dataRoot() / "registry";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    fd_ = ::open((dir / kHiveNames[h]).string().append(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~WriterLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool commit(HiveId h) {
  Hive& hive = g_hives[h];
  std::string text = serialize(hive.root, hive.raw.size());
  std::string path = hiveFile(h);
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (done != text.size() || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  keepFile(hive, fd);
  hive.raw = std::move(text);
  return true;
}

// ---- Handles -------------------------------------------------------------------------------

HKEY predefined(uint32_t v) { return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(v))); }

// The hive, path and access of a handle; nullopt for an unknown handle.
std::optional<OpenKey> lookup(HKEY k) {
  if (k == predefined(0x80000000)) return OpenKey{kMachine, {u"Software", u"Classes"}, KEY_ALL_ACCESS};
  if (k == predefined(0x80000001)) return OpenKey{kUser, {}, KEY_ALL_ACCESS};
  if (k == predefined(0x80000002)) return OpenKey{kMachine, {}, KEY_ALL_ACCESS};
  auto it = g_handles.find(k);
  if (it == g_handles.end()) return std::nullopt;
  return *it->second;
}

Key* walk(Key& root, const std::vector<std::u16string>& path) {
  Key* k = &root;
  for (const auto& n : path) {
    k = k->child(n);
    if (!k) return nullptr;
  }
  return k;
}

// Splits a subkey path at "\"; a leading "\" is refused as Windows does.
bool splitPath(const char16_t* sub, std::vector<std::u16string>& out) {
  if (!sub) return true;
  std::u16string_view s(sub);
  if (!s.empty() && s[0] == u'\\') return false;
  while (!s.empty()) {
    size_t bs = s.find(u'\\');
    std::u16string_view part = s.substr(0, bs);
    if (!part.empty()) out.emplace_back(part);
    if (bs == std::u16string_view::npos) break;
    s.remove_prefix(bs + 1);
  }
  return true;
}

HKEY newHandle(OpenKey key) {
  auto owned = std::make_unique<OpenKey>(std::move(key));
  HKEY h = reinterpret_cast<HKEY>(owned.get());
  g_handles.emplace(h, std::move(owned));
  return h;
}

// Runs `f(key)` on the key of `hk` (and `sub` below it) with the newest state. A writing call
// holds the hive's writer lock and commits the file when `f` reports a change.
template <typename F>
LSTATUS withKey(HKEY hk, const char16_t* sub, bool write, F&& f) {
  std::lock_guard<std::mutex> guard(g_mutex);
  auto open = lookup(hk);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!splitPath(sub, open->path)) return ERROR_BAD_PATHNAME;
  std::optional<WriterLock> lock;
  if (write) {
    lock.emplace(open->hive);
    if (!lock->ok()) return ERROR_CANTWRITE;
  }
  refresh(open->hive);
  Hive& hive = g_hives[open->hive];
  if (open->hive == kMachine) ensureClassesKey(hive);
  if (hive.corrupt) return ERROR_REGISTRY_CORRUPT;
  bool changed = false;
  LSTATUS rc = f(hive.root, *open, changed);
  if (write && changed) {
    if (!commit(open->hive)) {
      hive.loaded = false;  // drop the change: the next call re-reads the file
      return ERROR_CANTWRITE;
    }
  }
  return rc;
}

bool isStringType(DWORD t) { return t == REG_SZ || t == REG_EXPAND_SZ || t == REG_MULTI_SZ; }

}  // namespace

// ---- Keys ----------------------------------------------------------------------------------

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                        const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult || !lpSubKey) return ERROR_INVALID_PARAMETER;
  std::vector<std::u16string> base;
  LSTATUS rc = withKey(hKey, nullptr, true, [&](Key& root, OpenKey& open, bool& changed) -> LSTATUS {
    Key* k = walk(root, open.path);
    if (!k) return ERROR_KEY_DELETED;
    std::vector<std::u16string> rest;
    if (!splitPath(lpSubKey, rest)) return ERROR_BAD_PATHNAME;
    if (open.path.size() + rest.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
    bool created = false;
    for (const auto& n : rest) {
      Key* c = k->child(n);
      if (!c) {
        if (!(open.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        auto& slot = k->subkeys[fold(n)];
        slot = std::make_unique<Key>();
        slot->name = n;
        c = slot.get();
        created = true;
      }
      k = c;
      open.path.push_back(n);
    }
    changed = changed || created;
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    base = open.path;
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  std::lock_guard<std::mutex> guard(g_mutex);
  auto open = lookup(hKey);
  if (!open) return ERROR_INVALID_HANDLE;
  *phkResult = newHandle(OpenKey{open->hive, std::move(base), samDesired});
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyExW(hKey, lpSubKey ? lpSubKey : u"", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, phkResult,
                         nullptr);
}

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  std::optional<OpenKey> found;
  LSTATUS rc = withKey(hKey, lpSubKey, false, [&](Key& root, OpenKey& open, bool&) -> LSTATUS {
    if (!walk(root, open.path)) return ERROR_FILE_NOT_FOUND;
    found = open;
    found->access = samDesired;
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  std::lock_guard<std::mutex> guard(g_mutex);
  *phkResult = newHandle(std::move(*found));
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  return RegOpenKeyExW(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LSTATUS RegCloseKey(HKEY hKey) {
  std::lock_guard<std::mutex> guard(g_mutex);
  if (lookup(hKey) && !g_handles.count(hKey)) return ERROR_SUCCESS;  // a predefined key
  return g_handles.erase(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegFlushKey(HKEY hKey) {
  std::lock_guard<std::mutex> guard(g_mutex);
  return lookup(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;  // every change is already on disk
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  return withKey(hKey, lpSubKey, true, [&](Key& root, OpenKey& open, bool& changed) -> LSTATUS {
    if (open.path.empty()) return ERROR_ACCESS_DENIED;  // a hive's root stays
    auto parentPath = open.path;
    parentPath.pop_back();
    Key* parent = walk(root, parentPath);
    Key* k = parent ? parent->child(open.path.back()) : nullptr;
    if (!k) return ERROR_FILE_NOT_FOUND;
    if (!k->subkeys.empty()) return ERROR_ACCESS_DENIED;
    parent->subkeys.erase(fold(open.path.back()));
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
  return withKey(hKey, lpSubKey, true, [&](Key& root, OpenKey& open, bool& changed) -> LSTATUS {
    Key* k = walk(root, open.path);
    if (!k) return ERROR_FILE_NOT_FOUND;
    if (!lpSubKey || !*lpSubKey || open.path.empty()) {
      // Without a subkey the key itself stays and loses its subkeys and values.
      k->subkeys.clear();
      k->values.clear();
    } else {
      auto parentPath = open.path;
      parentPath.pop_back();
      walk(root, parentPath)->subkeys.erase(fold(open.path.back()));
    }
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                      LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  return withKey(hKey, nullptr, false, [&](Key& root, OpenKey& open, bool&) -> LSTATUS {
    Key* k = walk(root, open.path);
    if (!k) return ERROR_KEY_DELETED;
    if (!(open.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    if (dwIndex >= k->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    auto it = k->subkeys.begin();
    std::advance(it, dwIndex);
    const std::u16string& name = it->second->name;
    if (*lpcchName < name.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(lpName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    *lpcchName = static_cast<DWORD>(name.size());
    if (lpClass && lpcchClass && *lpcchClass) {
      lpClass[0] = 0;
      *lpcchClass = 0;
    }
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKeyW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD cchName) {
  return RegEnumKeyExW(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         PFILETIME lpftLastWriteTime) {
  return withKey(hKey, nullptr, false, [&](Key& root, OpenKey& open, bool&) -> LSTATUS {
    Key* k = walk(root, open.path);
    if (!k) return ERROR_KEY_DELETED;
    DWORD maxSub = 0, maxName = 0, maxData = 0;
    for (const auto& [f, s] : k->subkeys)
      maxSub = std::max<DWORD>(maxSub, static_cast<DWORD>(s->name.size()));
    for (const auto& v : k->values) {
      maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
      maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(k->subkeys.size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxSub;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(k->values.size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

// ---- Values --------------------------------------------------------------------------------

namespace {

// Copies a value's data to a caller's buffer as RegQueryValueEx does. A string stored without
// its terminator gets one when the buffer has room for it (not counted in the size).
LSTATUS copyData(const Value& v, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpType) *lpType = v.type;
  DWORD size = static_cast<DWORD>(v.data.size());
  if (!lpcbData) return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  if (!lpData) {
    *lpcbData = size;
    return ERROR_SUCCESS;
  }
  if (*lpcbData < size) {
    *lpcbData = size;
    return ERROR_MORE_DATA;
  }
  if (size) std::memcpy(lpData, v.data.data(), size);
  if (isStringType(v.type) && *lpcbData >= size + 2 &&
      (size < 2 || v.data[size - 1] != 0 || v.data[size - 2] != 0)) {
    lpData[size] = 0;
    lpData[size + 1] = 0;
  }
  *lpcbData = size;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  return withKey(hKey, nullptr, false, [&](Key& root, OpenKey& open, bool&) -> LSTATUS {
    Key* k = walk(root, open.path);
    if (!k) return ERROR_KEY_DELETED;
    if (!(open.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    const Value* v = k->value(qebo::sys::view(lpValueName));
    if (!v) return ERROR_FILE_NOT_FOUND;
    return copyData(*v, lpType, lpData, lpcbData);
  });
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
  if (!lpData && cbData) return ERROR_NOACCESS;
  return withKey(hKey, nullptr, true, [&](Key& root, OpenKey& open, bool& changed) -> LSTATUS {
    Key* k = walk(root, open.path);
    if (!k) return ERROR_KEY_DELETED;
    if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::u16string name(qebo::sys::view(lpValueName));
    Value* v = k->value(name);
    if (!v) {
      k->values.push_back(Value{name, REG_NONE, {}});
      v = &k->values.back();
    }
    v->type = dwType;
    v->data.assign(lpData, lpData + cbData);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  return withKey(hKey, nullptr, true, [&](Key& root, OpenKey& open, bool& changed) -> LSTATUS {
    Key* k = walk(root, open.path);
    if (!k) return ERROR_KEY_DELETED;
    if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    auto name = qebo::sys::view(lpValueName);
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
      if (qebo::sys::equalsNoCase(it->name, name)) {
        k->values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName) return ERROR_INVALID_PARAMETER;
  return withKey(hKey, nullptr, false, [&](Key& root, OpenKey& open, bool&) -> LSTATUS {
    Key* k = walk(root, open.path);
    if (!k) return ERROR_KEY_DELETED;
    if (!(open.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (dwIndex >= k->values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = k->values[dwIndex];
    if (*lpcchValueName < v.name.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(lpValueName, v.name.c_str(), (v.name.size() + 1) * sizeof(char16_t));
    *lpcchValueName = static_cast<DWORD>(v.name.size());
    return copyData(v, lpType, lpData, lpcbData);
  });
}

LSTATUS RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType,
                     PVOID pvData, LPDWORD pcbData) {
  if ((pvData && !pcbData) || !(dwFlags & RRF_RT_ANY)) return ERROR_INVALID_PARAMETER;
  if ((dwFlags & RRF_RT_ANY) == RRF_RT_REG_EXPAND_SZ && !(dwFlags & RRF_NOEXPAND))
    return ERROR_INVALID_PARAMETER;
  std::optional<Value> found;
  LSTATUS rc = withKey(hkey, lpSubKey, false, [&](Key& root, OpenKey& open, bool&) -> LSTATUS {
    Key* k = walk(root, open.path);
    if (!k) return ERROR_FILE_NOT_FOUND;
    if (!(open.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    const Value* v = k->value(qebo::sys::view(lpValue));
    if (!v) return ERROR_FILE_NOT_FOUND;
    found = *v;
    return ERROR_SUCCESS;
  });
  auto zero = [&] {
    if ((dwFlags & RRF_ZEROONFAILURE) && pvData && pcbData) std::memset(pvData, 0, *pcbData);
  };
  if (rc != ERROR_SUCCESS) {
    zero();
    return rc;
  }
  Value v = std::move(*found);
  if (v.type == REG_EXPAND_SZ && !(dwFlags & RRF_NOEXPAND)) {
    std::u16string text(v.data.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), v.data.data(), text.size() * 2);
    text = text.c_str();
    DWORD need = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    std::u16string out(need, u'\0');
    ExpandEnvironmentStringsW(text.c_str(), out.data(), need);
    v.type = REG_SZ;
    v.data.assign(reinterpret_cast<const BYTE*>(out.data()),
                  reinterpret_cast<const BYTE*>(out.data() + need));
  }
  static const std::pair<DWORD, DWORD> kAllowed[] = {
      {REG_NONE, RRF_RT_REG_NONE},     {REG_SZ, RRF_RT_REG_SZ},       {REG_EXPAND_SZ, RRF_RT_REG_EXPAND_SZ},
      {REG_BINARY, RRF_RT_REG_BINARY}, {REG_DWORD, RRF_RT_REG_DWORD}, {REG_MULTI_SZ, RRF_RT_REG_MULTI_SZ},
      {REG_QWORD, RRF_RT_REG_QWORD}};
  bool allowed = (dwFlags & RRF_RT_ANY) == RRF_RT_ANY;
  for (auto [type, flag] : kAllowed)
    if (v.type == type && (dwFlags & flag)) allowed = true;
  // RRF_RT_DWORD and RRF_RT_QWORD take binary data only of their size.
  if (v.type == REG_BINARY && (dwFlags & RRF_RT_ANY) == RRF_RT_DWORD && v.data.size() != 4) allowed = false;
  if (v.type == REG_BINARY && (dwFlags & RRF_RT_ANY) == RRF_RT_QWORD && v.data.size() != 8) allowed = false;
  if ((v.type == REG_DWORD && v.data.size() != 4) || (v.type == REG_QWORD && v.data.size() != 8))
    allowed = false;
  if (!allowed) {
    zero();
    return ERROR_UNSUPPORTED_TYPE;
  }
  // Strings come back terminated, the terminator counted.
  if (isStringType(v.type)) {
    if (v.data.size() % 2) v.data.push_back(0);
    size_t n = v.data.size();
    if (n < 2 || v.data[n - 1] || v.data[n - 2]) v.data.insert(v.data.end(), {0, 0});
    if (v.type == REG_MULTI_SZ) {
      n = v.data.size();
      if (n < 4 || v.data[n - 3] || v.data[n - 4]) v.data.insert(v.data.end(), {0, 0});
    }
  }
  if (pdwType) *pdwType = v.type;
  if (!pcbData) return ERROR_SUCCESS;
  DWORD size = static_cast<DWORD>(v.data.size());
  if (pvData && *pcbData < size) {
    zero();
    *pcbData = size;
    return ERROR_MORE_DATA;
  }
  if (pvData && size) std::memcpy(pvData, v.data.data(), size);
  *pcbData = size;
  return ERROR_SUCCESS;
}
