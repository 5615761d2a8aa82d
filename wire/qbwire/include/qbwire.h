#pragma once
// The communication library: the session object that screens talk to the filing service through,
// the display-id converter, and the interfaces of the request and response classes.
#include <atlcom.h>
#include <inet/urlmon.h>

struct CLIConversion : IDispatch {
  STDMETHOD(Convert)(BSTR bstrSourceDisplayId, BSTR* pDestDisplayId) PURE;
};
QEBO_DEFINE_IID(CLIConversion, "9739DAD3-AA6F-11D6-B71D-000103451488");

struct CLIHttpRequest : IDispatch {
  STDMETHOD(SetParameter)(BSTR bstrName, BSTR bstrParameter) PURE;
  STDMETHOD(GetRequestString)(VARIANT vtMethodType, BSTR* pRequestString) PURE;
  STDMETHOD(GetRequestData)(VARIANT vtMethod, BSTR* bsHeader, IDispatch* pDisp) PURE;
  STDMETHOD(GetParameter)(BSTR bstrName, BSTR* pParameter) PURE;
  STDMETHOD(SetParameter2)(BSTR bstrName, VARIANT vtParameter) PURE;
  STDMETHOD(GetParameter2)(BSTR bstrName, VARIANT* pParameter) PURE;
};
QEBO_DEFINE_IID(CLIHttpRequest, "9739DAD5-AA6F-11D6-B71D-000103451488");

struct CLIHttpResponse : IDispatch {
  STDMETHOD(Initialize)(BSTR bstrXml, VARIANT vtOriginalXml, IDispatch* pParent) PURE;
  STDMETHOD(GetValue)(BSTR bstrName, VARIANT vtIndex, BSTR* pValue) PURE;
  STDMETHOD(put_ConversionPtr)(IDispatch* newVal) PURE;
  STDMETHOD(get_XML)(BSTR* pVal) PURE;
  STDMETHOD(get_OriginalXML)(BSTR* pVal) PURE;
  STDMETHOD(SetOpenMessage)(BSTR bstrSeqMailNo, BSTR* pMessage) PURE;
  STDMETHOD(get_OriginalXmlData)(VARIANT* pVal) PURE;
  STDMETHOD(SetOpenTutiMessage)(BSTR bsUkeNum, BSTR* pMessage) PURE;
  STDMETHOD(SetOpenJukariMessage)(BSTR bsHkukNum, BSTR* pMessage) PURE;
  STDMETHOD(SetOpenTekikakuMessage)(BSTR bsHkukNum, BSTR* pMessage) PURE;
  STDMETHOD(SetOpenKasanMessage)(BSTR bsTtsNum, BSTR* pMessage) PURE;
  STDMETHOD(SetOpenClCertNtcMessage)(BSTR bsUkeNum, BSTR bsTtdkId, BSTR* pMessage) PURE;
  STDMETHOD(SetOpenEstmTaxNtcMessage)(BSTR bsReqId, BSTR bsHkukNum, BSTR* pMessage) PURE;
  STDMETHOD(OpenNtcListItem)(BSTR bsReqId, BSTR bsParam1, BSTR bsParam2, BSTR* pMessage) PURE;
  STDMETHOD(get_JSON)(BSTR* pVal) PURE;
};
QEBO_DEFINE_IID(CLIHttpResponse, "9739DAD7-AA6F-11D6-B71D-000103451488");

struct CLICommunication : IDispatch {
  STDMETHOD(Login)(BSTR bstrUserId, BSTR bstrPassword, VARIANT vtTargetId) PURE;
  STDMETHOD(GetResponse)(IDispatch** ppResponse) PURE;
  STDMETHOD(CreateRequest)(BSTR bstrRequestId, VARIANT vtReserve, IDispatch** ppRequest) PURE;
  STDMETHOD(Send)(VARIANT* pDisplayId) PURE;
  STDMETHOD(SetConversionClassName)(BSTR bstrProgId) PURE;
  STDMETHOD(Initialize)(IDispatch* pConsole) PURE;
  STDMETHOD(put_AttestationUrl)(BSTR newVal) PURE;
  STDMETHOD(GetRequestId)(BSTR bstrRequestName, BSTR* bstrRequestId) PURE;
  STDMETHOD(SendAsync)(IBindStatusCallback* pCallback) PURE;
  STDMETHOD(DownloadFile)(BSTR bsUrl, BSTR bsSaveName, IBindStatusCallback* pCallback) PURE;
  STDMETHOD(SaveResponseXml)(BSTR bsFileName) PURE;
  STDMETHOD(get_UnreadCount)(VARIANT* pVal) PURE;
  STDMETHOD(IsLogined)(VARIANT* pVal) PURE;
  STDMETHOD(Logout)() PURE;
  STDMETHOD(SaveResponseOriginalXml)(BSTR bsFileName) PURE;
  STDMETHOD(GetErrorResponse)(IDispatch** ppResponse) PURE;
  STDMETHOD(GetHttpStatusCode)(LONG* pStatusCode) PURE;
  STDMETHOD(put_ProxyUser)(BSTR newVal) PURE;
  STDMETHOD(get_ProxyUser)(BSTR* pVal) PURE;
  STDMETHOD(put_ProxyPass)(BSTR newVal) PURE;
  STDMETHOD(get_ProxyPass)(BSTR* pVal) PURE;
  STDMETHOD(put_Password)(BSTR bstrPassword) PURE;
  STDMETHOD(GetLastFail)(VARIANT* pValError) PURE;
  STDMETHOD(SvrSignature)(BSTR bstrReadFile, VARIANT vtSaveFile, VARIANT* pVal) PURE;
  STDMETHOD(DownloadData)(BSTR bsUrl, IBindStatusCallback* pCallback) PURE;
  STDMETHOD(GetResponseXmlData)(VARIANT* pvtData) PURE;
  STDMETHOD(GetResponseOriginalXmlData)(VARIANT* pvtData) PURE;
  STDMETHOD(SvrSignatureData)(VARIANT vtData, VARIANT* pvtSignedData, VARIANT* pVal) PURE;
  STDMETHOD(GetDownloadData)(VARIANT* pvtData) PURE;
  STDMETHOD(ClearDownloadData)() PURE;
  STDMETHOD(MyNumberCardLogin)(IBindStatusCallback* pCallback, VARIANT* pDisplayId) PURE;
  STDMETHOD(IsMyNumberCard)(VARIANT* pVal) PURE;
  STDMETHOD(get_UserId)(BSTR* pVal) PURE;
  STDMETHOD(MessageBoxAuthorityCheckWithICCard)
  (BSTR bsCSPName, IBindStatusCallback* pCallback, VARIANT* pDisplayId) PURE;
  STDMETHOD(MessageBoxAuthorityCheckWithCert)
  (BSTR bstrCertFile, BSTR bstrPassword, IBindStatusCallback* pCallback, VARIANT* pDisplayId) PURE;
  STDMETHOD(HasMessageBoxAuthority)(VARIANT* pVal) PURE;
  STDMETHOD(get_UserInfo)(BSTR* pVal) PURE;
  STDMETHOD(GetSeamlessInfo)(BSTR* pbsHktgInf, BSTR* pbsMnmbCAId) PURE;
  STDMETHOD(GetMailDetailStatus)(BSTR* pbsXML, LONG* pStatus) PURE;
  STDMETHOD(SetDownloadParameter)(BSTR bsName, BSTR bsValue) PURE;
  STDMETHOD(get_DLFilename)(BSTR* pVal) PURE;
  STDMETHOD(IsValidNozeishaId)(BSTR bsNozeishaId, VARIANT_BOOL* pVal) PURE;
  STDMETHOD(SetPortNumGBizIdLogin)(VARIANT vtPortNum, VARIANT* pVal) PURE;
  STDMETHOD(GBizIdLogin)(IBindStatusCallback* pCallback) PURE;
  STDMETHOD(FreePortNumGBizIdLogin)() PURE;
  STDMETHOD(IsGBizIdLogin)(VARIANT* pVal) PURE;
  STDMETHOD(GetJSONResponse)(IDispatch** ppResponse) PURE;
};
QEBO_DEFINE_IID(CLICommunication, "9739DAD1-AA6F-11D6-B71D-000103451488");

QEBO_DEFINE_CLSID(CLSID_CLCCommunication, "9739DAD2-AA6F-11D6-B71D-000103451488");
QEBO_DEFINE_CLSID(CLSID_CLCDisplayIdConversion, "9739DAD4-AA6F-11D6-B71D-000103451488");
QEBO_DEFINE_CLSID(CLSID_CLCHttpRequestSU00S010, "9739DADA-AA6F-11D6-B71D-000103451488");
QEBO_DEFINE_CLSID(CLSID_CLCHttpResponseSU00S010, "9739DADF-AA6F-11D6-B71D-000103451488");
QEBO_DEFINE_CLSID(CLSID_CLCHttpRequestSU00S190, "CF6DA991-AB3B-11D6-B71F-000103451488");
QEBO_DEFINE_CLSID(CLSID_CLCHttpResponseSU00S190, "CF6DA993-AB3B-11D6-B71F-000103451488");
QEBO_DEFINE_CLSID(CLSID_CLCHttpRequestSU00S280, "2D068E59-13C4-4EFC-B8BF-ED0F22D88485");
QEBO_DEFINE_CLSID(CLSID_CLCHttpResponseSU00S260, "A04390CF-9F48-4F6D-84A9-B5EC237050DA");
QEBO_DEFINE_CLSID(CLSID_CLCHttpRequestXE00S010, "651B4FD4-4369-4893-B69D-81F1099199B5");
QEBO_DEFINE_CLSID(CLSID_CLCHttpResponseXE00S010, "4FB235FB-43E5-4015-8767-7C2789E98141");
QEBO_DEFINE_CLSID(CLSID_CLCHttpResponseJznChkSzkTaxKekka, "631441AC-1D36-4F7D-92B5-CE57E133EB4A");
QEBO_DEFINE_CLSID(CLSID_CLCHttpResponseJznChkKekka, "B42B6737-A80C-4275-AA07-C8878445EDAC");
QEBO_DEFINE_CLSID(CLSID_CLCHttpResponseJSON, "3C79FDE1-CCEF-47B0-AB87-1091305334B2");
QEBO_DEFINE_CLSID(CLSID_CLCHttpRequestJSON, "1750E7C5-8E2C-4668-9E8E-AD11088B3609");
QEBO_DEFINE_CLSID(CLSID_CLCHttpRequestSU00S020, "E6F50DA8-AAB1-11D6-B71E-000103451488");
QEBO_DEFINE_CLSID(CLSID_CLCHttpResponseSU00S020, "E6F50DAA-AAB1-11D6-B71E-000103451488");
QEBO_DEFINE_CLSID(CLSID_CLCHttpRequestSU00S090, "CF6DA981-AB3B-11D6-B71F-000103451488");
QEBO_DEFINE_CLSID(CLSID_CLCHttpResponseSU00S090, "CF6DA983-AB3B-11D6-B71F-000103451488");
QEBO_DEFINE_CLSID(CLSID_CLCHttpResponseSU00S270, "60D6FEFA-BB05-448B-999B-75DD2D339A7F");
inline constexpr GUID LIBID_QBWIRELib = qebo_guid("9739DAC5-AA6F-11D6-B71D-000103451488");

BEGIN_DISPATCH_TABLE(CLIConversion)
DISP_METHOD(1, u"Convert", &CLIConversion::Convert)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIHttpRequest)
DISP_METHOD_NORETVAL(1, u"SetParameter", &CLIHttpRequest::SetParameter)
DISP_METHOD(2, u"GetRequestString", &CLIHttpRequest::GetRequestString)
DISP_METHOD_NORETVAL(3, u"GetRequestData", &CLIHttpRequest::GetRequestData)
DISP_METHOD(4, u"GetParameter", &CLIHttpRequest::GetParameter)
DISP_METHOD_NORETVAL(5, u"SetParameter2", &CLIHttpRequest::SetParameter2)
DISP_METHOD(6, u"GetParameter2", &CLIHttpRequest::GetParameter2)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIHttpResponse)
DISP_METHOD_NORETVAL(1, u"Initialize", &CLIHttpResponse::Initialize)
DISP_METHOD(2, u"GetValue", &CLIHttpResponse::GetValue)
DISP_PROPPUT(3, u"ConversionPtr", &CLIHttpResponse::put_ConversionPtr)
DISP_PROPGET(4, u"XML", &CLIHttpResponse::get_XML)
DISP_PROPGET(5, u"OriginalXML", &CLIHttpResponse::get_OriginalXML)
DISP_METHOD_NORETVAL(6, u"SetOpenMessage", &CLIHttpResponse::SetOpenMessage)
DISP_PROPGET(7, u"OriginalXmlData", &CLIHttpResponse::get_OriginalXmlData)
DISP_METHOD_NORETVAL(8, u"SetOpenTutiMessage", &CLIHttpResponse::SetOpenTutiMessage)
DISP_METHOD_NORETVAL(9, u"SetOpenJukariMessage", &CLIHttpResponse::SetOpenJukariMessage)
DISP_METHOD_NORETVAL(10, u"SetOpenTekikakuMessage", &CLIHttpResponse::SetOpenTekikakuMessage)
DISP_METHOD_NORETVAL(11, u"SetOpenKasanMessage", &CLIHttpResponse::SetOpenKasanMessage)
DISP_METHOD_NORETVAL(12, u"SetOpenClCertNtcMessage", &CLIHttpResponse::SetOpenClCertNtcMessage)
DISP_METHOD_NORETVAL(13, u"SetOpenEstmTaxNtcMessage", &CLIHttpResponse::SetOpenEstmTaxNtcMessage)
DISP_METHOD_NORETVAL(14, u"OpenNtcListItem", &CLIHttpResponse::OpenNtcListItem)
DISP_PROPGET(15, u"JSON", &CLIHttpResponse::get_JSON)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLICommunication)
DISP_METHOD_NORETVAL(1, u"Login", &CLICommunication::Login)
DISP_METHOD(2, u"GetResponse", &CLICommunication::GetResponse)
DISP_METHOD(3, u"CreateRequest", &CLICommunication::CreateRequest)
DISP_METHOD(4, u"Send", &CLICommunication::Send)
DISP_METHOD_NORETVAL(5, u"SetConversionClassName", &CLICommunication::SetConversionClassName)
DISP_METHOD_NORETVAL(6, u"Initialize", &CLICommunication::Initialize)
DISP_PROPPUT(7, u"AttestationUrl", &CLICommunication::put_AttestationUrl)
DISP_METHOD(8, u"GetRequestId", &CLICommunication::GetRequestId)
DISP_METHOD_NORETVAL(9, u"SendAsync", &CLICommunication::SendAsync)
DISP_METHOD_NORETVAL(10, u"DownloadFile", &CLICommunication::DownloadFile)
DISP_METHOD_NORETVAL(11, u"SaveResponseXml", &CLICommunication::SaveResponseXml)
DISP_PROPGET(12, u"UnreadCount", &CLICommunication::get_UnreadCount)
DISP_METHOD(13, u"IsLogined", &CLICommunication::IsLogined)
DISP_METHOD_NORETVAL(14, u"Logout", &CLICommunication::Logout)
DISP_METHOD_NORETVAL(15, u"SaveResponseOriginalXml", &CLICommunication::SaveResponseOriginalXml)
DISP_METHOD(16, u"GetErrorResponse", &CLICommunication::GetErrorResponse)
DISP_METHOD(17, u"GetHttpStatusCode", &CLICommunication::GetHttpStatusCode)
DISP_PROPERTY(18, u"ProxyUser", &CLICommunication::get_ProxyUser, &CLICommunication::put_ProxyUser)
DISP_PROPERTY(19, u"ProxyPass", &CLICommunication::get_ProxyPass, &CLICommunication::put_ProxyPass)
DISP_METHOD_NORETVAL(20, u"put_Password", &CLICommunication::put_Password)
DISP_METHOD(21, u"GetLastFail", &CLICommunication::GetLastFail)
DISP_METHOD(22, u"SvrSignature", &CLICommunication::SvrSignature)
DISP_METHOD_NORETVAL(23, u"DownloadData", &CLICommunication::DownloadData)
DISP_METHOD_NORETVAL(24, u"GetResponseXmlData", &CLICommunication::GetResponseXmlData)
DISP_METHOD_NORETVAL(25, u"GetResponseOriginalXmlData", &CLICommunication::GetResponseOriginalXmlData)
DISP_METHOD(26, u"SvrSignatureData", &CLICommunication::SvrSignatureData)
DISP_METHOD_NORETVAL(27, u"GetDownloadData", &CLICommunication::GetDownloadData)
DISP_METHOD_NORETVAL(28, u"ClearDownloadData", &CLICommunication::ClearDownloadData)
DISP_METHOD(29, u"MyNumberCardLogin", &CLICommunication::MyNumberCardLogin)
DISP_METHOD(30, u"IsMyNumberCard", &CLICommunication::IsMyNumberCard)
DISP_PROPGET(32, u"UserId", &CLICommunication::get_UserId)
DISP_METHOD(33, u"MessageBoxAuthorityCheckWithICCard", &CLICommunication::MessageBoxAuthorityCheckWithICCard)
DISP_METHOD(34, u"MessageBoxAuthorityCheckWithCert", &CLICommunication::MessageBoxAuthorityCheckWithCert)
DISP_METHOD(35, u"HasMessageBoxAuthority", &CLICommunication::HasMessageBoxAuthority)
DISP_PROPGET(36, u"UserInfo", &CLICommunication::get_UserInfo)
DISP_METHOD_NORETVAL(37, u"GetSeamlessInfo", &CLICommunication::GetSeamlessInfo)
DISP_METHOD(38, u"GetMailDetailStatus", &CLICommunication::GetMailDetailStatus)
DISP_METHOD_NORETVAL(39, u"SetDownloadParameter", &CLICommunication::SetDownloadParameter)
DISP_PROPGET(40, u"DLFilename", &CLICommunication::get_DLFilename)
DISP_METHOD(41, u"IsValidNozeishaId", &CLICommunication::IsValidNozeishaId)
DISP_METHOD(42, u"SetPortNumGBizIdLogin", &CLICommunication::SetPortNumGBizIdLogin)
DISP_METHOD_NORETVAL(43, u"GBizIdLogin", &CLICommunication::GBizIdLogin)
DISP_METHOD_NORETVAL(44, u"FreePortNumGBizIdLogin", &CLICommunication::FreePortNumGBizIdLogin)
DISP_METHOD(45, u"IsGBizIdLogin", &CLICommunication::IsGBizIdLogin)
DISP_METHOD(46, u"GetJSONResponse", &CLICommunication::GetJSONResponse)
END_DISPATCH_TABLE()
