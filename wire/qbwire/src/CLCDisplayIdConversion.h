#pragma once
// The display-id converter: a service id to the client screen (ProgID), a pseudo target or the id
// itself.
#include <com/properties.h>

#include "CLCPropertyMap.h"
#include "qbwire.h"

namespace qebo::qbwire {

class ATL_NO_VTABLE CLCDisplayIdConversion
    : public com::DualClass<CLCDisplayIdConversion, CLIConversion, &CLSID_CLCDisplayIdConversion,
                            &LIBID_QBWIRELib> {
 public:
  DECLARE_REGISTRY(CLCDisplayIdConversion, u"pfj.CLCDisplayIdConversion.1", u"pfj.CLCDisplayIdConversion",
                   u"CLCDisplayIdConversion Class", THREADFLAGS_APARTMENT)

  HRESULT FinalConstruct();
  STDMETHODIMP Convert(BSTR bstrSourceDisplayId, BSTR* pDestDisplayId) override;

  // The number of rows of the table.
  static size_t RowCount();

 private:
  CLCPropertyMap m_mapDisplayId;
};

}  // namespace qebo::qbwire
