#pragma once
// The session object: one conversation with the filing service. It holds the current request and
// the response slots, the routing maps and the business URLs of the service URL file, the login
// data and the download state.
#include <com/properties.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "CLCPropertyMap.h"
#include "CLCWinSock2.h"
#include "qbwire.h"

namespace qebo::qbwire {

class ATL_NO_VTABLE CLCCommunication
    : public com::DualClass<CLCCommunication, CLICommunication, &CLSID_CLCCommunication, &LIBID_QBWIRELib> {
 public:
  DECLARE_REGISTRY(CLCCommunication, u"pfj.CLCCommunication.1", u"pfj.CLCCommunication",
                   u"CLCCommunication Class", THREADFLAGS_APARTMENT)

  HRESULT FinalConstruct();
  void FinalRelease();

  STDMETHODIMP Login(BSTR bstrUserId, BSTR bstrPassword, VARIANT vtTargetId) override;
  STDMETHODIMP GetResponse(IDispatch** ppResponse) override;
  STDMETHODIMP CreateRequest(BSTR bstrRequestId, VARIANT vtReserve, IDispatch** ppRequest) override;
  STDMETHODIMP Send(VARIANT* pDisplayId) override;
  STDMETHODIMP SetConversionClassName(BSTR bstrProgId) override;
  STDMETHODIMP Initialize(IDispatch* pConsole) override;
  STDMETHODIMP put_AttestationUrl(BSTR newVal) override;
  STDMETHODIMP GetRequestId(BSTR bstrRequestName, BSTR* bstrRequestId) override;
  STDMETHODIMP SendAsync(IBindStatusCallback* pCallback) override;
  STDMETHODIMP DownloadFile(BSTR bsUrl, BSTR bsSaveName, IBindStatusCallback* pCallback) override;
  STDMETHODIMP SaveResponseXml(BSTR bsFileName) override;
  STDMETHODIMP get_UnreadCount(VARIANT* pVal) override;
  STDMETHODIMP IsLogined(VARIANT* pVal) override;
  STDMETHODIMP Logout() override;
  STDMETHODIMP SaveResponseOriginalXml(BSTR bsFileName) override;
  STDMETHODIMP GetErrorResponse(IDispatch** ppResponse) override;
  STDMETHODIMP GetHttpStatusCode(LONG* pStatusCode) override;
  STDMETHODIMP put_ProxyUser(BSTR newVal) override;
  STDMETHODIMP get_ProxyUser(BSTR* pVal) override;
  STDMETHODIMP put_ProxyPass(BSTR newVal) override;
  STDMETHODIMP get_ProxyPass(BSTR* pVal) override;
  STDMETHODIMP put_Password(BSTR bstrPassword) override;
  STDMETHODIMP GetLastFail(VARIANT* pValError) override;
  STDMETHODIMP SvrSignature(BSTR bstrReadFile, VARIANT vtSaveFile, VARIANT* pVal) override;
  STDMETHODIMP DownloadData(BSTR bsUrl, IBindStatusCallback* pCallback) override;
  STDMETHODIMP GetResponseXmlData(VARIANT* pvtData) override;
  STDMETHODIMP GetResponseOriginalXmlData(VARIANT* pvtData) override;
  STDMETHODIMP SvrSignatureData(VARIANT vtData, VARIANT* pvtSignedData, VARIANT* pVal) override;
  STDMETHODIMP GetDownloadData(VARIANT* pvtData) override;
  STDMETHODIMP ClearDownloadData() override;
  STDMETHODIMP MyNumberCardLogin(IBindStatusCallback* pCallback, VARIANT* pDisplayId) override;
  STDMETHODIMP IsMyNumberCard(VARIANT* pVal) override;
  STDMETHODIMP get_UserId(BSTR* pVal) override;
  STDMETHODIMP MessageBoxAuthorityCheckWithICCard(BSTR bsCSPName, IBindStatusCallback* pCallback,
                                                  VARIANT* pDisplayId) override;
  STDMETHODIMP MessageBoxAuthorityCheckWithCert(BSTR bstrCertFile, BSTR bstrPassword,
                                                IBindStatusCallback* pCallback, VARIANT* pDisplayId) override;
  STDMETHODIMP HasMessageBoxAuthority(VARIANT* pVal) override;
  STDMETHODIMP get_UserInfo(BSTR* pVal) override;
  STDMETHODIMP GetSeamlessInfo(BSTR* pbsHktgInf, BSTR* pbsMnmbCAId) override;
  STDMETHODIMP GetMailDetailStatus(BSTR* pbsXML, LONG* pStatus) override;
  STDMETHODIMP SetDownloadParameter(BSTR bsName, BSTR bsValue) override;
  STDMETHODIMP get_DLFilename(BSTR* pVal) override;
  STDMETHODIMP IsValidNozeishaId(BSTR bsNozeishaId, VARIANT_BOOL* pVal) override;
  STDMETHODIMP SetPortNumGBizIdLogin(VARIANT vtPortNum, VARIANT* pVal) override;
  STDMETHODIMP GBizIdLogin(IBindStatusCallback* pCallback) override;
  STDMETHODIMP FreePortNumGBizIdLogin() override;
  STDMETHODIMP IsGBizIdLogin(VARIANT* pVal) override;
  STDMETHODIMP GetJSONResponse(IDispatch** ppResponse) override;

  // Internal members used by the response classes and the send path.
  void AddTempFile(std::u16string_view path);
  void LoadBusinessUrls(int useUrl2);
  bool GetDLParamString(std::u16string& out);
  std::u16string GetRawDisplayId();
  std::u16string GetLastRequestId() const { return m_bstrRequestId; }
  const CLCPropertyMap& BusinessUrls() const { return m_mapBusinessUrl; }
  const std::u16string& LoginAddress() const { return m_bstrLoginAddress; }
  const std::u16string& ServerPath() const { return m_bstrServerPath; }
  // The address of a link id: a configured business URL, or the link the current reply carries.
  // Throws _com_error(E_INVALIDARG) when there is none.
  std::u16string URLFromPublicString(std::u16string_view linkId);
  void SaveUserInfo();
  void ClearLoginInfo();
  // The substitute common-message screen made the current response (a failed authentication).
  HRESULT MakeErrorSU00S190(std::u16string_view code, std::u16string_view message);
  // The address of a download with its form body after "?" (consumes the download parameters).
  std::string DownloadUrl(std::u16string_view url);
  // The progress record of an asynchronous send and its ticker thread.
  struct TimerThreadParam;
  LONG SetMaxPos(ULONG cap, TimerThreadParam* ticker);

 private:
  HRESULT NotBuilt(const char* operation);
  HRESULT Fail(const char* operation, int line, std::string_view detail, HRESULT hr);
  HRESULT ComError(std::u16string_view text, HRESULT hr);
  void DeleteTempFiles();
  void InitRoutingTables();
  // A response slot handed out with a reference; how an empty slot answers differs by member.
  HRESULT HandOut(IDispatch* slot, IDispatch** pp, const char* operation, bool emptyIsFailure);
  HRESULT ReplaceResponse(const CLSID& responseClass, const VARIANT& vtReserve);
  HRESULT SendInner(VARIANT* pDisplayId, TimerThreadParam* ticker);
  HRESULT ReplyHalf(VARIANT* pDisplayId, TimerThreadParam* ticker, std::optional<std::string>& reply,
                    LONG status, const VARIANT& original);
  HRESULT ErrorScreen(const std::u16string& root, const std::u16string& text, const VARIANT& original,
                      TimerThreadParam* ticker);
  HRESULT RefreshCache(CComVariant& cache);
  void MarkOpened(const std::u16string& screen, const std::u16string& requestId);
  void SendAsyncInner(IBindStatusCallback* callback);
  bool StopTicker(TimerThreadParam* ticker);
  HRESULT UketsukeGBizIdLoginInner(IBindStatusCallback* callback);
  int InsertSignature(std::u16string_view readPath, std::u16string_view writePath);
  int InsertSignature(const VARIANT& data, VARIANT* signedData);
  // The exchange both signing members share, after the digest: the request, the reply and the
  // insertion; `insertAndVerify` does the last two. The result code.
  int SignExchange(const char* op, const std::function<int()>& insertAndVerify);
  int TakeDigest(const char* op, class CLCSignerLibrary& library, int computed);
  std::u16string ReadField(IDispatch* response, const char16_t* name, const VARIANT& index = CComVariant());

  LONG m_nLastFail = 0;
  CLCPropertyMap m_mapBusinessUrl;
  std::u16string m_bstrLoginAddress;
  std::u16string m_bstrIniFilePath;
  std::u16string m_bstrLoginUrl;
  std::u16string m_bstrUserId;
  std::u16string m_bstrPassword;
  std::u16string m_bstrProxyUser;
  std::u16string m_bstrProxyPass;
  CComPtr<IDispatch> m_pResponse;
  CComPtr<IDispatch> m_pRequest;
  CComPtr<IDispatch> m_pJSONResponse;
  CComPtr<CLIConversion> m_pConversion;
  IDispatch* m_pConsole = nullptr;  // borrowed
  CLCPropertyMap m_mapActionService;
  CLCPropertyMap m_mapActionLink;
  CLCPropertyMap m_mapLinkName;
  CLCPropertyMap m_mapDownloadParamName;
  CLCPropertyMap m_mapDownloadParam;
  std::u16string m_bstrRequestAddress;
  std::atomic<HRESULT> m_hrProgress{0};
  CComVariant m_vtUnreadCount;
  std::u16string m_bstrServerPath;
  CLCPropertyMap m_mapTempFile;
  CComPtr<IDispatch> m_pErrorResponse;
  LONG m_nHttpStatusCode = -1;
  std::u16string m_bstrDLFilename;
  bool m_bGBizIdLogin = false;
  std::atomic<bool> m_bGBizIdLoginRunning{false};
  std::u16string m_bstrGBizHktgInf;
  std::u16string m_bstrGBizUserId;
  LONG m_nGBizIdPort = 0;
  CLCWinSock2 m_WinSock2;
  std::u16string m_bstrRequestId;
  CComPtr<IDispatch> m_pSignatureResponse;
  std::u16string m_bstrSigTargetId, m_bstrHashValue, m_bstrSigBase, m_bstrSignatureElement;
  CComVariant m_vtMessageListCache;
  CComVariant m_vtNoticeListCache;
  bool m_xmlStarted = false;
};

}  // namespace qebo::qbwire
