#pragma once
// Error log of the filing library. Each failure opens an entry (kind and code) and adds the
// place and message to it. Entries go to a
// sink that tests can replace; the default sink is the utility library's error log.
#include <functional>
#include <string>
#include <string_view>

namespace qbfiling {

struct LogRecord {
  bool entry = false;  // true: an entry was opened (type/code); false: place information
  int type = 0;        // 2 out of memory, 3 invalid argument, 5 null out-pointer, 8 failed processing
  long code = 0;
  std::string file;  // source file name without extension
  int line = 0;
  std::string function;  // "Class::Method"
  std::u16string message;
};

using LogSink = std::function<void(const LogRecord&)>;

// Replaces the sink; an empty function restores the default. Returns the previous sink.
LogSink SetLogSink(LogSink sink);

void LogEntry(int type, long code);
void LogInfo(const char* file, int line, const char* function, std::u16string_view message = {},
             long code = 0);

}  // namespace qbfiling
