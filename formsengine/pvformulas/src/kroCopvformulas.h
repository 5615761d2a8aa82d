#pragma once
// The formula engine object: one member, Calculate, that evaluates a formula text through the
// caller's callbacks. It keeps nothing of a calculation but the error context of the last one
// that failed.
#include <string>

#include "pvformulas.h"

namespace qebo::pvformulas {

class ATL_NO_VTABLE kroCopvformulas
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<kroCopvformulas, &CLSID_pvformulas>,
      public Ipvformulas,
      public ICalculationEngine,
      public ISupportErrorInfoImpl<&__uuidof(Ipvformulas), &__uuidof(ICalculationEngine)>,
      public IObjectSafetyImpl<kroCopvformulas,
                               INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA> {
 public:
  DECLARE_REGISTRY(kroCopvformulas, u"Palvex.pvformulas.1", u"Palvex.pvformulas",
                   u"pvformulas CalculationEngine", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(kroCopvformulas)
  COM_INTERFACE_ENTRY(Ipvformulas)
  COM_INTERFACE_ENTRY(ICalculationEngine)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IObjectSafety)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    valid_ = true;
    return S_OK;
  }

  STDMETHODIMP Calculate(BSTR bsScriptLanguage, BSTR bsCalcName, VARIANT* pVariant, BSTR sCalcText,
                         ICalculationComponentCB* pICalculationComponentCB, long fFlags) override;

  // The text before the error position of the last failed calculation.
  const std::u16string& ErrorContext() const { return errorContext_; }

 private:
  bool valid_ = false;
  std::u16string errorContext_;
};

}  // namespace qebo::pvformulas
