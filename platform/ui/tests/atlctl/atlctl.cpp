// The control-framework test controls as a registered server, for the host window's tests.
#include "testctl.h"

OBJECT_ENTRY_AUTO(CLSID_QeboTestAtlCtl, CTestCtl)
OBJECT_ENTRY_AUTO(CLSID_QeboTestComposite, CTestComposite)

inline constexpr GUID LIBID_QeboTestAtlCtlLib = qebo_guid("6D2B9E30-4A7C-4E1F-8B35-0C9A1D7E5F20");
QEBO_COM_MODULE(&LIBID_QeboTestAtlCtlLib, 1, 0, u"QeboTest AtlCtl 1.0 Type Library")
