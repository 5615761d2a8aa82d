#include "CLCStyleHoteichoshoCsv.h"

#include <qbcommon.h>

namespace qebo::qbcatalog {

namespace {
using xpath::Value;
using xpath::Variables;
}  // namespace

STDMETHODIMP CLCStyleHoteichoshoCsv::get_Jogen(LONG* p) {
  if (!com::CheckOut(p)) return E_POINTER;
  *p = jogen_;
  return S_OK;
}

STDMETHODIMP CLCStyleHoteichoshoCsv::GetHoteichoshoCsv(BSTR bsProcId, BSTR bsProcVersion, LONG* pVal) {
  if (!com::CheckOut(pVal)) return E_POINTER;
  *pVal = 0;
  procId_ = com::BstrText(bsProcId);
  procMinver_.clear();
  sikibetsu_.clear();
  nenbuntou_.clear();
  jogen_ = 0;
  if (LoadFile() != 0) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_ACCESSDENIED, u"Load失敗");
    return E_ACCESSDENIED;
  }
  Variables vars = Vars();
  const long n = doc_->GetNodeCount("/DATA/PROC[(@id=$proc)]", &vars);
  if (n < 0) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"GetNodeCount失敗");
    return E_FAIL;
  }
  if (n == 0) return S_FALSE;
  const std::u16string version = com::BstrText(bsProcVersion);
  for (long i = 0; i < n; ++i) {
    if (!doc_->SelectNodeByIndex("/DATA/PROC[(@id=$proc)]", i, &vars)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"SelectNodeByIndex失敗");
      return E_FAIL;
    }
    const std::u16string minver = doc_->GetAttribute("minver");
    if (minver.empty()) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"minver値不正");
      return E_FAIL;
    }
    if (VersionAtLeast(version, minver)) {
      procMinver_ = minver;
      *pVal = 1;
      break;
    }
  }
  return S_OK;
}

STDMETHODIMP CLCStyleHoteichoshoCsv::IsImpotableReport(BSTR bsReportId, BSTR bsReportVersion, LONG* pVal) {
  if (!com::CheckOut(pVal)) return E_POINTER;
  *pVal = 0;
  if (!doc_) return S_OK;
  Variables vars = Vars();
  vars.set(u"report", Value::string(com::BstrText(bsReportId)));
  if (!doc_->SelectNode("/DATA/PROC[(@id=$proc) and (@minver=$minver)]/report[(@id=$report)]", &vars))
    return S_OK;
  const std::u16string minver = doc_->GetAttribute("minver");
  if (minver.empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"minver値不正");
    return E_FAIL;
  }
  if (VersionAtLeast(com::BstrText(bsReportVersion), minver)) {
    sikibetsu_ = doc_->GetAttribute("shikibetsucd");
    nenbuntou_ = doc_->GetAttribute("nenbuntou");
    jogen_ = LeadingInt(doc_->GetAttribute("jogen"));
    *pVal = 1;
  }
  return S_OK;
}

STDMETHODIMP CLCStyleHoteichoshoCsv::GetHontenFlg(LONG* lHontenFlg) {
  if (!com::CheckOut(lHontenFlg)) return E_POINTER;
  *lHontenFlg = -1;
  Variables vars = Vars();
  if (!doc_ || !doc_->SelectNode("/DATA/PROC[(@id=$proc) and (@minver=$minver)]", &vars)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"SelectNode失敗");
    return E_FAIL;
  }
  *lHontenFlg = LeadingInt(doc_->GetAttribute("hontenflg"));
  return S_OK;
}

Variables CLCStyleHoteichoshoCsv::Vars() const {
  Variables vars;
  vars.set(u"proc", Value::string(procId_));
  vars.set(u"minver", Value::string(procMinver_));
  return vars;
}

int CLCStyleHoteichoshoCsv::LoadFile() {
  if (doc_) return 0;
  const std::u16string path = DataFolder() + u"HoteichoshoCsv.xml";
  if (!FileExists(path)) return 2;
  auto doc = std::make_unique<CLCCatalogDom>();
  if (!doc->Load(qebo::wideToAcp(path))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"法定調書CSV対象情報ファイルのロードに失敗");
    return 30;
  }
  doc_ = std::move(doc);
  return 0;
}

}  // namespace qebo::qbcatalog
