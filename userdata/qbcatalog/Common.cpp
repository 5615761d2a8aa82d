// Helpers shared by the catalogue's classes.
#include "Common.h"

#include <fcntl.h>
#include <unistd.h>

#include <qbcommon.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <winapi/qeboroot.h>

namespace qbcatalog {

void Log(const char* source, int kind, int code, const char* method, const std::u16string& message) {
  CLCLOG::EntryErrorInfo(kind, code);
  const std::string text = qebo::wideToUtf8(message);
  CLCLOG::AddFileInfo(source, __LINE__, method, message.empty() ? nullptr : text.c_str(), 0);
}

std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

HRESULT CopyOut(const std::u16string& s, BSTR* out) {
  *out = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

std::string Acp(const std::u16string& s) { return qebo::wideToAcp(s); }

long LeadingInt(const std::u16string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  long value = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    if (value < 100000000) value = value * 10 + (s[i] - u'0');
  }
  return negative ? -value : value;
}

long MajorOf(const std::u16string& version) { return LeadingInt(version.substr(0, version.find(u'.'))); }

bool FileExists(const std::u16string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(qebo::nativePath(path), ec);
}

std::u16string ProgramFolder() {
  std::u16string folder;
  if (const char* env = std::getenv("QEBO_PROGRAM_DIR"); env && *env) {
    folder = qebo::utf8ToWide(env);
  } else {
    char16_t buf[4096] = {};
    DWORD n = GetModuleFileNameW(nullptr, buf, 4096);
    folder.assign(buf, n);
    size_t cut = folder.find_last_of(u"\\/");
    folder = cut == std::u16string::npos ? std::u16string() : folder.substr(0, cut);
  }
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder;
}

std::u16string DataFolder() { return ProgramFolder() + u"pfj\\"; }

bool StyleOutputOn() { return std::getenv("QEBO_CLSTYLE_OUTPUT") != nullptr; }

void StyleOutput(const std::u16string& title, const std::u16string& text) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char head[64];
  std::snprintf(head, sizeof head, " %02d:%02d:%02d-----\n\n", t.tm_hour, t.tm_min, t.tm_sec);
  const std::u16string all =
      u"-----出力開始 OUTPUT_STYLE[" + title + u"]" + qebo::utf8ToWide(head) + text + u"-----\n";
  char name[64];
  std::snprintf(name, sizeof name, "_PFJ_CLSTYLE_%04d%02d%02d.log", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday);
  // The dump holds catalogue data only, but it still goes to the user's private temporary
  // folder and never through a link someone else planted.
  const std::string path = (qebo::tempFolder() / name).string();
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string bytes = qebo::wideToAcp(all);
  ssize_t ignored = ::write(fd, bytes.data(), bytes.size());
  (void)ignored;
  ::close(fd);
}

}  // namespace qbcatalog
