#pragma once
// The tax-office manager: loads "TaxOffices.xml" and answers the lookups, and holds the
// built-in prefecture table.
#include <com/properties.h>
#include <winapi/diag.h>

#include <string>
#include <vector>

#include "OfficeTable.h"
#include "qboffices.h"

namespace qebo::qboffices {

class ATL_NO_VTABLE CLCTaxOfficeManager
    : public com::DualClass<CLCTaxOfficeManager, CLITaxOfficeManager, &CLSID_CLCTaxOfficeManager,
                            &LIBID_QBOFFICESLib> {
 public:
  DECLARE_REGISTRY(CLCTaxOfficeManager, u"pfj.CLCTaxOfficeManager.1", u"pfj.CLCTaxOfficeManager",
                   u"CLCTaxOfficeManager Class", THREADFLAGS_APARTMENT)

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

  // The helpers log at the member that calls them.
  using Where = diag::Where;
  HRESULT Failed(HRESULT hr, int kind, const Where& where);
  HRESULT Prefecture(LONG index, BSTR* pVal, bool name, const Where& where = Where::current());
  HRESULT Scan(BSTR code, const char16_t* attribute, std::u16string& answer) const;
  // The offices `match` takes (given each row and the rows already taken), as a collection.
  template <class Match>
  HRESULT Collect(Match match, CLITaxOffices** result, bool everyTypeMustConvert = false,
                  const Where& where = Where::current());

  OfficeTable table_;
};

}  // namespace qebo::qboffices
