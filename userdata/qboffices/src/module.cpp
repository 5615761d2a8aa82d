// The tax-office table server: its three classes and the four entry points.
#include "CLCTaxOffice.h"
#include "CLCTaxOfficeManager.h"
#include "CLCTaxOffices.h"

using namespace qebo::qboffices;

QEBO_COM_MODULE(&LIBID_QBOFFICESLib, 1, 0, u"QBOFFICES 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCTaxOfficeManager, CLCTaxOfficeManager)
OBJECT_ENTRY_AUTO(CLSID_CLCTaxOffice, CLCTaxOffice)
OBJECT_ENTRY_AUTO(CLSID_CLCTaxOffices, CLCTaxOffices)
