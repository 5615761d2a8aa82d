#include "XtxLog.h"

#include <cstdio>
#include <utility>

#include "XtxText.h"

namespace qbfiling {
namespace {

void DefaultSink(const LogRecord& r) {
  if (r.entry) {
    std::fprintf(stderr, "[qbfiling] error type=%d code=%ld\n", r.type, r.code);
  } else {
    std::fprintf(stderr, "[qbfiling] %s(%d) %s %s (%ld)\n", r.file.c_str(), r.line, r.function.c_str(),
                 ToUtf8(r.message).c_str(), r.code);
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
