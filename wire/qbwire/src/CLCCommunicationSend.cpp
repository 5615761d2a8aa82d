// The session's request creation, its send path (blocking and on a worker thread with a progress
// ticker) and the reading of the reply into the response slots.
#include <comdef.h>
#include <com/out.h>
#include <com/text.h>
#include <winapi/winnls.h>
#include <winuser.h>
#include <xercesc/dom/DOM.hpp>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

#include "CEncoder.h"
#include "ByteArray.h"
#include "CLCCommunication.h"
#include "CreateOwn.h"
#include "CLCXercesUtility.h"
#include "GetXMLBase.h"
#include "LoginRecord.h"
#include "MInternet.h"
#include "OutputErrorLog.h"
#include "ServiceTables.h"

namespace qebo::qbwire {

namespace {

constexpr char kSource[] = "CLCCommunication";
constexpr char kSendInner[] = "CLCCommunication::SendInner";

std::string Utf8(std::u16string_view s) { return wideToUtf8(s); }

struct BusinessLink {
  const char16_t* link;
  const char16_t* business;
  LONG position;
};

constexpr BusinessLink kBusinessLinks[] = {
    {u"XU00S020_BUSINESS_1", u"データ送信要求", 0},
    {u"XU00S020_BUSINESS_2", u"メッセージボックス一覧", 1},
    {u"XU00S020_BUSINESS_3", u"暗証番号更新", 2},
    {u"XU00S020_BUSINESS_4", u"メールアドレス登録更新", 3},
    {u"XU00S020_BUSINESS_5", u"電子証明書登録更新", 4},
    {u"XU00S020_BUSINESS_6", u"納税用暗証番号登録更新", 5},
    {u"XU00S020_BUSINESS_7", u"還付金処理状況確認", 6},
    {u"XU00S020_BUSINESS_8", u"秘密の質問と答えの登録更新", 7},
    {u"XU00S020_BUSINESS_9", u"申告等データと添付書類の同時送信", 8},
    {u"XU00S020_BUSINESS_10", u"振替納税結果", 9},
    {u"XU00S020_BUSINESS_11", u"委任関係の登録", 10},
    {u"XU00S020_BUSINESS_11_2", u"税理士カナ氏名（納税者表示用）の登録・変更", 10},
    {u"XU00S020_BUSINESS_12", u"委任関係の確認・解除", 11},
    {u"XU00S020_BUSINESS_12_2", u"委任関係の確認・承認・解除", 11},
    {u"XU00S020_BUSINESS_13", u"メッセージボックス一覧表示閲覧申請", 12},
    {u"XU00S020_BUSINESS_15", u"予納情報登録", 14},
    {u"XU00S020_BUSINESS_16", u"予納情報一覧", 15},
    {u"XU00S020_BUSINESS_17", u"メッセージボックスのフォルダ作成変更", 16},
    {u"XU00S020_BUSINESS_18", u"通知書等一覧画面表示", 17},
    {u"XU00S020_BUSINESS_19", u"電子証明書選択（通知書等一覧）", 18},
    {u"XU00S020_BUSINESS_23", u"分割納付情報登録", 24},
    {u"XU00S020_BUSINESS_24", u"分割納付情報一覧", 25},
    {u"XU00S020_BUSINESS_27", u"通知書等一覧（代理受領）", 26},
    {u"XU00S020_BUSINESS_28", u"電子証明書選択（通知書等一覧（代理受領））", 27},
};

bool IsNoticeRowLink(std::u16string_view id) {
  for (const char16_t* screen :
       {u"XU00SA10_3_", u"XU00SB10_3_", u"XU00SB40_3_", u"XU00SI10_3_", u"XU00SK10_3_", u"XU00SM10_3_"}) {
    const std::u16string_view prefix(screen);
    if (id.size() == prefix.size() + 1 && id.substr(0, prefix.size()) == prefix && id.back() >= u'1' &&
        id.back() <= u'8')
      return true;
  }
  return false;
}

// The completion text of an asynchronous operation, and its status as an HRESULT.
std::u16string CompletionText(HRESULT& status) {
  if (status == E_ABORT) return u"処理は中断されました";
  if (status == S_OK) return u"ダウンロード完了";
  _com_error error(status > 0 ? HRESULT_FROM_WIN32(static_cast<DWORD>(status)) : status);
  std::u16string text = error.ErrorMessage() ? std::u16string(error.ErrorMessage()) : std::u16string();
  if (text.empty()) text = utf8ToWide("Error(" + std::to_string(status) + ")");
  if (status > 0) status = static_cast<HRESULT>(0x80070000u | (static_cast<ULONG>(status) & 0xFFFF));
  return text;
}

}  // namespace

struct CLCCommunication::TimerThreadParam {
  CLCCommunication* session = nullptr;
  IBindStatusCallback* callback = nullptr;
  std::thread thread;
  ULONG maximum = 100;
  std::atomic<ULONG> position{0};
  std::atomic<ULONG> cap{10};
  std::atomic<bool> stop{false};
  ULONG statusCode = BINDSTATUS_SENDINGREQUEST;
  const char16_t* statusText = u"送信中";
};

std::u16string CLCCommunication::ReadField(IDispatch* response, const char16_t* name, const VARIANT& index) {
  CComQIPtr<CLIHttpResponse> r(response);
  if (!r) return {};
  CComBSTR value;
  if (FAILED(r->GetValue(CComBSTR(name), index, &value))) return {};
  return com::BstrText(value);
}

// ---- request creation -------------------------------------------------------------------------

std::u16string CLCCommunication::URLFromPublicString(std::u16string_view id) {
  if (!m_pResponse && id != u"XE00S010") return {};
  std::u16string candidate, field;
  LONG position = 0;
  if (id == u"XU00S010") candidate = m_mapBusinessUrl.Text(u"ログイン");
  if (id == u"XU00S010_1") candidate = ReadField(m_pResponse, u"リンク_実行");
  const BusinessLink* business = nullptr;
  for (const BusinessLink& b : kBusinessLinks)
    if (id == b.link) business = &b;
  if (id == u"XU00S010_2") {
    candidate = ReadField(m_pResponse, u"リンク_暗証番号再設定");
  } else if (business) {
    field = u"業務リンク情報";
    position = business->position;
    candidate = m_mapBusinessUrl.Text(business->business);
  } else if (id == u"XU00S100_4_1") {
    field = u"受信データ_リンク情報";
  } else if (id == u"XE00S010") {
    candidate = m_mapBusinessUrl.Text(u"サーバ署名要求");
  } else {
    field = m_mapLinkName.Text(id);
    if (IsNoticeRowLink(id)) position = id.back() - u'1';
  }
  auto withBase = [&](std::u16string url) {
    return !url.empty() && url[0] == u'/' ? m_bstrServerPath + url : url;
  };
  if (!candidate.empty()) return withBase(candidate);
  if (!field.empty()) {
    std::u16string link = ReadField(m_pResponse, field.c_str(), CComVariant(position));
    if (!link.empty()) return withBase(link);
  }
  OutputErrorLog(kSource, __LINE__, "CLCCommunication::URLFromPublicString",
                 "Request Link Not Found. [" + Utf8(id) + "]");
  _com_issue_error(E_INVALIDARG);
}

void CLCCommunication::SaveUserInfo() {
  if (!m_pResponse) return;
  const std::u16string status = ReadField(m_pResponse, u"ステータス");
  LoginRecord& record = LoginRecord::Get();
  std::lock_guard lock(record.lock);
  record.userInfo = status;
}

STDMETHODIMP CLCCommunication::GetRequestId(BSTR bstrRequestName, BSTR* bstrRequestId) {
  constexpr char op[] = "CLCCommunication::GetRequestId";
  if (!m_pResponse) return Fail(op, __LINE__, {}, E_FAIL);
  const std::u16string screen = ReadField(m_pResponse, u"画面ＩＤ");
  const std::u16string name = com::BstrText(bstrRequestName);
  if (!m_pConversion) return E_POINTER;
  CComBSTR converted;
  m_pConversion->Convert(CComBSTR(m_mapActionService.Text(name).c_str()), &converted);
  if (com::BstrView(converted) != screen) return Fail(op, __LINE__, {}, E_FAIL);
  const std::u16string link = m_mapActionLink.Text(name);
  try {
    if (URLFromPublicString(link).empty()) return Fail(op, __LINE__, {}, E_FAIL);
  } catch (const _com_error&) {
    return Fail(op, __LINE__, {}, E_INVALIDARG);
  }
  return com::Out(bstrRequestId, link);
}

HRESULT CLCCommunication::ReplaceResponse(const CLSID& responseClass, const VARIANT& vtReserve) {
  constexpr char op[] = "CLCCommunication::ReplaceResponse";
  std::u16string xml;
  switch (vtReserve.vt) {
    case VT_EMPTY:
    case VT_ERROR:
      return S_OK;
    case VT_BSTR:
      if (!m_pConsole) return Fail(op, __LINE__, "想定外のデータが設定されている", S_FALSE);
      xml = com::BstrText(vtReserve.bstrVal);
      break;
    case VT_DISPATCH: {
      CComQIPtr<CLIHttpResponse> given(vtReserve.pdispVal);
      CComBSTR text;
      if (!given || FAILED(given->get_XML(&text)))
        return Fail(op, __LINE__, "vtReserveは使用しない", S_FALSE);
      const std::u16string root = GetXMLBase(com::BstrView(text), {});
      if (root != u"XU00S050" && root != u"XU00S080" && root != u"XU00S420" && root != u"XU00S450")
        return Fail(op, __LINE__, "vtReserve使用対象外のデータ", S_FALSE);
      xml = com::BstrText(text);
      break;
    }
    default:
      return Fail(op, __LINE__, "想定外のデータが設定されている", S_FALSE);
  }
  if (xml.empty()) return S_OK;
  CComPtr<CLIHttpResponse> fresh;
  if (FAILED(CreateOwn(responseClass, &fresh))) return Fail(op, __LINE__, {}, E_FAIL);
  if (FAILED(fresh->Initialize(CComBSTR(xml.c_str()), CComVariant(xml.c_str()), this)))
    return Fail(op, __LINE__, {}, E_FAIL);
  fresh->put_ConversionPtr(m_pConversion);
  m_pResponse = fresh;
  return S_OK;
}

STDMETHODIMP CLCCommunication::CreateRequest(BSTR bstrRequestId, VARIANT vtReserve, IDispatch** ppRequest) {
  constexpr char op[] = "CLCCommunication::CreateRequest";
  if (!ppRequest) return Fail(op, __LINE__, {}, E_OUTOFMEMORY);
  *ppRequest = nullptr;
  m_pRequest.Release();
  const std::u16string id = com::BstrText(bstrRequestId);
  m_bstrRequestId = id;
  const char16_t* service = RequestServiceOf(id);
  if (!service) return Fail(op, __LINE__, Utf8(id), E_INVALIDARG);
  struct Replace {
    std::initializer_list<const char16_t*> ids;
    const char16_t* response;
  };
  for (const Replace& r :
       {Replace{{u"XU00S050", u"XU00S050_1"}, u"SU00S050"},
        Replace{{u"XU00S080", u"XU00S080_1", u"XU00S080_2"}, u"SU00S080"},
        Replace{{u"XU00S420", u"XU00S420_1", u"XU00S420_2"}, u"SU00S420"},
        Replace{{u"XU00S450", u"XU00S450_1", u"XU00S450_2", u"XU00S450_3"}, u"SU00S450"}}) {
    for (const char16_t* candidate : r.ids)
      if (id == candidate) {
        if (const CLSID* clsid = ResponseClsid(r.response))
          ReplaceResponse(*clsid, vtReserve);
        else
          Fail("CLCCommunication::ReplaceResponse", __LINE__, "レスポンスクラスの作成に失敗しました", E_FAIL);
      }
  }
  if (id == u"XU00S190") {
    CComVariant text;
    if (SUCCEEDED(text.ChangeType(VT_BSTR, &vtReserve)) && !com::BstrView(text.bstrVal).empty()) {
      CComPtr<CLIHttpResponse> message;
      if (SUCCEEDED(CreateOwn(CLSID_CLCHttpResponseSU00S190, &message)) &&
          SUCCEEDED(message->Initialize(text.bstrVal, vtReserve, this))) {
        message->put_ConversionPtr(m_pConversion);
        m_pResponse = message;
      }
    }
  }
  try {
    m_bstrRequestAddress = URLFromPublicString(id);
  } catch (const _com_error& e) {
    return Fail(op, __LINE__, Utf8(id), e.Error());
  }
  const CLSID* clsid = RequestClsid(service);
  CComPtr<IUnknown> unknown;
  if (!clsid || FAILED(CreateOwn(*clsid, &unknown)))
    return Fail(op, __LINE__, "CLCHttpRequest" + Utf8(service), E_INVALIDARG);
  CComQIPtr<CLIHttpRequest> request(unknown);
  CComQIPtr<IDispatch> dispatch(unknown);
  if (!request || !dispatch) return Fail(op, __LINE__, {}, E_INVALIDARG);
  m_pRequest = dispatch;
  *ppRequest = dispatch.Detach();
  if (m_pResponse && id != u"XE00S010") {  // the signature request declares no hand-over value
    request->SetParameter(CComBSTR(u"sHktg"), CComBSTR(ReadField(m_pResponse, u"引継ぎ情報").c_str()));
  }
  if (id == u"XU00S750_3") {
    CComQIPtr<CLIHttpResponse> json(m_pJSONResponse);
    CComBSTR value;
    if (!json || FAILED(json->GetValue(CComBSTR(u"引継ぎ情報"), CComVariant(), &value)))
      return Fail(op, __LINE__, "引継ぎ情報の取得に失敗", E_FAIL);
    request->SetParameter(CComBSTR(u"sHktg"), value);
  }
  return S_OK;
}

// ---- sending ----------------------------------------------------------------------------------

LONG CLCCommunication::SetMaxPos(ULONG cap, TimerThreadParam* ticker) {
  if (!ticker) return 0;
  ticker->cap = cap;
  const HRESULT status = m_hrProgress;
  if (status) {
    char detail[32];
    std::snprintf(detail, sizeof detail, "status: 0x%x", static_cast<unsigned>(status));
    OutputErrorLog(kSource, __LINE__, "CLCCommunication::SetMaxPos", detail);
  }
  return status;
}

bool CLCCommunication::StopTicker(TimerThreadParam* ticker) {
  if (!ticker || !ticker->thread.joinable()) return false;
  ticker->stop = true;
  ticker->thread.join();
  return true;
}

STDMETHODIMP CLCCommunication::Send(VARIANT* pDisplayId) {
  // The wait cursor while the caller's thread blocks.
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  HCURSOR old = GetCursor();
  const bool changed = wait && wait != old;
  if (changed) SetCursor(wait);
  HRESULT hr = SendInner(pDisplayId, nullptr);
  if (changed) SetCursor(old);
  return hr;
}

STDMETHODIMP CLCCommunication::SendAsync(IBindStatusCallback* pCallback) {
  m_hrProgress = S_OK;
  try {
    // The caller keeps the session and the callback alive until OnStopBinding.
    std::thread([this, pCallback] {
      CoInitialize(nullptr);
      SendAsyncInner(pCallback);
      CoUninitialize();
    }).detach();
  } catch (...) {
    return Fail("CLCCommunication::SendAsync", __LINE__, {}, E_FAIL);
  }
  return S_OK;
}

void CLCCommunication::SendAsyncInner(IBindStatusCallback* callback) {
  if (callback) {
    DWORD flags = 0;
    BINDINFO info{};
    info.cbSize = sizeof info;
    callback->GetBindInfo(&flags, &info);
    callback->OnStartBinding(0, nullptr);
  }
  TimerThreadParam ticker;
  ticker.session = this;
  ticker.callback = callback;
  ticker.thread = std::thread([this, &ticker] {
    while (!ticker.stop) {
      for (int slice = 0; slice < 10 && !ticker.stop; ++slice)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (ticker.stop) break;
      if (ticker.position < ticker.cap && m_hrProgress == S_OK) {
        const ULONG position = ++ticker.position;
        if (ticker.callback)
          m_hrProgress =
              ticker.callback->OnProgress(position, ticker.maximum, ticker.statusCode, ticker.statusText);
      }
    }
  });
  CComVariant scratch;
  try {
    SendInner(&scratch, &ticker);
  } catch (...) {
    OutputErrorLog(kSource, __LINE__, "CLCCommunication::SendAsyncInner", "予期せぬ例外が発生");
    if (m_hrProgress == S_OK) m_hrProgress = E_FAIL;  // the caller still hears of the end
  }
  StopTicker(&ticker);
  if (!callback) return;
  HRESULT status = m_hrProgress;
  const std::u16string text = CompletionText(status);
  m_hrProgress = status;
  callback->OnStopBinding(status, text.c_str());
}

void CLCCommunication::MarkOpened(const std::u16string& screen, const std::u16string& requestId) {
  CComQIPtr<CLIHttpResponse> response(m_pResponse);
  CComQIPtr<CLIHttpRequest> request(m_pRequest);
  if (!response || !request) return;
  auto param = [&](const char16_t* name) {
    CComBSTR value;
    request->GetParameter(CComBSTR(name), &value);
    return com::BstrText(value);
  };
  CComBSTR marked;
  HRESULT hr = E_FAIL;
  CComVariant* cache = &m_vtNoticeListCache;
  if (screen == u"SU00S090" && requestId == u"XU00S090") {
    hr = response->SetOpenMessage(CComBSTR(param(u"objSel").c_str()), &marked);
    cache = &m_vtMessageListCache;
  } else if (screen == u"SU00SA10" && requestId == u"XU00SA10" && !param(u"sUkeNum").empty()) {
    hr = response->SetOpenTutiMessage(CComBSTR(param(u"sUkeNum").c_str()), &marked);
  } else if (screen == u"SU00SA10" && requestId == u"XU00SA10_4" && !param(u"sTtsNum").empty()) {
    hr = response->SetOpenKasanMessage(CComBSTR(param(u"sTtsNum").c_str()), &marked);
  } else if (screen == u"SU00SB10" && requestId == u"XU00SB10" && !param(u"sHkukNum").empty()) {
    hr = response->SetOpenJukariMessage(CComBSTR(param(u"sHkukNum").c_str()), &marked);
  } else if (screen == u"SU00SB40" && requestId == u"XU00SB40" && !param(u"sHkukNum").empty()) {
    hr = response->SetOpenTekikakuMessage(CComBSTR(param(u"sHkukNum").c_str()), &marked);
  } else if (screen == u"SU00SI10" && requestId == u"XU00SI10" && !param(u"sUkeNum").empty() &&
             !param(u"sTtdkId").empty()) {
    hr = response->SetOpenClCertNtcMessage(CComBSTR(param(u"sUkeNum").c_str()),
                                           CComBSTR(param(u"sTtdkId").c_str()), &marked);
  } else if (screen == u"SU00SK10" && (requestId == u"XU00SK10" || requestId == u"XU00SK10_4") &&
             !param(u"sHkukNum").empty()) {
    hr = response->SetOpenEstmTaxNtcMessage(CComBSTR(requestId.c_str()), CComBSTR(param(u"sHkukNum").c_str()),
                                            &marked);
  } else if (screen == u"SU00SM10" && requestId == u"XU00SM10" && !param(u"sHkukNum").empty()) {
    hr = response->OpenNtcListItem(CComBSTR(requestId.c_str()), CComBSTR(param(u"sHkukNum").c_str()), nullptr,
                                   &marked);
  } else {
    return;
  }
  if (FAILED(hr) || com::BstrView(marked).empty()) return;
  std::optional<std::string> bytes = CShiftJISEncoder().Encode(wideToAcp(com::BstrView(marked)));
  cache->Clear();
  if (!bytes || FAILED(SetByteArrayToVariant(*bytes, cache)))
    OutputErrorLog(kSource, __LINE__, kSendInner, "MInternet::SetByteArrayToVariant失敗");
}

HRESULT CLCCommunication::SendInner(VARIANT* pDisplayId, TimerThreadParam* ticker) {
  m_nLastFail = 0;
  m_nHttpStatusCode = -1;
  m_pErrorResponse.Release();
  if (!pDisplayId) return Fail(kSendInner, __LINE__, "err: E_OUTOFMEMORY", E_OUTOFMEMORY);
  CComQIPtr<CLIHttpRequest> request(m_pRequest);
  if (!request) return Fail(kSendInner, __LINE__, "err: E_INVALIDARG", E_INVALIDARG);
  const std::string url = wideToAcp(m_bstrRequestAddress.empty() ? m_bstrLoginAddress : m_bstrRequestAddress);
  if (SetMaxPos(25, ticker)) return Fail(kSendInner, __LINE__, "err: E_ABORT", E_ABORT);
  const std::u16string screen = GetRawDisplayId();
  const std::u16string requestId = m_bstrRequestId;
  const bool bodyPath = (ticker && ticker->callback) || screen == u"SU00S040" || screen == u"SU00S070" ||
                        screen == u"SU00S400" || screen == u"SU00S430";
  const CComVariant method(1L);
  MInternet transport;
  std::optional<std::string> reply;
  const CUTF_8Encoder encoder;
  if (bodyPath) {
    CComPtr<ILockBytes> bytes;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)))
      return Fail(kSendInner, __LINE__, "err: " + std::to_string(GetLastError()), E_FAIL);
    CComBSTR header;
    CComQIPtr<IDispatch> asDispatch(bytes);  // the request takes the lock-bytes object as a dispatch pointer
    IDispatch* target = asDispatch ? asDispatch.p : reinterpret_cast<IDispatch*>(bytes.p);
    if (FAILED(request->GetRequestData(method, &header, target))) {
      Fail(kSendInner, __LINE__,
           "リクエストデータの作成に失敗しました(" + std::to_string(GetLastError()) + ")", E_FAIL);
      return ComError(u"リクエストデータの作成に失敗しました", E_FAIL);
    }
    STATSTG stat{};
    bytes->Stat(&stat, STATFLAG_NONAME);
    std::string body(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
    ULONG read = 0;
    if (!body.empty()) bytes->ReadAt(ULARGE_INTEGER{}, body.data(), static_cast<ULONG>(body.size()), &read);
    body.resize(read);
    if (HRESULT status = SetMaxPos(50, ticker))
      return Fail(kSendInner, __LINE__, "err: " + std::to_string(status), E_FAIL);
    const std::string headers = wideToAcp(com::BstrView(header));
    if (transport.Download(url, headers.c_str(), body, reply, m_bstrProxyUser, m_bstrProxyPass, &encoder) !=
        0)
      return Fail(kSendInner, __LINE__, "err: " + std::to_string(GetLastError()), E_FAIL);
  } else {
    CComBSTR text;
    if (FAILED(request->GetRequestString(method, &text))) {
      Fail(kSendInner, __LINE__, "リクエスト文字列の作成に失敗しました(E_FAIL)", E_FAIL);
      return ComError(u"リクエスト文字列の作成に失敗しました", E_FAIL);
    }
    const std::string formUrl = url + "?" + wideToAcp(com::BstrView(text));
    if (SetMaxPos(50, ticker)) return Fail(kSendInner, __LINE__, "err: E_ABORT", E_ABORT);
    MarkOpened(screen, requestId);
    auto is = [&](const char16_t* s, const char16_t* r) { return screen == s && requestId == r; };
    int result;
    CComBSTR pageNo;
    request->GetParameter(CComBSTR(u"sPageNo"), &pageNo);
    if ((is(u"SU00S100", u"XU00S100_6") || is(u"SU00S110", u"XU00S100_6") || is(u"SU00S120", u"XU00S100_6") ||
         is(u"SU00S490", u"XU00S490")) &&
        m_vtMessageListCache.vt == (VT_ARRAY | VT_UI1) && com::BstrView(pageNo).empty()) {
      result = transport.ReadMsgBoxXml(m_vtMessageListCache, reply, &encoder);
    } else if ((is(u"SU00SA20", u"XU00SA20_2") || is(u"SU00SB20", u"XU00SB20_2") ||
                is(u"SU00SB50", u"XU00SB50_2") || is(u"SU00SI20", u"XU00SI20_2") ||
                is(u"SU00SK20", u"XU00SK20_2") || is(u"SU00SM20", u"XU00SM20_2") ||
                is(u"SU00SG10", u"XU00SG10_2")) &&
               m_vtNoticeListCache.vt == (VT_ARRAY | VT_UI1)) {
      result = transport.ReadMsgBoxXml(m_vtNoticeListCache, reply, &encoder);
    } else {
      result = transport.Download(formUrl, reply, m_bstrProxyUser, m_bstrProxyPass, &encoder);
    }
    if (result != 0) {
      m_nLastFail = result == -1 ? transport.GetResultCode() : result;
      Fail(kSendInner, __LINE__, "リクエストの送信に失敗しました(" + std::to_string(m_nLastFail) + ")",
           E_FAIL);
      return ComError(u"リクエストの送信に失敗しました", E_FAIL);
    }
  }
  return ReplyHalf(pDisplayId, ticker, reply, transport.m_nHttpStatus, transport.m_vtOriginal);
}

HRESULT CLCCommunication::RefreshCache(CComVariant& cache) {
  m_vtMessageListCache.Clear();
  m_vtNoticeListCache.Clear();
  CComQIPtr<CLIHttpResponse> response(m_pResponse);
  if (!response) return S_OK;
  return response->get_OriginalXmlData(&cache);
}

HRESULT CLCCommunication::ErrorScreen(const std::u16string& root, const std::u16string& text,
                                      const VARIANT& original, TimerThreadParam* ticker) {
  if (m_pConsole) {
    std::u16string message;
    if (xercesc::DOMDocument* doc = CLCXercesUtility::LoadXML(text)) {
      DocumentGuard guard{doc};
      xercesc::DOMElement* element = doc->getDocumentElement();
      if (element && element->hasChildNodes()) {
        xercesc::DOMNode* body = CLCXercesUtility::SelectSingleNode(doc, u"/" + root + u"/html/body");
        message = CLCXercesUtility::GetNodeListText(body && body->hasChildNodes() ? body->getChildNodes()
                                                                                  : element->getChildNodes());
      }
    } else {
      const CLCParseErrorInfo error = CLCXercesUtility::GetParseError();
      char head[96];
      std::snprintf(head, sizeof head, "XMLのloadに失敗しました：Line=%ld Pos=%ld ", error.line,
                    error.column);
      OutputErrorLog(kSource, __LINE__, kSendInner, head + Utf8(error.message));
    }
    if (!message.empty()) {
      HWND owner = nullptr;
      DISPID id = 0;
      LPOLESTR name = const_cast<LPOLESTR>(u"GetMainWindow");
      if (SUCCEEDED(m_pConsole->GetIDsOfNames(IID_NULL, &name, 1, 0, &id))) {
        CComVariant result;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        if (SUCCEEDED(
                m_pConsole->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr)) &&
            SUCCEEDED(result.ChangeType(VT_I8)))
          owner = reinterpret_cast<HWND>(result.llVal);
      }
      if (!owner) owner = GetActiveWindow();
      MessageBoxA(owner, wideToAcp(message).c_str(), wideToAcp(u"メッセージ表示: SC00X010").c_str(),
                  MB_ICONWARNING);
    }
  }
  const CLSID* clsid = ResponseClsid(root == u"XU00S260" ? u"SU00S260" : u"SU00S270");
  CComPtr<CLIHttpResponse> error;
  if (!clsid || FAILED(CreateOwn(*clsid, &error))) {
    Fail(kSendInner, __LINE__, "レスポンスクラスの作成に失敗しました", E_FAIL);
    return E_ACCESSDENIED;
  }
  m_pErrorResponse = error;
  if (StopTicker(ticker) && ticker->callback) {
    m_hrProgress = ticker->callback->OnProgress(100, 100, BINDSTATUS_ENDDOWNLOADDATA, u"通信が終了しました");
    if (FAILED(m_hrProgress)) {
      Fail(kSendInner, __LINE__, "err: " + std::to_string(m_hrProgress), E_FAIL);
      return E_ACCESSDENIED;
    }
  }
  if (FAILED(error->Initialize(CComBSTR(text.c_str()), original, this)))
    Fail(kSendInner, __LINE__, "Initialize", E_FAIL);
  else
    error->put_ConversionPtr(m_pConversion);
  return E_ACCESSDENIED;
}

HRESULT CLCCommunication::ReplyHalf(VARIANT* pDisplayId, TimerThreadParam* ticker,
                                    std::optional<std::string>& reply, LONG status, const VARIANT& original) {
  if (HRESULT progress = SetMaxPos(75, ticker))
    return Fail(kSendInner, __LINE__, "err: " + std::to_string(progress), E_FAIL);
  m_nHttpStatusCode = status;
  if (status == 407) g_bProxy = false;
  const std::string bytes = BytesOf(original);
  const std::u16string text = acpToWide(reply ? std::string_view(*reply).substr(0, reply->find('\0')) : "");
  reply.reset();
  const std::u16string root = GetXMLBase(text, bytes);
  if (root == u"XU00S010" || root == u"XU00S750" || root == u"XU00S770" || root == u"XU00S020") {
    m_vtMessageListCache.Clear();
    m_vtNoticeListCache.Clear();
  }
  const bool signing = m_bstrRequestId == u"XE00S010";
  const CLSID* clsid = nullptr;
  bool json = false;
  if (IsResponseRoot(root)) {
    clsid = ResponseClsid(root == u"XE00S010" ? u"XE00S010" : u"SU00S" + root.substr(5));
    if (!clsid) {
      Fail(kSendInner, __LINE__, "CLCHttpResponseSU00S" + Utf8(root.substr(5)), E_INVALIDARG);
      return E_INVALIDARG;
    }
  } else if (root == u"XU00S260" || root == u"XU00S270") {
    return ErrorScreen(root, text, original, ticker);
  } else if (signing && (root == u"SE00S170" || root == u"SE00S171" || root == u"SE00S180")) {
    Fail(kSendInner, __LINE__, Utf8(root), S_OK);
    VariantClear(pDisplayId);
    pDisplayId->vt = VT_BSTR;
    pDisplayId->bstrVal = com::MakeBstr(root);
    return S_OK;
  } else if (signing &&
             (root == u"XE00S190" || root == u"XE00S200" || root == u"SE00S190" || root == u"SE00S200")) {
    Fail(kSendInner, __LINE__, Utf8(root), E_ACCESSDENIED);
    const std::u16string shown = root[0] == u'X' ? u"SE00S" + root.substr(5) : root;
    VariantClear(pDisplayId);
    pDisplayId->vt = VT_BSTR;
    pDisplayId->bstrVal = com::MakeBstr(shown);
    return E_ACCESSDENIED;
  } else if (root == u"JSON") {
    nlohmann::json value = nlohmann::json::parse(bytes, nullptr, false);
    std::string result = "error";
    if (!value.is_discarded() && value.is_object()) {
      auto it = value.find("Result");
      if (it != value.end() && it->is_string()) result = it->get<std::string>();
    }
    if (value.is_discarded() || (result != "ok" && result != "ng")) {
      Fail(kSendInner, __LINE__, "受付システムから正しいデータが取得できませんでした", E_FAIL);
      return ComError(u"受付システムから正しいデータが取得できませんでした", E_FAIL);
    }
    json = true;
    const std::u16string& id = m_bstrRequestId;
    clsid = ResponseClsid(id == u"XU00S070_3" || id == u"XU00S430_3"   ? u"JznChkKekka"
                          : id == u"XU00S070_4" || id == u"XU00S430_4" ? u"JznChkSzkTaxKekka"
                                                                       : u"JSON");
    if (!clsid) {
      Fail(kSendInner, __LINE__, "レスポンスクラスの作成に失敗しました", E_INVALIDARG);
      return E_INVALIDARG;
    }
  } else {
    Fail(kSendInner, __LINE__, "受付システムから正しいデータが取得できませんでした", E_INVALIDARG);
    return ComError(u"受付システムから正しいデータが取得できませんでした", E_INVALIDARG);
  }
  CComPtr<CLIHttpResponse> fresh;
  if (FAILED(CreateOwn(*clsid, &fresh))) return Fail(kSendInner, __LINE__, "CoCreateInstance", E_INVALIDARG);
  CComPtr<IDispatch>& slot = signing ? m_pSignatureResponse : json ? m_pJSONResponse : m_pResponse;
  slot = fresh;
  if (StopTicker(ticker) && ticker->callback) {
    m_hrProgress = ticker->callback->OnProgress(100, 100, BINDSTATUS_ENDDOWNLOADDATA, u"通信が終了しました");
    if (m_hrProgress != S_OK)
      return Fail(kSendInner, __LINE__, "err: " + std::to_string(m_hrProgress), E_FAIL);
  }
  if (FAILED(fresh->Initialize(CComBSTR(text.c_str()), original, this)))
    return Fail(kSendInner, __LINE__, "Initialize", E_FAIL);
  fresh->put_ConversionPtr(m_pConversion);
  std::u16string display = root;
  if (!signing && !json) display = ReadField(m_pResponse, u"raw画面ＩＤ");
  if (m_pConversion) {
    CComBSTR converted;
    m_pConversion->Convert(CComBSTR(display.c_str()), &converted);
    display = com::BstrText(converted);
  }
  VariantClear(pDisplayId);
  pDisplayId->vt = VT_BSTR;
  pDisplayId->bstrVal = com::MakeBstr(display);
  if (root == u"XU00S090" || root == u"XU00SD10") {
    RefreshCache(m_vtMessageListCache);
  } else if (root == u"XU00SA10" || root == u"XU00SB10" || root == u"XU00SB40" || root == u"XU00SI10" ||
             root == u"XU00SK10" || root == u"XU00SM10") {
    RefreshCache(m_vtNoticeListCache);
  }
  return S_OK;
}

}  // namespace qebo::qbwire
