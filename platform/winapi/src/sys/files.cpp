// Files, folders and paths over POSIX. See fileapi.h for share modes and attributes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "sys/handles.h"
#include "sys/textutil.h"
#include "sys/timeutil.h"
#include <winapi/fileapi.h>
#include <winapi/pathfold.h>
#include <winapi/qeboroot.h>

namespace fs = std::filesystem;
using qebo::sys::fail;

namespace qebo::sys {

// An open file. Closing the last handle closes the descriptors, which drops its share locks.
struct File : KernelObject {
  int fd = -1;
  int lockFd = -1;
  bool owned = true;
  bool deleteOnClose = false;
  std::string path;
  ~File() override {
    if (owned && fd >= 0) ::close(fd);
    if (lockFd >= 0) ::close(lockFd);
    if (deleteOnClose) ::unlink(path.c_str());
  }
};

}  // namespace qebo::sys

namespace {

using qebo::sys::File;

// ---- Share modes ---------------------------------------------------------------------------

constexpr off_t kLockBase = 0x7FFFFFFF00000000LL;
enum LockByte { kAccessRead = 1, kAccessWrite, kAccessDelete, kDenyRead, kDenyWrite, kDenyDelete };

// Serialises the check-then-lock step of every open among the processes of one data root.
class OpenGuard {
 public:
  OpenGuard() {
    auto dir = qebo::dataRoot() / "sync";
    std::error_code ec;
    fs::create_directories(dir, ec);
    fd_ = ::open((dir / "files.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~OpenGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenGuard(const OpenGuard&) = delete;
  OpenGuard& operator=(const OpenGuard&) = delete;

 private:
  int fd_ = -1;
};

bool held(int lockFd, LockByte b) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockBase + b;
  fl.l_len = 1;
  if (::fcntl(lockFd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

void place(int lockFd, LockByte b) {
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockBase + b;
  fl.l_len = 1;
  ::fcntl(lockFd, F_OFD_SETLK, &fl);
}

struct Access {
  bool read = false, write = false, del = false;
  bool any() const { return read || write || del; }
};

bool conflicts(int lockFd, Access a, DWORD share) {
  return (a.read && held(lockFd, kDenyRead)) || (a.write && held(lockFd, kDenyWrite)) ||
         (a.del && held(lockFd, kDenyDelete)) || (!(share & FILE_SHARE_READ) && held(lockFd, kAccessRead)) ||
         (!(share & FILE_SHARE_WRITE) && held(lockFd, kAccessWrite)) ||
         (!(share & FILE_SHARE_DELETE) && held(lockFd, kAccessDelete));
}

void placeAll(int lockFd, Access a, DWORD share) {
  if (a.read) place(lockFd, kAccessRead);
  if (a.write) place(lockFd, kAccessWrite);
  if (a.del) place(lockFd, kAccessDelete);
  if (!(share & FILE_SHARE_READ)) place(lockFd, kDenyRead);
  if (!(share & FILE_SHARE_WRITE)) place(lockFd, kDenyWrite);
  if (!(share & FILE_SHARE_DELETE)) place(lockFd, kDenyDelete);
}

// Whether some open of `native` refuses to share deletion (so it may not be deleted or moved).
bool deletionRefused(const std::string& native) {
  int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool refused = held(fd, kDenyDelete);
  ::close(fd);
  return refused;
}

// ---- Paths and attributes ------------------------------------------------------------------

std::string native(LPCWSTR p) { return qebo::nativePath(qebo::sys::view(p)); }

bool isReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

// ERROR_FILE_NOT_FOUND when the folder exists, else ERROR_PATH_NOT_FOUND.
DWORD missingError(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return ERROR_FILE_NOT_FOUND;
  struct stat st;
  return (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? ERROR_FILE_NOT_FOUND
                                                                   : ERROR_PATH_NOT_FOUND;
}

DWORD errorFor(int err, const std::string& path) {
  return err == ENOENT ? missingError(path) : qebo::sys::errorFromErrno(err);
}

constexpr const char* kAttrName = "user.qebo.attributes";
constexpr DWORD kStoredAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY;

DWORD attributesOf(const std::string& path, const struct stat& st) {
  DWORD a;
  char buf[16];
  ssize_t n = ::getxattr(path.c_str(), kAttrName, buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = 0;
    a = static_cast<DWORD>(std::strtoul(buf, nullptr, 10)) & kStoredAttributes;
  } else {
    a = S_ISDIR(st.st_mode) ? 0 : FILE_ATTRIBUTE_ARCHIVE;
  }
  std::string name = fs::path(path).filename().string();
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (isReadOnly(st)) a |= FILE_ATTRIBUTE_READONLY;
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

bool storeAttributes(const std::string& path, DWORD attrs) {
  std::string v = std::to_string(attrs & kStoredAttributes);
  return ::setxattr(path.c_str(), kAttrName, v.data(), v.size(), 0) == 0;
}

// Folds "." and ".." out of an absolute path.
std::string normalize(const std::string& path) {
  std::string out;
  for (const auto& part : qebo::foldDotSegments<char>(path, true, "/")) {
    out += '/';
    out += part.name;
  }
  if (out.empty()) out = "/";
  bool trailing = !path.empty() && path.back() == '/';
  if (trailing && out != "/") out += '/';
  return out;
}

std::string currentFolder() {
  std::string buf(PATH_MAX, '\0');
  if (!::getcwd(buf.data(), buf.size())) return "/";
  return buf.c_str();
}

std::shared_ptr<File> fileOf(HANDLE h) { return qebo::sys::handleAs<File>(h); }

}  // namespace

int qebo::sys::fileDescriptorOf(HANDLE h) {
  auto f = fileOf(h);
  return f ? f->fd : -1;
}

// ---- Opening, reading, writing -------------------------------------------------------------

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  if (!lpFileName || !*lpFileName) return fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING)
    return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::string path = native(lpFileName);
  Access a;
  a.read = dwDesiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
  a.write = dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
  a.del = (dwDesiredAccess & DELETE) || (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE);

  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    if (!(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || dwCreationDisposition == CREATE_NEW)
      return fail(exists && dwCreationDisposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED,
                  INVALID_HANDLE_VALUE);
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(errorFor(errno, path), INVALID_HANDLE_VALUE);
    auto f = std::make_shared<File>();
    f->fd = fd;
    f->path = path;
    SetLastError(ERROR_SUCCESS);
    return qebo::sys::addHandle(f);
  }
  if (exists && dwCreationDisposition == CREATE_NEW) return fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
  if (!exists && (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING))
    return fail(missingError(path), INVALID_HANDLE_VALUE);
  if (dwCreationDisposition == TRUNCATE_EXISTING && !a.write)
    return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  // Read-only files refuse writing and replacing even to a privileged user, as on Windows.
  if (exists && isReadOnly(st) && (a.write || a.del || dwCreationDisposition == CREATE_ALWAYS))
    return fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);

  OpenGuard guard;
  int flags = O_CLOEXEC | ((a.read && a.write) ? O_RDWR : a.write ? O_WRONLY : O_RDONLY);
  if (dwCreationDisposition == CREATE_NEW) flags |= O_CREAT | O_EXCL;
  if (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS) flags |= O_CREAT;
  mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = ::open(path.c_str(), flags, mode);
  if (fd < 0) return fail(errno == EEXIST ? ERROR_FILE_EXISTS : errorFor(errno, path), INVALID_HANDLE_VALUE);
  bool created = !exists;
  auto f = std::make_shared<File>();
  f->fd = fd;
  f->path = path;
  f->lockFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f->lockFd >= 0 && a.any() && conflicts(f->lockFd, a, dwShareMode)) {
    if (created) ::unlink(path.c_str());
    return fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
  }
  if (exists && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING)) {
    if (::ftruncate(fd, 0) != 0 && ::truncate(path.c_str(), 0) != 0)
      return fail(qebo::sys::errorFromErrno(errno), INVALID_HANDLE_VALUE);
  }
  if (f->lockFd >= 0 && a.any()) placeAll(f->lockFd, a, dwShareMode);
  if (created || dwCreationDisposition == CREATE_ALWAYS) {
    DWORD attrs = dwFlagsAndAttributes & kStoredAttributes;
    if (attrs) storeAttributes(path, attrs);
  }
  f->deleteOnClose = dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;
  bool reopened = exists && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS);
  SetLastError(reopened ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return qebo::sys::addHandle(f);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  auto f = fileOf(hFile);
  if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
  auto* p = static_cast<char*>(lpBuffer);
  DWORD done = 0;
  off_t offset =
      lpOverlapped ? off_t((uint64_t(lpOverlapped->u.s.OffsetHigh) << 32) | lpOverlapped->u.s.Offset) : 0;
  while (done < nNumberOfBytesToRead) {
    ssize_t n = lpOverlapped ? ::pread(f->fd, p + done, nNumberOfBytesToRead - done, offset + done)
                             : ::read(f->fd, p + done, nNumberOfBytesToRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno == EBADF ? ERROR_ACCESS_DENIED : qebo::sys::errorFromErrno(errno), FALSE);
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
    if (!lpOverlapped && !S_ISREG([&] {
          struct stat st;
          ::fstat(f->fd, &st);
          return st.st_mode;
        }()))
      break;  // pipes and terminals give what they have
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  if (lpOverlapped) lpOverlapped->InternalHigh = done;
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  auto f = fileOf(hFile);
  if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
  auto* p = static_cast<const char*>(lpBuffer);
  DWORD done = 0;
  off_t offset =
      lpOverlapped ? off_t((uint64_t(lpOverlapped->u.s.OffsetHigh) << 32) | lpOverlapped->u.s.Offset) : 0;
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = lpOverlapped ? ::pwrite(f->fd, p + done, nNumberOfBytesToWrite - done, offset + done)
                             : ::write(f->fd, p + done, nNumberOfBytesToWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
      return fail(errno == EBADF ? ERROR_ACCESS_DENIED : qebo::sys::errorFromErrno(errno), FALSE);
    }
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  if (lpOverlapped) lpOverlapped->InternalHigh = done;
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
  auto f = fileOf(hFile);
  if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
  if (dwMoveMethod > FILE_END) return fail(ERROR_INVALID_PARAMETER, FALSE);
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t base = dwMoveMethod == FILE_BEGIN ? 0 : ::lseek(f->fd, 0, kWhence[dwMoveMethod]);
  if (base < 0) return fail(qebo::sys::errorFromErrno(errno), FALSE);
  off_t target = base + liDistanceToMove.QuadPart;
  if (target < 0) return fail(ERROR_NEGATIVE_SEEK, FALSE);
  if (::lseek(f->fd, target, SEEK_SET) < 0) return fail(qebo::sys::errorFromErrno(errno), FALSE);
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = target;
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  LARGE_INTEGER d, out;
  d.QuadPart = lpDistanceToMoveHigh
                   ? LONGLONG((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) | uint32_t(lDistanceToMove))
                   : LONGLONG(lDistanceToMove);
  if (!SetFilePointerEx(hFile, d, &out, dwMoveMethod)) return INVALID_SET_FILE_POINTER;
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = out.u.HighPart;
  SetLastError(NO_ERROR);
  return out.u.LowPart;
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  auto f = fileOf(hFile);
  if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return fail(qebo::sys::errorFromErrno(errno), FALSE);
  lpFileSize->QuadPart = st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size.u.HighPart);
  SetLastError(NO_ERROR);
  return size.u.LowPart;
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto f = fileOf(hFile);
  if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
  off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0 || ::ftruncate(f->fd, pos) != 0)
    return fail(errno == EBADF || errno == EINVAL ? ERROR_ACCESS_DENIED : qebo::sys::errorFromErrno(errno),
                FALSE);
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto f = fileOf(hFile);
  if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
  if (::fsync(f->fd) != 0 && errno != EINVAL) return fail(qebo::sys::errorFromErrno(errno), FALSE);
  return TRUE;
}

DWORD GetFileType(HANDLE hFile) {
  auto f = fileOf(hFile);
  if (!f) return fail(ERROR_INVALID_HANDLE, DWORD(FILE_TYPE_UNKNOWN));
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return FILE_TYPE_UNKNOWN;
  SetLastError(NO_ERROR);
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISBLK(st.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(st.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

HANDLE GetStdHandle(DWORD nStdHandle) {
  static HANDLE handles[3] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < 3; ++i) {
      auto f = std::make_shared<File>();
      f->fd = i;
      f->owned = false;
      handles[i] = qebo::sys::addHandle(f);
    }
  });
  if (nStdHandle == STD_INPUT_HANDLE) return handles[0];
  if (nStdHandle == STD_OUTPUT_HANDLE) return handles[1];
  if (nStdHandle == STD_ERROR_HANDLE) return handles[2];
  return fail(ERROR_INVALID_HANDLE, INVALID_HANDLE_VALUE);
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime) {
  auto f = fileOf(hFile);
  if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
  struct statx sx {};
  if (::statx(f->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return fail(qebo::sys::errorFromErrno(errno), FALSE);
  auto conv = [](const statx_timestamp& t) { return qebo::sys::toFileTime(timespec{t.tv_sec, t.tv_nsec}); };
  if (lpCreationTime) *lpCreationTime = conv((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime);
  if (lpLastAccessTime) *lpLastAccessTime = conv(sx.stx_atime);
  if (lpLastWriteTime) *lpLastWriteTime = conv(sx.stx_mtime);
  return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime) {
  auto f = fileOf(hFile);
  if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
  timespec times[2];
  times[0] = lpLastAccessTime ? qebo::sys::toTimespec(*lpLastAccessTime) : timespec{0, UTIME_OMIT};
  times[1] = lpLastWriteTime ? qebo::sys::toTimespec(*lpLastWriteTime) : timespec{0, UTIME_OMIT};
  if (::futimens(f->fd, times) != 0) return fail(qebo::sys::errorFromErrno(errno), FALSE);
  return TRUE;  // the creation time is kept by the file system
}

// ---- Copy, move, delete, attributes --------------------------------------------------------

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  HANDLE src =
      CreateFileW(lpExistingFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (src == INVALID_HANDLE_VALUE) return FALSE;
  auto in = fileOf(src);
  struct stat st;
  ::fstat(in->fd, &st);
  HANDLE dst = CreateFileW(lpNewFileName, GENERIC_WRITE, 0, nullptr,
                           bFailIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
  if (dst == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    CloseHandle(src);
    return fail(err, FALSE);
  }
  auto out = fileOf(dst);
  std::vector<char> buf(1 << 16);
  BOOL ok = TRUE;
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(src, buf.data(), static_cast<DWORD>(buf.size()), &n, nullptr)) {
      ok = FALSE;
      break;
    }
    if (n == 0) break;
    DWORD written = 0;
    if (!WriteFile(dst, buf.data(), n, &written, nullptr)) {
      ok = FALSE;
      break;
    }
  }
  DWORD err = GetLastError();
  std::string outPath = out->path, inPath = in->path;
  if (ok) {
    timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out->fd, times);
  }
  out.reset();
  in.reset();
  CloseHandle(dst);
  CloseHandle(src);
  if (!ok) {
    ::unlink(outPath.c_str());
    return fail(err, FALSE);
  }
  // The copy has the source's attributes.
  ::chmod(outPath.c_str(), st.st_mode & 07777);
  char attrs[16];
  ssize_t n = ::getxattr(inPath.c_str(), kAttrName, attrs, sizeof attrs);
  if (n > 0) ::setxattr(outPath.c_str(), kAttrName, attrs, static_cast<size_t>(n), 0);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  if (!lpExistingFileName || !lpNewFileName) return fail(ERROR_INVALID_PARAMETER, FALSE);
  std::string from = native(lpExistingFileName), to = native(lpNewFileName);
  struct stat sf, sd;
  if (::lstat(from.c_str(), &sf) != 0) return fail(errorFor(errno, from), FALSE);
  bool targetExists = ::lstat(to.c_str(), &sd) == 0;
  bool sameFile = targetExists && sf.st_dev == sd.st_dev && sf.st_ino == sd.st_ino;
  OpenGuard guard;
  if (deletionRefused(from)) return fail(ERROR_SHARING_VIOLATION, FALSE);
  if (targetExists && !sameFile) {
    if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) return fail(ERROR_ALREADY_EXISTS, FALSE);
    if (S_ISDIR(sd.st_mode) || S_ISDIR(sf.st_mode) || isReadOnly(sd)) return fail(ERROR_ACCESS_DENIED, FALSE);
    if (deletionRefused(to)) return fail(ERROR_SHARING_VIOLATION, FALSE);
  }
  int rc = (targetExists && !sameFile)
               ? ::rename(from.c_str(), to.c_str())
               : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), sameFile ? 0 : RENAME_NOREPLACE);
  if (rc == 0) return TRUE;
  if (errno == EEXIST) return fail(ERROR_ALREADY_EXISTS, FALSE);
  if (errno == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(sf.st_mode)) {
    if (!CopyFileW(lpExistingFileName, lpNewFileName, !(dwFlags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
    ::unlink(from.c_str());
    return TRUE;
  }
  return fail(errorFor(errno, to), FALSE);
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  return MoveFileExW(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  if (!lpFileName) return fail(ERROR_INVALID_PARAMETER, FALSE);
  std::string path = native(lpFileName);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return fail(errorFor(errno, path), FALSE);
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && isReadOnly(st))) return fail(ERROR_ACCESS_DENIED, FALSE);
  OpenGuard guard;
  if (deletionRefused(path)) return fail(ERROR_SHARING_VIOLATION, FALSE);
  if (::unlink(path.c_str()) != 0) return fail(errorFor(errno, path), FALSE);
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  if (!lpFileName) return fail(ERROR_INVALID_PARAMETER, INVALID_FILE_ATTRIBUTES);
  std::string path = native(lpFileName);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return fail(errorFor(errno, path), INVALID_FILE_ATTRIBUTES);
  return attributesOf(path, st);
}

BOOL GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
  if (!lpFileName || !lpFileInformation || fInfoLevelId != GetFileExInfoStandard)
    return fail(ERROR_INVALID_PARAMETER, FALSE);
  std::string path = native(lpFileName);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return fail(errorFor(errno, path), FALSE);
  auto* d = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
  d->dwFileAttributes = attributesOf(path, st);
  d->ftCreationTime = qebo::sys::toFileTime(st.st_mtim);
  d->ftLastAccessTime = qebo::sys::toFileTime(st.st_atim);
  d->ftLastWriteTime = qebo::sys::toFileTime(st.st_mtim);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
  d->nFileSizeHigh = DWORD(size >> 32);
  d->nFileSizeLow = DWORD(size);
  return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  if (!lpFileName) return fail(ERROR_INVALID_PARAMETER, FALSE);
  std::string path = native(lpFileName);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return fail(errorFor(errno, path), FALSE);
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
  if (wanted != mode && ::chmod(path.c_str(), wanted) != 0)
    return fail(qebo::sys::errorFromErrno(errno), FALSE);
  if (!storeAttributes(path, dwFileAttributes) &&
      (dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
    return fail(ERROR_NOT_SUPPORTED, FALSE);
  return TRUE;
}

// ---- Finding files -------------------------------------------------------------------------

namespace {

struct Search : qebo::sys::KernelObject {
  std::vector<WIN32_FIND_DATAW> found;
  size_t next = 0;
};

void fill(WIN32_FIND_DATAW& d, const std::string& folder, const std::string& name) {
  std::memset(&d, 0, sizeof d);
  std::string full = folder + "/" + name;
  struct stat st {};
  ::stat(full.c_str(), &st);
  d.dwFileAttributes = attributesOf(full, st);
  d.ftCreationTime = qebo::sys::toFileTime(st.st_mtim);
  d.ftLastAccessTime = qebo::sys::toFileTime(st.st_atim);
  d.ftLastWriteTime = qebo::sys::toFileTime(st.st_mtim);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
  d.nFileSizeHigh = DWORD(size >> 32);
  d.nFileSizeLow = DWORD(size);
  std::u16string w = qebo::sys::toUtf16(name);
  size_t n = std::min<size_t>(w.size(), MAX_PATH - 1);
  std::memcpy(d.cFileName, w.data(), n * sizeof(char16_t));
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (!lpFileName || !lpFindFileData) return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::u16string wanted(lpFileName);
  for (auto& c : wanted)
    if (c == u'\\') c = u'/';
  size_t slash = wanted.rfind(u'/');
  std::u16string folderPart = slash == std::u16string::npos ? u"" : wanted.substr(0, slash + 1);
  std::u16string pattern = slash == std::u16string::npos ? wanted : wanted.substr(slash + 1);
  if (pattern.empty()) return fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (pattern == u"*.*") pattern = u"*";
  std::string folder = folderPart.empty() ? "." : qebo::nativePath(folderPart);
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir))
    if (qebo::sys::wildcardMatch(pattern, qebo::sys::toUtf16(e->d_name))) names.push_back(e->d_name);
  ::closedir(dir);
  if (names.empty()) return fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  // Names come sorted without regard to case, as NTFS lists them.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return qebo::sys::compareNoCase(qebo::sys::toUtf16(a), qebo::sys::toUtf16(b)) < 0;
  });
  auto search = std::make_shared<Search>();
  search->found.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) fill(search->found[i], folder, names[i]);
  *lpFindFileData = search->found[0];
  search->next = 1;
  SetLastError(ERROR_SUCCESS);
  return qebo::sys::addHandle(search);
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  auto search = qebo::sys::handleAs<Search>(hFindFile);
  if (!search || !lpFindFileData) return fail(ERROR_INVALID_HANDLE, FALSE);
  if (search->next >= search->found.size()) return fail(ERROR_NO_MORE_FILES, FALSE);
  *lpFindFileData = search->found[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (!qebo::sys::handleAs<Search>(hFindFile)) return fail(ERROR_INVALID_HANDLE, FALSE);
  qebo::sys::removeHandle(hFindFile);
  return TRUE;
}

// ---- Folders and path names ----------------------------------------------------------------

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  if (!lpPathName) return fail(ERROR_INVALID_PARAMETER, FALSE);
  std::string path = native(lpPathName);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (::mkdir(path.c_str(), 0777) != 0)
    return fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : qebo::sys::errorFromErrno(errno), FALSE);
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
  if (!lpPathName) return fail(ERROR_INVALID_PARAMETER, FALSE);
  std::string path = native(lpPathName);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return fail(errorFor(errno, path), FALSE);
  if (!S_ISDIR(st.st_mode)) return fail(ERROR_DIRECTORY, FALSE);
  if (::rmdir(path.c_str()) != 0) return fail(qebo::sys::errorFromErrno(errno), FALSE);
  return TRUE;
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  std::u16string p = qebo::windowsPath(qebo::tempFolder().string() + "/");
  return qebo::sys::copyOutOrNeeded(p, lpBuffer, nBufferLength);
}

UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) return fail(ERROR_INVALID_PARAMETER, 0u);
  std::string folder = native(lpPathName);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::u16string prefix(qebo::sys::view(lpPrefixString).substr(0, 3));
  auto nameFor = [&](UINT n) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", n & 0xFFFF);
    return folder + qebo::sys::toUtf8(prefix) + hex + ".TMP";
  };
  auto hand = [&](const std::string& name) -> bool {
    std::u16string w = qebo::windowsPath(name);
    if (w.size() >= MAX_PATH) return false;
    std::memcpy(lpTempFileName, w.c_str(), (w.size() + 1) * sizeof(char16_t));
    return true;
  };
  if (uUnique) {
    if (!hand(nameFor(uUnique))) return fail(ERROR_BUFFER_OVERFLOW, 0u);
    return uUnique & 0xFFFF;
  }
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(ERROR_DIRECTORY, 0u);
  // Start from a number that differs between processes and calls, then take the first free one.
  static std::atomic<UINT> counter{0};
  UINT start =
      static_cast<UINT>(std::chrono::steady_clock::now().time_since_epoch().count() ^ (::getpid() << 4)) +
      counter.fetch_add(1);
  for (UINT i = 0; i < 0x10000; ++i) {
    UINT n = (start + i) & 0xFFFF;
    if (n == 0) continue;
    std::string name = nameFor(n);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      if (!hand(name)) {
        ::unlink(name.c_str());
        return fail(ERROR_BUFFER_OVERFLOW, 0u);
      }
      return n;
    }
    if (errno != EEXIST) return fail(qebo::sys::errorFromErrno(errno), 0u);
  }
  return fail(ERROR_FILE_EXISTS, 0u);
}

DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
  if (!lpFileName || !*lpFileName) return fail(ERROR_INVALID_NAME, 0u);
  std::u16string_view in(lpFileName);
  std::string path = qebo::nativePath(in);
  if (in.back() == u'\\' || in.back() == u'/') path += '/';
  if (path.empty() || path[0] != '/') path = currentFolder() + "/" + path;
  std::u16string full = qebo::windowsPath(normalize(path));
  DWORD rc = qebo::sys::copyOutOrNeeded(full, lpBuffer, nBufferLength);
  if (lpFilePart && rc == full.size()) {
    size_t slash = full.rfind(u'/');
    *lpFilePart = (slash + 1 < full.size()) ? lpBuffer + slash + 1 : nullptr;
  }
  return rc;
}

DWORD GetLongPathNameW(LPCWSTR lpszShortPath, LPWSTR lpszLongPath, DWORD cchBuffer) {
  if (!lpszShortPath) return fail(ERROR_INVALID_PARAMETER, 0u);
  std::string path = native(lpszShortPath);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return fail(errorFor(errno, path), 0u);
  std::u16string_view in(lpszShortPath);
  if (!in.empty() && (in.back() == u'\\' || in.back() == u'/') && path.back() != '/') path += '/';
  return qebo::sys::copyOutOrNeeded(qebo::windowsPath(path), lpszLongPath, cchBuffer);
}

DWORD GetShortPathNameW(LPCWSTR lpszLongPath, LPWSTR lpszShortPath, DWORD cchBuffer) {
  return GetLongPathNameW(lpszLongPath, lpszShortPath, cchBuffer);
}

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  return qebo::sys::copyOutOrNeeded(qebo::windowsPath(currentFolder()), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectoryW(LPCWSTR lpPathName) {
  if (!lpPathName) return fail(ERROR_INVALID_PARAMETER, FALSE);
  std::string path = native(lpPathName);
  if (::chdir(path.c_str()) != 0)
    return fail(errno == ENOENT ? missingError(path) : qebo::sys::errorFromErrno(errno), FALSE);
  return TRUE;
}
