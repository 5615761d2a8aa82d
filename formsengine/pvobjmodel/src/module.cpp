// The object model server: the container, the property and object classes (one class), and
// the property-bag bridge.
#include "kroCoProperty.h"
#include "kroCoXOContainer.h"
#include "kroCoXOPersistPropertyBag.h"

using namespace qebo::pvobjmodel;

namespace {

// XoObject makes the same objects as XoProperty under its own class and names.
class kroCoObjectClass : public kroCoProperty {
 public:
  static const CLSID& WINAPI GetObjectCLSID() { return CLSID_XoObject; }
  DECLARE_REGISTRY(kroCoObjectClass, u"Palvex.XoObject.1", u"Palvex.XoObject", u"Palvex XoObject Class",
                   THREADFLAGS_APARTMENT)
};

}  // namespace

QEBO_COM_MODULE(&LIBID_pvobjmodelLib, 1, 0, u"pvobjmodel 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_XoContainer, kroCoXOContainer)
OBJECT_ENTRY_AUTO(CLSID_XoProperty, kroCoProperty)
OBJECT_ENTRY_AUTO(CLSID_XoObject, kroCoObjectClass)
OBJECT_ENTRY_AUTO(CLSID_XoPersistPropertyBag, kroCoXOPersistPropertyBag)
