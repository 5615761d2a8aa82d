#include "CLCConvertResult.h"

#include <memory>

namespace qebo::qbrecordconv {

STDMETHODIMP CLCConvertResult::Initialize() {
  for (CComBSTR* p : {std::addressof(processResult_), std::addressof(recordCount_), std::addressof(procId_),
                      std::addressof(xtxData_), std::addressof(reportId_), std::addressof(sumTotal1_),
                      std::addressof(sumTotal2_), std::addressof(xmlData_)}) {
    BSTR empty = SysAllocStringLen(u"", 0);
    if (!empty) return E_OUTOFMEMORY;
    p->Attach(empty);
  }
  return S_OK;
}

}  // namespace qebo::qbrecordconv
