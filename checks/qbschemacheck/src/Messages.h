#pragma once
// The library's message texts by number, and the log line of a failure.
#include <string>

namespace qebo::qbschemacheck {

// The text of a message number (UTF-8); empty for an unknown number.
const char* MessageText(int id);
// A log file entry under `where` with the message's text, formatted with `arg` when the text
// takes one (%s, %ld).
void LogMessage(const char* file, int line, const char* where, int id, int code, const std::string& arg = {});
void LogMessage(const char* file, int line, const char* where, int id, int code, long arg1, long arg2);

inline constexpr int kMsgOverLimit = 103;
inline constexpr int kMsgErrorFallback = 104;
inline constexpr int kMsgBadFileName = 12003;
inline constexpr int kMsgOutOfMemory = 12010;
inline constexpr int kMsgDicNoName = 12014;
inline constexpr int kMsgDicLoaded = 12015;
inline constexpr int kMsgDicUnreadable = 12016;
inline constexpr int kMsgTranslateNothing = 12018;
inline constexpr int kMsgDicNotLoaded = 12019;
inline constexpr int kMsgDicFormat = 12020;
inline constexpr int kMsgInitFailed = 12021;
inline constexpr int kMsgUnknownFailure = 12022;

}  // namespace qebo::qbschemacheck
