#pragma once
// The resource reader object: fills an item or a container (the Resource) from the user
// file's XML text or from a file.
#include <atomic>
#include <optional>
#include <string>

#include <atlcom.h>

#include "qbresdefs/qbresdefs.h"

BEGIN_DISPATCH_TABLE(CLIResourceReader)
DISP_PROPGET(1, u"Resource", &CLIResourceReader::get_Resource)
DISP_PROPPUT(1, u"Resource", &CLIResourceReader::put_Resource)
DISP_METHOD(2, u"LoadFromFile", &CLIResourceReader::LoadFromFile)
DISP_METHOD(3, u"LoadFromString", &CLIResourceReader::LoadFromString)
DISP_PROPGET(4, u"ProgId", &CLIResourceReader::get_ProgId)
END_DISPATCH_TABLE()

namespace qebo::resdefs {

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
  template <class Parse>
  HRESULT Load(const char* where, Parse parse);

  IDispatch* resource_ = nullptr;  // counted
  std::optional<std::u16string> progId_;
};

}  // namespace qebo::resdefs
