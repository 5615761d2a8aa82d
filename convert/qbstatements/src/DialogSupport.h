#pragma once
// What the two import dialogs share: their module handle for templates, the blanks of their
// trims, the reserved device names of paths, the console's message box and last-used folder,
// the file-open dialog with its length check, and the creation of outside objects (replaceable
// by tests).
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <atlbase.h>

namespace qebo::qbstatements {

HINSTANCE DialogModule();

// Trims space, U+3000, tab, LF, form feed, vertical tab and backspace at both ends.
std::u16string TrimBlanks(std::u16string_view text);
// A path component (after an optional drive) whose name before its first full stop is AUX,
// CON, NUL, PRN, COM1-9, LPT1-9 or CLOCK$, without regard to case; the last component ends at
// its last colon. Read in the ANSI code page, so a double-byte character is never a separator.
bool HasReservedDeviceName(std::u16string_view path);
// The full long path of an existing file, or empty when it cannot be determined.
std::u16string FullLongPath(const std::u16string& path);

// A typed path longer than 250 characters, or naming an existing file whose full long path is
// longer or cannot be determined.
bool PathTooLong(const std::u16string& typed);
// The whole text of a dialog control.
std::u16string ControlText(HWND dialog, int id);

// Shows the message of the code through the console, owned by `owner`.
HRESULT ShowMessage(IDispatch* console, const char16_t* code, HWND owner);

// The system's file-open dialog: the title and filter pairs, the console's last folder (else the
// documents folder); a pick whose full path is longer than 250 characters shows "HCL3550E" and
// asks again. The picked path, or empty when the user closed the dialog.
std::u16string BrowseFile(HWND owner, IDispatch* console, const char16_t* title,
                          const std::u16string& filter);

// A file-dialog filter of (text, pattern) pieces: each ends in a zero, the list in another.
std::u16string Filter(std::initializer_list<std::u16string_view> pieces);

// Creates an outside object by ProgID or "{CLSID}"; tests put their stand-ins here (a hook that
// answers S_FALSE leaves the object to the registry).
using ObjectCreator = std::function<HRESULT(std::u16string_view id, IDispatch** out)>;
ObjectCreator& CreateObjectHook();
HRESULT CreateObject(std::u16string_view id, IDispatch** out);

inline constexpr size_t kMaxPathChars = 250;

}  // namespace qebo::qbstatements
