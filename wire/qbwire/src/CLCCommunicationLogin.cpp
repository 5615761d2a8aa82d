// The login state of the session and the process: the queries, the reset, the logout, the check
// of a user identification number and the substitute message screen of a failed authentication.
#include <com/out.h>
#include <com/text.h>
#include <winapi/winnls.h>
#include <xmlkit/escape.h>

#include "CLCCommunication.h"
#include "ByteArray.h"
#include "CreateOwn.h"
#include "LoginRecord.h"
#include "OutputErrorLog.h"
#include "ServiceTables.h"

namespace qebo::qbwire {

namespace {

constexpr char kSource[] = "CLCCommunication";

HRESULT OutI2(VARIANT* p, bool value) {
  if (!p) return E_POINTER;
  VariantClear(p);
  p->vt = VT_I2;
  p->iVal = value ? -1 : 0;
  return S_OK;
}

void LogCheck(int line, const char* message) {
  OutputErrorLog(kSource, line, "CLCCommunication::IsValidNozeishaId", message);
}

}  // namespace

void CLCCommunication::ClearLoginInfo() {
  {
    LoginRecord& record = LoginRecord::Get();
    std::lock_guard lock(record.lock);
    record.myNumberCard = false;
    record.messageBoxAuthority = false;
    for (std::u16string* text : {&record.cardUserId, &record.hktgInf, &record.mnmbCAId, &record.authErrorCode,
                                 &record.authErrorMessage, &record.authResult, &record.certFile,
                                 &record.certPassword, &record.cspName})
      text->assign(text->size(), u'\0'), text->clear();  // secrets among them are wiped, not only dropped
  }
  LoadBusinessUrls(0);
}

STDMETHODIMP CLCCommunication::IsLogined(VARIANT* pVal) {
  bool logged = false;
  if (m_pResponse) {
    const std::u16string screen = ReadField(m_pResponse, u"raw画面ＩＤ");
    const std::u16string status = ReadField(m_pResponse, u"ステータス");
    if (screen == u"SU00S010" || screen == u"SU00S340" || (screen == u"SU00S750" && status == u"010"))
      ClearLoginInfo();
    else
      logged = !ReadField(m_pResponse, u"引継ぎ情報").empty();
  }
  return OutI2(pVal, logged);
}

STDMETHODIMP CLCCommunication::IsMyNumberCard(VARIANT* pVal) {
  CComVariant logged;
  const bool in = SUCCEEDED(IsLogined(&logged)) && logged.iVal != 0;
  LoginRecord& record = LoginRecord::Get();
  std::lock_guard lock(record.lock);
  if (!in) record.myNumberCard = false;
  return OutI2(pVal, in && record.myNumberCard);
}

STDMETHODIMP CLCCommunication::IsGBizIdLogin(VARIANT* pVal) {
  CComVariant logged;
  const bool in = SUCCEEDED(IsLogined(&logged)) && logged.iVal != 0;
  if (!in) m_bGBizIdLogin = false;
  return OutI2(pVal, in && m_bGBizIdLogin);
}

STDMETHODIMP CLCCommunication::HasMessageBoxAuthority(VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  LoginRecord& record = LoginRecord::Get();
  std::lock_guard lock(record.lock);
  VariantClear(pVal);
  pVal->vt = VT_BOOL;
  pVal->boolVal = record.messageBoxAuthority ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP CLCCommunication::GetSeamlessInfo(BSTR* pbsHktgInf, BSTR* pbsMnmbCAId) {
  if (!pbsHktgInf || !pbsMnmbCAId)
    return Fail("CLCCommunication::GetSeamlessInfo", __LINE__, "格納先領域が指定されていません。",
                E_INVALIDARG);
  LoginRecord& record = LoginRecord::Get();
  std::lock_guard lock(record.lock);
  *pbsHktgInf = com::MakeBstr(record.hktgInf);
  *pbsMnmbCAId = com::MakeBstr(record.mnmbCAId);
  return S_OK;
}

STDMETHODIMP CLCCommunication::Logout() {
  m_pResponse.Release();
  m_pSignatureResponse.Release();
  for (std::u16string* secret :
       {&m_bstrSigTargetId, &m_bstrHashValue, &m_bstrSigBase, &m_bstrUserId, &m_bstrPassword})
    secret->assign(secret->size(), u'\0'), secret->clear();
  m_pJSONResponse.Release();
  ClearLoginInfo();
  m_bGBizIdLogin = false;
  m_bstrGBizHktgInf.clear();
  m_bstrGBizUserId.clear();
  return S_OK;
}

STDMETHODIMP CLCCommunication::IsValidNozeishaId(BSTR bsNozeishaId, VARIANT_BOOL* pVal) {
  if (!bsNozeishaId) {
    LogCheck(__LINE__, "引数不正(利用者識別番号)");
    return E_INVALIDARG;
  }
  if (!pVal) {
    LogCheck(__LINE__, "引数不正(妥当性検証結果)");
    return E_POINTER;
  }
  *pVal = VARIANT_FALSE;
  const std::u16string_view id = com::BstrView(bsNozeishaId);
  if (id.size() != 16) {
    LogCheck(__LINE__, "利用者識別番号は、16桁で入力してください。");
    return S_OK;
  }
  const std::string digits = wideToAcp(id);
  if (digits.size() != 16 || digits.find_first_not_of("0123456789") != std::string::npos) {
    LogCheck(__LINE__, "利用者識別番号は16桁の半角数字です。確認後再入力してください。");
    return S_OK;
  }
  int d[17];
  for (int i = 1; i <= 16; ++i) d[i] = digits[i - 1] - '0';
  if (d[1] != 1 && d[1] != 2) {
    LogCheck(__LINE__, "利用者識別番号の先頭の数字は、個人：１、法人：２です。確認後再入力してください。");
    return S_OK;
  }
  int check1, check2;
  if (d[11] == 2 && d[12] == 0) {
    const int s1 = 3 * d[1] + d[2] + 3 * d[3] + d[4] + 3 * d[5] + d[6] + 3 * d[7];
    const int s2 = 3 * d[8] + d[9] + 3 * d[10] + d[11] + 3 * d[12] + d[13] + 3 * d[14];
    check1 = (10 - s1 % 10) % 10;
    check2 = (10 - s2 % 10) % 10;
  } else {
    const int s1 = 7 * d[1] + 6 * d[2] + 5 * d[3] + 4 * d[4] + 3 * d[5] + 2 * d[6] + d[7];
    const int s2 = 7 * d[8] + 6 * d[9] + 5 * d[10] + 4 * d[11] + 3 * d[12] + 2 * d[13] + d[14];
    check1 = (11 - s1 % 11) % 10;
    check2 = (11 - s2 % 11) % 10;
  }
  if (d[15] == check1 && d[16] == check2) {
    *pVal = VARIANT_TRUE;
  } else {
    LogCheck(__LINE__, "入力した利用者識別番号に誤りがあります。確認後再入力してください。");
  }
  return S_OK;
}

HRESULT CLCCommunication::MakeErrorSU00S190(std::u16string_view code, std::u16string_view message) {
  constexpr char op[] = "CLCCommunication::MakeErrorSU00S190";
  std::u16string text(message);
  if (code == u"ERR012") {
    text =
        u"マイナンバーカードの登録が行われていません。\nQeboホームページより受付システムにログインし、マイナ"
        u"ンバーカードの登録を行って下さい。";
    LoginRecord& record = LoginRecord::Get();
    std::lock_guard lock(record.lock);
    record.authErrorMessage = text;
  }
  const std::u16string screen = ReadField(m_pResponse, u"raw画面ＩＤ");
  const std::u16string status = ReadField(m_pResponse, u"ステータス");
  std::u16string hktg = ReadField(m_pResponse, u"引継ぎ情報");
  const std::u16string back = ReadField(m_pResponse, u"リンク_戻る");
  if (screen == u"SU00S750" && status == u"010") hktg.clear();
  // The texts are escaped: a message or code holding markup characters still makes a
  // well-formed screen.
  using xml::escape;
  std::u16string xml =
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      u"<XU00S190><XOA000></XOA000><XOB000><XOB010>SU00S190</XOB010><XOB020>" +
      escape(hktg) + u"</XOB020></XOB000><XOC000><XOC010>終了通知</XOC010><XOC020>" + escape(text) +
      u"</XOC020>";
  if (!back.empty()) xml += u"<XOC030><XOC040>OK</XOC040><XOC050>" + escape(back) + u"</XOC050></XOC030>";
  xml += u"</XOC000><status>" + escape(code) + u"</status></XU00S190>";
  CComPtr<CLIHttpResponse> fresh;
  if (FAILED(CreateOwn(CLSID_CLCHttpResponseSU00S190, &fresh)))
    return Fail(op, __LINE__, "レスポンスクラスの作成に失敗", E_FAIL);
  CComVariant original;
  if (FAILED(SetByteArrayToVariant(wideToUtf8(xml), &original))) return Fail(op, __LINE__, {}, E_FAIL);
  if (FAILED(fresh->Initialize(CComBSTR(xml.c_str()), original, this)))
    return Fail(op, __LINE__, "レスポンス情報の初期化に失敗", E_FAIL);
  fresh->put_ConversionPtr(m_pConversion);
  m_pResponse = fresh;
  return S_OK;
}

}  // namespace qebo::qbwire
