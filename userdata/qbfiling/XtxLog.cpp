#include "XtxLog.h"

#include <windows.h>

#include <qbcommon.h>
#include <utility>

namespace qbfiling {
namespace {

void DefaultSink(const LogRecord& r) {
  if (r.entry) {
    CLCLOG::EntryErrorInfo(r.type, static_cast<int>(r.code));
  } else {
    std::string message = qebo::wideToAcp(r.message);
    CLCLOG::AddFileInfo(r.file.c_str(), r.line, r.function.c_str(),
                        message.empty() ? nullptr : message.c_str(), static_cast<int>(r.code));
  }
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

void Emit(const LogRecord& r) {
  if (Sink()) {
    Sink()(r);
  } else {
    DefaultSink(r);
  }
}

}  // namespace

LogSink SetLogSink(LogSink sink) { return std::exchange(Sink(), std::move(sink)); }

void LogEntry(int type, long code) {
  LogRecord r;
  r.entry = true;
  r.type = type;
  r.code = code;
  Emit(r);
}

void LogInfo(const char* file, int line, const char* function, std::u16string_view message, long code) {
  LogRecord r;
  r.file = file;
  r.line = line;
  r.function = function;
  r.message = std::u16string(message);
  r.code = code;
  Emit(r);
}

}  // namespace qbfiling
