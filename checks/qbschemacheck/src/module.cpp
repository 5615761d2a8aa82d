// The schema validator server: its one class and the four entry points.
#include "CLCXSValidator.h"

using namespace qebo::qbschemacheck;

QEBO_COM_MODULE(&LIBID_QBSCHEMACHECKLib, 1, 0, u"QBSCHEMACHECK 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCXSValidator, CLCXSValidator)
