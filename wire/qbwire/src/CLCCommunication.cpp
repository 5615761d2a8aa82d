#include "CLCCommunication.h"
#include "ByteArray.h"

#include <comdef.h>
#include <com/out.h>
#include <com/text.h>
#include <fcntl.h>
#include <unistd.h>
#include <winapi/profileapi.h>
#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "CEncoder.h"
#include "CLCXercesUtility.h"
#include "LoginRecord.h"
#include "OutputErrorLog.h"
#include "RoutingTables.h"

namespace qebo::qbwire {

namespace {

constexpr char kSource[] = "CLCCommunication";

std::string Utf8(std::u16string_view s) { return wideToUtf8(s); }

// A private-profile value of at most 511 bytes, empty when missing.
std::u16string ProfileValue(const std::string& file, const char* section, const char* key) {
  char buffer[512] = {};
  GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file.c_str());
  return acpToWide(buffer);
}

// Writes the bytes to a new file (replacing one that exists); false when it cannot be created.
bool WriteWhole(std::u16string_view windowsPath, std::string_view bytes) {
  const std::string path = nativePath(windowsPath);
  std::error_code ec;
  std::filesystem::remove(path, ec);  // a link planted under the name is removed, not followed
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return done == bytes.size();
}

}  // namespace

HRESULT CLCCommunication::FinalConstruct() {
  try {
    LoginRecord& record = LoginRecord::Get();
    {
      std::lock_guard lock(record.lock);
      record.downloadData.Clear();
      record.myNumberCard = false;
      record.messageBoxAuthority = false;
      std::u16string keep = record.cardUserId;
      for (std::u16string* text :
           {&record.authResult, &record.authErrorCode, &record.authErrorMessage, &record.hktgInf,
            &record.mnmbCAId, &record.userInfo, &record.certFile, &record.certPassword, &record.cspName})
        text->clear();
    }
    InitRoutingTables();
    m_vtUnreadCount = u"未読件数は0件です。";
    m_xmlStarted = CLCXercesUtility::InitializeXMLPlatform();
    if (!m_xmlStarted)
      WIRE_LOG(kSource, "CLCCommunication::CLCCommunication", "Xerces初期化中にエラーが発生しました");
  } catch (const _com_error& e) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

void CLCCommunication::FinalRelease() {
  m_pResponse.Release();
  m_pRequest.Release();
  DeleteTempFiles();
  m_pErrorResponse.Release();
  m_pSignatureResponse.Release();
  {
    LoginRecord& record = LoginRecord::Get();
    std::lock_guard lock(record.lock);
    record.downloadData.Clear();
  }
  m_mapDownloadParamName.RemoveAll();
  m_mapDownloadParam.RemoveAll();
  m_pJSONResponse.Release();
  m_pConversion.Release();
  if (m_xmlStarted) CLCXercesUtility::TerminateXMLPlatform();
}

void CLCCommunication::InitRoutingTables() {
  const CComVariant empty(u"");
  for (const BusinessArea& area : kBusinessAreas) m_mapBusinessUrl.SetValue(area.name, empty);
  for (const DownloadParamName& row : kDownloadParamNames)
    m_mapDownloadParamName.SetValue(row.key, CComVariant(row.name));
  for (const ActionRow& row : kActions) {
    m_mapActionService.SetValue(row.action, CComVariant(row.service));
    m_mapActionLink.SetValue(row.action, CComVariant(row.link));
  }
  for (const LinkRow& row : kLinkNames) m_mapLinkName.SetValue(row.link, CComVariant(row.name));
}

HRESULT CLCCommunication::Fail(const char* operation, int line, std::string_view detail, HRESULT hr) {
  OutputErrorLog(kSource, line, operation, detail.empty() ? std::nullopt : std::optional(detail));
  return hr;
}

HRESULT CLCCommunication::ComError(std::u16string_view text, HRESULT hr) {
  return Error(std::u16string(text).c_str(), IID_CLICommunication, hr);
}

HRESULT CLCCommunication::NotBuilt(const char* operation) {
  return Fail(operation, __LINE__, "未対応の操作です", E_NOTIMPL);
}

// ---- state and properties ---------------------------------------------------------------------

STDMETHODIMP CLCCommunication::Initialize(IDispatch* pConsole) {
  m_pConsole = pConsole;
  return S_OK;
}

STDMETHODIMP CLCCommunication::SetConversionClassName(BSTR bstrProgId) {
  constexpr char op[] = "CLCCommunication::SetConversionClassName";
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(bstrProgId ? bstrProgId : u"", &clsid)))
    return Fail(op, __LINE__, {}, E_INVALIDARG);
  m_pConversion.Release();
  CComPtr<IUnknown> unknown;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown))))
    return Fail(op, __LINE__, {}, E_INVALIDARG);
  HRESULT hr = unknown->QueryInterface(IID_CLIConversion, reinterpret_cast<void**>(&m_pConversion));
  if (FAILED(hr)) return Fail(op, __LINE__, {}, hr);
  return S_OK;
}

STDMETHODIMP CLCCommunication::put_AttestationUrl(BSTR newVal) {
  m_bstrIniFilePath = com::BstrText(newVal);
  m_bstrServerPath = ProfileValue(nativePath(m_bstrIniFilePath), "Server", "path");
  try {
    LoadBusinessUrls(0);
  } catch (const _com_error&) {
  }
  return S_OK;
}

void CLCCommunication::LoadBusinessUrls(int useUrl2) {
  const char* key = useUrl2 == 1 ? "url2" : "url";
  const std::string file = nativePath(m_bstrIniFilePath);
  for (const BusinessArea& area : kBusinessAreas) {
    const std::u16string value =
        m_bstrIniFilePath.empty() ? std::u16string() : ProfileValue(file, area.section, key);
    if (area.name == std::u16string_view(u"ログイン")) {
      m_bstrLoginUrl = value;
      m_bstrLoginAddress = m_bstrServerPath + value;
    }
    m_mapBusinessUrl.UpdateValue(area.name, CComVariant(value.c_str()));
  }
}

STDMETHODIMP CLCCommunication::get_UnreadCount(VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  return VariantCopy(pVal, &m_vtUnreadCount);
}

STDMETHODIMP CLCCommunication::GetHttpStatusCode(LONG* pStatusCode) {
  if (pStatusCode) *pStatusCode = m_nHttpStatusCode;
  return S_OK;
}

STDMETHODIMP CLCCommunication::put_ProxyUser(BSTR newVal) {
  m_bstrProxyUser = com::BstrText(newVal);
  return S_OK;
}
STDMETHODIMP CLCCommunication::get_ProxyUser(BSTR* pVal) { return com::Out(pVal, m_bstrProxyUser); }
STDMETHODIMP CLCCommunication::put_ProxyPass(BSTR newVal) {
  m_bstrProxyPass = com::BstrText(newVal);
  return S_OK;
}
STDMETHODIMP CLCCommunication::get_ProxyPass(BSTR* pVal) { return com::Out(pVal, m_bstrProxyPass); }
STDMETHODIMP CLCCommunication::put_Password(BSTR bstrPassword) {
  m_bstrPassword = com::BstrText(bstrPassword);
  return S_OK;
}

STDMETHODIMP CLCCommunication::GetLastFail(VARIANT* pValError) {
  if (!pValError) return Fail("CLCCommunication::GetLastFail", __LINE__, {}, E_OUTOFMEMORY);
  VariantClear(pValError);
  pValError->vt = VT_I4;
  pValError->lVal = m_nLastFail;
  return S_OK;
}

STDMETHODIMP CLCCommunication::get_UserId(BSTR* pVal) {
  if (!pVal)
    return Fail("CLCCommunication::get_UserId", __LINE__, "格納先領域が指定されていません。", E_INVALIDARG);
  if (m_bGBizIdLogin) return com::Out(pVal, m_bstrGBizUserId);
  LoginRecord& record = LoginRecord::Get();
  std::lock_guard lock(record.lock);
  return com::Out(pVal, record.cardUserId);
}

STDMETHODIMP CLCCommunication::get_UserInfo(BSTR* pVal) {
  if (!pVal)
    return Fail("CLCCommunication::get_UserInfo", __LINE__, "格納先領域が指定されていません。", E_INVALIDARG);
  LoginRecord& record = LoginRecord::Get();
  std::lock_guard lock(record.lock);
  return com::Out(pVal, record.userInfo);
}

STDMETHODIMP CLCCommunication::get_DLFilename(BSTR* pVal) {
  if (!pVal)
    return Fail("CLCCommunication::get_DLFilename", __LINE__, "格納先領域が指定されていません。",
                E_INVALIDARG);
  return com::Out(pVal, m_bstrDLFilename);
}

// ---- responses held by the session ------------------------------------------------------------

HRESULT CLCCommunication::HandOut(IDispatch* slot, IDispatch** pp, const char* operation,
                                  bool emptyIsFailure) {
  if (!pp) return Fail(operation, __LINE__, {}, E_OUTOFMEMORY);
  if (!slot) {
    if (emptyIsFailure) return Fail(operation, __LINE__, {}, E_FAIL);
    *pp = nullptr;
    return S_FALSE;
  }
  slot->AddRef();
  *pp = slot;
  return S_OK;
}

STDMETHODIMP CLCCommunication::GetResponse(IDispatch** ppResponse) {
  return HandOut(m_pResponse, ppResponse, "CLCCommunication::GetResponse", true);
}
STDMETHODIMP CLCCommunication::GetErrorResponse(IDispatch** ppResponse) {
  return HandOut(m_pErrorResponse, ppResponse, "CLCCommunication::GetErrorResponse", false);
}
STDMETHODIMP CLCCommunication::GetJSONResponse(IDispatch** ppResponse) {
  return HandOut(m_pJSONResponse, ppResponse, "CLCCommunication::GetJSONResponse", false);
}

STDMETHODIMP CLCCommunication::GetResponseXmlData(VARIANT* pvtData) {
  constexpr char op[] = "CLCCommunication::GetResponseXmlData";
  if (!pvtData) {
    Fail(op, __LINE__, "引数誤り", E_OUTOFMEMORY);
    return ComError(u"引数誤り", E_OUTOFMEMORY);
  }
  VariantInit(pvtData);
  CComQIPtr<CLIHttpResponse> response(m_pResponse);
  if (!response) return Fail(op, __LINE__, "データが存在しません", E_FAIL);
  CComBSTR xml;
  if (FAILED(response->get_XML(&xml))) return Fail(op, __LINE__, "XMLの取得に失敗しました", E_FAIL);
  std::optional<std::string> bytes = CShiftJISEncoder().Encode(wideToAcp(com::BstrView(xml)));
  if (!bytes) {
    Fail(op, __LINE__, "文字コードの変換に失敗しました。", E_FAIL);
    return ComError(u"文字コードの変換に失敗しました。", E_FAIL);
  }
  if (FAILED(SetByteArrayToVariant(*bytes, pvtData)))
    return Fail(op, __LINE__, "MInternet::SetByteArrayToVariant失敗", E_FAIL);
  return S_OK;
}

STDMETHODIMP CLCCommunication::GetResponseOriginalXmlData(VARIANT* pvtData) {
  constexpr char op[] = "CLCCommunication::GetResponseOriginalXmlData";
  if (!pvtData) return Fail(op, __LINE__, "引数誤り", E_OUTOFMEMORY);
  VariantInit(pvtData);
  CComQIPtr<CLIHttpResponse> response(m_pResponse);
  if (!response) {
    Fail(op, __LINE__, "データが存在しません", E_FAIL);
    return Fail(op, __LINE__, "データが存在しません", E_FAIL);
  }
  if (response->get_OriginalXmlData(pvtData) != S_OK)
    return Fail(op, __LINE__, "get_OriginalXmlData失敗", E_FAIL);
  return S_OK;
}

STDMETHODIMP CLCCommunication::SaveResponseXml(BSTR bsFileName) {
  constexpr char op[] = "CLCCommunication::SaveResponseXml";
  CComQIPtr<CLIHttpResponse> response(m_pResponse);
  if (!response) {
    Fail(op, __LINE__, "データが存在しません", E_FAIL);
    return ComError(u"データが存在しません", E_FAIL);
  }
  CComBSTR xml;
  if (FAILED(response->get_XML(&xml))) {
    Fail(op, __LINE__, "XMLの取得に失敗しました", E_FAIL);
    return ComError(u"XMLの取得に失敗しました", E_FAIL);
  }
  std::optional<std::string> bytes = CShiftJISEncoder().Encode(wideToAcp(com::BstrView(xml)));
  if (!WriteWhole(com::BstrView(bsFileName), bytes ? *bytes : std::string())) {
    Fail(op, __LINE__, "ファイルオープンエラー", E_FAIL);
    return ComError(u"ファイルオープンエラー", E_FAIL);
  }
  if (!bytes) {
    Fail(op, __LINE__, "文字コードの変換に失敗しました。", E_FAIL);
    return ComError(u"文字コードの変換に失敗しました。", E_FAIL);
  }
  return S_OK;
}

STDMETHODIMP CLCCommunication::SaveResponseOriginalXml(BSTR bsFileName) {
  constexpr char op[] = "CLCCommunication::SaveResponseOriginalXml";
  CComQIPtr<CLIHttpResponse> response(m_pResponse);
  if (!response) {
    Fail(op, __LINE__, "データが存在しません", E_FAIL);
    ComError(u"データが存在しません", E_FAIL);
    return Fail(op, __LINE__, "データが存在しません", E_FAIL);
  }
  CComVariant data;
  if (response->get_OriginalXmlData(&data) != S_OK)
    return Fail("SaveResponseOriginalXml", __LINE__, "get_OriginalXmlData失敗", E_FAIL);
  if (data.vt != (VT_ARRAY | VT_UI1)) return SaveResponseXml(bsFileName);
  void* bytes = nullptr;
  if (FAILED(SafeArrayAccessData(data.parray, &bytes)))
    return Fail("SaveResponseOriginalXml", __LINE__, "SafeArrayAccessData失敗", E_FAIL);
  const size_t count = data.parray->rgsabound[0].cElements;
  const bool written =
      WriteWhole(com::BstrView(bsFileName), std::string_view(static_cast<char*>(bytes), count));
  SafeArrayUnaccessData(data.parray);
  if (!written) return Fail("SaveResponseOriginalXml", __LINE__, "CreateFile失敗", E_FAIL);
  return S_OK;
}

void CLCCommunication::AddTempFile(std::u16string_view path) {
  m_mapTempFile.SetValue(utf8ToWide(std::to_string(m_mapTempFile.GetCount())),
                         CComVariant(std::u16string(path).c_str()));
}

void CLCCommunication::DeleteTempFiles() {
  const unsigned count = m_mapTempFile.GetCount();
  for (unsigned i = 0; i < count; ++i) {
    CComVariant value;
    try {
      if (m_mapTempFile.GetValue(utf8ToWide(std::to_string(i)), &value) && value.vt == VT_BSTR) {
        std::error_code ec;
        std::filesystem::remove(nativePath(com::BstrView(value.bstrVal)), ec);
      }
    } catch (const _com_error&) {
    }
  }
  m_mapTempFile.RemoveAll();
}

std::u16string CLCCommunication::GetRawDisplayId() {
  CComQIPtr<CLIHttpResponse> response(m_pResponse);
  if (!response) return {};
  CComBSTR value;
  CComVariant none;
  if (FAILED(response->GetValue(CComBSTR(u"raw画面ＩＤ"), none, &value))) return {};
  return com::BstrText(value);
}

// ---- downloads --------------------------------------------------------------------------------

STDMETHODIMP CLCCommunication::SetDownloadParameter(BSTR bsName, BSTR bsValue) {
  constexpr char op[] = "CLCCommunication::SetDownloadParameter";
  if (com::BstrView(bsName).empty()) return Fail(op, __LINE__, "パラメータ名称未設定", E_INVALIDARG);
  try {
    if (!m_pResponse) return Fail(op, __LINE__, "カレント画面の取得に失敗", E_FAIL);
    const std::u16string key = GetRawDisplayId() + u"_" + com::BstrText(bsName);
    CComVariant name;
    if (!m_mapDownloadParamName.GetValue(key, &name) || name.vt != VT_BSTR)
      return Fail(op, __LINE__,
                  "パラメータ名称指定誤り[" + Utf8(key) + ":" + Utf8(com::BstrView(bsName)) + "]",
                  E_INVALIDARG);
    CComVariant value(bsValue ? bsValue : u"");
    if (!m_mapDownloadParam.UpdateValue(com::BstrView(name.bstrVal), value))
      m_mapDownloadParam.SetValue(com::BstrView(name.bstrVal), value);
    return S_OK;
  } catch (...) {
    return Fail(op, __LINE__, "処理例外が発生", E_FAIL);
  }
}

bool CLCCommunication::GetDLParamString(std::u16string& out) {
  out.clear();
  m_mapDownloadParam.MoveFirst();
  std::u16string name;
  CComVariant value;
  while (m_mapDownloadParam.GetNext(name, &value)) {
    if (value.vt == VT_EMPTY || value.vt == VT_ERROR) continue;
    CComVariant text;
    if (FAILED(text.ChangeType(VT_BSTR, &value))) continue;
    out += u"&" + name + u"=" + com::BstrText(text.bstrVal);
  }
  m_mapDownloadParam.RemoveAll();
  return true;
}

STDMETHODIMP CLCCommunication::GetDownloadData(VARIANT* pvtData) {
  if (!pvtData) return Fail("CLCCommunication::GetDownloadData", __LINE__, "引数誤り", E_OUTOFMEMORY);
  LoginRecord& record = LoginRecord::Get();
  std::lock_guard lock(record.lock);
  return VariantCopy(pvtData, &record.downloadData);
}

STDMETHODIMP CLCCommunication::ClearDownloadData() {
  LoginRecord& record = LoginRecord::Get();
  std::lock_guard lock(record.lock);
  record.downloadData.Clear();
  return S_OK;
}

// ---- not yet offered --------------------------------------------------------------------------

STDMETHODIMP CLCCommunication::Login(BSTR, BSTR, VARIANT) { return NotBuilt("CLCCommunication::Login"); }
STDMETHODIMP CLCCommunication::MyNumberCardLogin(IBindStatusCallback*, VARIANT*) {
  return NotBuilt("CLCCommunication::MyNumberCardLogin");
}
STDMETHODIMP CLCCommunication::MessageBoxAuthorityCheckWithICCard(BSTR, IBindStatusCallback*, VARIANT*) {
  return NotBuilt("CLCCommunication::MessageBoxAuthorityCheckWithICCard");
}
STDMETHODIMP CLCCommunication::MessageBoxAuthorityCheckWithCert(BSTR, BSTR, IBindStatusCallback*, VARIANT*) {
  return NotBuilt("CLCCommunication::MessageBoxAuthorityCheckWithCert");
}

}  // namespace qebo::qbwire
