// The page-event script runner as a COM server.
#include <windows.h>

#include <atlcom.h>

#include "CLCXFJExec.h"

QEBO_COM_MODULE(&LIBID_qbjscriptrunLib, 1, 0, u"qbjscriptrunLib")

OBJECT_ENTRY_AUTO(CLSID_CLCXFJExec, CLCXFJExec)
