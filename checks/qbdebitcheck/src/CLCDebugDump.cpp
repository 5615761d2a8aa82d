#include "CLCDebugDump.h"

#include <windows.h>

#include <cstdlib>
#include <atomic>
#include <mutex>

namespace qebo::qbdebitcheck {

namespace {

struct State {
  bool enabled = false;
  std::string path;
};

State& Shared() {
  static State state;
  return state;
}

std::atomic<bool> started{false};

void StartOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!started) CLCDebugDump::InitOutput();
  });
}

std::string Ansi(const char* utf8) { return wideToAcp(utf8ToWide(utf8)); }

}  // namespace

void CLCDebugDump::InitOutput() {
  started = true;  // a later first use must not start the log a second time
  State& state = Shared();
  state = {};
  if (!std::getenv("QBDEBITCHECK_OUTPUT")) return;
  state.enabled = true;
  char folder[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(MAX_PATH, folder);
  state.path =
      std::string(folder, n <= MAX_PATH ? n : 0) + FormatLocalTime("'_PFJ_QBDEBITCHECK_'yyyyMMdd'.log'", {});
}

std::string CLCDebugDump::FormatLocalTime(std::string_view datePicture, std::string_view timePicture) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::string out;
  // The pictures are always longer than what they produce; the buffer is the picture plus one.
  if (!datePicture.empty()) {
    const std::string picture(datePicture);
    std::string buffer(picture.size() + 1, '\0');
    const int n = GetDateFormatA(LOCALE_USER_DEFAULT, 0, &now, picture.c_str(), buffer.data(),
                                 static_cast<int>(buffer.size()));
    if (n > 0) out.append(buffer.data(), static_cast<size_t>(n - 1));
  }
  if (!timePicture.empty()) {
    const std::string picture(timePicture);
    std::string buffer(picture.size() + 1, '\0');
    const int n = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &now, picture.c_str(), buffer.data(),
                                 static_cast<int>(buffer.size()));
    if (n > 0) out.append(buffer.data(), static_cast<size_t>(n - 1));
  }
  return out;
}

std::string CLCDebugDump::LogPath() {
  StartOnce();
  return Shared().path;
}

void CLCDebugDump::WriteEntry(const char* file, int line, const char* function, const char* message,
                              const char* detail) {
  if (!file || !function) return;
  StartOnce();
  const State& state = Shared();
  if (!state.enabled) return;
  constexpr size_t kLineLimit = 511;
  std::string header =
      "--" + FormatLocalTime("yyyy'-'MM'-'dd", " HH':'mm':'ss") + " " + Ansi(function) + "--";
  if (header.size() > kLineLimit) header.resize(kLineLimit);
  std::string place = "[File:" + std::string(file) + " Line:" + std::to_string(line) + "]";
  if (place.size() > kLineLimit) place.resize(kLineLimit);
  std::string text = header + "\n";
  if (message) text += Ansi(message) + "\n";
  if (detail) text += Ansi(detail) + "\n";
  text += place + "\n\n";
  // Written as a text stream writes it: every line feed, those inside the detail too, as CR LF.
  std::string entry;
  entry.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') entry += '\r';
    entry += c;
  }
  HANDLE h = CreateFileA(state.path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  SetFilePointer(h, 0, nullptr, FILE_END);
  WriteFile(h, entry.data(), static_cast<DWORD>(entry.size()), &written, nullptr);
  CloseHandle(h);
}

}  // namespace qebo::qbdebitcheck
