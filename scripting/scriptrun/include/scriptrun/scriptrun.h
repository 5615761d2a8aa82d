#pragma once
// What the form script runners share: reading a script file in the ANSI code page and writing a
// failure into the client's log.
#include <string>
#include <string_view>

#include <windows.h>

namespace qebo::scriptrun {

enum class ReadStatus {
  Ok,
  NotFound,    // the path does not exist
  CannotOpen,  // it exists but cannot be opened for reading
  CannotRead,  // its size or its bytes cannot be read
};

// Reads the file at `path` (other readers allowed) and gives its text up to its first zero byte,
// converted from the ANSI code page. On failure `code` is the system's last error, or E_FAIL
// when there is none; `text` is left as it was.
ReadStatus ReadScriptFile(const std::u16string& path, std::u16string& text, int& code);

// One failure in the log: the entry (when `type` is not 0) with `entryCode`, then the place
// (`source`, line, "Class::Method"), the message (none when empty) and `code`; the recorded error
// is shown to the user when `show` is set.
void LogFailure(const char* source, int type, int entryCode, int line, const char* method,
                std::u16string_view message, int code, bool show);

// The thread's last system error when there is one, else the failure code.
int LastErrorOr(HRESULT hr);

}  // namespace qebo::scriptrun
