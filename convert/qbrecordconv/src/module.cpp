// The statutory-records conversion server: its two classes and the four entry points.
#include "CLCConvertResult.h"
#include "CLCHSCsvConvXtx.h"

using namespace qebo::qbrecordconv;

QEBO_COM_MODULE(&LIBID_qbrecordconvLib, 1, 0, u"qbrecordconv 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCConvertResult, CLCConvertResult)
OBJECT_ENTRY_AUTO(CLSID_CLCHSCsvConvXtx, CLCHSCsvConvXtx)
