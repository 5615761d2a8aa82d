// The input-mode server: its one class and the four entry points.
#include "CLCIME.h"

using namespace qebo::qbinputscope;

QEBO_COM_MODULE(&LIBID_QBINPUTSCOPELib, 1, 0, u"QBINPUTSCOPE 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCIME, CLCIME)
