#pragma once
// One item of a form-set file (a group, a procedure or a report), filled by the tax entry's
// lookups; its children are reached through the tax entry.
#include <com/properties.h>

#include "CatalogSupport.h"
#include "qbcatalog.h"

namespace qebo::qbcatalog {

class ATL_NO_VTABLE CLCStyleGroup
    : public com::DualClass<CLCStyleGroup, CLIStyleGroup, &CLSID_CLCStyleGroup, &LIBID_QBCATALOGLib> {
 public:
  DECLARE_REGISTRY(CLCStyleGroup, QBCATALOG_PROGID_CLCSTYLEGROUP, QBCATALOG_PROGID_CLCSTYLEGROUP_VI,
                   u"CLCStyleGroup Class", THREADFLAGS_APARTMENT)
  CLCStyleGroup();

  QEBO_PROPERTY_RULE(std::u16string, Name, name_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Href, href_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, ProcId, procId_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, ProcType, procType_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Version, version_, kNullIsInvalidArgQuiet)
  QEBO_PROPERTY_RULE(std::u16string, Id, id_, kNullIsInvalidArgQuiet)
  QEBO_PROPERTY_RULE(LONG, Occurs, occurs_, kNullIsInvalidArgQuiet)
  QEBO_PROPERTY_RULE(std::u16string, ReportId, reportId_, kNullIsInvalidArgQuiet)
  QEBO_PROPERTY_RULE(LONG, Order, order_, kNullIsInvalidArgQuiet)
  QEBO_PROPERTY_RULE(std::u16string, ExclusionId, exclusionId_, kNullIsInvalidArgQuiet)
  QEBO_PROPERTY_RULE(LONG, LeafType, leafType_, kNullIsInvalidArgQuiet)
  QEBO_PROPERTY_RULE(LONG, KindView, kindView_, kNullIsInvalidArgQuiet)
  QEBO_PROPERTY_RULE(LONG, KindNode, kindNode_, kNullIsInvalidArgQuiet)
  QEBO_PROPERTY_RULE(LONG, KindManage, kindManage_, kNullIsInvalidArgQuiet)
  // Flags: any value but 0 is stored as 1.
  STDMETHODIMP get_Required(LONG* p) override { return com::Out(p, required_, kNullIsInvalidArgQuiet); }
  STDMETHODIMP put_Required(LONG v) override { return required_ = v ? 1 : 0, S_OK; }
  STDMETHODIMP get_CanRoot(LONG* p) override { return com::Out(p, canRoot_, kNullIsInvalidArgQuiet); }
  STDMETHODIMP put_CanRoot(LONG v) override { return canRoot_ = v ? 1 : 0, S_OK; }
  STDMETHODIMP get_Location(BSTR* p) override { return com::Out(p, location_, kNullIsInvalidArgQuiet); }

  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP Initialize(CLIStyleTax* pTax, BSTR BaseExpression) override;
  STDMETHODIMP IsGroup(VARIANT_BOOL* pVal) override;
  STDMETHODIMP get_ReportCount(LONG* pVal) override;
  STDMETHODIMP GetItemByIndex(LONG Index, CLIStyleGroup** pGroup) override;
  STDMETHODIMP GetTaxPtr(CLIStyleTax** ppTax) override;
  STDMETHODIMP GetParent(CLIStyleGroup** ppGroup) override;
  STDMETHODIMP OutputStyle(BSTR bsTilte) override;

 private:
  CComPtr<CLIStyleTax> tax_;
  std::u16string location_;
  LONG required_ = 0, canRoot_ = 0;
};

}  // namespace qebo::qbcatalog
