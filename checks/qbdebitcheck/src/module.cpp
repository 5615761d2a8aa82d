// The direct-debit pre-check server: its one class and the four entry points.
#include "CLCAutoDirectInfo.h"

using namespace qebo::qbdebitcheck;

QEBO_COM_MODULE(&LIBID_qbdebitcheckLib, 1, 0, u"qbdebitcheck 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCAutoDirectInfo, CLCAutoDirectInfo)
