#include "CLCStyleBrowseOnlyProcInfo.h"

#include <qbcommon.h>

namespace qebo::qbcatalog {

STDMETHODIMP CLCStyleBrowseOnlyProcInfo::IsBrowseOnlyProc(BSTR bsProcId, VARIANT, LONG* pVal) {
  if (!com::CheckOut(pVal)) return E_POINTER;
  if (com::BstrText(bsProcId).empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  if (!doc_) Load();
  if (!doc_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"帳票編集不可手続管理情報ファイルの読み込みに失敗");
    return E_FAIL;
  }
  xpath::Variables vars;
  vars.set(u"id", xpath::Value::string(com::BstrText(bsProcId)));
  *pVal = doc_->GetNodeCount("/DATA/UnableEdit[@procId=$id]", &vars) > 0 ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CLCStyleBrowseOnlyProcInfo::get_ProcCount(LONG* pVal) {
  if (!com::CheckOut(pVal)) return E_POINTER;
  *pVal = count_;
  return S_OK;
}

void CLCStyleBrowseOnlyProcInfo::Load() {
  const std::u16string path = DataFolder() + u"UnableEditProcInfo.xml";
  auto doc = std::make_unique<CLCCatalogDom>();
  if (!FileExists(path) || !doc->Load(qebo::wideToAcp(path))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"ファイルの読み込みに失敗しました：" + path);
    return;
  }
  count_ = doc->GetNodeCount("/DATA/UnableEdit");
  doc->MoveRoot();
  doc_ = std::move(doc);
}

}  // namespace qebo::qbcatalog
