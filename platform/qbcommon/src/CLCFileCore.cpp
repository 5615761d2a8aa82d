// File helpers: trimming and checking paths, writability, temporary and backup files, whole
// file reads and writes, base64 files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include <windows.h>
#include <winapi/pathfold.h>
#include <winapi/qeboroot.h>

#include "internal.h"

namespace fs = std::filesystem;

namespace {

std::u16string trimmed(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && qbc::isBlank(text[b])) ++b;
  while (e > b && qbc::isBlank(text[e - 1])) --e;
  return std::u16string(text.substr(b, e - b));
}

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool hasDrive(std::u16string_view p) {
  return p.size() >= 2 && p[1] == u':' && ((p[0] | 0x20) >= u'a' && (p[0] | 0x20) <= u'z');
}

// The absolute form of a path in the style it was given: a drive path with "\" separators, a
// separator-rooted path with "/"; a relative path is taken against base or the current folder.
// "." and ".." are resolved; ".." never climbs above the root.
std::u16string absoluteOf(std::u16string_view path, std::u16string_view base) {
  std::u16string full;
  if (hasDrive(path) || (!path.empty() && isSeparator(path[0]))) {
    full = path;
  } else {
    std::error_code ec;
    std::u16string b =
        base.empty() ? qbc::wideFromNative(fs::current_path(ec).string()) : std::u16string(base);
    full = b + u"\\" + std::u16string(path);
  }
  std::u16string root;
  size_t pos = 0;
  char16_t sep = u'/';
  if (hasDrive(full)) {
    root = full.substr(0, 2);
    root += u'\\';
    pos = 2;
    sep = u'\\';
  } else {
    root = u"/";
  }
  std::u16string out = root;
  bool first = true;
  for (const auto& part :
       qebo::foldDotSegments<char16_t>(std::u16string_view(full).substr(pos), true, u"\\/")) {
    if (!first) out += sep;
    out += part.name;
    first = false;
  }
  return out;
}

// Read-only as the file attribute: without the owner's write permission (which binds the
// super-user too), or not writable for this user.
bool isReadOnly(const struct stat& st, const std::string& native) {
  return (st.st_mode & S_IWUSR) == 0 || access(native.c_str(), W_OK) != 0;
}

// The checks shared by IsValidFilePath(ToIf) and GetValidFileAbsPathToIf.
int checkPath(std::u16string_view path, std::u16string_view base, std::u16string* absolute, bool* readOnly) {
  if (int r = qbc::checkPathSyntax(path)) return r;
  std::u16string abs = absoluteOf(path, base);
  if (abs.size() >= MAX_PATH) return CLCFILE_TOOLONG;
  std::string native = qbc::nativeFromWide(abs);
  fs::path folder = fs::path(native).parent_path();
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return errno == EACCES ? CLCFILE_NOACCESS : CLCFILE_NOFOLDER;
  if (!S_ISDIR(st.st_mode)) return CLCFILE_NOFOLDER;
  if (access(folder.c_str(), R_OK | X_OK) != 0) return CLCFILE_NOACCESS;
  if (stat(native.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return CLCFILE_ISFOLDER;
    if (access(native.c_str(), R_OK) != 0) return CLCFILE_NOACCESS;
    if (readOnly) *readOnly = isReadOnly(st, native);
  }
  if (absolute) *absolute = abs;
  return CLCFILE_OK;
}

// Open elsewhere: a write open that shares nothing fails with a sharing violation.
bool inUse(const std::string& native) {
  HANDLE h = CreateFileW(qbc::wideFromNative(native).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(h);
  return false;
}

int writable(const std::string& native, DWORD size) {
  if (native.empty()) return 0;
  struct stat st {};
  off_t current = 0;
  fs::path folder = fs::path(native).parent_path();
  if (stat(native.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || isReadOnly(st, native)) return 0;
    current = st.st_size;
    if (inUse(native)) return 0;
  } else {
    if (errno != ENOENT) return 0;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(folder.c_str(), W_OK | X_OK) != 0)
      return 0;
  }
  if (size > 0) {
    struct statvfs vfs {};
    if (statvfs(folder.c_str(), &vfs) == 0) {
      unsigned long long room = (unsigned long long)vfs.f_bavail * vfs.f_frsize + (unsigned long long)current;
      if (room < size) return 0;
    }
  }
  return 1;
}

}  // namespace

bool qbc::readWhole(const std::string& native, std::string* bytes) {
  int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::string out;
  char buffer[65536];
  while (ok) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buffer, (size_t)n);
  }
  close(fd);
  if (ok) *bytes = std::move(out);
  return ok;
}

namespace {

// Writes the file through a temporary file in its folder, so a failed write leaves the old one.
bool writeWhole(const std::string& native, std::string_view bytes, bool readOnly) {
  fs::path target(native);
  struct stat st {};
  if (stat(native.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || isReadOnly(st, native) || inUse(native)))
    return false;
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".qbtmp-XXXXXX")).string();
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += (size_t)n;
  }
  bool ok = done == bytes.size() && fsync(fd) == 0;
  ok = fchmod(fd, readOnly ? 0444 : 0644) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), native.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

bool CLCFileCore::TrimBlank(const WCHAR* path, BSTR* out) {
  if (!out) return false;
  *out = nullptr;
  if (!path) return false;
  *out = qbc::newBstr(trimmed(path));
  return *out != nullptr;
}

int CLCFileCore::IsValidFilePath(const WCHAR* path, const WCHAR* base, int* reason) {
  int r = path ? checkPath(path, base ? base : u"", nullptr, nullptr) : CLCFILE_EMPTY;
  if (reason) *reason = r;
  return r == CLCFILE_OK;
}

void CLCFileCore::UnUseBstrPath(BSTR path) { qbc::freeBstr(path); }

bool CLCFileCoreInterFace::TrimBlankToIf(const char* path, BSTR* out) {
  if (!out) return false;
  *out = nullptr;
  if (!path) return false;
  *out = qbc::newBstr(trimmed(qbc::acpToWide(path)));
  return *out != nullptr;
}

int CLCFileCoreInterFace::IsValidFilePathToIf(const char* path, const char* base, int* reason) {
  std::u16string b = base ? qbc::acpToWide(base) : u"";
  int r = path ? checkPath(qbc::acpToWide(path), b, nullptr, nullptr) : CLCFILE_EMPTY;
  if (reason) *reason = r;
  return r == CLCFILE_OK;
}

int CLCFileCoreInterFace::GetValidFileAbsPathToIf(const char* path, const char* base, BSTR* absolute,
                                                  int* reason) {
  if (absolute) *absolute = nullptr;
  std::u16string b = base ? qbc::acpToWide(base) : u"";
  std::u16string abs;
  bool readOnly = false;
  int r = path ? checkPath(qbc::acpToWide(path), b, &abs, &readOnly) : CLCFILE_EMPTY;
  if (r == CLCFILE_OK && readOnly) r = CLCFILE_READONLY;
  if (reason) *reason = r;
  if ((r == CLCFILE_OK || r == CLCFILE_READONLY) && absolute) *absolute = qbc::newBstr(abs);
  return r == CLCFILE_OK;
}

void CLCFileCoreInterFace::UnUseBstrPathToIf(BSTR path) { qbc::freeBstr(path); }

int CLCFileCoreInterFace::IsWriteFile(const char* path, DWORD size) {
  if (!path || qbc::checkPathSyntax(qbc::acpToWide(path)) != CLCFILE_OK) return 0;
  return writable(qbc::nativeFromAnsi(path), size);
}

int CLCFileCoreInterFace::IsWriteFile(const WCHAR* path, DWORD size) {
  if (!path || qbc::checkPathSyntax(path) != CLCFILE_OK) return 0;
  return writable(qbc::nativeFromWide(path), size);
}

long CLCFileCoreInterFace::MakeTempFile(const char* extension, const BYTE* bytes, DWORD length, BSTR* path) {
  if (path) *path = nullptr;
  if (!path || !extension || (!bytes && length)) return -1;
  // The extension becomes part of a file name: letters and digits only.
  size_t extLength = strlen(extension);
  if (extLength == 0 || extLength > 16) return -1;
  for (size_t i = 0; i < extLength; ++i)
    if (!isalnum((unsigned char)extension[i])) return -1;
  fs::path folder;
  try {
    folder = qebo::tempFolder();
  } catch (...) {
    return -1;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    snprintf(name, sizeof name, "qbc%08X.%s", (unsigned)random(), extension);
    std::string native = (folder / name).string();
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    size_t done = 0;
    while (done < length) {
      ssize_t n = write(fd, bytes + done, length - done);
      if (n <= 0) break;
      done += (size_t)n;
    }
    bool ok = close(fd) == 0 && done == length;
    if (ok) *path = qbc::newBstr(qbc::wideFromNative(native));
    if (!ok || !*path) {
      unlink(native.c_str());
      return -1;
    }
    return 0;
  }
  return -1;
}

BSTR CLCFileCoreInterFace::GetBackupFilePath(const char* path) {
  return path ? GetBackupFilePath(qbc::acpToWide(path).c_str()) : nullptr;
}

BSTR CLCFileCoreInterFace::GetBackupFilePath(const WCHAR* path) {
  if (!path || !*path) return nullptr;
  return qbc::newBstr(std::u16string(path) + u".bak");
}

bool CLCFileCoreInterFace::RemoveFolder(const char* path) {
  if (!path || !*path) return false;
  std::string native = qbc::nativeFromAnsi(path);
  std::error_code ec;
  fs::path target = fs::absolute(native, ec).lexically_normal();
  if (ec || target == target.root_path()) return false;  // never the whole file system
  fs::file_status status = fs::symlink_status(target, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (status.type() != fs::file_type::directory) return false;
  fs::remove_all(target, ec);  // links inside are removed, not followed
  return !ec && !fs::exists(fs::symlink_status(target, ec));
}

long CLCFileCoreInterFace::ReadFileData(const char* path, BYTE** data) {
  if (!data) return 0;
  *data = nullptr;
  std::string bytes;
  if (!path || !qbc::readWhole(qbc::nativeFromAnsi(path), &bytes) || bytes.empty() ||
      bytes.size() > 0x7FFFFFFF)
    return 0;
  BYTE* block = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, bytes.size()));
  if (!block) return 0;
  memcpy(block, bytes.data(), bytes.size());
  *data = block;
  return (long)bytes.size();
}

long CLCFileCoreInterFace::WriteFileData(const char* path, const BYTE* data, DWORD length, DWORD attributes) {
  if (!path || (!data && length) || length > 0x7FFFFFFF) return -1;
  if (qbc::checkPathSyntax(qbc::acpToWide(path)) != CLCFILE_OK) return -1;
  std::string_view bytes(reinterpret_cast<const char*>(data), length);
  std::string native = qbc::nativeFromAnsi(path);
  if (!writeWhole(native, bytes, (attributes & FILE_ATTRIBUTE_READONLY) != 0)) return -1;
  // The other attributes (hidden ...) as the file layer keeps them; the data are written.
  if (attributes & ~(DWORD)(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL))
    SetFileAttributesW(qbc::wideFromNative(native).c_str(), attributes);
  return (long)length;
}

std::u16string CLCFileCoreInterFace::GetFileTimeString(const char* path) {
  if (!path) return {};
  struct stat st {};
  if (stat(qbc::nativeFromAnsi(path).c_str(), &st) != 0) return {};
  struct tm tm {};
  localtime_r(&st.st_mtime, &tm);
  char text[64];
  snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
           tm.tm_hour, tm.tm_min, tm.tm_sec);
  return qbc::utf8ToWide(text);
}

int CLCFileCoreInterFace::ConvBase64ToFile(const char* base64, DWORD length, const char* name, char* path) {
  if (path) *path = 0;
  if (!base64 || !name || !path) return 0;
  // The name comes with the data: a plain file name, never a path of its own.
  std::u16string wideName = qbc::acpToWide(name);
  if (wideName.find_first_of(u"\\/:") != std::u16string::npos || qbc::checkPathSyntax(wideName) != CLCFILE_OK)
    return 0;
  std::string bytes;
  if (!qbc::base64Decode(std::string_view(base64, strnlen(base64, length)), &bytes)) return 0;
  std::string native;
  try {
    native = (qebo::tempFolder() / qbc::wideToUtf8(wideName)).string();
  } catch (...) {
    return 0;
  }
  std::string ansi = qbc::wideToAcp(qbc::wideFromNative(native));
  if (ansi.size() > MAX_PATH) return 0;
  if (!writeWhole(native, bytes, false)) return 0;
  memcpy(path, ansi.c_str(), ansi.size() + 1);
  return 1;
}

int CLCFileCoreInterFace::ConvFileToBase64(const char* path, BSTR* base64) {
  if (!base64) return 0;
  *base64 = nullptr;
  std::string bytes;
  if (!path || !qbc::readWhole(qbc::nativeFromAnsi(path), &bytes)) return 0;
  *base64 = qbc::newBstr(qbc::utf8ToWide(qbc::base64Encode(bytes.data(), bytes.size())));
  return *base64 != nullptr;
}
