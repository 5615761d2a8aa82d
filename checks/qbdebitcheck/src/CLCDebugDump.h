#pragma once
// The diagnostic log of the pre-check library: off unless "QBDEBITCHECK_OUTPUT" is set when the
// library starts; then each reported failure and each parameter summary is appended as one entry
// to "_PFJ_QBDEBITCHECK_yyyyMMdd.log" (the start date) in the temporary folder, in the ANSI code
// page with CR LF line ends. The log never fails its caller.
#include <string>
#include <string_view>

namespace qebo::qbdebitcheck {

class CLCDebugDump {
 public:
  // Reads the environment variable and fixes the file name; run once when the library starts
  // (and again by tests that change the variable).
  static void InitOutput();
  // Appends one entry; nothing when the log is off, or the source or operation is missing.
  // Message and detail are UTF-8 (null: no line).
  static void WriteEntry(const char* file, int line, const char* function, const char* message,
                         const char* detail = nullptr);
  // The local time in the Gregorian calendar by date and time pictures ("yyyy'-'MM'-'dd",
  // " HH':'mm':'ss"); an empty picture gives nothing.
  static std::string FormatLocalTime(std::string_view datePicture, std::string_view timePicture);
  // The log file's path (ANSI code page), empty while the log is off.
  static std::string LogPath();
};

}  // namespace qebo::qbdebitcheck

#define QEBO_DEBITCHECK_LOG(function, message, ...)                            \
  ::qebo::qbdebitcheck::CLCDebugDump::WriteEntry(__FILE__, __LINE__, function, \
                                                 message __VA_OPT__(, ) __VA_ARGS__)
