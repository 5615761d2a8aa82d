// The buffer encryption server: one class and the four entry points.
#include "Palvex4.h"

using namespace qebo::pvscrambler;

QEBO_COM_MODULE(&LIBID_PVSCRAMBLERLib, 1, 0, u"pvscrambler 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_Palvex4, Palvex4)
