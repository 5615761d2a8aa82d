#pragma once
// The direct-debit pre-check information of the send screen: whether a procedure may pay by
// automatic direct debit (its property file "AD_<procedure>.xml" exists in the property folder)
// and which (name, value) parameters the pre-check request of a filing carries (read from the
// filing data by the rules of that file). Failures are HRESULTs and entries of the library's
// own log; nothing is shown.
#include <xercesc/dom/DOMDocument.hpp>

#include <string>
#include <utility>
#include <vector>

#include <com/kit.h>
#include <xmlkit/platform.h>

#include "qbdebitcheck.h"

namespace qebo::qbdebitcheck {

class ATL_NO_VTABLE CLCAutoDirectInfo
    : public com::DualClass<CLCAutoDirectInfo, CLIAutoDirectInfo, &CLSID_CLCAutoDirectInfo,
                            &LIBID_qbdebitcheckLib> {
 public:
  DECLARE_REGISTRY(CLCAutoDirectInfo, u"pfj.CLCAutoDirectInfo.1", u"pfj.CLCAutoDirectInfo",
                   u"CLCAutoDirectInfo Class", THREADFLAGS_APARTMENT)

  STDMETHODIMP SetPropertyPath(BSTR bstrPropertyPath) override;
  STDMETHODIMP IsEligibleForAutoDirect(BSTR bstrProcId, VARIANT_BOOL* pbResult) override;
  STDMETHODIMP ParseXtxForPreCheck(BSTR bstrProcId, VARIANT varXtxData, VARIANT_BOOL* pbResult) override;
  STDMETHODIMP GetNumberOfParamForPreCheck(LONG* plResult) override;
  STDMETHODIMP GetParamForPreCheck(LONG lParamIndex, BSTR* pParamName, BSTR* pParamValue) override;

  // The three steps over the loaded property and filing documents. The first two let a DOM
  // failure through as com::ComError; the third catches it and answers false.
  static long GetReportIndex(xercesc::DOMDocument* property, xercesc::DOMDocument* xtx);
  static long GetConditionIndex(xercesc::DOMDocument* property, xercesc::DOMDocument* xtx, long report);
  bool SetPreCheckInfo(xercesc::DOMDocument* property, xercesc::DOMDocument* xtx, long report,
                       long condition);

  // The filing data of a VT_ARRAY | VT_UI1 variant as text: UTF-8 up to the first zero byte,
  // strictly decoded. 0 on success; -1 otherwise (logged).
  static int ConvertVARIANTtoBSTR(const VARIANT& data, std::u16string& text);

 private:
  xml::Platform xml_;
  std::u16string folder_;
  std::vector<std::pair<std::u16string, std::u16string>> params_;
};

}  // namespace qebo::qbdebitcheck
