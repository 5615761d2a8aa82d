#include "CLCStyleProcedure.h"

#include <qbcommon.h>

namespace qebo::qbcatalog {

// A new procedure: no order, one user.
CLCStyleProcedure::CLCStyleProcedure() {
  order_ = -1;
  multiUser_ = 1;
}

STDMETHODIMP CLCStyleProcedure::Initialize(CLIStyleTax* pTax, BSTR BaseException) {
  tax_ = pTax;
  location_ = com::BstrText(BaseException);
  return S_OK;
}

STDMETHODIMP CLCStyleProcedure::GetReport(BSTR, BSTR, CLIStyleReport** ppReport) {
  // A procedure entry hands out no reports; the tax entry's lookups do.
  if (!ppReport || !tax_) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  *ppReport = nullptr;
  return S_OK;
}

STDMETHODIMP CLCStyleProcedure::OutputStyle(BSTR bsTitle) {
  std::u16string t = u"[CLCStyleProcedure]\n";
  t += StyleLine(u" ＸＰＡＴＨ（m_bstrBaseExpression）：", location_);
  t += StyleLine(u" ⅰｄ（m_bstrId）：", id_);
  t += StyleLine(u" 名称（m_bstrName）：", name_);
  t += StyleLine(u" 手続き名（m_bstrProcName）：", procName_);
  t += StyleLine(u" 手続きＩＤ（m_bstrProcId）：", procId_);
  t += StyleLine(u" 手続き種別（m_bstrProcPattern）：", procPattern_);
  t += StyleLine(u" 手続きタイプ（m_bstrProcType）：", procType_);
  t += StyleLine(u" ＶＲ（m_bstrVersion）：", version_);
  t += StyleLine(u" 順序（m_nOrder）：", order_);
  t += StyleLine(u" ネームスペース（m_bstrNameSpace）：", nameSpace_);
  t += StyleLine(u" ファイル（m_bstrHref）：", href_);
  t += StyleLine(u" 提出先区分（m_nSubmitType）：", submitType_);
  t += StyleLine(u" 税目コード（m_bstrTaxCode）：", taxCode_);
  t += StyleLine(u" スキーマファイル（m_bstrXsdFileName）：", xsd_);
  t += StyleLine(u" スクリプトファイル（m_bstrVerify）：", verify_);
  t += StyleLine(u" 複数提出先（m_nMulti）：", multi_);
  t += StyleLine(u" 複数利用者（m_nMultiUser）：", multiUser_);
  t += StyleLine(u" 署名不要（m_bNoSign）：", noSign_);
  t += StyleLine(u" 親法人による送信対象（m_bstrOyaSend）：", oyaSend_);
  StyleOutput(com::BstrText(bsTitle), t);
  return S_OK;
}

}  // namespace qebo::qbcatalog
