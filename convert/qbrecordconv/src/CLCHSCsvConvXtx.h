#pragma once
// The statutory-records converter: checks CSV files against their definitions and the
// input-screen values, converts them into filing data, and reports through one result object
// and the process's error list (GetError). Not marked safe for scripting: it reads and writes
// any file its caller names.
#include <map>
#include <string>

#include <com/kit.h>

#include "qbrecordconv.h"

namespace qebo::qbrecordconv {

class CLCHSCsvXTXManager;

class ATL_NO_VTABLE CLCHSCsvConvXtx
    : public com::DualClass<CLCHSCsvConvXtx, CLICsvConvXtx, &CLSID_CLCHSCsvConvXtx, &LIBID_qbrecordconvLib> {
 public:
  DECLARE_REGISTRY(CLCHSCsvConvXtx, u"pfj.CLCHSCsvConvXtx.1", u"pfj.CLCHSCsvConvXtx",
                   u"CLCHSCsvConvXtx Class", THREADFLAGS_APARTMENT)

  HRESULT FinalConstruct();
  void FinalRelease();

  STDMETHODIMP GetError(BSTR* pbstrErrorInfo) override;
  STDMETHODIMP HSCsvCheck(BSTR bstrCsvPathName, LONG lCsvDistKey, BSTR bstrTeishutsuKbn, BSTR bstrNenbun,
                          LONG lLoadedNumber, BSTR bstrShikibetsuCD, BSTR bstrKyoutuuID, BSTR bstrBundle,
                          IDispatch** ppDispatch) override;
  STDMETHODIMP HSCsvConvXtx(BSTR bstrITData, BSTR bstrNouzeishaNM, BSTR bstrGokeiData, BSTR bstrTenpuData,
                            BSTR bstrSoftNM, BSTR bstrBundle, IDispatch** ppDispatch) override;
  STDMETHODIMP Terminate() override;
  STDMETHODIMP HSCsvClear(BSTR bstrReportId, IDispatch** ppDispatch) override;
  STDMETHODIMP HSCsvWrite(BSTR bstrCsvPath, BSTR bstrCsvData, IDispatch** ppDispatch) override;
  STDMETHODIMP HSCsvCheck2(BSTR bstrCsvPathName, BSTR bstrPropertyPathName, LONG lCsvDistKey,
                           BSTR bstrTeishutsuKbn, BSTR bstrNenbun, BSTR bstrNengetsu, BSTR bstrKeisanFrom,
                           BSTR bstrKeisanTo, LONG lLoadedNumber, BSTR bstrShikibetsuCD, BSTR bstrKyoutuuID,
                           BSTR bstrBundle, IDispatch** ppDispatch) override;
  STDMETHODIMP HSCsvConvXtx2(BSTR bstrPropertyPathName, BSTR bstrITData, BSTR bstrNouzeishaNM,
                             BSTR bstrGokeiData, BSTR bstrTenpuData, BSTR bstrSoftNM, BSTR bstrBundle,
                             IDispatch** ppDispatch) override;
  STDMETHODIMP HSCsvConvXml(BSTR bstrCsvPathName, BSTR bstrPropertyPathName, BSTR bstrTeishutsuKbn,
                            BSTR bstrNenbun, BSTR bstrNengetsu, BSTR bstrKeisanFrom, BSTR bstrKeisanTo,
                            BSTR bstrShikibetsuCD, BSTR bstrKyoutuuID, BSTR bstrSoftNM, BSTR bstrBundle,
                            BSTR bstrNouzeishaNM, IDispatch** ppDispatch) override;

 private:
  // Creates the result object when there is none and empties it; throws the HRESULT on failure.
  void PrepareResult(const char* method);
  HRESULT CsvCheck2(BSTR csvPath, BSTR propertyPath, LONG distKey, BSTR kbn, BSTR year, BSTR yearMonth,
                    BSTR from, BSTR to, LONG loaded, BSTR code, BSTR commonId, BSTR bundle,
                    IDispatch** ppDispatch, BSTR softNM, BSTR nouzeishaNM);
  // The outcome of a filing-document conversion into the result object.
  HRESULT ConversionOutcome(bool ok, const std::u16string& output, const std::string& method,
                            IDispatch** ppDispatch);
  void SetResult(HRESULT (CLIConvertResult::*put)(BSTR), const std::u16string& value);
  bool SchemaCheck(const std::string& procedureId, const std::u16string& text);
  static int WriteCsvFile(std::u16string_view path, const std::string& bytes);

  CComPtr<CLIConvertResult> m_pConvertResult;
  std::multimap<std::u16string, std::u16string> m_mapReportId;
  LONG m_lCheckMode = 0;
};

}  // namespace qebo::qbrecordconv
