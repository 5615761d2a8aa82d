// The template reader server: the reader class and the bag a form saves its template into.
#include "XFAPutRoot.h"
#include "coXfapvobjmodel.h"

using namespace qebo::pvtemplatein;

QEBO_COM_MODULE(&LIBID_pvtemplateinLib, 1, 0, u"pvtemplatein 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_coXfapvobjmodel, coXfapvobjmodel)
OBJECT_ENTRY_AUTO(CLSID_XFAPutRoot, XFAPutRoot)
