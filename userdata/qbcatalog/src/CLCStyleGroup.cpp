#include "CLCStyleGroup.h"

#include <qbcommon.h>

namespace qebo::qbcatalog {

// A new item: no order, no leaf, no report kinds.
CLCStyleGroup::CLCStyleGroup() { order_ = leafType_ = kindView_ = kindNode_ = kindManage_ = -1; }

STDMETHODIMP CLCStyleGroup::Initialize(CLIStyleTax* pTax, BSTR BaseExpression) {
  tax_ = pTax;
  location_ = com::BstrText(BaseExpression);
  return S_OK;
}

STDMETHODIMP CLCStyleGroup::get_Count(LONG* pVal) {
  if (!tax_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL);
    return E_FAIL;
  }
  if (!pVal) return E_INVALIDARG;
  return tax_->_InternalGetCount(CComBSTR((location_ + u"/item").c_str()), pVal);
}

STDMETHODIMP CLCStyleGroup::get_ReportCount(LONG* pVal) {
  if (!tax_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL);
    return E_FAIL;
  }
  if (!pVal) return E_INVALIDARG;
  return tax_->_InternalGetCount(CComBSTR((location_ + u"/report").c_str()), pVal);
}

STDMETHODIMP CLCStyleGroup::GetItemByIndex(LONG Index, CLIStyleGroup** pGroup) {
  if (!tax_) return E_FAIL;
  return tax_->_InternalGetItemByIndex(CComBSTR(location_.c_str()), Index, pGroup);
}

STDMETHODIMP CLCStyleGroup::GetParent(CLIStyleGroup** ppGroup) {
  if (!tax_ || !ppGroup) return E_FAIL;
  *ppGroup = nullptr;
  size_t cut = location_.rfind(u'/');
  if (cut == std::u16string::npos) return E_FAIL;
  return tax_->GetItemByLocation(CComBSTR(location_.substr(0, cut).c_str()), ppGroup);
}

STDMETHODIMP CLCStyleGroup::IsGroup(VARIANT_BOOL* pVal) {
  if (!pVal) return E_INVALIDARG;
  // 1 and 0, as the entry has always answered.
  *pVal = id_ == u"GROUP" ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CLCStyleGroup::GetTaxPtr(CLIStyleTax** ppTax) {
  return com::Out(ppTax, tax_, kNullIsInvalidArgQuiet);
}

STDMETHODIMP CLCStyleGroup::OutputStyle(BSTR bsTilte) {
  std::u16string t = u"[CLCStyleGroup]\n";
  t += StyleLine(u" ＸＰＡＴＨ（m_bstrBaseExpression）：", location_);
  t += StyleLine(u" ⅰｄ（m_bstrId）：", id_);
  t += StyleLine(u" 名称（m_bstrName）：", name_);
  t += StyleLine(u" ファイル（m_bstrHref）：", href_);
  t += StyleLine(u" 手続きＩＤ（m_bstrProcId）：", procId_);
  t += StyleLine(u" 手続き種別（m_bstrProcType）：", procType_);
  t += StyleLine(u" ＶＲ（m_bstrVersion）：", version_);
  t += StyleLine(u" 複数帳票（m_nOccurs）：", occurs_);
  t += StyleLine(u" 必須帳票（m_bRequired）：", required_);
  t += StyleLine(u" 帳票ＩＤ（m_bstrReportId）：", reportId_);
  t += StyleLine(u" ルート（m_bCanRoot）：", canRoot_);
  t += StyleLine(u" 順序（m_nOrder）：", order_);
  t += StyleLine(u" 排他ＩＤ（m_bstrExclusionId）：", exclusionId_);
  t += StyleLine(u" 次葉種別（m_nLeafType）：", leafType_);
  t += StyleLine(u" 帳票種別一覧表示用（m_nKindView）：", kindView_);
  t += StyleLine(u" 帳票種別ノード作成用（m_nKindNode）：", kindNode_);
  t += StyleLine(u" 帳票種別管理単位（m_nKindManage）：", kindManage_);
  StyleOutput(com::BstrText(bsTilte), t);
  return S_OK;
}

}  // namespace qebo::qbcatalog
