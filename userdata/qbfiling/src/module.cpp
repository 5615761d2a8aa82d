// The filing data document server: its two classes and the four entry points.
#include "CLCProcReportList.h"
#include "CLCXTX.h"

using namespace qebo::qbfiling;

QEBO_COM_MODULE(&LIBID_qbfilingLib, 1, 0, u"qbfilingLib")
OBJECT_ENTRY_AUTO(CLSID_CLCXTX, CLCXTX)
OBJECT_ENTRY_AUTO(CLSID_CLCProcReportList, CLCProcReportList)
