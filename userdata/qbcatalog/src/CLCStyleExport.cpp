#include "CLCStyleExport.h"

#include <qbcommon.h>

namespace qebo::qbcatalog {

namespace {
using xpath::Value;
using xpath::Variables;

// Tax codes become part of a file name: only plain codes are accepted.
bool PlainCode(const std::u16string& s) {
  if (s.empty()) return false;
  for (char16_t c : s)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
          c == u'-'))
      return false;
  return true;
}
}  // namespace

STDMETHODIMP CLCStyleExport::get_ReportCnt(LONG* p) {
  if (!com::CheckOut(p)) return E_POINTER;
  *p = reportCnt_;
  return S_OK;
}

STDMETHODIMP CLCStyleExport::GetExport(LONG nProcKind, BSTR bstrTaxCode, BSTR bsProcVersion, LONG* pVal) {
  if (!com::CheckOut(pVal)) return E_POINTER;
  const long c = LeadingInt(com::BstrText(bsProcVersion));
  procKind_ = nProcKind;
  taxCode_ = com::BstrText(bstrTaxCode);
  procVersion_ = qebo::utf8ToWide(std::to_string(c));
  *pVal = 0;
  index_ = -1;
  Result r = LoadFile();
  if (r == Result::Missing) {
    loadedName_.clear();
    return S_FALSE;
  }
  if (r != Result::Ok) {
    loadedName_.clear();
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"Load失敗");
    return E_FAIL;
  }
  const long n = doc_->GetNodeCount("/tax/item");
  if (n < 0) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"GetNodeCount失敗");
    return E_FAIL;
  }
  for (long i = 0; i < n && index_ < 0; ++i) {
    if (!doc_->SelectNodeByIndex("/tax/item", i)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"SelectNodeByIndex失敗");
      return E_FAIL;
    }
    const std::u16string from = doc_->GetAttribute("targetVersionFrom");
    if (from.empty()) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"targetVersionFrom値不正");
      return E_FAIL;
    }
    const std::u16string to = doc_->GetAttribute("targetVersionTo");
    if (LeadingInt(from) <= c && (to.empty() || c <= LeadingInt(to))) index_ = i;
  }
  if (index_ < 0) return S_FALSE;
  nameSpace_ = doc_->GetAttribute("nameSpace");
  xsd_ = doc_->GetAttribute("xsd");
  outputVersion_ = doc_->GetAttribute("outputVersion");
  const long count = doc_->GetNodeCount(RuleItems());
  if (count < 0) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"GetNodeCount失敗");
    return E_FAIL;
  }
  reportCnt_ = count;
  reportId_.clear();
  *pVal = 1;
  return S_OK;
}

STDMETHODIMP CLCStyleExport::GetReportByIndex(LONG lIdx, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  HRESULT hr = Ready();
  if (FAILED(hr)) return hr;
  if (!doc_->SelectNodeByIndex(RuleItems(), lIdx)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"SelectNodeByIndex失敗");
    return E_FAIL;
  }
  reportId_ = doc_->GetAttribute("reportId");
  return com::Out(pVal, reportId_);
}

STDMETHODIMP CLCStyleExport::IsExpotableReport(BSTR bsReportId, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  HRESULT hr = Ready();
  if (FAILED(hr)) return hr;
  if (SelectReport(bsReportId)) *pVal = 1;
  return S_OK;
}

STDMETHODIMP CLCStyleExport::GetReportOutputVersion(BSTR bsReportId, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  HRESULT hr = Ready();
  if (FAILED(hr)) return hr;
  if (!SelectReport(bsReportId)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"対象様式情報取得失敗");
    return E_FAIL;
  }
  return com::Out(pVal, doc_->GetAttribute("outputVersion"));
}

std::string CLCStyleExport::RuleItems() const { return "/tax/item[" + std::to_string(index_ + 1) + "]/item"; }

bool CLCStyleExport::SelectReport(BSTR reportId) {
  Variables vars;
  vars.set(u"id", Value::string(com::BstrText(reportId)));
  return doc_->SelectNode(RuleItems() + "[(@id='REPORT') and (@reportId=$id)]", &vars);
}

HRESULT CLCStyleExport::Ready(const diag::Where& where) {
  if (index_ < 0) {
    CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_FAIL, u"m_lProcIndex不正", where);
    return E_FAIL;
  }
  if (LoadFile() != Result::Ok) {
    CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_FAIL, u"Load失敗", where);
    return E_FAIL;
  }
  return S_OK;
}

CLCStyleExport::Result CLCStyleExport::LoadFile() {
  if (!PlainCode(taxCode_)) return Result::Missing;  // never a path from a tax code
  char name[96];
  std::snprintf(name, sizeof name, "ExportEltaxDataInfo%03ld%s-%02ld.xml", static_cast<long>(procKind_),
                qebo::wideToUtf8(taxCode_).c_str(), LeadingInt(procVersion_) / 10);
  const std::u16string fileName = qebo::utf8ToWide(name);
  if (doc_ && fileName == loadedName_) return Result::Ok;
  doc_.reset();
  loadedName_ = fileName;
  const std::u16string path = DataFolder() + fileName;
  if (!FileExists(path)) return Result::Missing;
  auto doc = std::make_unique<CLCCatalogDom>();
  if (!doc->Load(qebo::wideToAcp(path))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"地方税共通項目エクスポート管理情報ファイルのロードに失敗");
    return Result::Failed;
  }
  doc_ = std::move(doc);
  return Result::Ok;
}

}  // namespace qebo::qbcatalog
