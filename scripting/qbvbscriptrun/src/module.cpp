// The check-file runner as a COM server.
#include <windows.h>

#include <atlcom.h>

#include "CLCXFCExec.h"

QEBO_COM_MODULE(&LIBID_qbvbscriptrunLib, 1, 0, u"qbvbscriptrunLib")

OBJECT_ENTRY_AUTO(CLSID_CLCXFCExec, CLCXFCExec)
