#pragma once
// Shared helpers of the library's sources.
#include <string>
#include <string_view>

#include "qbcommon.h"

namespace qbc {

// True when the bytes are well-formed UTF-8 (shortest forms, no surrogates).
bool isUtf8(std::string_view bytes);

// A narrow text of a caller (message, insert): UTF-8 when well-formed, else the ANSI code page.
std::u16string textToWide(const char* text);
// A narrow text of a caller as UTF-8 (see textToWide).
std::string textToUtf8(const char* text);

// ANSI (code page 932) and UTF-8 conversions of the platform layer.
std::u16string acpToWide(std::string_view text);
std::string wideToAcp(std::u16string_view text);
std::u16string utf8ToWide(std::string_view text);
std::string wideToUtf8(std::u16string_view text);

// One line of the error log, without its line break.
std::string formatLogLine(const SYSTEMTIME& time, const char* file, int line, const char* function,
                          std::string_view messageUtf8, int code);

// A new BSTR holding the text (null when it cannot be made), its length, and its release.
BSTR newBstr(std::u16string_view text);
UINT bstrLen(BSTR text);
void freeBstr(BSTR text);

}  // namespace qbc

namespace qbc {

// Base64 (RFC 4648 alphabet, with padding). decode ignores line breaks and blanks and fails on
// any other character or a malformed end.
std::string base64Encode(const void* data, size_t length);
bool base64Decode(std::string_view text, std::string* bytes);

// True for a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9), alone or followed by an
// extension or blanks, in any case.
bool isReservedDeviceName(std::u16string_view component);

// The syntax checks of a path (no file system access): CLCFILE_OK or the reason.
int checkPathSyntax(std::u16string_view path);

// True for a character that counts as a blank when a path is trimmed.
bool isBlank(char16_t c);

}  // namespace qbc

namespace qbc {

// An ANSI or wide path of a caller as a native UTF-8 path of the file system.
std::string nativeFromAnsi(const char* path);
std::string nativeFromWide(std::u16string_view path);

// A native path as the layer hands paths back (UTF-16).
std::u16string wideFromNative(const std::string& native);

// Reads a whole regular file.
bool readWhole(const std::string& native, std::string* bytes);

// Appends bytes to a file in one write (created 0600 when missing); true when all were written.
bool appendToFile(const std::string& native, std::string_view bytes);

}  // namespace qbc

namespace qbc {

// Writes a line to the log without touching the thread's pending error.
void logOnly(const char* file, int line, const char* function, const char* message, int code);

}  // namespace qbc
