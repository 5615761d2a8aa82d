#include "OutputErrorLog.h"

#include <fcntl.h>
#include <unistd.h>
#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

#include <cstdio>
#include <mutex>
#include <regex>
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

std::filesystem::path TraceLogPath() {
  // Named once per process from the moment the library first traces.
  static const std::filesystem::path path = [] {
    const std::tm tm = LocalNow();
    char name[64];
    std::snprintf(name, sizeof name, "QbwLog%d%d%d%d%d%d.log", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return tempFolder() / name;
  }();
  return path;
}

void OutputTraceLog(std::string_view label, std::string_view text) {
  static std::mutex lock;
  const std::tm tm = LocalNow();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%d/%d/%d %d:%d:%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  const std::string record = wideToAcp(utf8ToWide("[" + std::string(label) + "]\u3000" + stamp + "\r\n" +
                                                  std::string(text.substr(0, text.find('\0'))) + "\r\n\r\n"));
  std::lock_guard guard(lock);
  int fd = ::open(TraceLogPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t ignored = ::write(fd, record.data(), record.size());
  (void)ignored;
  ::close(fd);
}

std::string MaskForTrace(std::string_view text) {
  static const std::regex cookie(R"(((^|\n)[Ss]et-[Cc]ookie:)[^\r\n]*)");
  static const std::regex handOver(R"(<([A-Z]{2}B020)>[^<]*</\1>)");
  static const std::regex json(R"re(("HktgInf"\s*:\s*)"[^"]*")re");
  std::string out = std::regex_replace(std::string(text), cookie, "$1");
  out = std::regex_replace(out, handOver, "<$1>***</$1>");
  return std::regex_replace(out, json, "$1\"***\"");
}

}  // namespace qebo::qbwire
