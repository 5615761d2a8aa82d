// The communication library's server: the session, the display-id converter and the request
// classes; the response classes come from their table (ResponseTables.cpp).
#include "CLCCommunication.h"
#include "CLCDisplayIdConversion.h"
#include "Services.h"

using namespace qebo::qbwire;

QEBO_COM_MODULE(&LIBID_QBWIRELib, 1, 0, u"qbwire 1.0 ﾀｲﾌﾟ ﾗｲﾌﾞﾗﾘ")
OBJECT_ENTRY_AUTO(CLSID_CLCCommunication, CLCCommunication)
OBJECT_ENTRY_AUTO(CLSID_CLCDisplayIdConversion, CLCDisplayIdConversion)
// Every request class, one per row of the request table.
static const bool qbwire_request_classes = (RegisterRequestClasses(), true);
