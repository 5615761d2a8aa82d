#pragma once
// FormatMessage: message texts with inserts (%1..%99, printf-style !format!), from a string or the
// system's message table.
#include <cstdarg>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <winapi/wintypes.h>

// FORMAT_MESSAGE_ALLOCATE_BUFFER hands out LocalAlloc blocks, released with LocalFree.
#include <winapi/memoryapi.h>

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

#ifndef ERROR_MR_MID_NOT_FOUND
#define ERROR_MR_MID_NOT_FOUND 317L
#endif

// Inserts come from Arguments: a va_list, or with FORMAT_MESSAGE_ARGUMENT_ARRAY an array of
// DWORD_PTR values. Neither says how many values it holds, so the text must not ask for more
// than the caller passed (as on Windows); with a null Arguments a text that has inserts fails
// with ERROR_INVALID_PARAMETER. Code that holds its inserts as strings uses qebo::formatMessage,
// which knows their count.
DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
                     DWORD nSize, va_list* Arguments);
DWORD FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                     DWORD nSize, va_list* Arguments);

namespace qebo {

// Expands a message text with string inserts: %n takes inserts[n-1], formatted by its !format!
// when that is a string format (width, precision, '-'); an insert number beyond inserts.size() is
// left in the output as it stands in the text ("%3", "%3!s!"). Escapes: %0 ends the text, %n a
// line break (CR LF), %r CR, %t tab, %% %. %! and "% " the character itself.
std::u16string formatMessage(std::u16string_view text, std::span<const std::u16string> inserts);

// The system's message text for a Win32 error code or HRESULT, as FORMAT_MESSAGE_FROM_SYSTEM
// finds it (trailing CR LF included, inserts not expanded); no value for an unknown code.
// languageId 0 (or the user/system default, or Japanese) gives the Japanese text, English the
// English one.
std::optional<std::u16string> systemMessageText(DWORD messageId, DWORD languageId = 0);

}  // namespace qebo
