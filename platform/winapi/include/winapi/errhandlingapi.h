#pragma once
#include <winapi/wintypes.h>

// The calling thread's last error, shared by every library of the process.
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);
