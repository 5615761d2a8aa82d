// The filing data document library as a COM server: its type library identity and the four
// exports. The classes join the module with OBJECT_ENTRY_AUTO beside their code.
#include <windows.h>

#include <atlcom.h>

#include "qbfiling.h"

QEBO_COM_MODULE(&LIBID_qbfilingLib, 1, 0, u"qbfilingLib")
