// The report page control server: its one class and the four entry points.
#include "CLCReportControl.h"

using namespace qebo::qbpages;

QEBO_COM_MODULE(&LIBID_QBPAGESLib, 1, 0, u"QBPAGES 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCReportControl, CLCReportControl)
