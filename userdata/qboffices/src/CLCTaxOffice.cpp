#include "CLCTaxOffice.h"

namespace qebo::qboffices {

// A new record: type -1 and empty texts.
CLCTaxOffice::CLCTaxOffice() {
  type_ = -1;
  prefName_ = prefCode_ = name_ = code_ = u"";
}

STDMETHODIMP CLCTaxOffice::Initlialize(LONG type, BSTR prefName, BSTR prefCode, BSTR name, BSTR code) {
  type_ = type;
  prefName_ = prefName;
  prefCode_ = prefCode;
  name_ = name;
  code_ = code;
  return S_OK;
}

}  // namespace qebo::qboffices
