// The communication library's server: the session and the display-id converter.
#include "CLCCommunication.h"
#include "CLCDisplayIdConversion.h"
#include "Services.h"

using namespace qebo::qbwire;

QEBO_COM_MODULE(&LIBID_QBWIRELib, 1, 0, u"qbwire 1.0 ﾀｲﾌﾟ ﾗｲﾌﾞﾗﾘ")
OBJECT_ENTRY_AUTO(CLSID_CLCCommunication, CLCCommunication)
OBJECT_ENTRY_AUTO(CLSID_CLCDisplayIdConversion, CLCDisplayIdConversion)
// Every request class, one per row of the request table.
static const bool qbwire_request_classes = (RegisterRequestClasses(), true);
OBJECT_ENTRY_AUTO(CLSID_CLCHttpResponseSU00S010, CLCHttpResponseSU00S010)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpResponseSU00S020, CLCHttpResponseSU00S020)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpResponseSU00S090, CLCHttpResponseSU00S090)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpResponseSU00S190, CLCHttpResponseSU00S190)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpResponseSU00S260, CLCHttpResponseSU00S260)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpResponseSU00S270, CLCHttpResponseSU00S270)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpResponseXE00S010, CLCHttpResponseXE00S010)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpResponseJSON, CLCHttpResponseJSON)
