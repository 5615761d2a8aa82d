#pragma once
// One report of a form set (filled by the tax entry's report lookups) or, after Load, the
// attachments list, whose entry the stored ReportId and Version pick.
#include <winapi/diag.h>

#include <com/properties.h>

#include "CLCCatalogDom.h"
#include "CatalogSupport.h"
#include "qbcatalog.h"

// A stored property that, once the entry has read the attachments list, answers from the list
// entry instead: `attr` names its attribute ("/name": on the entry's continuation sheet), `read`
// is ListText, ListNumber or ListFlag.
#define QBCATALOG_LIST_PROPERTY(Type, Name, field, attr, read)                                     \
  STDMETHODIMP get_##Name(typename ::qebo::com::PropTypes<Type>::Out p) override {                 \
    return listMode_ ? read(attr, p) : ::qebo::com::Out(p, field, ::qebo::com::kNullIsInvalidArg); \
  }                                                                                                \
  STDMETHODIMP put_##Name(typename ::qebo::com::PropTypes<Type>::In v) override {                  \
    return ::qebo::com::In(field, v);                                                              \
  }                                                                                                \
  Type field{};

namespace qebo::qbcatalog {

class ATL_NO_VTABLE CLCStyleReport
    : public com::DualClass<CLCStyleReport, CLIStyleReport, &CLSID_CLCStyleReport, &LIBID_QBCATALOGLib> {
 public:
  DECLARE_REGISTRY(CLCStyleReport, QBCATALOG_PROGID_CLCSTYLEREPORT, QBCATALOG_PROGID_CLCSTYLEREPORT_VI,
                   u"CLCStyleReport Class", THREADFLAGS_APARTMENT)
  CLCStyleReport();

  QEBO_PROPERTY_RULE(std::u16string, ReportId, reportId_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Version, version_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, ReportName, reportName_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, ExclusionId, exclusionId_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Verify, verify_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, LimitedPage, limitedPage_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Id, id_, kNullIsInvalidArgQuiet)
  QBCATALOG_LIST_PROPERTY(std::u16string, Name, name_, "name", ListText)
  QBCATALOG_LIST_PROPERTY(LONG, ReportKind_Node, kindNode_, "reportKind_Node", ListNumber)
  QBCATALOG_LIST_PROPERTY(LONG, ReportKind_View, kindView_, "reportKind_View", ListNumber)
  QBCATALOG_LIST_PROPERTY(LONG, ReportKind_Manage, kindManage_, "reportKind_Manage", ListNumber)
  QBCATALOG_LIST_PROPERTY(LONG, SideCount, sideCount_, "sideCount", ListNumber)
  QBCATALOG_LIST_PROPERTY(LONG, LeafType, leafType_, "/leafType", ListNumber)
  QBCATALOG_LIST_PROPERTY(std::u16string, LeafId, leafId_, "/leafId", ListText)
  QBCATALOG_LIST_PROPERTY(LONG, Order, order_, "order", ListNumber)
  QBCATALOG_LIST_PROPERTY(LONG, Occurs, occurs_, "occurs", ListNumber)
  QBCATALOG_LIST_PROPERTY(std::u16string, NameSpace, nameSpace_, "nameSpace", ListText)
  QBCATALOG_LIST_PROPERTY(std::u16string, HelpFile, helpFile_, "helpFile", ListText)
  QBCATALOG_LIST_PROPERTY(std::u16string, LeafXftFileName, leafXft_, "/xft", ListText)
  QBCATALOG_LIST_PROPERTY(LONG, LeafOccurs, leafOccurs_, "/occurs", ListNumber)
  QBCATALOG_LIST_PROPERTY(std::u16string, Xsd, xsd_, "xsd", ListText)
  QBCATALOG_LIST_PROPERTY(std::u16string, SubstituteXpath, substituteXpath_, "substituteXpath", ListText)
  QBCATALOG_LIST_PROPERTY(std::u16string, ClientXpath, clientXpath_, "clientXpath", ListText)
  QBCATALOG_LIST_PROPERTY(std::u16string, ViewOnly, viewOnly_, "viewOnly", ListText)
  QBCATALOG_LIST_PROPERTY(std::u16string, Xsl, xsl_, "xsl", ListText)
  QBCATALOG_LIST_PROPERTY(LONG, CsvSubmit, csvSubmit_, "csvSubmit", ListFlag)
  // Flags stored as true or false.
  STDMETHODIMP get_Required(LONG* p) override {
    return com::Out(p, required_ ? 1 : 0, com::kNullIsInvalidArg);
  }
  STDMETHODIMP put_Required(LONG v) override { return required_ = v != 0, S_OK; }
  STDMETHODIMP get_CanDelete(LONG* p) override {
    return com::Out(p, canDelete_ ? 1 : 0, com::kNullIsInvalidArg);
  }
  STDMETHODIMP put_CanDelete(LONG v) override { return canDelete_ = v != 0, S_OK; }
  // Always 0; a put is accepted and forgotten.
  STDMETHODIMP get_ReportType(LONG* p) override { return com::Out(p, 0, kNullIsInvalidArgQuiet); }
  STDMETHODIMP put_ReportType(LONG) override { return S_OK; }
  STDMETHODIMP get_XftFileName(BSTR* p) override;
  STDMETHODIMP put_XftFileName(BSTR v) override { return com::In(xft_, v); }
  STDMETHODIMP get_Count(LONG* p) override;
  STDMETHODIMP put_Count(LONG v) override { return count_ = v, S_OK; }
  STDMETHODIMP GetLocation(BSTR* p) override { return com::Out(p, location_, com::kNullIsInvalidArg); }

  STDMETHODIMP Load(BSTR LoadFileName) override;
  STDMETHODIMP Initialize(CLIStyleTax* pTax, BSTR BaseExpression) override;
  STDMETHODIMP OutputStyle(BSTR bsTitle) override;
  STDMETHODIMP GetReportIdByIndex(LONG Index, BSTR* pVal) override { return ByIndex(Index, pVal, "id"); }
  STDMETHODIMP GetVersionByIndex(LONG Index, BSTR* pVal) override { return ByIndex(Index, pVal, "version"); }
  STDMETHODIMP GetOrderByIndex(LONG Index, BSTR* pVal) override { return ByIndex(Index, pVal, "order"); }

 private:
  // Selects the list entry of the stored id and version (its nextLeaf when `leaf`).
  bool SelectEntry(bool leaf);
  HRESULT ListText(const char* attr, BSTR* p, const diag::Where& where = diag::Where::current());
  HRESULT ListNumber(const char* attr, LONG* p, const diag::Where& where = diag::Where::current());
  HRESULT ListFlag(const char* attr, LONG* p, const diag::Where& where = diag::Where::current());
  HRESULT ByIndex(LONG index, BSTR* p, const char* attr);

  std::unique_ptr<CLCCatalogDom> doc_;  // the attachments list, once loaded
  bool listMode_ = false;
  CComPtr<CLIStyleTax> tax_;
  std::u16string location_, xft_;
  LONG count_ = 0;
  bool required_ = true, canDelete_ = true;
};

}  // namespace qebo::qbcatalog
