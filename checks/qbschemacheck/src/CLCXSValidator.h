#pragma once
// The schema validator: validates filing data (a file, or UTF-8 bytes) against the service's
// schemas with a SAX2 reader and keeps the run's messages in its error handler. All validators of
// all processes take turns on one lock.
#include <com/kit.h>
#include <xmlkit/platform.h>

#include <memory>
#include <mutex>
#include <optional>

#include <winapi/processlock.h>
#include "CLCXSValidateHandler.h"
#include "qbschemacheck.h"

namespace qebo::qbschemacheck {

class ATL_NO_VTABLE CLCXSValidator
    : public com::DualClass<CLCXSValidator, CLIXSValidator, &CLSID_CLCXSValidator, &LIBID_QBSCHEMACHECKLib,
                            CComMultiThreadModel> {
 public:
  DECLARE_REGISTRY(CLCXSValidator, u"pfj.CLCXSValidator.1", u"pfj.CLCXSValidator", u"CLCXSValidator Class",
                   THREADFLAGS_BOTH)
  CLCXSValidator();

  STDMETHODIMP setDictionary(BSTR bstrFilename) override;
  STDMETHODIMP validate(BSTR bstrXmlFile, LONG* pnStatus) override;
  STDMETHODIMP setExternalSchemaLocationFilename(BSTR bstrFilename) override;
  STDMETHODIMP setExternalSchemaLocationNS(BSTR bstrNamespace) override;
  STDMETHODIMP showValidationErrorDialog(BSTR strStateName, LONG nParentWindow, IDispatch* pdspConsole,
                                         VARIANT vtNotCancel, LONG* pnRet) override;
  STDMETHODIMP setMaxErrorCount(LONG nMaxErrorCount) override;
  STDMETHODIMP setDispMode(LONG lErrPartDispMode) override;
  STDMETHODIMP setValidateHandler3() override;
  STDMETHODIMP validate2(char* lpszXMLData, LONG lDataSize, LONG* plStatus) override;
  STDMETHODIMP get_SchemaNameSpace(BSTR* pVal) override;
  STDMETHODIMP get_XtxProcId(BSTR* pVal) override;
  STDMETHODIMP get_XtxProcVer(BSTR* pVal) override;
  STDMETHODIMP get_IsSignatureTag(VARIANT_BOOL* pVal) override;

  // The handler of the last run (its records, its table).
  const CLCXSValidateHandler& handler() const { return *handler_; }

 private:
  // One run over a file (`file`) or bytes; fills the handler and the status.
  HRESULT Run(const std::u16string* file, const char* data, LONG size, LONG* status);
  HRESULT Property(BSTR* pVal, const std::optional<std::u16string>& (*field)(const CLCXSValidateHandler&));

  xml::Platform platform_;
  ProcessLock lock_;
  std::optional<std::u16string> schemaFile_, schemaNamespace_;
  std::unique_ptr<CLCXSValidateHandler> handler_;
};

}  // namespace qebo::qbschemacheck
