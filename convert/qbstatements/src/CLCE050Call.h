#pragma once
// The launcher of the XBRL import dialog ("pfj.CLCE050Call"): keeps the return and the console,
// runs the dialog modally and reports its cancel flag and end code.
#include <memory>

#include <com/kit.h>

#include "CLCE050.h"
#include "qbstatements.h"

namespace qebo::qbstatements {

class ATL_NO_VTABLE CLCE050Call
    : public com::DualClass<CLCE050Call, ICLIXbrlDialog, &CLSID_CLCE050Call, &LIBID_qbstatementsLib> {
 public:
  DECLARE_REGISTRY(CLCE050Call, u"pfj.CLCE050Call.1", u"pfj.CLCE050Call", u"CLCE050Call Class",
                   THREADFLAGS_APARTMENT)

  STDMETHODIMP Initialize(IDispatch* pStatement, IDispatch* pConsole) override;
  STDMETHODIMP DoModal(VARIANT vtMainWindow, VARIANT* pIsCancel, VARIANT* pRetCode) override;

 private:
  std::unique_ptr<CLCE050> dialog_;
};

}  // namespace qebo::qbstatements
