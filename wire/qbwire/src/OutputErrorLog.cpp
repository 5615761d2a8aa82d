#include "OutputErrorLog.h"

#include <fcntl.h>
#include <unistd.h>
#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace qebo::qbwire {

namespace {

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

std::filesystem::path PathFor(const std::tm& tm) {
  char name[64];
  std::snprintf(name, sizeof name, "_PFJ_LOG_Communication%04d%02d%02d.txt", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday);
  return tempFolder() / name;
}

}  // namespace

std::filesystem::path ErrorLogPath() { return PathFor(LocalNow()); }

std::string ErrorCodeDetail(long code) { return "ErrorCode: " + std::to_string(code); }

void OutputErrorLog(std::string_view source, int line, std::string_view message,
                    std::optional<std::string_view> detail) {
  const std::tm tm = LocalNow();
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string text = std::string(stamp) + ",  " + std::string(source) + ",  " + std::to_string(line) + ",  " +
                     std::string(message) + ",  " + (detail ? std::string(*detail) : std::string("(null)")) +
                     "\r\n";
  const std::string bytes = wideToAcp(utf8ToWide(text));
  // Private file in the private temporary folder; a link planted under its name is not followed.
  int fd = ::open(PathFor(tm).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t ignored = ::write(fd, bytes.data(), bytes.size());
  (void)ignored;
  ::close(fd);
}

}  // namespace qebo::qbwire
