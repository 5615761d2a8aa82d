// The resource manager's catalogue queries, the tax office of a filing, and the report data DOM
// hand-over of the taxpayer block.
#include <qbcatalog.h>
#include <qboffices.h>
#include <com/latebound.h>

#include <fstream>

#include "CLCFileIO.h"
#include "CLCResourceManager.h"
#include "ResourceSupport.h"

namespace qebo::qbcabinet {
namespace {

constexpr LPCOLESTR kSource = u"pfj.CLCResourceManager";

VARIANT YesNo(bool yes) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = yes ? -1 : 0;
  return v;
}

// The integer of a text's leading decimal digits (none: 0).
int LeadingNumber(std::u16string_view s) {
  int n = 0;
  for (char16_t c : s) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
  }
  return n;
}

}  // namespace

HRESULT CLCResourceManager::LoadStyleManager() {
  if (styles_) return S_OK;
  CComPtr<IDispatch> created;
  HRESULT hr = com::Guard(kSource, [&] {
    created = CreateByProgId<IDispatch>(u"pfj.CLCStyleManager", IID_IDispatch);
    return S_OK;
  });
  if (FAILED(hr) || !created) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  styles_ = created;
  CComQIPtr<CLIStyleManager> manager(styles_);
  // The catalogue file is appended to the base path as it stands: the path ends with "\".
  hr = manager ? manager->Load(TextBstr(basePath_ + u"CLYOUSHIKISHU.pjs")) : E_NOINTERFACE;
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr, u"様式集を読み込めません: " + basePath_ + u"CLYOUSHIKISHU.pjs");
    return E_FAIL;
  }
  return S_OK;
}

STDMETHODIMP CLCResourceManager::get_Styles(IDispatch** pVal) {
  HRESULT hr = LoadStyleManager();
  if (FAILED(hr)) return hr;
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  *pVal = styles_;
  (*pVal)->AddRef();
  return S_OK;
}

STDMETHODIMP CLCResourceManager::IsInstallTaxCode(LONG bsProcKind, BSTR bsTaxCode, LONG* pbRes) {
  if (!pbRes) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pbRes = 0;
  return com::Guard(kSource, [&] {
    ThrowIfFailed(LoadStyleManager());
    CComQIPtr<CLIStyleManager> styles(styles_);
    ThrowIfFailed(styles->put_ProcKind(bsProcKind));
    // Corporate forms first, then individual ones.
    for (LONG type : {2, 1}) {
      ThrowIfFailed(styles->put_StyleType(type));
      LONG count = 0;
      ThrowIfFailed(styles->GetTaxCountByCode(bsTaxCode, &count));
      if (count > 0) {
        *pbRes = 1;
        break;
      }
    }
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::IsJapaneseProc(BSTR bstrProcId, VARIANT* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  if (!japaneseLoaded_) {
    std::ifstream in(qebo::nativePath(ProgramFolder() + u"proc_Japanese.txt"), std::ios::binary);
    if (in) {
      japaneseProcs_.clear();
      std::string line;
      while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line longer than an ID can be ends the list.
        if (line.size() > 19) break;
        japaneseProcs_.push_back(line);
      }
      japaneseLoaded_ = true;
    }
  }
  const std::string id = qebo::wideToAcp(BstrView(bstrProcId));
  bool listed = false;
  for (const auto& entry : japaneseProcs_) listed = listed || entry == id;
  VariantClear(pVal);
  *pVal = YesNo(japaneseLoaded_ && listed);
  return S_OK;
}

STDMETHODIMP CLCResourceManager::IsRefmakeStyleInstall(BSTR bsContentId, BSTR bsContentVer, BSTR bsContentAOA,
                                                       BSTR bsCheckDate, LONG* lpState) {
  if (!lpState) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  if (BstrView(bsContentId).empty() || BstrView(bsContentVer).empty() || BstrView(bsContentAOA).empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  HRESULT hr = LoadStyleManager();
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr, u"様式集（qbcatalog）の読み込みに失敗しました");
    return hr;
  }
  return com::Guard(kSource, [&]() -> HRESULT {
    CComQIPtr<CLIStyleManager> styles(styles_);
    CComPtr<CLIStylePrePrint> info;
    ThrowIfFailed(styles->GetPrePrintInfo(bsContentId, bsContentVer, bsContentAOA, &info));
    if (!info) {
      *lpState = -2;
      return S_FALSE;
    }
    CComBSTR procId, taxCode, minVR, numTerm, numVR;
    ThrowIfFailed(info->get_ProcId(&procId));
    ThrowIfFailed(info->get_TaxCode(&taxCode));
    ThrowIfFailed(info->get_MinVR(&minVR));
    ThrowIfFailed(info->get_NumTerm(&numTerm));
    ThrowIfFailed(info->get_NumVR(&numVR));

    CComPtr<IDispatch> profile;
    if (GetActiveProfile(&profile) != S_OK || !profile) ThrowError(E_POINTER);
    const std::u16string userId = ItemText(profile, u"利用者識別番号");

    std::u16string_view proc = BstrView(procId);
    LONG kind = proc.starts_with(u"P") ? 2 : proc.starts_with(u"R") ? 1 : 0;
    if (!kind) ThrowError(E_FAIL, u"手続き種別の設定（手続きID）が不正です");
    ThrowIfFailed(styles->put_ProcKind(kind));
    LONG type = userId.starts_with(u"1") ? 1 : userId.starts_with(u"2") ? 2 : 0;
    if (!type) ThrowError(E_FAIL, u"個人／法人の設定（利用者ID）が不正です");
    ThrowIfFailed(styles->put_StyleType(type));

    bool number = false;
    std::u16string_view term = BstrView(numTerm);
    if (term.size() == 7) {
      std::u16string_view check = BstrView(bsCheckDate);
      auto part = [](std::u16string_view s, size_t at, size_t n) {
        return at < s.size() ? LeadingNumber(s.substr(at, n)) : 0;
      };
      int order = 0;
      if (!CLCUtil::CompareDate(part(check, 0, 1), part(check, 1, 2), part(check, 3, 2), part(check, 5, 2),
                                part(term, 0, 1), part(term, 1, 2), part(term, 3, 2), part(term, 5, 2),
                                &order))
        ThrowError(E_FAIL, u"お知らせ画面から取得した日付または共通番号基準日の設定値が不正です");
      number = order >= 0;
    } else if (!term.empty()) {
      ThrowError(E_FAIL, u"様式集の設定が不正です(@numberTerm)");
    }

    CComBSTR version;
    const bool hasNumVR = !BstrView(numVR).empty();
    if (hasNumVR && number)
      ThrowIfFailed(styles->GetCurrentVersion(taxCode, &version));
    else if (hasNumVR)
      ThrowIfFailed(styles->GetBeforeVersion(taxCode, numVR, &version));
    else
      ThrowIfFailed(styles->GetNewestVersion(taxCode, procId, minVR, number ? 1 : 0, &version));
    auto newer = [&](BSTR a, BSTR b) {
      LONG r = 0;
      ThrowIfFailed(styles->CompareVerString(a, b, &r));
      return r > 0;
    };
    LONG state;
    if (newer(minVR, version))
      state = -1;
    else if (hasNumVR && number)
      state = newer(numVR, version) ? -1 : 0;
    else if (hasNumVR)
      state = newer(numVR, version) ? 0 : -1;
    else
      state = 0;
    if (state == 0) refmakeVersion_ = BstrView(version);
    *lpState = state;
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::LoadITFromMSXML(IDispatch* pMSXMLDisp, IDispatch* pStatementDisp) {
  return com::Guard(kSource, [&] {
    if (!pMSXMLDisp || !pStatementDisp) ThrowError(E_POINTER);
    CComVariant ignored;
    ThrowIfFailed(com::CallByName(pMSXMLDisp, u"SetITToStatement", ignored, {CComVariant(pStatementDisp)}));
    return S_OK;
  });
}

bool CLCResourceManager::IsTenpuReport(IDispatch* document) {
  ThrowIfFailed(LoadStyleManager());
  CComQIPtr<CLIStyleManager> styles(styles_);
  CComQIPtr<CLIXTX> doc(document);
  if (!doc) ThrowError(E_NOINTERFACE);
  CComPtr<CLIStyleReport> attachments;
  ThrowIfFailed(styles->GetAttachments(CComVariant(), &attachments));
  CComBSTR root;
  ThrowIfFailed(doc->GetNodeName(CComVariant(u"/*[1]"), &root));
  std::u16string_view name = BstrView(root);
  if (size_t colon = name.find(u':'); colon != std::u16string_view::npos) name.remove_prefix(colon + 1);
  if (!attachments) return false;
  LONG count = 0;
  ThrowIfFailed(attachments->get_Count(&count));
  for (LONG i = 0; i < count; ++i) {
    CComBSTR id;
    ThrowIfFailed(attachments->GetReportIdByIndex(i, &id));
    if (BstrView(id) == name) return true;
  }
  return false;
}

STDMETHODIMP CLCResourceManager::GetAttachedId(BSTR XtxValue, BSTR* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pVal = nullptr;
  if (BstrView(XtxValue).empty()) return S_FALSE;
  return com::Guard(kSource, [&] {
    auto doc = NewFilingDocument();
    ThrowIfFailed(doc->LoadXml(XtxValue));
    ThrowIfFailed(doc->SelectNode(TextBstr(u"/*[1]")));
    CComBSTR id;
    ThrowIfFailed(doc->GetAttribute(TextBstr(u"id"), &id));
    *pVal = id.Detach();
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::LoadTaxOfficeFromXtx(IDispatch* pStatement, LONG* result) {
  if (!result) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *result = 0;
  return com::Guard(kSource, [&] {
    CComQIPtr<CLIItem> statement(pStatement);
    if (!statement) ThrowError(E_POINTER);
    CComVariant dom;
    ThrowIfFailed(statement->GetVolatile(TextBstr(u"C100.組み込みDOM"), &dom));
    ThrowIfFailed(dom.ChangeType(VT_DISPATCH));
    CComQIPtr<CLIXTX> doc(dom.pdispVal);
    if (!doc) ThrowError(E_NOINTERFACE);
    ThrowIfFailed(doc->GetITDataPKG());
    CComVariant code;
    ThrowIfFailed(doc->get_IT(TextBstr(u"ZEIMUSHO/gen:zeimusho_CD"), &code));
    CComPtr<CLITaxOfficeManager> offices;
    if (FAILED(CoCreateInstance(CLSID_CLCTaxOfficeManager, nullptr, CLSCTX_ALL, IID_CLITaxOfficeManager,
                                reinterpret_cast<void**>(&offices.p))) ||
        !offices)
      ThrowError(E_POINTER);
    ThrowIfFailed(offices->Load(TextBstr(ProgramFolder() + u"TaxOffices.xml")));
    std::u16string codeText;
    if (code.vt != VT_EMPTY) VariantToText(code, codeText);
    CComBSTR name;
    ThrowIfFailed(offices->FindByOfficeNumber(TextBstr(codeText), &name));
    if (BstrView(name).empty()) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"提出先税務署名取得失敗");
      return S_OK;
    }
    statement->SetValue(TextBstr(u"提出先税務署番号"), code);
    statement->SetValue(TextBstr(u"提出先税務署"), CComVariant(name));
    *result = 1;
    return S_OK;
  });
}

}  // namespace qebo::qbcabinet
