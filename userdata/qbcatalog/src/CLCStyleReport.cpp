#include "CLCStyleReport.h"

#include <qbcommon.h>

namespace qebo::qbcatalog {

// A new report: no order, required, deletable, shown.
CLCStyleReport::CLCStyleReport() {
  order_ = -1;
  viewOnly_ = u"0";
}

STDMETHODIMP CLCStyleReport::Initialize(CLIStyleTax* pTax, BSTR BaseExpression) {
  tax_ = pTax;
  location_ = com::BstrText(BaseExpression);
  return S_OK;
}

STDMETHODIMP CLCStyleReport::Load(BSTR LoadFileName) {
  const std::u16string path = com::BstrText(LoadFileName);
  if (!FileExists(path)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_INVALIDARG, u"ファイルが見つかりません：" + path);
    return E_INVALIDARG;
  }
  auto doc = std::make_unique<CLCCatalogDom>();
  if (!doc->Load(qebo::wideToAcp(path))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"ファイルを読み込めません：" + path);
    return E_FAIL;
  }
  doc_ = std::move(doc);
  listMode_ = true;
  return S_OK;
}

// The entry of the stored id whose version has the same whole number as the stored one; else the
// id's last entry. Id and version reach the queries as variables.
bool CLCStyleReport::SelectEntry(bool leaf) {
  xpath::Variables vars;
  vars.set(u"id", xpath::Value::string(reportId_));
  const long wanted = LeadingInt(version_);
  const long n = doc_->GetNodeCount("/reports/report[@id=$id]", &vars);
  std::string expr = "/reports/report[@id=$id]";
  for (long k = 1; k <= n; ++k) {
    const std::string candidate = "/reports/report[@id=$id][" + std::to_string(k) + "]";
    if (!doc_->SelectNode(candidate, &vars)) return false;
    const std::u16string v = doc_->GetAttribute("version");
    expr = candidate;
    if (LeadingInt(v) == wanted) {
      vars.set(u"ver", xpath::Value::string(v));
      expr = "/reports/report[(@id=$id) and (@version=$ver)]";
      break;
    }
  }
  if (leaf) expr += "/nextLeaf";
  return doc_->SelectNode(expr, &vars);
}

HRESULT CLCStyleReport::ListText(const char* attr, BSTR* p, const diag::Where& where) {
  if (!p) {
    CLCLOG::Log(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, std::string_view(), where);
    return E_INVALIDARG;
  }
  const bool leaf = attr[0] == '/';
  if (!SelectEntry(leaf)) {
    CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_FAIL, u"帳票が見つかりません：" + reportId_, where);
    return E_FAIL;
  }
  return com::Out(p, doc_->GetAttribute(leaf ? attr + 1 : attr));
}

HRESULT CLCStyleReport::ListNumber(const char* attr, LONG* p, const diag::Where& where) {
  CComBSTR text;
  HRESULT hr = ListText(attr, p ? &text : nullptr, where);
  if (FAILED(hr)) return hr;
  *p = LeadingInt(com::BstrView(text));
  return S_OK;
}

HRESULT CLCStyleReport::ListFlag(const char* attr, LONG* p, const diag::Where& where) {
  CComBSTR text;
  HRESULT hr = ListText(attr, p ? &text : nullptr, where);
  if (FAILED(hr)) return hr;
  *p = com::BstrView(text) == u"1" ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CLCStyleReport::get_Count(LONG* p) {
  if (!com::CheckOut(p, com::kNullIsInvalidArg)) return E_INVALIDARG;
  *p = listMode_ ? doc_->GetNodeCount("/reports/report") : count_;
  return S_OK;
}

STDMETHODIMP CLCStyleReport::get_XftFileName(BSTR* p) {
  if (listMode_ && p && xft_.empty()) {
    CComBSTR text;
    HRESULT hr = ListText("xft", &text);
    if (FAILED(hr)) return hr;
    xft_ = com::BstrText(text);
  }
  return com::Out(p, xft_, com::kNullIsInvalidArg);
}

HRESULT CLCStyleReport::ByIndex(LONG index, BSTR* p, const char* attr) {
  if (!com::CheckOut(p, com::kNullIsInvalidArg)) return E_INVALIDARG;
  if (!listMode_) return S_OK;
  if (index < 0 ||
      !doc_->SelectNode("/reports/report[" + std::to_string(static_cast<long long>(index) + 1) + "]")) {
    *p = com::MakeBstr(u"");
    return S_FALSE;
  }
  return com::Out(p, doc_->GetAttribute(attr));
}

STDMETHODIMP CLCStyleReport::OutputStyle(BSTR bsTitle) {
  std::u16string t = u"[CLCStyleReport]\n";
  t += StyleLine(u" ＸＰＡＴＨ（m_bstrBaseExpression）：", location_);
  t += StyleLine(u" ⅰｄ（m_bstrId）：", id_);
  t += StyleLine(u" 名称（m_bstrName）：", name_);
  t += StyleLine(u" 順序（m_nOrder）：", order_);
  t += StyleLine(u" 帳票ＩＤ（m_bstrReportId）：", reportId_);
  t += StyleLine(u" 帳票名称（m_bstrReportName）：", reportName_);
  t += StyleLine(u" 帳票種別一覧表示用（m_nReportKind_View）：", kindView_);
  t += StyleLine(u" 帳票種別ノード作成用（m_nReportKind_Node）：", kindNode_);
  t += StyleLine(u" 帳票種別管理単位（m_nReportKind_Manage）：", kindManage_);
  t += StyleLine(u" 排他帳票（m_bstrExclusionId）：", exclusionId_);
  t += StyleLine(u" 複数帳票（m_nOccurs）：", occurs_);
  t += StyleLine(u" 必須帳票（m_bRequired）：", required_ ? 1 : 0);
  t += StyleLine(u" ＶＲ（m_bstrVersion）：", version_);
  t += StyleLine(u" 面数（m_nSideCount）：", sideCount_);
  t += StyleLine(u" ＸＦＴファイル（m_bstrXftFileName）：", xft_);
  t += StyleLine(u" ネームスペース（m_bstrNameSpace）：", nameSpace_);
  t += StyleLine(u" ヘルプファイル（m_bstrHelpFile）：", helpFile_);
  t += StyleLine(u" スクリプトファイル（m_bstrVerify）：", verify_);
  t += StyleLine(u" 多面面限定（m_bstrLimitedPage）：", limitedPage_);
  t += StyleLine(u" 次葉種別（m_nLeafType）：", leafType_);
  t += StyleLine(u" 次葉ＩＤ／追加面（m_bstrLeafId）：", leafId_);
  t += StyleLine(u" 次葉ＸＦＴ（m_bstrLeafXftFileName）：", leafXft_);
  t += StyleLine(u" 次葉追加可能枚数（m_nLeafOccurs）：", leafOccurs_);
  t += StyleLine(u" 個数（m_nCount）：", count_);
  t += StyleLine(u" 合計表削除可否（m_bCanDelete）：", canDelete_ ? 1 : 0);
  t += StyleLine(u" スキーマファイル（m_bstrXsdFileName）：", xsd_);
  t += StyleLine(u" 代理人ＸＰＡＴＨ（m_bstrSubstituteXpath）：", substituteXpath_);
  t += StyleLine(u" 依頼人ＸＰＡＴＨ（m_bstrClientXpath）：", clientXpath_);
  t += StyleLine(u" 帳票表示（m_bstrViewOnly）：", viewOnly_);
  t += StyleLine(u" スタイルファイル（m_bstrXslFileName）：", xsl_);
  t += StyleLine(u" CSV形式提出対象（m_bCsvSubmit）：", csvSubmit_);
  StyleOutput(com::BstrText(bsTitle), t);
  return S_OK;
}

}  // namespace qebo::qbcatalog
