// The resource reader's COM server: its class and the four exports.
#include "CLCResourceReader.h"

using qebo::qbresdefs::CLCResourceReader;

QEBO_COM_MODULE(&LIBID_qbresdefs, 1, 0, u"qbresdefs 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCResourceReader, CLCResourceReader)
