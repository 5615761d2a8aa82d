// The XBRL import server: the worker and the import dialog's launcher, and the four entry points.
#include "CLCE050Call.h"
#include "CLCXBRLWorker.h"

using namespace qebo::qbstatements;

QEBO_COM_MODULE(&LIBID_qbstatementsLib, 1, 0, u"qbstatements 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCXBRLWorker, CLCXBRLWorker)
OBJECT_ENTRY_AUTO(CLSID_CLCE050Call, CLCE050Call)
