#pragma once
// The result of a converter call: eight text properties, all null until Initialize sets them
// to empty texts; a put keeps its own copy (null stays null).
#include <com/kit.h>

#include "qbrecordconv.h"

namespace qebo::qbrecordconv {

class ATL_NO_VTABLE CLCConvertResult
    : public com::DualClass<CLCConvertResult, CLIConvertResult, &CLSID_CLCConvertResult,
                            &LIBID_qbrecordconvLib> {
 public:
  DECLARE_REGISTRY(CLCConvertResult, u"pfj.CLCConvertResult.1", u"pfj.CLCConvertResult",
                   u"CLCConvertResult Class", THREADFLAGS_APARTMENT)

  QEBO_PROPERTY(CComBSTR, ProcessResult, processResult_)
  QEBO_PROPERTY(CComBSTR, RecordCount, recordCount_)
  QEBO_PROPERTY(CComBSTR, ProcId, procId_)
  QEBO_PROPERTY(CComBSTR, XtxData, xtxData_)
  QEBO_PROPERTY(CComBSTR, ReportId, reportId_)
  QEBO_PROPERTY(CComBSTR, SumTotal1, sumTotal1_)
  QEBO_PROPERTY(CComBSTR, SumTotal2, sumTotal2_)
  QEBO_PROPERTY(CComBSTR, XmlData, xmlData_)
  STDMETHODIMP Initialize() override;
};

}  // namespace qebo::qbrecordconv
