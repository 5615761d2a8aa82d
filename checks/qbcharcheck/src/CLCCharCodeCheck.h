#pragma once
// The usable-character check: finds the characters of UTF-8 filing data the service does not
// accept, converts data so that they are replaced, and gives the skip ranges of the invoice
// forms' exempt items. Failures carry a one-character step code as their description.
#include <com/kit.h>

#include "qbcharcheck.h"

namespace qebo::qbcharcheck {

class ATL_NO_VTABLE CLCCharCodeCheck : public com::DualClass<CLCCharCodeCheck, CLICharCodeCheck,
                                                             &CLSID_CLCCharCodeCheck, &LIBID_QBCHARCHECKLib> {
 public:
  DECLARE_REGISTRY(CLCCharCodeCheck, u"pfj.CLCCharCodeCheck.1", u"pfj.CLCCharCodeCheck",
                   u"CLCCharCodeCheck Class", THREADFLAGS_APARTMENT)

  STDMETHODIMP CheckCharCode(BSTR bstrFileName, VARIANT* pvtErrorList) override;
  STDMETHODIMP SetMaxErrorCount(LONG newVal) override;
  STDMETHODIMP IsOverMaxError(VARIANT_BOOL* pVal) override;
  STDMETHODIMP CheckCharCodeInData(BYTE* pBuffer, ULONG dwSizeLow, VARIANT vtSkipPosList,
                                   VARIANT* pvtErrorList) override;
  STDMETHODIMP GetSkipTagPositionList(BYTE* pBuffer, ULONG dwSizeLow, VARIANT* vtSkipPosList) override;
  STDMETHODIMP IsInvoiceReport(BSTR bstrReportId, VARIANT_BOOL* pVal) override;
  STDMETHODIMP ConvCharCodeInData(BYTE* pBuffer, ULONG dwSizeLow, VARIANT vtSkipPosList, BSTR* pVal) override;
  STDMETHODIMP GetSkipListSize(VARIANT vtSkipPosList, ULONG* pVal) override;

 private:
  HRESULT Fail(const char16_t* step, HRESULT hr) { return Error(step, IID_CLICharCodeCheck, hr); }

  LONG max_ = 100;
  bool overMax_ = false;
};

}  // namespace qebo::qbcharcheck
