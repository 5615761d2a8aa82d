#pragma once
// The statutory-records CSV conversion: interfaces, identifiers and dispatch tables of the
// qbrecordconv server.
#include <atlcom.h>

struct CLIConvertResult : IDispatch {
  STDMETHOD(get_ProcessResult)(BSTR* pVal) PURE;
  STDMETHOD(put_ProcessResult)(BSTR newVal) PURE;
  STDMETHOD(get_RecordCount)(BSTR* pVal) PURE;
  STDMETHOD(put_RecordCount)(BSTR newVal) PURE;
  STDMETHOD(get_ProcId)(BSTR* pVal) PURE;
  STDMETHOD(put_ProcId)(BSTR newVal) PURE;
  STDMETHOD(get_XtxData)(BSTR* pVal) PURE;
  STDMETHOD(put_XtxData)(BSTR newVal) PURE;
  STDMETHOD(get_ReportId)(BSTR* pVal) PURE;
  STDMETHOD(put_ReportId)(BSTR newVal) PURE;
  STDMETHOD(get_SumTotal1)(BSTR* pVal) PURE;
  STDMETHOD(put_SumTotal1)(BSTR newVal) PURE;
  STDMETHOD(get_SumTotal2)(BSTR* pVal) PURE;
  STDMETHOD(put_SumTotal2)(BSTR newVal) PURE;
  STDMETHOD(get_XmlData)(BSTR* pVal) PURE;
  STDMETHOD(put_XmlData)(BSTR newVal) PURE;
  STDMETHOD(Initialize)() PURE;
};
QEBO_DEFINE_IID(CLIConvertResult, "95B0BD9D-71AA-4230-ABCF-4286553313A1");

struct CLICsvConvXtx : IDispatch {
  STDMETHOD(GetError)(BSTR* pbstrErrorInfo) PURE;
  STDMETHOD(HSCsvCheck)
  (BSTR bstrCsvPathName, LONG lCsvDistKey, BSTR bstrTeishutsuKbn, BSTR bstrNenbun, LONG lLoadedNumber,
   BSTR bstrShikibetsuCD, BSTR bstrKyoutuuID, BSTR bstrBundle, IDispatch** ppDispatch) PURE;
  STDMETHOD(HSCsvConvXtx)
  (BSTR bstrITData, BSTR bstrNouzeishaNM, BSTR bstrGokeiData, BSTR bstrTenpuData, BSTR bstrSoftNM,
   BSTR bstrBundle, IDispatch** ppDispatch) PURE;
  STDMETHOD(Terminate)() PURE;
  STDMETHOD(HSCsvClear)(BSTR bstrReportId, IDispatch** ppDispatch) PURE;
  STDMETHOD(HSCsvWrite)(BSTR bstrCsvPath, BSTR bstrCsvData, IDispatch** ppDispatch) PURE;
  STDMETHOD(HSCsvCheck2)
  (BSTR bstrCsvPathName, BSTR bstrPropertyPathName, LONG lCsvDistKey, BSTR bstrTeishutsuKbn, BSTR bstrNenbun,
   BSTR bstrNengetsu, BSTR bstrKeisanFrom, BSTR bstrKeisanTo, LONG lLoadedNumber, BSTR bstrShikibetsuCD,
   BSTR bstrKyoutuuID, BSTR bstrBundle, IDispatch** ppDispatch) PURE;
  STDMETHOD(HSCsvConvXtx2)
  (BSTR bstrPropertyPathName, BSTR bstrITData, BSTR bstrNouzeishaNM, BSTR bstrGokeiData, BSTR bstrTenpuData,
   BSTR bstrSoftNM, BSTR bstrBundle, IDispatch** ppDispatch) PURE;
  STDMETHOD(HSCsvConvXml)
  (BSTR bstrCsvPathName, BSTR bstrPropertyPathName, BSTR bstrTeishutsuKbn, BSTR bstrNenbun, BSTR bstrNengetsu,
   BSTR bstrKeisanFrom, BSTR bstrKeisanTo, BSTR bstrShikibetsuCD, BSTR bstrKyoutuuID, BSTR bstrSoftNM,
   BSTR bstrBundle, BSTR bstrNouzeishaNM, IDispatch** ppDispatch) PURE;
};
QEBO_DEFINE_IID(CLICsvConvXtx, "140AB3D9-E037-4290-91B7-D48B4C606D79");

QEBO_DEFINE_CLSID(CLSID_CLCHSCsvConvXtx, "5250844A-31C5-4580-8055-C35B7C91CC1E");
QEBO_DEFINE_CLSID(CLSID_CLCConvertResult, "AE4A4583-A51F-4848-A491-B5FA0A7194AA");
inline constexpr GUID LIBID_qbrecordconvLib = qebo_guid("0E7A9B39-B028-4687-A6A4-E1CB017E8B0E");

BEGIN_DISPATCH_TABLE(CLIConvertResult)
DISP_PROPERTY(1, u"ProcessResult", &CLIConvertResult::get_ProcessResult, &CLIConvertResult::put_ProcessResult)
DISP_PROPERTY(2, u"RecordCount", &CLIConvertResult::get_RecordCount, &CLIConvertResult::put_RecordCount)
DISP_PROPERTY(3, u"ProcId", &CLIConvertResult::get_ProcId, &CLIConvertResult::put_ProcId)
DISP_PROPERTY(4, u"XtxData", &CLIConvertResult::get_XtxData, &CLIConvertResult::put_XtxData)
DISP_METHOD(5, u"Initialize", &CLIConvertResult::Initialize)
DISP_PROPERTY(6, u"ReportId", &CLIConvertResult::get_ReportId, &CLIConvertResult::put_ReportId)
DISP_PROPERTY(7, u"SumTotal1", &CLIConvertResult::get_SumTotal1, &CLIConvertResult::put_SumTotal1)
DISP_PROPERTY(8, u"SumTotal2", &CLIConvertResult::get_SumTotal2, &CLIConvertResult::put_SumTotal2)
DISP_PROPERTY(9, u"XmlData", &CLIConvertResult::get_XmlData, &CLIConvertResult::put_XmlData)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLICsvConvXtx)
DISP_METHOD(1, u"GetError", &CLICsvConvXtx::GetError)
DISP_METHOD(2, u"HSCsvCheck", &CLICsvConvXtx::HSCsvCheck)
DISP_METHOD(3, u"HSCsvConvXtx", &CLICsvConvXtx::HSCsvConvXtx)
DISP_METHOD(4, u"Terminate", &CLICsvConvXtx::Terminate)
DISP_METHOD(5, u"HSCsvClear", &CLICsvConvXtx::HSCsvClear)
DISP_METHOD(6, u"HSCsvWrite", &CLICsvConvXtx::HSCsvWrite)
DISP_METHOD(7, u"HSCsvCheck2", &CLICsvConvXtx::HSCsvCheck2)
DISP_METHOD(8, u"HSCsvConvXtx2", &CLICsvConvXtx::HSCsvConvXtx2)
DISP_METHOD(9, u"HSCsvConvXml", &CLICsvConvXtx::HSCsvConvXml)
END_DISPATCH_TABLE()
