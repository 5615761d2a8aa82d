// The file I/O server: one class and the four entry points.
#include "CoComFile.h"

using namespace qebo::pvfileaccess;

QEBO_COM_MODULE(&LIBID_PVFILEACCESSLib, 1, 0, u"pvfileaccess 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CoComFile, CoComFile)
