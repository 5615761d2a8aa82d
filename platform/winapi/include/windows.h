#pragma once
// The Windows API as this system uses it, over Linux. Each area has its own header under
// winapi/; this header brings them all in.
#include <winapi/wintypes.h>
#include <winapi/winerror.h>
#include <winapi/guiddef.h>
#include <winapi/errhandlingapi.h>
#include <winapi/handleapi.h>

#include <winapi/winnls.h>
#include <winapi/winstring.h>
#include <winapi/winformat.h>
#include <winapi/fileapi.h>
#include <winapi/winreg.h>
#include <winapi/profileapi.h>
#include <winapi/timeapi.h>
#include <winapi/synchapi.h>
#include <winapi/processthreadsapi.h>
#include <winapi/libloaderapi.h>
#include <winapi/memoryapi.h>
#include <winapi/shlwapi.h>
#include <winapi/qeboroot.h>
// The window system is not part of the base API: its users include <winuser.h>, <commctrl.h>,
// <richedit.h>, <atlwin.h> ... themselves.
