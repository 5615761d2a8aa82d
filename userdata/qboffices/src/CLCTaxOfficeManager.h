#pragma once
// The tax-office manager: loads "TaxOffices.xml" and answers the lookups, and holds the
// built-in prefecture table.
#include <atlcom.h>

#include <string>
#include <vector>

#include "OfficeTable.h"
#include "qboffices.h"

namespace qebo::qboffices {

class ATL_NO_VTABLE CLCTaxOfficeManager
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCTaxOfficeManager, &CLSID_CLCTaxOfficeManager>,
      public IDispatchImpl<CLITaxOfficeManager, &IID_CLITaxOfficeManager, &LIBID_QBOFFICESLib>,
      public ISupportErrorInfoImpl<&IID_CLITaxOfficeManager> {
 public:
  DECLARE_REGISTRY(CLCTaxOfficeManager, u"pfj.CLCTaxOfficeManager.1", u"pfj.CLCTaxOfficeManager",
                   u"CLCTaxOfficeManager Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCTaxOfficeManager)
  COM_INTERFACE_ENTRY(CLITaxOfficeManager)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct();

  STDMETHODIMP get_PrefectureName(LONG nIndex, BSTR* pVal) override;
  STDMETHODIMP get_PrefectureCode(LONG nIndex, BSTR* pVal) override;
  STDMETHODIMP get_PerfectureCount(LONG* pVal) override;
  STDMETHODIMP Load(BSTR bstrDataFile) override;
  STDMETHODIMP FindByOfficeNumber(BSTR code, BSTR* result) override;
  STDMETHODIMP FindOfficeType(BSTR code, BSTR* result) override;
  STDMETHODIMP Find(LONG type, VARIANT prefCode, CLITaxOffices** result) override;
  STDMETHODIMP FindPrefectures(LONG type, CLITaxOffices** result) override;
  STDMETHODIMP FindTaxOfficeTypes(CLITaxOffices** result) override;

 private:
  // An office with its type converted to an integer as the results carry it.
  struct Row {
    Office office;
    LONG typeValue = 0;
    HRESULT typeResult = S_OK;
  };

  HRESULT Failed(HRESULT hr, int kind, const char* method);
  HRESULT Prefecture(LONG index, BSTR* pVal, bool name, const char* method);
  HRESULT Scan(BSTR code, const char16_t* attribute, std::u16string& answer) const;
  // The offices `match` takes (given each row and the rows already taken), as a collection.
  template <class Match>
  HRESULT Collect(const char* method, Match match, CLITaxOffices** result, bool everyTypeMustConvert = false);

  OfficeTable table_;
};

}  // namespace qebo::qboffices
