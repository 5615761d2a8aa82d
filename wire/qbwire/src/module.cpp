// The communication library's server: the session, the display-id converter and the request
// classes; the response classes come from their table (ResponseTables.cpp).
#include "CLCCommunication.h"
#include "CLCDisplayIdConversion.h"
#include "Services.h"

using namespace qebo::qbwire;

QEBO_COM_MODULE(&LIBID_QBWIRELib, 1, 0, u"qbwire 1.0 ﾀｲﾌﾟ ﾗｲﾌﾞﾗﾘ")
OBJECT_ENTRY_AUTO(CLSID_CLCCommunication, CLCCommunication)
OBJECT_ENTRY_AUTO(CLSID_CLCDisplayIdConversion, CLCDisplayIdConversion)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpRequestSU00S010, CLCHttpRequestSU00S010)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpRequestSU00S020, CLCHttpRequestSU00S020)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpRequestSU00S090, CLCHttpRequestSU00S090)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpRequestSU00S190, CLCHttpRequestSU00S190)
OBJECT_ENTRY_AUTO(CLSID_CLCHttpRequestXE00S010, CLCHttpRequestXE00S010)
