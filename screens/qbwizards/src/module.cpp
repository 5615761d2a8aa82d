// The screen library server: the type library, the four entry points and one entry per class.
#include "CLCDownloadCallback.h"

using namespace qebo::qbwizards;

QEBO_COM_MODULE(&LIBID_QBWIZARDSLib, 1, 0, u"qbwizards 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCA057_CB, CLCA057_CB)
