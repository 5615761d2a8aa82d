// The communication library's server: the session and the display-id converter.
#include "CLCCommunication.h"
#include "CLCDisplayIdConversion.h"

using namespace qebo::qbwire;

QEBO_COM_MODULE(&LIBID_QBWIRELib, 1, 0, u"qbwire 1.0 ﾀｲﾌﾟ ﾗｲﾌﾞﾗﾘ")
OBJECT_ENTRY_AUTO(CLSID_CLCCommunication, CLCCommunication)
OBJECT_ENTRY_AUTO(CLSID_CLCDisplayIdConversion, CLCDisplayIdConversion)
