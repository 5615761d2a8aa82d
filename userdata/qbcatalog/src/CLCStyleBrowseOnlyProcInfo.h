#pragma once
// Browse-only procedures, from "UnableEditProcInfo.xml" in the data folder.
#include <memory>

#include <com/properties.h>

#include "CLCCatalogDom.h"
#include "CatalogSupport.h"
#include "qbcatalog.h"

namespace qebo::qbcatalog {

class ATL_NO_VTABLE CLCStyleBrowseOnlyProcInfo
    : public com::DualClass<CLCStyleBrowseOnlyProcInfo, CLIStyleBrowseOnlyProcInfo,
                            &CLSID_CLCStyleBrowseOnlyProcInfo, &LIBID_QBCATALOGLib> {
 public:
  DECLARE_REGISTRY(CLCStyleBrowseOnlyProcInfo, QBCATALOG_PROGID_CLCSTYLEBROWSEONLYPROCINFO,
                   QBCATALOG_PROGID_CLCSTYLEBROWSEONLYPROCINFO_VI, u"CLCStyleBrowseOnlyProcInfo Class",
                   THREADFLAGS_APARTMENT)

  STDMETHODIMP IsBrowseOnlyProc(BSTR bsProcId, VARIANT, LONG* pVal) override;

  STDMETHODIMP get_ProcCount(LONG* pVal) override;

 private:
  void Load();

  std::unique_ptr<CLCCatalogDom> doc_;
  LONG count_ = 0;
};

}  // namespace qebo::qbcatalog
