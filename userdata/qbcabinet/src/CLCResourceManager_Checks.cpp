// The resource manager's size limits, empty-node removal, signature counts and removal, and the
// writing of filing data files.
#include "CLCResourceManager.h"
#include "ResourceSupport.h"

namespace qebo::qbcabinet {
namespace {

constexpr LPCOLESTR kSource = u"pfj.CLCResourceManager";
// The service's limits on filing data as it is saved: the small one for the form "TEA900" of
// version "1.0" and for files checked on their own, the large one for everything else.
constexpr LONG kSmallLimit = 2202009;
constexpr LONG kLargeLimit = 20971520;

VARIANT YesNo(bool yes) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = yes ? -1 : 0;
  return v;
}

}  // namespace

STDMETHODIMP CLCResourceManager::IsValidXTXSize(BSTR bstrXml, BSTR bstrReportID, BSTR bstrReportVersion,
                                                VARIANT* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  return com::Guard(kSource, [&] {
    auto doc = NewFilingDocument();
    ThrowIfFailed(doc->LoadXml(bstrXml));
    // An unsigned attachment is measured as it is saved: with its new identifier.
    RenewUnsignedAttachmentId(doc, bstrXml);
    LONG size = 0;
    ThrowIfFailed(doc->GetSaveFileSize(&size));
    doc->Initialize();
    const bool small = BstrView(bstrReportID) == u"TEA900" && BstrView(bstrReportVersion) == u"1.0";
    VariantClear(pVal);
    *pVal = YesNo(size <= (small ? kSmallLimit : kLargeLimit));
    return S_OK;
  });
}

void CLCResourceManager::RenewUnsignedAttachmentId(IDispatch* document, BSTR xml) {
  CComQIPtr<CLIXTX> doc(document);
  if (!doc) ThrowError(E_INVALIDARG);
  if (!IsTenpuReport(doc)) return;
  LONG signatures = 0;
  ThrowIfFailed(GetSignatureCount(xml, &signatures));
  if (signatures != 0) return;
  LONG status = 0;
  ThrowIfFailed(doc->ExchangeTenpuIdAttr(&status));
  if (status != 0) ThrowError(E_FAIL, u"添付書類のID付け替えに失敗しました");
}

STDMETHODIMP CLCResourceManager::IsValidXTXFileSize(BSTR bstrXtxFilePath, VARIANT* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  std::u16string path(BstrView(bstrXtxFilePath));
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()), u"ファイルを開けません: " + path);
    return E_FAIL;
  }
  DWORD high = 0;
  DWORD size = GetFileSize(h, &high);
  CloseHandle(h);
  // A size that cannot be read, or one past 4 GiB, is too large.
  bool fits = size != INVALID_FILE_SIZE && high == 0 && size <= static_cast<DWORD>(kSmallLimit);
  VariantClear(pVal);
  *pVal = YesNo(fits);
  return S_OK;
}

STDMETHODIMP CLCResourceManager::DeleteEmptyNodes(BSTR bstrTergetXml, BSTR bstrNodeName, VARIANT varOption,
                                                  BSTR* bstrReturnXml) {
  if (!bstrReturnXml) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *bstrReturnXml = nullptr;
  return com::Guard(kSource, [&] {
    auto doc = NewFilingDocument();
    ThrowIfFailed(doc->LoadXml(bstrTergetXml));
    ThrowIfFailed(doc->DeleteEmptyNodes(bstrNodeName, varOption));
    CComBSTR xml;
    ThrowIfFailed(doc->GetXml(TextBstr(u"/"), &xml));
    doc->Initialize();
    *bstrReturnXml = xml.Detach();
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::DeleteEmptyNodesInDirect(IDispatch* pStatement, IDispatch* pXtx,
                                                          BSTR bstrTargetExpression, VARIANT varOption) {
  if (!pStatement || !pXtx) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  return com::Guard(kSource, [&] {
    CComQIPtr<CLIXTX> doc(pXtx);
    if (!doc) ThrowError(E_NOINTERFACE);
    std::u16string list = ItemText(pStatement, u"手続き内帳票一覧ファイル名");
    std::u16string rules = list.empty() ? std::u16string() : basePath_ + list;
    ThrowIfFailed(doc->DeleteEmptyNodesInDirect(TextBstr(rules), bstrTargetExpression, varOption));
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::CheckXtxBeforeSend(BSTR, LONG* lpStatus) {
  // Nothing is checked before sending; the checks run before signing.
  if (lpStatus) *lpStatus = 0;
  return S_OK;
}

STDMETHODIMP CLCResourceManager::GetSignatureCount(BSTR bstrXml, LONG* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pVal = 0;
  if (BstrView(bstrXml).empty()) return S_FALSE;
  return com::Guard(kSource, [&] {
    auto doc = NewFilingDocument();
    ThrowIfFailed(doc->LoadXml(bstrXml));
    LONG count = 0;
    ThrowIfFailed(doc->GetSignatureCount(com::missingArgument(), &count));
    doc->Initialize();
    *pVal = count;
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::GetSignatures(IDispatch* pItem, IDispatch** pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pVal = nullptr;
  return com::Guard(kSource, [&] {
    CComQIPtr<CLIItem> item(pItem);
    if (!item) ThrowError(E_POINTER);
    CComVariant v;
    ThrowIfFailed(item->GetValue(TextBstr(u"署名管理"), &v));
    CComQIPtr<CLIContainer> container(v.vt == VT_DISPATCH ? v.pdispVal : nullptr);
    if (!container) ThrowError(E_FAIL, u"署名管理がありません");
    return container->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal));
  });
}

STDMETHODIMP CLCResourceManager::DeleteSignature(IDispatch* pStatement, VARIANT vtSignId) {
  return com::Guard(kSource, [&] {
    const std::u16string xml = ItemText(pStatement, u"申告等データ本体");
    if (xml.empty()) return S_OK;
    auto doc = NewFilingDocument(schemaPath_);
    ThrowIfFailed(doc->LoadXml(TextBstr(xml)));
    ThrowIfFailed(doc->DeleteSignature(vtSignId));
    CComBSTR text;
    ThrowIfFailed(doc->get_XTX(&text));
    // Without an ID every signature goes, and with them the signed data.
    const bool all = vtSignId.vt == VT_ERROR || vtSignId.vt == VT_EMPTY;
    SetItemValue(pStatement, u"申告等データ本体", CComVariant(all ? u"" : BstrView(text).data()));
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::SaveXml(BSTR bstrFileName, BSTR bstrXml) {
  HRESULT hr = com::Guard(kSource, [&] {
    auto doc = NewFilingDocument();
    ThrowIfFailed(doc->LoadXml(bstrXml));
    RenewUnsignedAttachmentId(doc, bstrXml);
    std::u16string path(BstrView(bstrFileName));
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HRESULT saved = doc->Save(bstrFileName);
    doc->Initialize();
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(path.c_str(), attributes);
    ThrowIfFailed(saved);
    return S_OK;
  });
  return FAILED(hr) ? E_FAIL : S_OK;
}

}  // namespace qebo::qbcabinet
