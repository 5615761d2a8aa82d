#pragma once
// The resource reader object: fills an item or a container (the Resource) from the user
// file's XML text or from a file.
#include <atomic>
#include <optional>
#include <string>

#include <atlcom.h>
#include <winapi/diag.h>

#include "qbresdefs.h"

namespace qebo::qbresdefs {

class ATL_NO_VTABLE CLCResourceReader
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCResourceReader, &CLSID_CLCResourceReader>,
      public IDispatchImpl<CLIResourceReader, &IID_CLIResourceReader, &LIBID_qbresdefs>,
      public ISupportErrorInfoImpl<&IID_CLIResourceReader> {
 public:
  DECLARE_REGISTRY(CLCResourceReader, u"pfj.CLCResourceReader.1", u"pfj.CLCResourceReader",
                   u"CLCResourceReader Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCResourceReader)
  COM_INTERFACE_ENTRY(CLIResourceReader)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  ~CLCResourceReader();

  STDMETHODIMP get_Resource(IDispatch** pVal) override;
  STDMETHODIMP put_Resource(IDispatch* newVal) override;
  STDMETHODIMP LoadFromFile(BSTR bstrFileName) override;
  STDMETHODIMP LoadFromString(BSTR bstrXml) override;
  STDMETHODIMP get_ProgId(BSTR* pVal) override;

 private:
  // Parses into the resource; a failure is logged at the calling member.
  template <class Parse>
  HRESULT Load(Parse parse, const qebo::diag::Where& where = qebo::diag::Where::current());

  IDispatch* resource_ = nullptr;  // counted
  std::optional<std::u16string> progId_;
};

}  // namespace qebo::qbresdefs
