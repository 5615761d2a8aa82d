// The formula engine server: one class and the four entry points.
#include "kroCopvformulas.h"

using namespace qebo::pvformulas;

QEBO_COM_MODULE(&LIBID_PVFORMULASLib, 1, 0, u"pvformulas 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_pvformulas, kroCopvformulas)
