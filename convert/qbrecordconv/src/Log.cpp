#include "Log.h"

#include <fcntl.h>
#include <unistd.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Tables.h"

namespace qebo::qbrecordconv {

namespace {

struct LogState {
  bool enabled = false;
  std::string folder;
  LogState() {
    if (std::getenv("QBRECORDCONV_OUTPUT")) {
      enabled = true;
      const char* tmp = std::getenv("TMPDIR");
      folder = tmp && *tmp ? tmp : "/tmp";
    }
  }
};
LogState& State() {
  static LogState state;
  return state;
}

std::tm Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string Acp(std::string_view utf8) { return wideToAcp(utf8ToWide(utf8)); }

// Appends the text with CR LF line ends to today's file; the file is the user's alone.
void Append(std::string_view text) {
  const auto& state = State();
  const std::tm tm = Now();
  char name[64];
  std::snprintf(name, sizeof name, "/_PFJ_CLCHSCsvXTX_%04d%02d%02d.log", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday);
  const std::string path = state.folder + name;
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  const char* p = out.data();
  size_t left = out.size();
  while (left) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::close(fd);
}

}  // namespace

bool LogOutputEnabled() { return State().enabled; }

void SetLogOutput(bool enabled, std::string folder) {
  State().enabled = enabled;
  if (!folder.empty()) State().folder = std::move(folder);
}

std::string FormatLocalDate() {
  const std::tm tm = Now();
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

void OutputLog(const char* file, int line, const char* function, std::string_view message) {
  if (!file || !function || !LogOutputEnabled()) return;
  const std::tm tm = Now();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  const char* slash = std::strrchr(file, '/');
  std::string text = std::string("--") + stamp + " " + function + "--\n";
  if (!message.empty()) text += Acp(message) + "\n";
  text += "[File:" + std::string(slash ? slash + 1 : file) + " Line:" + std::to_string(line) + "]\n\n";
  Append(text);
}

void OutputValidMessage(int code, int record, int column, std::string_view value) {
  if (!LogOutputEnabled()) return;
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "record=%04d column=%05d value=", record, column);
  std::string text = "Valid Message[" + std::string(MessageCodeOf(code)) + "]" + Acp("　") +
                     Acp(MessageTextOf(code)) + "\n" + numbers + std::string(value) + "\n\n";
  Append(text);
}

void OutputValidMessageNum(int code, int column, long value) {
  OutputValidMessage(code, 0, column, std::to_string(value));
}

void OutputExternalCheckOut() {
  if (LogOutputEnabled()) Append(Acp("外部条件チェックアウトです。") + "\n");
}

}  // namespace qebo::qbrecordconv
