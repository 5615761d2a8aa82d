#include "CLCHSCsvConvXtx.h"

#include <fcntl.h>
#include <unistd.h>
#include <windows.h>
#include <winapi/qeboroot.h>

#include <cerrno>
#include <filesystem>

#include "CLCConvertInfo.h"
#include "CLCHSCsvCommon.h"
#include "CLCHSCsvXTXManager.h"
#include "CLCSAX2Parser.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "Tables.h"

namespace qebo::qbrecordconv {

namespace {

constexpr char kUnexpected[] = "想定外エラーが発生しました。";

std::u16string Text(BSTR b) { return com::BstrText(b); }

// One argument's log entry; exceptions while logging are ignored. Individual and corporate
// numbers are masked.
void LogArgument(const char* label, BSTR value, bool secret = false) {
  if (!LogOutputEnabled()) return;
  try {
    std::string text = wideToAcp(com::BstrView(value));
    if (secret) text.assign(text.size(), '*');
    OutputLog(__FILE__, __LINE__, label, wideToUtf8(acpToWide(text)));
  } catch (...) {
  }
}
void LogArgument(const char* label, LONG value) {
  if (LogOutputEnabled()) OutputLog(__FILE__, __LINE__, label, std::to_string(value));
}
void LogOutcome(const char* label, std::u16string_view value = {}) {
  if (LogOutputEnabled()) OutputLog(__FILE__, __LINE__, label, wideToUtf8(value));
}

}  // namespace

HRESULT CLCHSCsvConvXtx::FinalConstruct() {
  for (const auto& pair : RecordCodeFormTable) m_mapReportId.emplace(pair.recordKindCode, pair.formCode);
  return S_OK;
}

void CLCHSCsvConvXtx::FinalRelease() {
  // The last release of any converter empties the process's stores, as Terminate does.
  Terminate();
}

void CLCHSCsvConvXtx::PrepareResult(const char* method) {
  if (!m_pConvertResult) {
    CComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(CLSID_CLCConvertResult, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(&unknown));
    if (SUCCEEDED(hr)) hr = OleRun(unknown);
    if (SUCCEEDED(hr))
      hr = unknown->QueryInterface(IID_CLIConvertResult, reinterpret_cast<void**>(&m_pConvertResult));
    if (FAILED(hr)) {
      m_pConvertResult.Release();
      OutputLog(__FILE__, __LINE__, method, "CLCConvertResultの作成に失敗しました。");
      throw hr;
    }
  }
  m_pConvertResult->Initialize();
}

void CLCHSCsvConvXtx::SetResult(HRESULT (CLIConvertResult::*put)(BSTR), const std::u16string& value) {
  CComBSTR b(static_cast<int>(value.size()), value.data());
  (m_pConvertResult.p->*put)(b);
}

STDMETHODIMP CLCHSCsvConvXtx::GetError(BSTR* pbstrErrorInfo) {
  if (!pbstrErrorInfo) return E_POINTER;
  try {
    const std::u16string text = CLCHSCsvXTXManager::GetErrorMsg();
    *pbstrErrorInfo = com::MakeBstr(text);
    LogOutcome("GetError返却値:S_OK");
    LogOutcome("GetError返却値_エラーコード:", text);
    return S_OK;
  } catch (...) {
    QBRC_LOG("CLCHSCsvConvXtx::GetError", kUnexpected);
    LogOutcome("GetError返却値:E_FAIL");
    return E_FAIL;
  }
}

STDMETHODIMP CLCHSCsvConvXtx::HSCsvCheck(BSTR csvPath, LONG distKey, BSTR kbn, BSTR year, LONG loaded,
                                         BSTR code, BSTR commonId, BSTR bundle, IDispatch** ppDispatch) {
  LogArgument("HSCsvCheck引数_bstrCsvPathName:", csvPath);
  LogArgument("HSCsvCheck引数_lCsvDistKey:", distKey);
  LogArgument("HSCsvCheck引数_bstrTeishutsuKbn:", kbn);
  LogArgument("HSCsvCheck引数_bstrNenbun:", year);
  LogArgument("HSCsvCheck引数_lLoadedNumber:", loaded);
  LogArgument("HSCsvCheck引数_bstrShikibetsuCD:", code);
  LogArgument("HSCsvCheck引数_bstrKyoutuuID:", commonId, true);
  LogArgument("HSCsvCheck引数_bstrBundle:", bundle);
  if (!ppDispatch) return E_POINTER;
  try {
    PrepareResult("CLCHSCsvConvXtx::HSCsvCheck");
    CLCHSCsvXTXManager manager;
    bool ok = false;
    try {
      ok = manager.InitForCheck(Text(csvPath), Text(kbn), Text(year), loaded, Text(code), Text(commonId),
                                Text(bundle), distKey) != -1 &&
           manager.LoadCsvWithDefinition(distKey) != -1 && CLCHSCsvXTXManager::ValidateCsv(distKey) != -1;
    } catch (...) {
      CLCValidResult::GetInstance().SetUnexpectedError();
      QBRC_LOG("CLCHSCsvConvXtx::HSCsvCheck", kUnexpected);
      ok = false;
    }
    if (ok) {
      const bool clean = CLCValidResult::GetInstance().IsEmpty();
      SetResult(&CLIConvertResult::put_ProcessResult, clean ? ProcessResultOK : ProcessResultWarning);
      SetResult(&CLIConvertResult::put_RecordCount, CLCHSCsvXTXManager::GetRecordCount(distKey));
      SetResult(&CLIConvertResult::put_SumTotal1, CLCHSCsvXTXManager::GetSumTotal(1, distKey));
      SetResult(&CLIConvertResult::put_SumTotal2, CLCHSCsvXTXManager::GetSumTotal(2, distKey));
      LogOutcome(clean ? "HSCsvCheck返却値:S_OK" : "HSCsvCheck返却値:W_OK");
      CLCConvertInfo::GetInstance().MergeSameForm();
    } else {
      SetResult(&CLIConvertResult::put_ProcessResult, ProcessResultFail);
      CLCHSCsvXTXManager::ReleaseData(false, false, true, distKey);
      LogOutcome("HSCsvCheck返却値:E_FAIL");
    }
    return com::Out(ppDispatch, static_cast<IDispatch*>(m_pConvertResult.p));
  } catch (...) {
    QBRC_LOG("CLCHSCsvConvXtx::HSCsvCheck", kUnexpected);
    return E_FAIL;
  }
}

STDMETHODIMP CLCHSCsvConvXtx::HSCsvCheck2(BSTR csvPath, BSTR propertyPath, LONG distKey, BSTR kbn, BSTR year,
                                          BSTR yearMonth, BSTR from, BSTR to, LONG loaded, BSTR code,
                                          BSTR commonId, BSTR bundle, IDispatch** ppDispatch) {
  LogArgument("HSCsvCheck2引数_bstrCsvPathName:", csvPath);
  LogArgument("HSCsvCheck2引数_bstrPropertyPathName:", propertyPath);
  LogArgument("HSCsvCheck2引数_lCsvDistKey:", distKey);
  LogArgument("HSCsvCheck2引数_bstrTeishutsuKbn:", kbn);
  LogArgument("HSCsvCheck2引数_bstrNenbun:", year);
  LogArgument("HSCsvCheck2引数_bstrNengetsu:", yearMonth);
  LogArgument("HSCsvCheck2引数_bstrKeisanFrom:", from);
  LogArgument("HSCsvCheck2引数_bstrKeisanTo:", to);
  LogArgument("HSCsvCheck2引数_lLoadedNumber:", loaded);
  LogArgument("HSCsvCheck2引数_bstrShikibetsuCD:", code);
  LogArgument("HSCsvCheck2引数_bstrKyoutuuID:", commonId, true);
  LogArgument("HSCsvCheck2引数_bstrBundle:", bundle);
  if (!ppDispatch) return E_POINTER;
  m_lCheckMode = 0;
  return CsvCheck2(csvPath, propertyPath, distKey, kbn, year, yearMonth, from, to, loaded, code, commonId,
                   bundle, ppDispatch, nullptr, nullptr);
}

HRESULT CLCHSCsvConvXtx::CsvCheck2(BSTR csvPath, BSTR propertyPath, LONG distKey, BSTR kbn, BSTR year,
                                   BSTR yearMonth, BSTR from, BSTR to, LONG loaded, BSTR code, BSTR commonId,
                                   BSTR bundle, IDispatch** ppDispatch, BSTR softNM, BSTR nouzeishaNM) {
  const char* fn = "CLCHSCsvConvXtx::CsvCheck2";
  const bool xml = m_lCheckMode == 1;
  const char* okLabel = xml ? "HSCsvComvXml返却値:S_OK" : "HSCsvCheck2返却値:S_OK";
  const char* warnLabel = xml ? "HSCsvComvXml返却値:W_OK" : "HSCsvCheck2返却値:W_OK";
  const char* failLabel = xml ? "HSCsvComvXml返却値:E_FAIL" : "HSCsvCheck2返却値:E_FAIL";
  try {
    PrepareResult(fn);
    CLCHSCsvXTXManager manager;
    if (CLCHSCsvXTXManager::ClearCsvData(Text(code)) == -1) QBRC_LOG(fn, "ClearCsvDataに失敗しました。");
    bool ok = false;
    try {
      int rc;
      if (xml) {
        manager.UseConvXmlColumns();
        rc = manager.InitForCheckXml(Text(csvPath), Text(propertyPath), Text(kbn), Text(year),
                                     Text(yearMonth), Text(from), Text(to), loaded, Text(code),
                                     Text(commonId), Text(bundle), Text(softNM), Text(nouzeishaNM));
      } else {
        rc = manager.InitForCheck2(Text(csvPath), Text(propertyPath), Text(kbn), Text(year), Text(yearMonth),
                                   Text(from), Text(to), loaded, Text(code), Text(commonId), Text(bundle));
      }
      ok = rc != -1 && manager.LoadCsvWithDefinitionEx(Text(propertyPath), distKey) != -1 &&
           CLCHSCsvXTXManager::ValidateCsv(distKey) != -1;
    } catch (...) {
      CLCValidResult::GetInstance().SetUnexpectedError();
      QBRC_LOG(fn, kUnexpected);
      ok = false;
    }
    if (ok) {
      const bool clean = CLCValidResult::GetInstance().IsEmpty();
      SetResult(&CLIConvertResult::put_ProcessResult, clean ? ProcessResultOK : ProcessResultWarning);
      SetResult(&CLIConvertResult::put_RecordCount, CLCHSCsvXTXManager::GetRecordCount(distKey));
      SetResult(&CLIConvertResult::put_SumTotal1, CLCHSCsvXTXManager::GetSumTotal(1, distKey));
      SetResult(&CLIConvertResult::put_SumTotal2, CLCHSCsvXTXManager::GetSumTotal(2, distKey));
      LogOutcome(clean ? okLabel : warnLabel);
      CLCConvertInfo::GetInstance().MergeSameForm();
    } else {
      SetResult(&CLIConvertResult::put_ProcessResult, ProcessResultFail);
      CLCHSCsvXTXManager::ReleaseData(false, false, true, distKey);
      LogOutcome(failLabel);
    }
    return com::Out(ppDispatch, static_cast<IDispatch*>(m_pConvertResult.p));
  } catch (...) {
    QBRC_LOG(fn, kUnexpected);
    return E_FAIL;
  }
}

HRESULT CLCHSCsvConvXtx::ConversionOutcome(bool ok, const std::u16string& output, const std::string& method,
                                           IDispatch** ppDispatch) {
  SetResult(&CLIConvertResult::put_ProcessResult, ok ? ProcessResultOK : ProcessResultFail);
  if (ok) SetResult(&CLIConvertResult::put_XtxData, output);
  LogOutcome((method + (ok ? "返却値:S_OK" : "返却値:E_FAIL")).c_str());
  return com::Out(ppDispatch, static_cast<IDispatch*>(m_pConvertResult.p));
}

STDMETHODIMP CLCHSCsvConvXtx::HSCsvConvXtx(BSTR itData, BSTR nouzeishaNM, BSTR gokeiData, BSTR tenpuData,
                                           BSTR softNM, BSTR bundle, IDispatch** ppDispatch) {
  const char* fn = "CLCHSCsvConvXtx::HSCsvConvXtx";
  CLCValidResult::GetInstance();
  LogArgument("HSCsvConvXtx引数_bstrITData:", itData);
  LogArgument("HSCsvConvXtx引数_bstrNouzeishaNM:", nouzeishaNM);
  LogArgument("HSCsvConvXtx引数_bstrGokeiData:", gokeiData);
  LogArgument("HSCsvConvXtx引数_bstrTenpuData:", tenpuData);
  LogArgument("HSCsvConvXtx引数_bstrSoftNM:", softNM);
  LogArgument("HSCsvConvXtx引数_bstrBundle:", bundle);
  if (!ppDispatch) return E_POINTER;
  try {
    PrepareResult(fn);
    CLCHSCsvXTXManager manager;
    std::u16string output;
    bool ok = false;
    try {
      ok = manager.InitForXtx(u"", 1) != -1 &&
           manager.InitForCheckXtx(Text(softNM), Text(itData), Text(nouzeishaNM), Text(gokeiData),
                                   Text(bundle)) != -1;
      if (ok) {
        CLCHSCsvXTXManager::SetITData(4, Text(nouzeishaNM));
        CLCHSCsvXTXManager::SetITData(11, u"PHS0051");
        CLCHSCsvXTXManager::SetITData(12, Text(itData));
        CLCHSCsvXTXManager::SetITData(13, Text(gokeiData));
        CLCHSCsvXTXManager::SetITData(14, Text(tenpuData));
        CLCHSCsvXTXManager::SetITData(15, Text(softNM));
        ok = !CLCHSCsvXTXManager::HasErrorMsg() && manager.MakeXtx() != -1 && manager.GetXtx(output) != -1;
      }
    } catch (...) {
      CLCValidResult::GetInstance().SetUnexpectedError();
      QBRC_LOG(fn, kUnexpected);
      ok = false;
    }
    return ConversionOutcome(ok && SchemaCheck("PHS0051", output), output, "HSCsvConvXtx", ppDispatch);
  } catch (...) {
    QBRC_LOG(fn, kUnexpected);
    return E_FAIL;
  }
}

STDMETHODIMP CLCHSCsvConvXtx::HSCsvConvXtx2(BSTR propertyPath, BSTR itData, BSTR nouzeishaNM, BSTR gokeiData,
                                            BSTR tenpuData, BSTR softNM, BSTR bundle,
                                            IDispatch** ppDispatch) {
  const char* fn = "CLCHSCsvConvXtx::HSCsvConvXtx2";
  LogArgument("HSCsvConvXtx2引数_bstrPropertyPathName:", propertyPath);
  LogArgument("HSCsvConvXtx2引数_bstrITData:", itData);
  LogArgument("HSCsvConvXtx2引数_bstrNouzeishaNM:", nouzeishaNM);
  LogArgument("HSCsvConvXtx2引数_bstrGokeiData:", gokeiData);
  LogArgument("HSCsvConvXtx2引数_bstrTenpuData:", tenpuData);
  LogArgument("HSCsvConvXtx2引数bstrSoftNM:", softNM);
  LogArgument("HSCsvConvXtx2引数_bstrBundle:", bundle);
  if (!ppDispatch) return E_POINTER;
  try {
    PrepareResult(fn);
    CLCHSCsvXTXManager manager;
    std::u16string output;
    bool ok = false;
    try {
      ok = manager.InitForXtx2(u"", false, 1) != -1 &&
           manager.InitForCheckXtx2(Text(propertyPath), Text(itData), Text(nouzeishaNM), Text(gokeiData),
                                    Text(softNM), Text(bundle)) != -1;
      if (ok) {
        CLCHSCsvXTXManager::SetITData(4, Text(nouzeishaNM));
        CLCHSCsvXTXManager::SetITData(12, Text(itData));
        CLCHSCsvXTXManager::SetITData(13, Text(gokeiData));
        CLCHSCsvXTXManager::SetITData(14, Text(tenpuData));
        CLCHSCsvXTXManager::SetITData(15, Text(softNM));
        const int k = CLCHSCsvXTXManager::FindLoadedKind();
        CLCHSCsvXTXManager::SetITData(11,
                                      k < 0 ? std::u16string() : acpToWide(HSCsvKindTable[k].procedureId));
        ok = !CLCHSCsvXTXManager::HasErrorMsg() && manager.MakeXtx2(Text(propertyPath), Text(bundle)) != -1 &&
             manager.GetXtx(output) != -1;
      }
    } catch (...) {
      CLCValidResult::GetInstance().SetUnexpectedError();
      QBRC_LOG(fn, kUnexpected);
      ok = false;
    }
    if (ok) {
      const auto indexes = manager.GetReportIndexes();
      ok = !indexes.empty() && SchemaCheck(HSCsvKindTable[indexes.front()].procedureId, output);
    }
    return ConversionOutcome(ok, output, "HSCsvConvXtx2", ppDispatch);
  } catch (...) {
    QBRC_LOG(fn, kUnexpected);
    return E_FAIL;
  }
}

STDMETHODIMP CLCHSCsvConvXtx::HSCsvConvXml(BSTR csvPath, BSTR propertyPath, BSTR kbn, BSTR year,
                                           BSTR yearMonth, BSTR from, BSTR to, BSTR code, BSTR commonId,
                                           BSTR softNM, BSTR bundle, BSTR nouzeishaNM,
                                           IDispatch** ppDispatch) {
  const char* fn = "CLCHSCsvConvXtx::HSCsvConvXml";
  LogArgument("HSCsvConvXml引数_bstrCsvPathName:", csvPath);
  LogArgument("HSCsvConvXml引数_bstrPropertyPathName:", propertyPath);
  LogArgument("HSCsvConvXml引数_bstrTeishutsuKbn:", kbn);
  LogArgument("HSCsvConvXml引数_bstrNenbun:", year);
  LogArgument("HSCsvConvXml引数_bstrNengetsu:", yearMonth);
  LogArgument("HSCsvConvXml引数_bstrkeisanFrom:", from);
  LogArgument("HSCsvConvXml引数_bstrKeisanTo:", to);
  LogArgument("HSCsvConvXml引数_bstrShikibetsuCD:", code);
  LogArgument("HSCsvConvXml引数_bstrKyoutuuID:", commonId, true);
  LogArgument("HSCsvConvXml引数bstrSoftNM:", softNM);
  LogArgument("HSCsvConvXml引数_bstrBundle:", bundle);
  LogArgument("HSCsvConvXml引数_bstrNouzeishaNM:", nouzeishaNM);
  if (!ppDispatch) return E_POINTER;
  Terminate();
  m_lCheckMode = 1;
  CComPtr<IDispatch> checked;
  HRESULT hr = CsvCheck2(csvPath, propertyPath, 1, kbn, year, yearMonth, from, to, 0, code, commonId, bundle,
                         &checked, softNM, nouzeishaNM);
  if (FAILED(hr)) return E_FAIL;
  try {
    CComBSTR outcome;
    m_pConvertResult->get_ProcessResult(&outcome);
    bool warning = false;
    if (com::BstrView(outcome) == ProcessResultWarning)
      warning = true;
    else if (com::BstrView(outcome) != ProcessResultOK)
      return E_FAIL;
    PrepareResult(fn);
    CLCHSCsvXTXManager manager;
    std::u16string output;
    bool ok = false;
    try {
      ok = manager.InitForXtx2(u"", warning, 1) != -1;
      if (ok) {
        CLCHSCsvXTXManager::SetITData(4, Text(nouzeishaNM));
        CLCHSCsvXTXManager::SetITData(12, u"");
        CLCHSCsvXTXManager::SetITData(15, Text(softNM));
        ok = !(CLCHSCsvXTXManager::HasErrorMsg() && !warning) &&
             manager.MakeXml(Text(propertyPath), Text(bundle)) != -1 && manager.GetXtx(output) != -1;
      }
    } catch (...) {
      CLCValidResult::GetInstance().SetUnexpectedError();
      QBRC_LOG(fn, kUnexpected);
      ok = false;
    }
    if (ok) {
      SetResult(&CLIConvertResult::put_ProcessResult, warning ? ProcessResultWarning : ProcessResultOK);
      SetResult(&CLIConvertResult::put_XmlData, output);
      LogOutcome(warning ? "HSCsvComvXml返却値:W_OK" : "HSCsvComvXml返却値:S_OK");
    } else {
      SetResult(&CLIConvertResult::put_ProcessResult, ProcessResultFail);
      LogOutcome("HSCsvComvXml返却値:E_FAIL");
    }
    return com::Out(ppDispatch, static_cast<IDispatch*>(m_pConvertResult.p));
  } catch (...) {
    QBRC_LOG(fn, kUnexpected);
    return E_FAIL;
  }
}

STDMETHODIMP CLCHSCsvConvXtx::HSCsvClear(BSTR reportId, IDispatch** ppDispatch) {
  if (!ppDispatch) return E_POINTER;
  CLCHSCsvXTXManager manager;
  if (manager.InitForCheckClear(Text(reportId)) == -1) return E_FAIL;
  try {
    PrepareResult("CLCHSCsvConvXtx::HSCsvClear");
    auto fail = [&]() {
      SetResult(&CLIConvertResult::put_ProcessResult, ProcessResultFail);
      CLCValidResult::GetInstance().Clear();
      CLCValidResult::GetInstance().AddResult(31, 0, 0, -1);
    };
    auto range = m_mapReportId.equal_range(Text(reportId));
    if (range.first == range.second) fail();
    for (auto it = range.first; it != range.second; ++it) {
      if (CLCHSCsvXTXManager::ClearCsvData(it->second) == -1)
        fail();
      else
        SetResult(&CLIConvertResult::put_ProcessResult, ProcessResultOK);
    }
    return com::Out(ppDispatch, static_cast<IDispatch*>(m_pConvertResult.p));
  } catch (...) {
    CLCValidResult::GetInstance().SetUnexpectedError();
    QBRC_LOG("CLCHSCsvConvXtx::HSCsvClear", kUnexpected);
    return E_FAIL;
  }
}

int CLCHSCsvConvXtx::WriteCsvFile(std::u16string_view path, const std::string& bytes) {
  auto& results = CLCValidResult::GetInstance();
  const std::string native = nativePath(path);
  int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int error = errno;
    results.AddResult(error == ENOENT || error == ENOTDIR ? 40
                      : error == EACCES || error == EPERM ? 41
                                                          : 42,
                      0, 0, -1);
    return 0;
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ::close(fd);
      results.AddResult(42, 0, 0, -1);
      return 0;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    results.AddResult(42, 0, 0, -1);
    return 0;
  }
  return 1;
}

STDMETHODIMP CLCHSCsvConvXtx::HSCsvWrite(BSTR csvPath, BSTR csvData, IDispatch** ppDispatch) {
  LogArgument("HSCsvWrite引数bstrCsvPath:", csvPath);
  LogArgument("HSCsvWrite引数bstrCsvData:", csvData);
  if (!ppDispatch) return E_POINTER;
  auto& results = CLCValidResult::GetInstance();
  const std::string path = CLCHSCsvCommon::WtoMString(com::BstrView(csvPath));
  const std::string data = CLCHSCsvCommon::WtoMString(com::BstrView(csvData));
  if (path.empty() || data.empty()) {
    results.AddResult(1, CLCValidResult::kArgumentRecord, path.empty() ? 1 : 2, -1);
    QBRC_LOG("CLCHSCsvConvXtx::HSCsvWrite", "値が入力されていません。（HE70001E）");
    return E_FAIL;
  }
  try {
    PrepareResult("CLCHSCsvConvXtx::HSCsvWrite");
    const int written = WriteCsvFile(com::BstrView(csvPath), data);
    SetResult(&CLIConvertResult::put_ProcessResult, written == 1 ? ProcessResultOK : ProcessResultFail);
    return com::Out(ppDispatch, static_cast<IDispatch*>(m_pConvertResult.p));
  } catch (...) {
    results.SetUnexpectedError();
    QBRC_LOG("CLCHSCsvConvXtx::HSCsvWrite", kUnexpected);
    return E_FAIL;
  }
}

STDMETHODIMP CLCHSCsvConvXtx::Terminate() {
  try {
    CLCHSCsvXTXManager::ReleaseData(true, true, false, 1);
    m_pConvertResult.Release();
    return S_OK;
  } catch (...) {
    QBRC_LOG("CLCHSCsvConvXtx::Terminate", kUnexpected);
    return E_FAIL;
  }
}

bool CLCHSCsvConvXtx::SchemaCheck(const std::string& procedureId, const std::u16string& text) {
  auto& results = CLCValidResult::GetInstance();
  try {
    CLCSAX2Parser parser;
    if (!parser.SetValidateSetting(procedureId)) {
      results.AddResult(18, 0, 0, -1);
      return false;
    }
    if (parser.parse(text)) return true;
    results.AddResult(SearchErrorCode(parser.LastError()) == u"HE00150E" ? 18 : 32, 0, 0, -1);
    return false;
  } catch (...) {
    QBRC_LOG("CLCHSCsvConvXtx::SchemaCheck()", "予期せぬ例外が発生しました。");
    return false;
  }
}

}  // namespace qebo::qbrecordconv
