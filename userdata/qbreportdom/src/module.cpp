// The report data DOM manager server: its one class and the four entry points.
#include "CLCMSXML.h"

using namespace qebo::qbreportdom;

QEBO_COM_MODULE(&LIBID_QBREPORTDOMLib, 1, 0, u"QBREPORTDOM 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCMSXML, CLCMSXML)
