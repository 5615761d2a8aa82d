// The catalogue server: its ten classes and the four entry points.
#include "CLCStyleBrowseOnlyProcInfo.h"
#include "CLCStyleExport.h"
#include "CLCStyleFinanceCSV.h"
#include "CLCStyleGroup.h"
#include "CLCStyleHoteichoshoCsv.h"
#include "CLCStyleManager.h"
#include "CLCStylePrePrint.h"
#include "CLCStyleProcedure.h"
#include "CLCStyleReport.h"
#include "CLCStyleTax.h"

using namespace qebo::qbcatalog;

QEBO_COM_MODULE(&LIBID_QBCATALOGLib, 1, 0, u"QBCATALOGLib")
OBJECT_ENTRY_AUTO(CLSID_CLCStyleManager, CLCStyleManager)
OBJECT_ENTRY_AUTO(CLSID_CLCStyleTax, CLCStyleTax)
OBJECT_ENTRY_AUTO(CLSID_CLCStyleGroup, CLCStyleGroup)
OBJECT_ENTRY_AUTO(CLSID_CLCStyleProcedure, CLCStyleProcedure)
OBJECT_ENTRY_AUTO(CLSID_CLCStyleReport, CLCStyleReport)
OBJECT_ENTRY_AUTO(CLSID_CLCStyleExport, CLCStyleExport)
OBJECT_ENTRY_AUTO(CLSID_CLCStyleFinanceCSV, CLCStyleFinanceCSV)
OBJECT_ENTRY_AUTO(CLSID_CLCStyleHoteichoshoCsv, CLCStyleHoteichoshoCsv)
OBJECT_ENTRY_AUTO(CLSID_CLCStyleBrowseOnlyProcInfo, CLCStyleBrowseOnlyProcInfo)
OBJECT_ENTRY_AUTO(CLSID_CLCStylePrePrint, CLCStylePrePrint)
