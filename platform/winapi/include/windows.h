#pragma once
// The Windows API as this system uses it, over Linux. Each area has its own header under
// winapi/; this header brings in every one that exists.
#include "winapi/wintypes.h"
#include "winapi/winerror.h"
#include "winapi/guiddef.h"
#include "winapi/errhandlingapi.h"

#if __has_include("winapi/winnls.h")
#include "winapi/winnls.h"
#endif
#if __has_include("winapi/winstring.h")
#include "winapi/winstring.h"
#endif
#if __has_include("winapi/winformat.h")
#include "winapi/winformat.h"
#endif
#if __has_include("winapi/fileapi.h")
#include "winapi/fileapi.h"
#endif
#if __has_include("winapi/winreg.h")
#include "winapi/winreg.h"
#endif
#if __has_include("winapi/profileapi.h")
#include "winapi/profileapi.h"
#endif
#if __has_include("winapi/timeapi.h")
#include "winapi/timeapi.h"
#endif
#if __has_include("winapi/synchapi.h")
#include "winapi/synchapi.h"
#endif
#if __has_include("winapi/processthreadsapi.h")
#include "winapi/processthreadsapi.h"
#endif
#if __has_include("winapi/libloaderapi.h")
#include "winapi/libloaderapi.h"
#endif
#if __has_include("winapi/memoryapi.h")
#include "winapi/memoryapi.h"
#endif
#if __has_include("winapi/shlwapi.h")
#include "winapi/shlwapi.h"
#endif
#if __has_include("winapi/qeboroot.h")
#include "winapi/qeboroot.h"
#endif
// The window system, when it is built, adds its own umbrella.
#if __has_include("winui/winuser.h")
#include "winui/winuser.h"
#endif
