#pragma once
// The converter's diagnostic log: off unless the environment variable QBRECORDCONV_OUTPUT
// exists when the library loads. Entries go, in the ANSI code page with CR LF line ends, to
// "_PFJ_CLCHSCsvXTX_yyyymmdd.log" in the temporary folder, created readable by the user only.
#include <string>
#include <string_view>

namespace qebo::qbrecordconv {

bool LogOutputEnabled();
// Switches the log on or off (the library's load decides; tests switch it on).
void SetLogOutput(bool enabled, std::string folder = {});

// "--<time> <function>--", the message (UTF-8) when not empty, "[File:<file> Line:<line>]".
void OutputLog(const char* file, int line, const char* function, std::string_view message = {});
// "Valid Message[<code>]　<text>" and "record=%04d column=%05d value=<value>" (value in CP932).
void OutputValidMessage(int code, int record, int column, std::string_view value);
void OutputValidMessageNum(int code, int column, long value);
void OutputExternalCheckOut();

// Today's local date as "yyyy-mm-dd" (Gregorian).
std::string FormatLocalDate();

}  // namespace qebo::qbrecordconv

// One entry at the caller's place.
#define QBRC_LOG(function, message) ::qebo::qbrecordconv::OutputLog(__FILE__, __LINE__, function, message)
