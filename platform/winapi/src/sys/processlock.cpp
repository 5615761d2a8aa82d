// Locks shared by processes: an exclusive flock on a lock file per name. Every Acquire opens the
// file anew, so two holders in one process exclude each other as two processes do.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <winapi/processlock.h>
#include <winapi/qeboroot.h>

namespace qebo {

ProcessLock::ProcessLock(std::u16string_view name) {
  // The name as hexadecimal code units: any name makes a valid file name.
  std::string file;
  char buf[8];
  for (char16_t c : name) {
    std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(c));
    file += buf;
  }
  path_ = (dataRoot() / "sync" / "locks" / (file + ".lock")).string();
}

ProcessLock::~ProcessLock() { Release(); }

bool ProcessLock::Acquire(DWORD timeoutMs) {
  if (fd_ >= 0) return true;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (timeoutMs == INFINITE) {
    int r;
    while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
      ::close(fd);
      return false;
    }
    fd_ = fd;
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(fd);
  return false;
}

void ProcessLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace qebo
