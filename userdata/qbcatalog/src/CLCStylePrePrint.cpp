#include "CLCStylePrePrint.h"

#include <qbcommon.h>

namespace qebo::qbcatalog {

STDMETHODIMP CLCStylePrePrint::LoadPrePrintInfo(BSTR bsID, BSTR bsVR, BSTR bsAOA, LONG* lpStates) {
  if (!com::CheckOut(lpStates)) return E_POINTER;
  const std::u16string id = com::BstrText(bsID), vr = com::BstrText(bsVR), aoa = com::BstrText(bsAOA);
  if (id.empty() || vr.empty() || aoa.empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  if (id == id_ && vr == vr_ && aoa == aoa_) {
    *lpStates = 0;
    return S_OK;
  }
  if (!doc_) {
    const std::u16string path = DataFolder() + u"PrePrintInfo.xml";
    auto doc = std::make_unique<CLCCatalogDom>();
    if (!FileExists(path) || !doc->Load(qebo::wideToAcp(path))) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"ファイルの読み込みに失敗しました：" + path);
      return E_FAIL;
    }
    doc_ = std::move(doc);
  }
  if (!doc_->MoveRoot() || !doc_->MoveFirstChild()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"プレプリント情報がありません。");
    return E_FAIL;
  }
  LONG state = -1;
  do {
    std::u16string eid = doc_->GetAttribute("preprintId"), evr = doc_->GetAttribute("preprintVR"),
                   eaoa = doc_->GetAttribute("foreignFlg");
    if (evr.empty()) evr = u"1.0";
    if (eaoa.empty()) eaoa = u"0";
    if (eid == id && evr == vr && eaoa == aoa) {
      id_ = eid;
      vr_ = evr;
      aoa_ = eaoa;
      taxCode_ = doc_->GetAttribute("taxCode");
      procId_ = doc_->GetAttribute("procId");
      reportId_ = doc_->GetAttribute("reportId");
      minVR_ = doc_->GetAttribute("minVersion");
      numTerm_ = doc_->GetAttribute("numberTerm");
      numVR_ = doc_->GetAttribute("numberVersion");
      state = 0;
      break;
    }
  } while (doc_->MoveNextSibling());
  *lpStates = state;
  return S_OK;
}

}  // namespace qebo::qbcatalog
