// Native paths and file writes shared by the library's sources.
#include <fcntl.h>
#include <unistd.h>

#include <winapi/qeboroot.h>

#include "internal.h"

namespace qbc {

std::string nativeFromAnsi(const char* path) {
  return path ? qebo::nativePath(acpToWide(path)) : std::string();
}

std::string nativeFromWide(std::u16string_view path) { return qebo::nativePath(path); }

std::u16string wideFromNative(const std::string& native) { return qebo::windowsPath(native); }

bool appendToFile(const std::string& native, std::string_view bytes) {
  int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // O_APPEND keeps lines of several processes whole; a short write is finished.
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += (size_t)n;
  }
  close(fd);
  return done == bytes.size();
}

}  // namespace qbc
