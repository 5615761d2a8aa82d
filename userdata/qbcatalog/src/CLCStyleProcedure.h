#pragma once
// One procedure item of a form-set file, filled by the tax entry's procedure lookups.
#include <com/properties.h>

#include "CatalogSupport.h"
#include "qbcatalog.h"

namespace qebo::qbcatalog {

class ATL_NO_VTABLE CLCStyleProcedure : public com::DualClass<CLCStyleProcedure, CLIStyleProcedure,
                                                              &CLSID_CLCStyleProcedure, &LIBID_QBCATALOGLib> {
 public:
  DECLARE_REGISTRY(CLCStyleProcedure, QBCATALOG_PROGID_CLCSTYLEPROCEDURE,
                   QBCATALOG_PROGID_CLCSTYLEPROCEDURE_VI, u"CLCStyleProcedure Class", THREADFLAGS_APARTMENT)
  CLCStyleProcedure();

  QEBO_PROPERTY_RULE(std::u16string, ProcId, procId_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Version, version_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Name, name_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, NameSpace, nameSpace_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, XsdFileName, xsd_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(LONG, SubmitType, submitType_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(LONG, Multi, multi_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(LONG, Order, order_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, ProcName, procName_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, ProcType, procType_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Href, href_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, TaxCode, taxCode_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Verify, verify_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, Id, id_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(LONG, MultiUser, multiUser_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, ProcPattern, procPattern_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(LONG, NoSign, noSign_, com::kNullIsInvalidArg)
  QEBO_PROPERTY_RULE(std::u16string, OyaSend, oyaSend_, com::kNullIsInvalidArg)
  STDMETHODIMP GetLocation(BSTR* p) override { return com::Out(p, location_, com::kNullIsInvalidArg); }

  STDMETHODIMP Load(BSTR) override { return S_OK; }
  STDMETHODIMP Initialize(CLIStyleTax* pTax, BSTR BaseException) override;
  STDMETHODIMP GetReport(BSTR ReportId, BSTR Version, CLIStyleReport** ppReport) override;
  STDMETHODIMP OutputStyle(BSTR bsTitle) override;

 private:
  CComPtr<CLIStyleTax> tax_;
  std::u16string location_;
};

}  // namespace qebo::qbcatalog
