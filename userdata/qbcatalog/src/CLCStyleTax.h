#pragma once
// One tax of the catalogue at one version: its form-set file, read when first asked, and the
// lookups of groups, procedures and reports in it.
#include <memory>
#include <string>
#include <unordered_map>

#include <com/properties.h>

#include "CLCCatalogDom.h"
#include "CatalogSupport.h"
#include "qbcatalog.h"

namespace qebo::qbcatalog {

class CLCStyleGroup;

class ATL_NO_VTABLE CLCStyleTax
    : public com::DualClass<CLCStyleTax, CLIStyleTax, &CLSID_CLCStyleTax, &LIBID_QBCATALOGLib> {
 public:
  DECLARE_REGISTRY(CLCStyleTax, QBCATALOG_PROGID_CLCSTYLETAX, QBCATALOG_PROGID_CLCSTYLETAX_VI,
                   u"CLCStyleTax Class", THREADFLAGS_APARTMENT)

  QEBO_PROPERTY_RULE(std::u16string, Code, code_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Name, name_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Href, href_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Term, term_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, BasePath, basePath_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Kind, kind_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Order, order_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, TermDefault, termDefault_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, VisibleFlg, visibleFlg_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, BusinessYearKanji, businessYearKanji_, com::kNullIsInvalidArg)

  STDMETHODIMP Load() override;
  STDMETHODIMP Save(BSTR) override;
  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP _InternalGetCount(BSTR BaseExpression, LONG* pVal) override;
  STDMETHODIMP GetItemByIndex(LONG Index, CLIStyleGroup** pGroup) override;
  STDMETHODIMP _InternalGetItemByIndex(BSTR BaseExpression, LONG Index, CLIStyleGroup** ppGroup) override;
  STDMETHODIMP GetItemByLocation(BSTR Location, CLIStyleGroup** pGroup) override;
  STDMETHODIMP FindProcGroup(BSTR ProcId, CLIStyleGroup** ppGroup) override;
  STDMETHODIMP GetProcedure(BSTR ProcId, BSTR Version, CLIStyleProcedure** ppProcedure) override;
  STDMETHODIMP _InternalGetProcedure(BSTR BaseExpression, BSTR ProcId, BSTR Version,
                                     CLIStyleProcedure** ppProcedure) override;
  STDMETHODIMP GetReport(BSTR ReportId, BSTR Version, CLIStyleReport** ppReport) override;
  STDMETHODIMP _InternalGetReport(BSTR BaseExpression, BSTR ReportId, BSTR Version,
                                  CLIStyleReport** ppReport) override;
  STDMETHODIMP GetReportByLocation(BSTR ReportId, BSTR Version, BSTR BaseExpression,
                                   CLIStyleReport** ppReport) override;
  STDMETHODIMP GetProcedureByLocation(BSTR ProcId, BSTR Version, BSTR BaseExpression,
                                      CLIStyleProcedure** ppProcedure) override;
  STDMETHODIMP GetReportByLocationWithIndex(BSTR ReportId, BSTR Version, BSTR BaseExpression, LONG Index,
                                            CLIStyleReport** ppReport) override;
  STDMETHODIMP GetReportByLocationKind(BSTR ReportId, BSTR Version, BSTR BaseExpression, BSTR ReportKind,
                                       CLIStyleReport** ppReport) override;
  STDMETHODIMP OutputStyle(BSTR bsTilte) override;

 private:
  HRESULT EnsureLoaded(const diag::Where& where = diag::Where::current());
  // The start of a lookup: the out-parameter checked (E_INVALIDARG) and emptied, the form set
  // loaded.
  template <class I>
  HRESULT BeginLookup(I** out, const diag::Where& where = diag::Where::current()) {
    if (!com::CheckOut(out, com::kNullIsInvalidArg, where)) return E_INVALIDARG;
    *out = nullptr;
    return EnsureLoaded(where);
  }
  // The form-set document (made empty when first needed).
  CLCCatalogDom& Doc();
  HRESULT ReadItem(const std::u16string& location, bool withKinds, const std::u16string& leafType,
                   CLIStyleGroup** out);
  // Fills a new procedure entry from the item under the cursor.
  HRESULT ReadProcedure(const std::u16string& location, const std::u16string& procId,
                        CLIStyleProcedure** out);
  // Selects `expr` (variables bound) and fills a new report entry whose location is `location`.
  HRESULT ReadReport(const std::string& expr, const xpath::Variables& vars, const std::u16string& location,
                     const std::u16string& reportId, const char16_t* title, CLIStyleReport** out);
  // Where each procedure id is first met in a depth-first walk from the root that does not
  // enter report items, with the item's location (its element index among its siblings, from
  // "/tax"); made when a group is first looked up.
  struct Found {
    xercesc::DOMElement* item;
    std::u16string location;
  };
  const std::unordered_map<std::u16string, Found>& ProcIndex();

  std::unique_ptr<CLCCatalogDom> doc_;
  std::unique_ptr<std::unordered_map<std::u16string, Found>> procIndex_;
  bool loaded_ = false;
  std::u16string currentExpression_, exclusionId_;
};

}  // namespace qebo::qbcatalog
