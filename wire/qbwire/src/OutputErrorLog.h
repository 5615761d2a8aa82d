#pragma once
// The communication error log: one line per failure, appended to the daily file
// "_PFJ_LOG_Communication<yyyymmdd>.txt" in the user's temporary folder, in the ANSI code page.
#include <filesystem>
#include <optional>
#include <string_view>

namespace qebo::qbwire {

// source: the reporting class ("CLCCommunication"); message and detail are UTF-8 and written in
// CP932; a missing detail is written "(null)". A file that cannot be opened is skipped.
void OutputErrorLog(std::string_view source, int line, std::string_view message,
                    std::optional<std::string_view> detail = std::nullopt);
// "ErrorCode: %d" as most details read.
std::string ErrorCodeDetail(long code);
// The path of today's file (for the tests).
std::filesystem::path ErrorLogPath();

// The HTTP trace of the process (written only while "PFJCLIENT_COMMLOG" is set): one record is
// "[label]　y/m/d h:m:s", the text, and an empty line. The text is UTF-8 and written in CP932.
void OutputTraceLog(std::string_view label, std::string_view text);
std::filesystem::path TraceLogPath();
// A reply or header text as the trace may hold it: Set-Cookie values and hand-over values
// (elements ending "B020", JSON "HktgInf") are left out.
std::string MaskForTrace(std::string_view text);

}  // namespace qebo::qbwire

#define WIRE_LOG(source, ...) ::qebo::qbwire::OutputErrorLog(source, __LINE__, __VA_ARGS__)
