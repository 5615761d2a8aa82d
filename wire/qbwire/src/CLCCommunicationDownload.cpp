// The session's downloads: into a file or into the process-wide download data, blocking or on a
// worker thread that reports through the caller's callback.
#include <comdef.h>
#include <com/text.h>
#include <winapi/winnls.h>

#include <thread>

#include "CLCCommunication.h"
#include "Encode.h"
#include "LoginRecord.h"
#include "MInternet.h"
#include "OutputErrorLog.h"

namespace qebo::qbwire {

namespace {

// The completion of a download worker: its status as an HRESULT and its text.
std::u16string Completion(HRESULT& status) {
  if (status == E_ABORT) return u"処理は中断されました";
  if (status == E_UNEXPECTED) return u"受付システムから応答がありません。";
  if (status == S_OK) return u"ダウンロード完了";
  if (status > 0) status = static_cast<HRESULT>(0x80070000u | (static_cast<ULONG>(status) & 0xFFFF));
  _com_error error(status);
  std::u16string text = error.ErrorMessage() ? std::u16string(error.ErrorMessage()) : std::u16string();
  return text.substr(0, 511);
}

void Start(IBindStatusCallback* callback) {
  DWORD flags = 0;
  BINDINFO info{};
  info.cbSize = sizeof info;
  callback->GetBindInfo(&flags, &info);
  callback->OnStartBinding(0, nullptr);
}

void Stop(IBindStatusCallback* callback, HRESULT status) {
  const std::u16string text = Completion(status);
  if (status != S_OK) {
    CComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
      create->SetDescription(const_cast<LPOLESTR>(text.c_str()));
      create->SetGUID(IID_CLICommunication);
      CComQIPtr<IErrorInfo> info(create);
      SetErrorInfo(0, info);
    }
  }
  callback->OnStopBinding(status, text.c_str());
}

}  // namespace

// The address of a download: the server base before a "/" path, and the hand-over value and the
// download parameters as the form body. Each value is escaped on its own, so that a value holding
// "&" or "=" stays one value.
std::string CLCCommunication::DownloadUrl(std::u16string_view url) {
  std::u16string full(url);
  if (!full.empty() && full[0] == u'/') full = m_bstrServerPath + full;
  std::string result = wideToAcp(full);
  if (!m_pResponse) return result;
  auto value = [](std::u16string_view text) { return StrReplace(Encode(wideToUtf8(text))); };
  std::string query = "oStHktgInf=" + value(ReadField(m_pResponse, u"引継ぎ情報"));
  m_mapDownloadParam.MoveFirst();
  std::u16string name;
  CComVariant v;
  while (m_mapDownloadParam.GetNext(name, &v)) {
    if (v.vt == VT_EMPTY || v.vt == VT_ERROR) continue;
    CComVariant text;
    if (FAILED(text.ChangeType(VT_BSTR, &v))) continue;
    query += "&" + wideToAcp(name) + "=" + value(com::BstrView(text.bstrVal));
  }
  m_mapDownloadParam.RemoveAll();
  result += (result.find('?') == std::string::npos ? "?" : "&") + query;
  return result;
}

STDMETHODIMP CLCCommunication::DownloadFile(BSTR bsUrl, BSTR bsSaveName, IBindStatusCallback* pCallback) {
  constexpr char op[] = "CLCCommunication::DownloadFile";
  m_bstrDLFilename.clear();
  const std::string url = DownloadUrl(com::BstrView(bsUrl));
  const std::u16string save = com::BstrText(bsSaveName);
  if (pCallback) {
    try {
      std::thread([this, pCallback, url, save] {
        CoInitialize(nullptr);
        Start(pCallback);
        MInternet transport;
        std::u16string name;
        HRESULT status = transport.DownloadFile(url, save, name, pCallback);
        if (status == S_OK) m_bstrDLFilename = name;
        Stop(pCallback, status);
        CoUninitialize();
      }).detach();
    } catch (...) {
      Fail(op, __LINE__, {}, E_FAIL);
      return ComError(u"スレッドの作成に失敗しました", E_FAIL);
    }
    return S_OK;
  }
  MInternet transport;
  std::u16string name;
  if (transport.DownloadFile(url, save, name, nullptr) != S_OK) {
    Fail(op, __LINE__, {}, E_FAIL);
    return ComError(u"ダウンロード失敗", E_FAIL);
  }
  m_bstrDLFilename = name;
  return S_OK;
}

STDMETHODIMP CLCCommunication::DownloadData(BSTR bsUrl, IBindStatusCallback* pCallback) {
  constexpr char op[] = "CLCCommunication::DownloadData";
  LoginRecord& record = LoginRecord::Get();
  {
    std::lock_guard lock(record.lock);
    record.downloadData.Clear();
  }
  m_bstrDLFilename.clear();
  try {
    const std::string url = DownloadUrl(com::BstrView(bsUrl));
    auto run = [this, url, &record](IBindStatusCallback* callback) {
      MInternet transport;
      std::u16string name;
      CComVariant data;
      HRESULT status = transport.DownloadData(url, &data, name, callback);
      if (status == S_OK) {
        std::lock_guard lock(record.lock);
        record.downloadData = data;
        m_bstrDLFilename = name;
      }
      return status;
    };
    if (pCallback) {
      try {
        std::thread([run, pCallback] {
          CoInitialize(nullptr);
          Start(pCallback);
          Stop(pCallback, run(pCallback));
          CoUninitialize();
        }).detach();
      } catch (...) {
        return Fail(op, __LINE__, "スレッドの作成に失敗しました", E_FAIL);
      }
      return S_OK;
    }
    if (run(nullptr) != S_OK) return Fail(op, __LINE__, "ダウンロード失敗", E_FAIL);
    return S_OK;
  } catch (...) {
    return Fail(op, __LINE__, "予期せぬ例外が発生", E_FAIL);
  }
}

}  // namespace qebo::qbwire
