#include "CLCStyleFinanceCSV.h"

#include <qbcommon.h>

namespace qebo::qbcatalog {

namespace {
using xpath::Value;
using xpath::Variables;

}  // namespace

namespace {
bool AtLeast(const std::u16string& a, const std::u16string& b) { return VersionAtLeast(a, b); }
}  // namespace

STDMETHODIMP CLCStyleFinanceCSV::IsFinanceProcId(BSTR bsProcId, LONG* pVal) {
  if (!com::CheckOut(pVal)) return E_POINTER;
  if (com::BstrText(bsProcId).empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  *pVal = 0;
  int result = 0;
  if (SUCCEEDED(LoadFinanceInfo(com::BstrText(bsProcId), result)) && (result == 0 || result == 1)) *pVal = 1;
  return S_OK;
}

STDMETHODIMP CLCStyleFinanceCSV::CheckFinanceProc(BSTR bsProcId, BSTR bsProcVR, BSTR bsReporttId,
                                                  BSTR bsReportVersion, LONG* plStatus) {
  return Check(bsProcId, bsReporttId, plStatus, true, com::BstrText(bsProcVR),
               com::BstrText(bsReportVersion));
}

STDMETHODIMP CLCStyleFinanceCSV::CheckFinanceProcNonVersionCheck(BSTR bsProcId, BSTR bsReporttId,
                                                                 LONG* plStatus) {
  return Check(bsProcId, bsReporttId, plStatus, false, {}, {});
}

STDMETHODIMP CLCStyleFinanceCSV::CheckFinanceProcWithNoDispCheck(BSTR bsProcId, LONG* pVal) {
  if (!com::CheckOut(pVal)) return E_POINTER;
  *pVal = 0;
  LONG isProc = 0;
  HRESULT hr = IsFinanceProcId(bsProcId, &isProc);
  if (hr != S_OK || isProc != 1) return hr;
  if (!entries_.empty() && entries_.front().express == u"0") *pVal = 1;
  return S_OK;
}

HRESULT CLCStyleFinanceCSV::Check(BSTR procId, BSTR reportId, LONG* status, bool versions,
                                  const std::u16string& procVR, const std::u16string& reportVR,
                                  const diag::Where& where) {
  if (!status) {
    CLCLOG::Log(CLLOG_ERRTYPE_POINTER, E_POINTER, std::string_view(), where);
    return E_POINTER;
  }
  if (com::BstrText(procId).empty() || (versions && procVR.empty()) || com::BstrText(reportId).empty() ||
      (versions && reportVR.empty())) {
    CLCLOG::Log(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, std::string_view(), where);
    return E_INVALIDARG;
  }
  *status = 0;
  int result = 0;
  if (FAILED(LoadFinanceInfo(com::BstrText(procId), result))) {
    CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_FAIL, u"金融機関CSV対象情報読込失敗", where);
    *status = -1;
    return S_OK;
  }
  if (result == 2 || result == -1) return S_OK;
  const std::u16string id = com::BstrText(reportId);
  for (const Entry& e : entries_) {
    if (e.id != id) continue;
    if (e.express == u"1") {
      *status = !versions || (AtLeast(procVR, procMinver_) && AtLeast(reportVR, e.minver)) ? 1 : 0;
    } else if (e.express == u"0") {
      *status = 2;
    } else {
      CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_FAIL, u"「帳票表示・印刷フラグ」の値が想定外", where);
      return E_FAIL;
    }
    break;
  }
  return S_OK;
}

HRESULT CLCStyleFinanceCSV::LoadFinanceInfo(const std::u16string& procId, int& result) {
  if (!procId_.empty() && procId == procId_) {
    result = 1;
    return S_OK;
  }
  procId_.clear();
  procMinver_.clear();
  entries_.clear();
  if (!doc_) {
    const std::u16string path = DataFolder() + u"FinanceCSV.xml";
    auto doc = std::make_unique<CLCCatalogDom>();
    if (!FileExists(path) || !doc->Load(qebo::wideToAcp(path))) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"ファイルの読み込みに失敗しました：" + path);
      return E_FAIL;
    }
    doc_ = std::move(doc);
  }
  Variables vars;
  vars.set(u"id", Value::string(procId));
  const long n = doc_->GetNodeCount("/DATA/PROC[(@id=$id)]", &vars);
  if (n < 0) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"XPATH取得失敗");
    return E_FAIL;
  }
  if (n == 0) {
    result = 2;
    return S_OK;
  }
  if (!doc_->SelectNodeByIndex("/DATA/PROC[(@id=$id)]", 0, &vars)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"SelectNodeByIndex失敗");
    return E_FAIL;
  }
  const std::u16string minver = doc_->GetAttribute("minver");
  if (minver.empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"minver値不正");
    return E_FAIL;
  }
  result = -1;
  for (bool more = doc_->MoveFirstChild(); more; more = doc_->MoveNextSibling()) {
    Entry e{doc_->GetAttribute("id"), doc_->GetAttribute("minver"), doc_->GetAttribute("shikibetsucd"),
            doc_->GetAttribute("jogen"), doc_->GetAttribute("express")};
    if (!(e.id + e.minver + e.shikibetsucd + e.jogen + e.express).empty()) result = 0;
    entries_.push_back(std::move(e));
  }
  if (result == 0) {
    procId_ = procId;
    procMinver_ = minver;
  }
  return S_OK;
}

}  // namespace qebo::qbcatalog
