// The usable-character check server: its two classes and the four entry points.
#include "CLCCharCodeCheck.h"
#include "CLCCharCodeError.h"

using namespace qebo::qbcharcheck;

QEBO_COM_MODULE(&LIBID_QBCHARCHECKLib, 1, 0, u"QBCHARCHECK 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCCharCodeCheck, CLCCharCodeCheck)
OBJECT_ENTRY_AUTO(CLSID_CLCCharCodeError, CLCCharCodeError)
