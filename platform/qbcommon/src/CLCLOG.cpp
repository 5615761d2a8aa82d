// The error log: a pending error per thread and a daily log file in the temporary folder.
#include <ctime>
#include <mutex>

#include "internal.h"

#include <winapi/qeboroot.h>
#include <winuser.h>

namespace {

struct PendingError {
  bool recorded = false;  // something to show
  int type = CLLOG_ERRTYPE_NONE;
  int code = 0;
  std::string message;  // UTF-8: the last non-empty message added
};

thread_local PendingError t_pending;

std::mutex g_mutex;  // guards the state below and the appends to the file
bool g_record = true;
std::u16string g_lastOutput;

SYSTEMTIME localTime() {
  SYSTEMTIME st{};
  time_t now = time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  st.wYear = WORD(tm.tm_year + 1900);
  st.wMonth = WORD(tm.tm_mon + 1);
  st.wDay = WORD(tm.tm_mday);
  st.wHour = WORD(tm.tm_hour);
  st.wMinute = WORD(tm.tm_min);
  st.wSecond = WORD(tm.tm_sec);
  return st;
}

std::string logFileName(const SYSTEMTIME& st) {
  char name[40];
  snprintf(name, sizeof name, "_PFJ_LOG_%04d%02d%02d.log", st.wYear, st.wMonth, st.wDay);
  return name;
}

// Today's log file in the user's temporary folder (native path), empty when there is none.
std::string logFile(const SYSTEMTIME& st) {
  try {
    return (qebo::tempFolder() / logFileName(st)).string();
  } catch (...) {
    return {};
  }
}

// Appends one line to today's file; the caller holds g_mutex.
void appendLine(const SYSTEMTIME& st, const std::string& line) {
  std::string path = logFile(st);
  if (!path.empty()) qbc::appendToFile(path, line + "\n");
}

void writeEntry(const char* file, int line, const char* function, const std::string& messageUtf8, int code) {
  SYSTEMTIME st = localTime();
  std::string text = qbc::formatLogLine(st, file, line, function, messageUtf8, code);
  std::lock_guard lock(g_mutex);
  if (g_record) appendLine(st, text);
}

}  // namespace

void qbc::logOnly(const char* file, int line, const char* function, const char* message, int code) {
  writeEntry(file, line, function, qbc::textToUtf8(message), code);
}

bool CLCLOG::Initialize() { return !logFile(localTime()).empty(); }

void CLCLOG::SetErrorInfo(int record) {
  std::lock_guard lock(g_mutex);
  g_record = record != 0;
}

void CLCLOG::UnInitialize() { t_pending = PendingError{}; }

void CLCLOG::EntryErrorInfo(ENUM_CLLOG_ERRORTYPE type, int code) {
  t_pending = PendingError{};
  t_pending.recorded = true;
  t_pending.type = type;
  t_pending.code = code;
}

void CLCLOG::EntryErrorInfo(int type, int code) {
  EntryErrorInfo(static_cast<ENUM_CLLOG_ERRORTYPE>(type), code);
}

void CLCLOG::AddFileInfo(const char* file, int line, const char* function, const char* message, int code) {
  std::string text = qbc::textToUtf8(message);
  int logged = code != 0 ? code : t_pending.code;
  writeEntry(file, line, function, text, logged);
  t_pending.recorded = true;
  if (code != 0 && t_pending.code == 0) t_pending.code = code;
  // A blank detail (" ") tells nothing; keep the last telling one.
  if (text.find_first_not_of(" \t") != std::string::npos) t_pending.message = text;
}

void CLCLOG::Log(int type, int code, std::string_view message, const ::qebo::diag::Where& where) {
  EntryErrorInfo(type, code);
  const std::string function = qebo::diag::MemberName(where.function_name());
  const std::string text(message);
  AddFileInfo(where.file_name(), static_cast<int>(where.line()), function.c_str(),
              text.empty() ? nullptr : text.c_str(), 0);
}

void CLCLOG::Log(int type, int code, std::u16string_view message, const ::qebo::diag::Where& where) {
  Log(type, code, std::string_view(qebo::wideToUtf8(message)), where);
}

namespace {

// The lower layers' error entries come here once qbcommon is loaded.
void logFromBelow(const qebo::diag::LogRecord& r) {
  CLCLOG::EntryErrorInfo(r.kind, static_cast<int>(r.code));
  const std::string function(r.function);
  const std::string text(r.message);
  CLCLOG::AddFileInfo(r.file, static_cast<int>(r.line), function.c_str(),
                      text.empty() ? nullptr : text.c_str(), 0);
}

const bool g_sinkSet = (qebo::diag::SetLogSink(&logFromBelow), true);

}  // namespace

void CLCLOG::OutputErrorMsg(HWND owner) {
  if (!t_pending.recorded) return;
  PendingError error = t_pending;
  t_pending = PendingError{};

  std::string text = "処理中にエラーが発生しました。";
  if (!error.message.empty()) text += "\n" + error.message;
  char detail[64];
  if (error.code < 0)
    snprintf(detail, sizeof detail, "\n(エラー種別: %d, エラーコード: 0x%08X)", error.type,
             (unsigned)error.code);
  else
    snprintf(detail, sizeof detail, "\n(エラー種別: %d, エラーコード: %d)", error.type, error.code);
  text += detail;

  writeEntry(__FILE__, __LINE__, "CLCLOG::OutputErrorMsg", text, error.code);
  std::u16string wide = qbc::utf8ToWide(text);
  {
    std::lock_guard lock(g_mutex);
    g_lastOutput = wide;
  }
  MessageBoxW(owner, wide.c_str(), nullptr, MB_OK | MB_ICONHAND);
}

void CLCLOG::ResetErrorInfo() { t_pending = PendingError{}; }

std::u16string CLCLOG::LastOutputMessage() {
  std::lock_guard lock(g_mutex);
  return g_lastOutput;
}

std::u16string CLCLOG::LogFilePath() { return qbc::wideFromNative(logFile(localTime())); }
