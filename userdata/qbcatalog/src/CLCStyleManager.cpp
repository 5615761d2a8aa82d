#include "CLCStyleManager.h"

#include <qbcommon.h>
#include <xmlkit/text.h>

#include "CLCStyleGroup.h"
#include "CLCStyleReport.h"
#include "CLCStyleTax.h"
#include "qbfiling.h"

namespace qebo::qbcatalog {

namespace {

using xpath::Value;
using xpath::Variables;

const char16_t* KindCode(LONG kind) { return kind == 1 ? u"001" : kind == 2 ? u"002" : u"(null)"; }

// The tax selector, left open for more conditions: $pk procedure kind, $tk taxpayer kind.
constexpr const char* kTaxPrefix = "/procs/prockind[@kind=$pk]/tax[(@kind=$tk)";
constexpr const char* kTaxByCode = "/procs/prockind[@kind=$pk]/tax[(@kind=$tk) and (@code=$code)]";

// Major and minor of a version in the internal form; leading points skipped.
void VersionFields(const std::u16string& version, long& major, long& minor) {
  char internal[10] = {};
  CLCUtil::ConvertExtVerToIntVer(qebo::wideToAcp(version).c_str(), internal);
  std::u16string text = qebo::acpToWide(internal);
  size_t start = text.find_first_not_of(u'.');
  text = start == std::u16string::npos ? std::u16string() : text.substr(start);
  size_t dot = text.find(u'.');
  major = LeadingInt(text.substr(0, dot));
  minor = dot == std::u16string::npos ? 0 : LeadingInt(text.substr(dot + 1));
}

// An element named `name` in no namespace, as an expression's unprefixed name test matches it.
bool Named(const xercesc::DOMElement* e, std::u16string_view name) {
  return xml::view(e->getLocalName()) == name && xml::view(e->getNamespaceURI()).empty();
}

std::vector<xercesc::DOMElement*> InfosOf(xercesc::DOMElement* tax) {
  std::vector<xercesc::DOMElement*> infos;
  for (xercesc::DOMElement* e = tax->getFirstElementChild(); e; e = e->getNextElementSibling())
    if (Named(e, u"taxInfo")) infos.push_back(e);
  return infos;
}

std::u16string TaxKey(std::u16string_view pk, std::u16string_view tk, std::u16string_view code) {
  std::u16string key(pk);
  key.append(1, u'\n').append(tk).append(1, u'\n').append(code);
  return key;
}

}  // namespace

HRESULT CLCStyleManager::FinalConstruct() {
  main_.InitDOM();
  pattern_.InitDOM();
  return S_OK;
}

STDMETHODIMP CLCStyleManager::Load(BSTR LoadFileName) {
  const std::u16string path = com::BstrText(LoadFileName);
  if (!FileExists(path)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"ファイルが見つかりません：" + path);
    return E_FAIL;
  }
  if (!main_.Load(qebo::wideToAcp(path))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"ファイルの読み込みに失敗しました：" + path);
    return E_FAIL;
  }
  IndexTaxes();
  size_t cut = path.find_last_of(u"\\/");
  basePath_ = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
  if (basePath_.empty() || (basePath_.back() != u'\\' && basePath_.back() != u'/')) basePath_ += u'\\';
  return S_OK;
}

STDMETHODIMP CLCStyleManager::Save(BSTR) { return S_OK; }

STDMETHODIMP CLCStyleManager::get_StyleType(LONG* pVal) { return GetKind(styleType_, pVal); }

STDMETHODIMP CLCStyleManager::put_StyleType(LONG value) {
  styleType_ = value;
  return S_OK;
}

STDMETHODIMP CLCStyleManager::get_ProcKind(LONG* pVal) { return GetKind(procKind_, pVal); }

STDMETHODIMP CLCStyleManager::put_ProcKind(LONG value) {
  procKind_ = value;
  return S_OK;
}

STDMETHODIMP CLCStyleManager::get_TaxCount(LONG* pVal) {
  if (!com::CheckOut(pVal, com::kNullIsInvalidArg)) return E_INVALIDARG;
  Variables vars = TaxVars();
  *pVal = main_.GetNodeCount(std::string(kTaxPrefix) + "]", &vars);
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetTaxByIndex(LONG Index, BSTR Version, CLIStyleTax** ppTax) {
  if (!ppTax) return E_INVALIDARG;
  Variables vars = TaxVars();
  const std::string expr = "(" + std::string(kTaxPrefix) + "])[" + std::to_string(Index + 1) + "]";
  CComPtr<CLIStyleTax> tax;
  HRESULT hr = MakeTax(expr, vars, com::BstrText(Version), &tax);
  if (FAILED(hr)) return hr;
  CComBSTR href;
  tax->get_Href(&href);
  if (href.Length() == 0) {
    *ppTax = nullptr;
    return S_FALSE;
  }
  Dump(tax, u"GetTaxByIndex関数");
  *ppTax = tax.Detach();
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetTaxByCode(BSTR TaxCode, BSTR Version, CLIStyleTax** ppTax) {
  if (!ppTax) return E_INVALIDARG;
  CComPtr<CLIStyleTax> tax;
  const std::vector<xercesc::DOMElement*>& taxes = TaxesOf(TaxCode);
  if (taxes.empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 3);
    return E_INVALIDARG;
  }
  main_.SetCurrent(taxes.front());
  HRESULT hr = MakeTaxHere(com::BstrText(Version), &tax);
  if (FAILED(hr)) return hr;
  Dump(tax, u"GetTaxByCode関数");
  *ppTax = tax.Detach();
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetProcedure(BSTR, BSTR, BSTR, CLIStyleProcedure**) { return E_NOTIMPL; }

STDMETHODIMP CLCStyleManager::GetReport(BSTR, BSTR, BSTR, CLIStyleReport**) { return E_NOTIMPL; }

STDMETHODIMP CLCStyleManager::GetGroupByProcID(BSTR ProcId, BSTR Version, CLIStyleGroup** ppGroup) {
  if (!ppGroup) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
    return E_INVALIDARG;
  }
  *ppGroup = nullptr;
  LONG count = 0;
  get_TaxCount(&count);
  for (LONG i = 0; i < count; ++i) {
    CComPtr<CLIStyleTax> tax;
    HRESULT hr = GetTaxByIndex(i, Version, &tax);
    if (FAILED(hr)) break;
    if (hr == S_FALSE || !tax) continue;
    CComPtr<CLIStyleGroup> group;
    hr = tax->FindProcGroup(ProcId, &group);
    if (hr == S_FALSE) continue;
    if (FAILED(hr) || !group) break;
    *ppGroup = group.Detach();
    return S_OK;
  }
  QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
  return E_INVALIDARG;
}

STDMETHODIMP CLCStyleManager::GetAttachments(VARIANT, CLIStyleReport** ppReport) {
  if (!ppReport) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, 0);
    return E_POINTER;
  }
  const std::u16string path = basePath_ + u"attachments.xml";
  if (!FileExists(path)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"ファイルが見つかりません：" + path);
    return E_FAIL;
  }
  CComPtr<CLIStyleReport> report;
  HRESULT hr = CLCStyleReport::CreateInstance(&report);
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
    return hr;
  }
  report->Load(CComBSTR(path.c_str()));
  *ppReport = report.Detach();
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetTaxFileName(BSTR TaxCode, BSTR Version, BSTR* pVal) {
  if (!pVal) return E_INVALIDARG;
  Variables vars = TaxVars(TaxCode);
  const long count = main_.GetNodeCount(Entries(), &vars);
  const std::u16string version = com::BstrText(Version);
  if (!version.empty()) {
    const long wanted = IntegerPart(version);
    for (long n = 1; n <= count; ++n) {
      if (!main_.SelectNode(Entry(n), &vars)) return E_INVALIDARG;
      if (IntegerPart(main_.GetAttribute("version")) == wanted)
        return com::Out(pVal, main_.GetAttribute("href"));
    }
    return S_OK;
  }
  if (!main_.SelectNode(Entry(count), &vars)) return E_INVALIDARG;
  return com::Out(pVal, main_.GetAttribute("href"));
}

STDMETHODIMP CLCStyleManager::GetTaxCountByCode(BSTR TaxCode, LONG* pVal) {
  if (!pVal) return E_INVALIDARG;
  Variables vars = TaxVars(TaxCode);
  *pVal = main_.GetNodeCount(Entries(), &vars);
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetTaxNameByIndex(BSTR TaxCode, LONG Index, BSTR* pVal) {
  return EntryAttribute(TaxCode, Index, "name", pVal);
}

STDMETHODIMP CLCStyleManager::GetVersionByIndex(BSTR TaxCode, LONG Index, BSTR* pVal) {
  return EntryAttribute(TaxCode, Index, "version", pVal);
}

STDMETHODIMP CLCStyleManager::GetTaxOrderByIndex(BSTR TaxCode, LONG Index, BSTR* pVal) {
  return EntryAttribute(TaxCode, Index, "order", pVal);
}

STDMETHODIMP CLCStyleManager::GetTaxByFileName(BSTR TaxCode, BSTR FileName, CLIStyleTax** ppTax) {
  if (!ppTax) return E_INVALIDARG;
  Variables vars = TaxVars(TaxCode);
  vars.set(u"href", Value::string(com::BstrText(FileName)));
  if (!main_.SelectNode(kTaxByCode, &vars)) return E_INVALIDARG;
  TaxFields f = ReadTax();
  if (!com::BstrText(FileName).empty()) {
    if (!main_.SelectNode(std::string(kTaxByCode) + "/taxInfo[@href=$href]", &vars)) return E_INVALIDARG;
    ReadEntry(f);
  } else {
    const long count = main_.GetNodeCount(Entries(), &vars);
    for (long n = 1; n <= count; ++n) {
      if (!main_.SelectNode(Entry(n), &vars)) return E_INVALIDARG;
      if (LeadingInt(main_.GetAttribute("order")) != -1) {
        ReadEntry(f);
        break;
      }
    }
  }
  CComPtr<CLIStyleTax> tax;
  HRESULT hr = Fill(f, &tax);
  if (FAILED(hr)) return hr;
  *ppTax = tax.Detach();
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetCurrentVersion(BSTR TaxCode, BSTR* pVal) {
  if (!pVal) return E_INVALIDARG;
  // The version entries as the expression ".../taxInfo[n]" picks them for n up to their count:
  // the n-th of the first tax element that has n.
  const std::vector<xercesc::DOMElement*>& taxes = TaxesOf(TaxCode);
  std::vector<std::vector<xercesc::DOMElement*>> entries;
  size_t count = 0;
  for (xercesc::DOMElement* tax : taxes) {
    entries.emplace_back(InfosOf(tax));
    count += entries.back().size();
  }
  std::u16string best;
  for (size_t n = 1; n <= count; ++n) {
    const xercesc::DOMElement* entry = nullptr;
    for (const auto& list : entries) {
      if (list.size() >= n) {
        entry = list[n - 1];
        break;
      }
    }
    if (!entry) return E_INVALIDARG;
    const std::u16string v = xml::text(entry->getAttribute(u"version"));
    if (Compare(best, v) < 0) best = v;
  }
  return com::Out(pVal, best);
}

STDMETHODIMP CLCStyleManager::LoadProcPattern() {
  const std::u16string path = basePath_ + u"procpattern.pjs";
  if (!FileExists(path)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"ファイルが見つかりません：" + path);
    return E_FAIL;
  }
  if (!pattern_.Load(qebo::wideToAcp(path))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"ファイルの読み込みに失敗しました：" + path);
    return E_FAIL;
  }
  patternLoaded_ = true;
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetYearFromVersion(BSTR Version, BSTR* pVal) {
  if (!pVal) return E_INVALIDARG;
  std::u16string v = com::BstrText(Version);
  size_t dot = v.find(u'.');
  if (dot != std::u16string::npos && dot + 1 < v.size()) v[dot + 1] = u'0';
  if (!patternLoaded_) LoadProcPattern();
  Variables vars;
  vars.set(u"id", Value::string(v));
  if (!pattern_.SelectNode("Group/version_year/version[@id=$id]", &vars)) return E_FAIL;
  return com::Out(pVal, pattern_.GetAttribute("year"));
}

STDMETHODIMP CLCStyleManager::GetBusinessDate(BSTR ProcPattern, BSTR ProcType, BSTR* pVal) {
  return ProcTypeAttribute(ProcPattern, ProcType, u"businessYear", pVal);
}

STDMETHODIMP CLCStyleManager::GetProcTypeName(BSTR ProcPattern, BSTR ProcType, BSTR* pVal) {
  return ProcTypeAttribute(ProcPattern, ProcType, u"name", pVal);
}

STDMETHODIMP CLCStyleManager::GetProcTypeNameChiho(BSTR ProcPattern, BSTR ProcType, BSTR ProcTypeName,
                                                   BSTR* pVal) {
  return ProcTypeAttribute(ProcPattern, ProcType, com::BstrText(ProcTypeName), pVal);
}

STDMETHODIMP CLCStyleManager::GetLatestGroupByProcVer(BSTR TaxCode, BSTR ProcId, BSTR ProcVer, BSTR FileName,
                                                      BSTR* pbstrFileName, CLIStyleGroup** ppGroup) {
  // Both results are written, so both holders are required.
  if (!ppGroup || !pbstrFileName || com::BstrText(FileName).empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
    return E_INVALIDARG;
  }
  *ppGroup = nullptr;
  Variables vars = TaxVars(TaxCode);
  vars.set(u"href", Value::string(com::BstrText(FileName)));
  if (!main_.SelectNode(kTaxByCode, &vars)) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
    return E_INVALIDARG;
  }
  const TaxFields tax = ReadTax();
  if (!main_.SelectNode(Entries() + "[@href=$href]", &vars)) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
    return E_INVALIDARG;
  }
  TaxFields f = tax;
  ReadEntry(f);
  const long procTarget = IntegerPart(com::BstrText(ProcVer));
  const long fileVersion = IntegerPart(main_.GetAttribute("version"));
  CComPtr<CLIStyleGroup> group = FindGroup(f, ProcId);
  if (group && IntegerPart(GroupVersion(group)) == procTarget) {
    *ppGroup = group.Detach();
    return S_OK;
  }
  group.Release();
  long best = 0;
  std::u16string bestFile;
  const long count = main_.GetNodeCount(Entries(), &vars);
  for (long n = 1; n <= count; ++n) {
    if (!main_.SelectNode(Entry(n), &vars)) {
      QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
      return E_INVALIDARG;
    }
    const std::u16string href = main_.GetAttribute("href");
    if (href == com::BstrText(FileName)) continue;
    const long v = IntegerPart(main_.GetAttribute("version"));
    if (v >= fileVersion || (best != 0 && v <= best)) continue;
    TaxFields candidate = tax;
    ReadEntry(candidate);
    CComPtr<CLIStyleGroup> found = FindGroup(candidate, ProcId);
    if (found && IntegerPart(GroupVersion(found)) == procTarget) {
      group = found;
      bestFile = href;
      best = v;
    }
  }
  if (!group) return E_FAIL;
  HRESULT hr = com::Out(pbstrFileName, bestFile);
  if (FAILED(hr)) return hr;
  *ppGroup = group.Detach();
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetGroupByLastVR(BSTR bsCode, BSTR bsProcId, CLIStyleGroup** ppGroup) {
  if (!ppGroup) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 5);
    return E_POINTER;
  }
  if (com::BstrText(bsCode).empty() || com::BstrText(bsProcId).empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_INVALIDARG);
    return E_INVALIDARG;
  }
  Variables vars = TaxVars(bsCode);
  if (!main_.SelectNode(kTaxByCode, &vars)) return GroupFail();
  TaxFields f = ReadTax();
  if (!main_.MoveLastChild()) return GroupFail();
  std::u16string best;
  do {
    const std::u16string v = main_.GetAttribute("version");
    if (Compare(best, v) < 0) {
      best = v;
      ReadEntry(f);
    }
  } while (main_.MovePreviousSibling());
  return GroupOf(f, bsProcId, ppGroup);
}

STDMETHODIMP CLCStyleManager::GetPrePrintInfo(BSTR bsID, BSTR bsVR, BSTR bsAOA,
                                              CLIStylePrePrint** ppPrePrint) {
  if (!com::CheckOut(ppPrePrint)) return E_POINTER;
  if (com::BstrText(bsID).empty() || com::BstrText(bsVR).empty() || com::BstrText(bsAOA).empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  if (!prePrint_) {
    HRESULT hr = CoCreateInstance(CLSID_CLCStylePrePrint, nullptr, CLSCTX_ALL, IID_CLIStylePrePrint,
                                  reinterpret_cast<void**>(&prePrint_));
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
      return hr;
    }
  }
  LONG states = -1;
  HRESULT hr = prePrint_->LoadPrePrintInfo(bsID, bsVR, bsAOA, &states);
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
    return hr;
  }
  *ppPrePrint = nullptr;
  if (states == 0) {
    *ppPrePrint = prePrint_;
    (*ppPrePrint)->AddRef();
  }
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetBeforeVersion(BSTR TaxCode, BSTR CheckVR, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  const std::u16string check = com::BstrText(CheckVR);
  if (com::BstrText(TaxCode).empty() || check.empty()) return E_INVALIDARG;
  Variables vars = TaxVars(TaxCode);
  const long count = main_.GetNodeCount(Entries(), &vars);
  std::u16string best;
  for (long n = 1; n <= count; ++n) {
    if (!main_.SelectNode(Entry(n), &vars)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL);
      return E_FAIL;
    }
    const std::u16string v = main_.GetAttribute("version");
    if (Compare(check, v) > 0 && Compare(best, v) < 0) best = v;
  }
  return com::Out(pVal, best);
}

STDMETHODIMP CLCStyleManager::GetGroupByProcIDVR(BSTR bsCode, BSTR bsProcId, BSTR bsProcVer,
                                                 CLIStyleGroup** ppGroup) {
  if (!ppGroup) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 5);
    return E_POINTER;
  }
  if (com::BstrText(bsCode).empty() || com::BstrText(bsProcId).empty() || com::BstrText(bsProcVer).empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_INVALIDARG);
    return E_INVALIDARG;
  }
  Variables vars = TaxVars(bsCode);
  vars.set(u"ver", Value::string(com::BstrText(bsProcVer)));
  if (!main_.SelectNode(kTaxByCode, &vars)) return GroupFail();
  TaxFields f = ReadTax();
  if (!main_.SelectNode(Entries() + "[@version=$ver]", &vars)) return GroupFail();
  ReadEntry(f);
  return GroupOf(f, bsProcId, ppGroup);
}

STDMETHODIMP CLCStyleManager::IsRepealProc(BSTR bstrTaxCode, BSTR bstrVersion, LONG* pbRes) {
  if (!pbRes) return E_POINTER;
  *pbRes = 0;
  if (!repeal_) {
    const std::u16string path = DataFolder() + u"CLREPEALPROC.pjs";
    if (!FileExists(path)) return S_OK;
    auto doc = std::make_unique<CLCCatalogDom>();
    if (!doc->Load(qebo::wideToAcp(path))) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"申告廃止年分管理ファイルのロードに失敗");
      return E_FAIL;
    }
    repeal_ = std::move(doc);
  }
  if (styleType_ != 1 && styleType_ != 2) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"納税人格値不正:" + qebo::utf8ToWide(std::to_string(styleType_)));
    return E_FAIL;
  }
  if (procKind_ != 1 && procKind_ != 2) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL,
             u"手続きコード値不正:" + qebo::utf8ToWide(std::to_string(procKind_)));
    return E_FAIL;
  }
  Variables vars = TaxVars(bstrTaxCode);
  if (!repeal_->SelectNode(kTaxByCode, &vars)) return S_OK;
  const long major = MajorOf(com::BstrText(bstrVersion));
  for (bool more = repeal_->MoveFirstChild(); more; more = repeal_->MoveNextSibling()) {
    if (MajorOf(repeal_->GetAttribute("version")) == major) {
      *pbRes = 1;
      break;
    }
  }
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetImageAttachInf(BSTR ProcId, BSTR ProcVer, LONG* plMsgFlg, LONG* plRows,
                                                LONG* plPage1Rows, LONG* plPage2Rows, LONG* plRes) {
  if (!plMsgFlg || !plRows || !plPage1Rows || !plPage2Rows || !plRes) return NullHolder();
  *plMsgFlg = *plRows = *plPage1Rows = *plPage2Rows = 0;
  *plRes = 1;
  if (!ImageReady(plRes) || !SelectImageInfo(ProcId, ProcVer)) return S_OK;
  *plMsgFlg = LeadingInt(imageSend_->GetAttribute("msgFlg"));
  const std::u16string rows = imageSend_->GetAttribute("rows");
  const size_t a = rows.find(u'/');
  const size_t b = a == std::u16string::npos ? a : rows.find(u'/', a + 1);
  *plRows = LeadingInt(rows.substr(0, a));
  if (a != std::u16string::npos) *plPage1Rows = LeadingInt(rows.substr(a + 1, b - (a + 1)));
  if (b != std::u16string::npos) *plPage2Rows = LeadingInt(rows.substr(b + 1));
  *plRes = 0;
  return S_OK;
}

STDMETHODIMP CLCStyleManager::IsImageSendProc(BSTR ProcId, BSTR ProcVer, BSTR* pbsTaxCode, LONG* plRes) {
  if (!plRes) return NullHolder();
  *plRes = 1;
  if (!ImageReady(plRes) || !SelectImageInfo(ProcId, ProcVer)) return S_OK;
  if (pbsTaxCode) {
    HRESULT hr = com::Out(pbsTaxCode, imageSend_->GetAttribute("taxCode"));
    if (FAILED(hr)) return hr;
  }
  *plRes = 0;
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetImageProcCount(BSTR MotoProcId, BSTR MotoProcVer, LONG* plCount,
                                                LONG* plRes) {
  return TieCount(true, MotoProcId, MotoProcVer, plCount, plRes);
}

STDMETHODIMP CLCStyleManager::GetImageProcByIndex(BSTR MotoProcId, BSTR MotoProcVer, LONG lIndex,
                                                  BSTR* pProcId, BSTR* pProcVer, LONG* plRes) {
  return TieAt(true, MotoProcId, MotoProcVer, lIndex, pProcId, pProcVer, plRes);
}

STDMETHODIMP CLCStyleManager::GetMotoProcCount(BSTR ImageId, BSTR ImageVer, LONG* plCount, LONG* plRes) {
  return TieCount(false, ImageId, ImageVer, plCount, plRes);
}

STDMETHODIMP CLCStyleManager::GetMotoProcByIndex(BSTR ImageId, BSTR ImageVer, LONG lIndex, BSTR* pProcId,
                                                 BSTR* pProcVer, LONG* plRes) {
  return TieAt(false, ImageId, ImageVer, lIndex, pProcId, pProcVer, plRes);
}

STDMETHODIMP CLCStyleManager::FindFirstImageProc(BSTR MotoProcId, BSTR MotoProcVer, BSTR* pProcId,
                                                 BSTR* pProcVer, LONG* plRes) {
  return TieAt(true, MotoProcId, MotoProcVer, 0, pProcId, pProcVer, plRes);
}

STDMETHODIMP CLCStyleManager::GetImageAttachUrl(BSTR ProcId, BSTR ProcVer, BSTR* pUrl, LONG* plRes) {
  if (!pUrl || !plRes) return NullHolder();
  *pUrl = nullptr;
  *plRes = 1;
  if (!ImageReady(plRes)) return S_OK;
  if (!SelectImageInfo(ProcId, ProcVer)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"該当ノード検索失敗");
    return S_OK;
  }
  HRESULT hr = com::Out(pUrl, imageSend_->GetAttribute("msgURL"));
  if (FAILED(hr)) return hr;
  *plRes = 0;
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetGroupByFileName(BSTR bsHref, BSTR bsTaxCode, BSTR bsProcId, BSTR bsVer,
                                                 CLIStyleGroup** ppGroup) {
  if (!ppGroup) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
    return E_POINTER;
  }
  *ppGroup = nullptr;
  Variables vars = TaxVars(bsTaxCode);
  vars.set(u"href", Value::string(com::BstrText(bsHref)));
  if (com::BstrText(bsHref).empty() || com::BstrText(bsTaxCode).empty() || com::BstrText(bsProcId).empty() ||
      com::BstrText(bsVer).empty() || !main_.SelectNode(kTaxByCode, &vars)) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
    return E_INVALIDARG;
  }
  TaxFields f = ReadTax();
  if (!main_.SelectNode(Entries() + "[@href=$href]", &vars)) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
    return E_INVALIDARG;
  }
  ReadEntry(f);
  CComPtr<CLIStyleGroup> group = FindGroup(f, bsProcId);
  if (!group || IntegerPart(GroupVersion(group)) != IntegerPart(com::BstrText(bsVer))) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
    return E_INVALIDARG;
  }
  *ppGroup = group.Detach();
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetGroupByTaxCode(BSTR bsTaxCode, BSTR bsProcId, BSTR bsVer,
                                                CLIStyleGroup** ppGroup) {
  if (!ppGroup) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, 0);
    return E_POINTER;
  }
  *ppGroup = nullptr;
  Variables vars = TaxVars(bsTaxCode);
  if (com::BstrText(bsTaxCode).empty() || com::BstrText(bsProcId).empty() || com::BstrText(bsVer).empty() ||
      !main_.SelectNode(kTaxByCode, &vars)) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
    return E_INVALIDARG;
  }
  const TaxFields tax = ReadTax();
  const long target = IntegerPart(com::BstrText(bsVer));
  const long count = main_.GetNodeCount(Entries(), &vars);
  for (long n = 1; n <= count; ++n) {
    if (!main_.SelectNode(Entry(n), &vars)) break;
    if (IntegerPart(main_.GetAttribute("version")) < target) continue;
    TaxFields f = tax;
    ReadEntry(f);
    CComPtr<CLIStyleGroup> group = FindGroup(f, bsProcId);
    if (group && IntegerPart(GroupVersion(group)) == target) {
      *ppGroup = group.Detach();
      return S_OK;
    }
  }
  QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
  return E_FAIL;
}

STDMETHODIMP CLCStyleManager::GetNewestVersion(BSTR bsTaxCode, BSTR bsProcId, BSTR bsProcVer,
                                               LONG bNeedNumber, BSTR* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, 0);
    return E_POINTER;
  }
  if (com::BstrText(bsTaxCode).empty() || com::BstrText(bsProcId).empty() ||
      com::BstrText(bsProcVer).empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  Variables vars = TaxVars(bsTaxCode);
  const long count = main_.GetNodeCount(Entries(), &vars);
  const std::u16string procVer = com::BstrText(bsProcVer);
  std::u16string best;
  for (long n = count; n >= 1; --n) {
    if (!main_.SelectNode(Entry(n), &vars)) {
      QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
      return E_INVALIDARG;
    }
    const std::u16string v = main_.GetAttribute("version");
    if (Compare(best, v) > 0 || Compare(procVer, v) > 0) continue;
    CComPtr<CLIStyleGroup> group;
    if (GetGroupByProcIDVR(bsTaxCode, bsProcId, CComBSTR(v.c_str()), &group) != S_OK || !group) continue;
    CComBSTR href;
    group->get_Href(&href);
    CComPtr<CLIProcReportList> list;
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(QBFILING_PROGID_CLCPROCREPORTLIST, &clsid);
    if (SUCCEEDED(hr))
      hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_CLIProcReportList,
                            reinterpret_cast<void**>(&list));
    if (SUCCEEDED(hr)) hr = list->Load(CComBSTR(DataFolder().c_str()), href);
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr, u"手続き内帳票一覧ファイルの読み込みに失敗。");
      best.clear();
      break;
    }
    LONG flag = 0;
    CComBSTR kindText;
    list->GetNumberFlg(bsProcId, &flag);
    list->GetProcAttribute(bsProcId, CComBSTR(u"numberKind"), &kindText);
    const long kind = kindText.Length() ? LeadingInt(com::BstrText(kindText)) : (flag != 0 ? 1 : 0);
    const bool usesNumber = kind == 1 || (styleType_ == 2 && kind == 2);
    const bool accepted = bNeedNumber ? (usesNumber && flag != 0) : !usesNumber;
    if (accepted && Compare(best, v) < 0) best = v;
  }
  return com::Out(pVal, best);
}

STDMETHODIMP CLCStyleManager::CompareVerString(BSTR first, BSTR second, LONG* lRetValue) {
  if (!lRetValue) return E_POINTER;
  *lRetValue = Compare(com::BstrText(first), com::BstrText(second));
  return S_OK;
}

STDMETHODIMP CLCStyleManager::IsBrowseOnlyProc(BSTR bsProcId, VARIANT vtReserved, LONG* pVal) {
  if (!com::CheckOut(pVal)) return E_POINTER;
  if (com::BstrText(bsProcId).empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  if (!browseOnly_) {
    HRESULT hr = CoCreateInstance(CLSID_CLCStyleBrowseOnlyProcInfo, nullptr, CLSCTX_ALL,
                                  IID_CLIStyleBrowseOnlyProcInfo, reinterpret_cast<void**>(&browseOnly_));
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
      return hr;
    }
  }
  LONG result = 0;
  HRESULT hr = browseOnly_->IsBrowseOnlyProc(bsProcId, vtReserved, &result);
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
    return hr;
  }
  *pVal = result;
  return S_OK;
}

STDMETHODIMP CLCStyleManager::SetSouzokuShinkokuProcParam(BSTR bstrId, BSTR bstrVer, LONG*) {
  szProcId_ = com::BstrText(bstrId);
  szProcVer_ = com::BstrText(bstrVer);
  return S_OK;
}

STDMETHODIMP CLCStyleManager::SetSouzokuShinkokuRefReportParam(BSTR bstrId, BSTR bstrVer, LONG*) {
  szRefId_ = com::BstrText(bstrId);
  szRefVer_ = com::BstrText(bstrVer);
  return S_OK;
}

STDMETHODIMP CLCStyleManager::SetSouzokuShinkokuScreenIdParam(BSTR bstrId, LONG*) {
  szScreenId_ = com::BstrText(bstrId);
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuDelReportCount(LONG* lpCount, LONG* lpRes) {
  return SzCount("/Del_Report/report", lpCount, lpRes);
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuDelReport(LONG lIndex, BSTR* bstrId, BSTR* bstrVer,
                                                          LONG* lpRes) {
  return SzPair("/Del_Report/report", lIndex, "id", "ver", bstrId, bstrVer, lpRes);
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuRefReportCount(LONG* lpCount, LONG* lpRes) {
  return SzCount("/Ref_Report/report", lpCount, lpRes);
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuRefReport(LONG lIndex, BSTR* bstrId, BSTR* bstrVer,
                                                          LONG* lpRes) {
  return SzPair("/Ref_Report/report", lIndex, "id", "ver", bstrId, bstrVer, lpRes);
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuRefReportTagCount(LONG* lpCount, LONG* lpRes) {
  return SzCount(kRefTags, lpCount, lpRes);
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuRefReportTag(LONG lIndex, BSTR* bstrName, BSTR* bstrPath,
                                                             LONG* lpRes) {
  return SzPair(kRefTags, lIndex, "name", "path", bstrName, bstrPath, lpRes);
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuListItemCount1(LONG* lpCount, LONG* lpRes) {
  return SzCount(ListItems({}) + "/item", lpCount, lpRes);
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuListItemCount2(LONG lIndex1, LONG* lpCount, LONG* lpRes) {
  return SzCount(ListItems({lIndex1}) + "/item", lpCount, lpRes);
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuListItemCount3(LONG lIndex1, LONG lIndex2, LONG* lpCount,
                                                               LONG* lpRes) {
  return SzCount(ListItems({lIndex1, lIndex2}) + "/item", lpCount, lpRes);
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuListItem1(LONG lIndex1, BSTR* bstrOrder, BSTR* bstrName,
                                                          BSTR* bstrCode, LONG* lpRes) {
  return SzItem(ListItems({lIndex1}), bstrOrder, bstrName, bstrCode, lpRes);
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuListItem2(LONG lIndex1, LONG lIndex2, BSTR* bstrOrder,
                                                          BSTR* bstrName, BSTR* bstrCode, LONG* lpRes) {
  return SzItem(ListItems({lIndex1, lIndex2}), bstrOrder, bstrName, bstrCode, lpRes);
}

STDMETHODIMP CLCStyleManager::GetSouzokuShinkokuListItem3(LONG lIndex1, LONG lIndex2, LONG lIndex3,
                                                          BSTR* bstrOrder, BSTR* bstrName, BSTR* bstrCode,
                                                          LONG* lpRes) {
  return SzItem(ListItems({lIndex1, lIndex2, lIndex3}), bstrOrder, bstrName, bstrCode, lpRes);
}

STDMETHODIMP CLCStyleManager::GetExport(BSTR bsTaxCode, BSTR bsProcVersion, CLIStyleExport** pExport) {
  if (!com::CheckOut(pExport)) return E_POINTER;
  *pExport = nullptr;
  if (!export_) {
    HRESULT hr = CoCreateInstance(CLSID_CLCStyleExport, nullptr, CLSCTX_ALL, IID_CLIStyleExport,
                                  reinterpret_cast<void**>(&export_));
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
      return hr;
    }
  }
  LONG found = 0;
  HRESULT hr = export_->GetExport(procKind_, bsTaxCode, bsProcVersion, &found);
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
    return hr;
  }
  if (found == 1) {
    *pExport = export_;
    (*pExport)->AddRef();
  }
  return S_OK;
}

STDMETHODIMP CLCStyleManager::get_Export(CLIStyleExport** pExport) {
  if (!com::CheckOut(pExport)) return E_POINTER;
  *pExport = export_;
  if (*pExport) (*pExport)->AddRef();
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetHoteichoshoCsv(BSTR bsProcId, BSTR bsProcVersion,
                                                CLIStyleHoteichoshoCsv** pHoteichoshoCsv) {
  if (!com::CheckOut(pHoteichoshoCsv)) return E_POINTER;
  *pHoteichoshoCsv = nullptr;
  if (!hoteichosho_) {
    HRESULT hr = CoCreateInstance(CLSID_CLCStyleHoteichoshoCsv, nullptr, CLSCTX_ALL,
                                  IID_CLIStyleHoteichoshoCsv, reinterpret_cast<void**>(&hoteichosho_));
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
      return hr;
    }
  }
  LONG found = 0;
  HRESULT hr = hoteichosho_->GetHoteichoshoCsv(bsProcId, bsProcVersion, &found);
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
    return hr;
  }
  if (found == 1) {
    *pHoteichoshoCsv = hoteichosho_;
    (*pHoteichoshoCsv)->AddRef();
  }
  return S_OK;
}

STDMETHODIMP CLCStyleManager::IsSouzokuStartDateCheckTargetReport(LONG* pVal) {
  if (!pVal) return NullHolder();
  *pVal = 1;
  if (const LONG r = SzReady(); r != 0) {
    *pVal = 0;
    return r;
  }
  Variables vars = SzVars();
  if (souzoku_->SelectNode(kSzProc + std::string("/SouzokuStartDate"), &vars)) return S_OK;
  *pVal = 0;
  return S_FALSE;
}

STDMETHODIMP CLCStyleManager::GetSouzokuStartReferenceDate(INT* nStEra, INT* nStYy, INT* nStMm, INT* nStDd,
                                                           INT* nEdEra, INT* nEdYy, INT* nEdMm, INT* nEdDd,
                                                           LONG* lpRes) {
  if (!nStEra || !nStYy || !nStMm || !nStDd || !nEdEra || !nEdYy || !nEdMm || !nEdDd || !lpRes)
    return NullHolder();
  *lpRes = 0;
  if (const LONG r = SzReady(); r != 0) {
    *lpRes = r;
    return r;
  }
  Variables vars = SzVars();
  auto read = [&](INT* era, INT* yy, INT* mm, INT* dd) {
    *era = LeadingInt(souzoku_->GetAttribute("era"));
    *yy = LeadingInt(souzoku_->GetAttribute("yy"));
    *mm = LeadingInt(souzoku_->GetAttribute("mm"));
    *dd = LeadingInt(souzoku_->GetAttribute("dd"));
  };
  if (!souzoku_->SelectNode(kSzProc + std::string("/SouzokuStartDate/min"), &vars)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_INVALIDARG, u"SelectNode失敗");
    return E_INVALIDARG;
  }
  read(nStEra, nStYy, nStMm, nStDd);
  if (souzoku_->SelectNode(kSzProc + std::string("/SouzokuStartDate/max"), &vars))
    read(nEdEra, nEdYy, nEdMm, nEdDd);
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetImageAttachMode(BSTR ProcId, BSTR ProcVer, LONG* plMode, LONG* plRes) {
  if (!plMode || !plRes) return NullHolder();
  *plMode = 0;
  *plRes = 1;
  if (!ImageReady(plRes)) return S_OK;
  if (!SelectImageInfo(ProcId, ProcVer)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"該当ノード検索失敗");
    return S_OK;
  }
  const std::u16string mode = imageSend_->GetAttribute("mode");
  if (mode.empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"添付可能なファイル種別取得失敗");
    return S_OK;
  }
  *plMode = LeadingInt(mode);
  *plRes = 0;
  return S_OK;
}

STDMETHODIMP CLCStyleManager::GetFinanceCsv(CLIStyleFinanceCSV** pFinanceCsv) {
  if (!com::CheckOut(pFinanceCsv)) return E_POINTER;
  *pFinanceCsv = nullptr;
  if (!finance_) {
    HRESULT hr = CoCreateInstance(CLSID_CLCStyleFinanceCSV, nullptr, CLSCTX_ALL, IID_CLIStyleFinanceCSV,
                                  reinterpret_cast<void**>(&finance_));
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
      return hr;
    }
  }
  *pFinanceCsv = finance_;
  (*pFinanceCsv)->AddRef();
  return S_OK;
}

HRESULT CLCStyleManager::GetKind(LONG value, LONG* pVal, const diag::Where& where) {
  if (!pVal) {
    CLCLOG::Log(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, std::string_view(), where);
    return E_INVALIDARG;
  }
  *pVal = value;
  return S_OK;
}

CComPtr<CLIStyleGroup> CLCStyleManager::FindGroup(const TaxFields& f, BSTR procId) {
  CComPtr<CLIStyleTax> tax;
  CComPtr<CLIStyleGroup> group;
  if (FAILED(Fill(f, &tax))) return nullptr;
  if (tax->FindProcGroup(procId, &group) != S_OK) group.Release();
  return group;
}

std::u16string CLCStyleManager::GroupVersion(CLIStyleGroup* group) {
  CComBSTR v;
  group->get_Version(&v);
  return com::BstrText(v);
}

HRESULT CLCStyleManager::GroupOf(const TaxFields& f, BSTR procId, CLIStyleGroup** out,
                                 const diag::Where& where) {
  CComPtr<CLIStyleGroup> group = FindGroup(f, procId);
  if (!group) return GroupFail(where);
  *out = group.Detach();
  return S_OK;
}

HRESULT CLCStyleManager::GroupFail(const diag::Where& where) {
  CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_FAIL, std::string_view(), where);
  return E_FAIL;
}

LONG CLCStyleManager::LoadImgSnd() {
  if (imageSend_) return 0;
  const std::u16string path = DataFolder() + u"ImageSend.xml";
  if (!FileExists(path)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"イメージ添付書類管理情報ファイルが存在しない");
    return 2;
  }
  auto doc = std::make_unique<CLCCatalogDom>();
  if (!doc->Load(qebo::wideToAcp(path))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"イメージ添付書類管理情報ファイルのロードに失敗");
    return 30;
  }
  imageSend_ = std::move(doc);
  return 0;
}

bool CLCStyleManager::ImageReady(LONG* plRes, const diag::Where& where) {
  const LONG r = LoadImgSnd();
  if (r == 0) return true;
  CLCLOG::Log(CLLOG_ERRTYPE_FAIL, 0, u"LoadImgSnd失敗", where);
  *plRes = r;
  return false;
}

HRESULT CLCStyleManager::NullHolder(const diag::Where& where) {
  CLCLOG::Log(CLLOG_ERRTYPE_POINTER, E_POINTER, std::string_view(), where);
  return E_POINTER;
}

bool CLCStyleManager::SelectImageInfo(BSTR id, BSTR ver) {
  Variables vars;
  vars.set(u"id", Value::string(com::BstrText(id)));
  vars.set(u"ver", Value::string(com::BstrText(ver)));
  return imageSend_->SelectNode("/DATA/imageInfo[(@imageId=$id) and (@imageVer=$ver)]", &vars);
}

std::string CLCStyleManager::TieExpr(bool byMain, BSTR id, BSTR ver, Variables& vars) {
  vars.set(u"id", Value::string(com::BstrText(id)));
  if (!byMain) {
    vars.set(u"ver", Value::string(com::BstrText(ver)));
    return "/DATA/ImageSend[(@imageId=$id) and (@imageVer=$ver)]";
  }
  std::u16string major = com::BstrText(ver);
  const size_t start = major.find_first_not_of(u'.');
  major = start == std::u16string::npos ? std::u16string() : major.substr(start);
  major = major.substr(0, major.find(u'.'));
  if (major.empty()) return {};
  vars.set(u"ver", Value::string(major));
  return "/DATA/ImageSend[(@motoProcId=$id) and contains(@motoProcVer, concat($ver, '.'))]";
}

HRESULT CLCStyleManager::TieCount(bool byMain, BSTR id, BSTR ver, LONG* plCount, LONG* plRes,
                                  const diag::Where& where) {
  if (!plCount || !plRes) return NullHolder(where);
  *plCount = 0;
  *plRes = 0;
  if (!ImageReady(plRes, where)) return S_OK;
  Variables vars;
  const std::string expr = TieExpr(byMain, id, ver, vars);
  if (expr.empty()) return S_OK;
  *plCount = imageSend_->GetNodeCount(expr, &vars);
  if (*plCount == -1) {
    CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_FAIL, u"GetNodeCount失敗", where);
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CLCStyleManager::TieAt(bool byMain, BSTR id, BSTR ver, LONG index, BSTR* pProcId, BSTR* pProcVer,
                               LONG* plRes, const diag::Where& where) {
  if (!pProcId || !pProcVer || !plRes) return NullHolder(where);
  *pProcId = *pProcVer = nullptr;
  *plRes = 1;
  if (!ImageReady(plRes, where)) return S_OK;
  Variables vars;
  const std::string expr = TieExpr(byMain, id, ver, vars);
  if (expr.empty() || index < 0 || !imageSend_->SelectNodeByIndex(expr, index, &vars)) return S_OK;
  HRESULT hr = com::Out(pProcId, imageSend_->GetAttribute(byMain ? "imageId" : "motoProcId"));
  if (SUCCEEDED(hr)) hr = com::Out(pProcVer, imageSend_->GetAttribute(byMain ? "imageVer" : "motoProcVer"));
  if (FAILED(hr)) return hr;
  *plRes = 0;
  return S_OK;
}

LONG CLCStyleManager::LoadSouzokuShinkokuInfo() {
  if (souzoku_) return 0;
  const std::u16string path = DataFolder() + u"SouzokuShinkokuInfo.xml";
  if (!FileExists(path)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"相続税申告管理情報ファイルが存在しない");
    return 2;
  }
  auto doc = std::make_unique<CLCCatalogDom>();
  if (!doc->Load(qebo::wideToAcp(path))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"相続税申告管理情報ファイルのロードに失敗");
    return 30;
  }
  souzoku_ = std::move(doc);
  return 0;
}

LONG CLCStyleManager::SzReady(const diag::Where& where) {
  const LONG r = LoadSouzokuShinkokuInfo();
  if (r != 0) CLCLOG::Log(CLLOG_ERRTYPE_FAIL, 0, u"LoadSouzokuShinkokuInfo失敗", where);
  return r;
}

Variables CLCStyleManager::SzVars() const {
  Variables vars;
  vars.set(u"id", Value::string(szProcId_));
  vars.set(u"ver", Value::string(szProcVer_));
  vars.set(u"rid", Value::string(szRefId_));
  vars.set(u"rver", Value::string(szRefVer_));
  vars.set(u"sid", Value::string(szScreenId_));
  return vars;
}

std::string CLCStyleManager::ListItems(std::initializer_list<LONG> indexes) {
  std::string expr = "/List_Management/list[@screen_id=$sid]";
  for (LONG i : indexes) expr += "/item[" + std::to_string(static_cast<long long>(i) + 1) + "]";
  return expr;
}

HRESULT CLCStyleManager::SzCount(const std::string& below, LONG* lpCount, LONG* lpRes,
                                 const diag::Where& where) {
  if (!lpCount || !lpRes) return NullHolder(where);
  *lpCount = *lpRes = 0;
  if (const LONG r = SzReady(where); r != 0) {
    *lpRes = r;
    return r;
  }
  Variables vars = SzVars();
  *lpCount = souzoku_->GetNodeCount(kSzProc + below, &vars);
  return S_OK;
}

HRESULT CLCStyleManager::SzPair(const std::string& below, LONG index, const char* a, const char* b,
                                BSTR* outA, BSTR* outB, LONG* lpRes, const diag::Where& where) {
  if (!outA || !outB || !lpRes) return NullHolder(where);
  *lpRes = 0;
  if (const LONG r = SzReady(where); r != 0) {
    *lpRes = r;
    return r;
  }
  Variables vars = SzVars();
  if (!souzoku_->SelectNodeByIndex(kSzProc + below, index, &vars)) {
    CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_INVALIDARG, u"SelectNodeByIndex失敗", where);
    return E_INVALIDARG;
  }
  HRESULT hr = com::Out(outA, souzoku_->GetAttribute(a));
  if (SUCCEEDED(hr)) hr = com::Out(outB, souzoku_->GetAttribute(b));
  return hr;
}

HRESULT CLCStyleManager::SzItem(const std::string& below, BSTR* order, BSTR* name, BSTR* code, LONG* lpRes,
                                const diag::Where& where) {
  if (!order || !name || !code || !lpRes) return NullHolder(where);
  *lpRes = 0;
  if (const LONG r = SzReady(where); r != 0) {
    *lpRes = r;
    return r;
  }
  Variables vars = SzVars();
  if (!souzoku_->SelectNode(kSzProc + below, &vars)) {
    CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_INVALIDARG, u"SelectNode失敗", where);
    return E_INVALIDARG;
  }
  HRESULT hr = com::Out(order, souzoku_->GetAttribute("order"));
  if (SUCCEEDED(hr)) hr = com::Out(name, souzoku_->GetAttribute("name"));
  if (SUCCEEDED(hr)) hr = com::Out(code, souzoku_->GetAttribute("code"));
  return hr;
}

Variables CLCStyleManager::TaxVars(BSTR code) const {
  Variables vars;
  vars.set(u"pk", Value::string(KindCode(procKind_)));
  vars.set(u"tk", Value::string(KindCode(styleType_)));
  vars.set(u"code", Value::string(com::BstrText(code)));
  return vars;
}

std::string CLCStyleManager::Entries() { return std::string(kTaxByCode) + "/taxInfo"; }

std::string CLCStyleManager::Entry(long n) { return Entries() + "[" + std::to_string(n) + "]"; }

long CLCStyleManager::IntegerPart(const std::u16string& v) {
  const std::string text = qebo::wideToUtf8(v);
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  return static_cast<long>(d);
}

LONG CLCStyleManager::Compare(const std::u16string& a, const std::u16string& b) const {
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : a.empty() ? -1 : 1;
  long am, an, bm, bn;
  VersionFields(a, am, an);
  VersionFields(b, bm, bn);
  if (am != bm) return am < bm ? -10 : 10;
  if (an != bn) return an < bn ? -100 : 100;
  return 0;
}

HRESULT CLCStyleManager::EntryAttribute(BSTR TaxCode, LONG Index, const char* name, BSTR* pVal) {
  if (!pVal) return E_INVALIDARG;
  Variables vars = TaxVars(TaxCode);
  if (!main_.SelectNode(Entry(Index + 1), &vars)) return E_INVALIDARG;
  return com::Out(pVal, main_.GetAttribute(name));
}

HRESULT CLCStyleManager::ProcTypeAttribute(BSTR pattern, BSTR type, const std::u16string& name, BSTR* pVal) {
  if (!pVal) return E_INVALIDARG;
  if (!patternLoaded_) LoadProcPattern();
  Variables vars;
  vars.set(u"pattern", Value::string(com::BstrText(pattern)));
  vars.set(u"type", Value::string(com::BstrText(type)));
  if (!pattern_.SelectNode("Group/procInfo/procPattern[@id=$pattern]/procType[@id=$type]", &vars))
    return E_FAIL;
  return com::Out(pVal, name.empty() ? std::u16string() : pattern_.GetAttribute(qebo::wideToAcp(name)));
}

CLCStyleManager::TaxFields CLCStyleManager::ReadTax() {
  TaxFields f;
  f.code = main_.GetAttribute("code");
  f.name = main_.GetAttribute("name");
  f.kind = main_.GetAttribute("kind");
  f.order = main_.GetAttribute("order");
  f.visible = main_.GetAttribute("visible_Flg");
  if (f.visible.empty()) f.visible = u"0";
  return f;
}

void CLCStyleManager::ReadEntry(TaxFields& f) {
  f.href = main_.GetAttribute("href");
  f.term = main_.GetAttribute("term");
  f.termDefault = main_.GetAttribute("termDefault");
  f.businessYearKanji = main_.GetAttribute("businessYear_Kanji");
}

HRESULT CLCStyleManager::Fill(const TaxFields& f, CLIStyleTax** out) {
  CComPtr<CLIStyleTax> tax;
  HRESULT hr = CLCStyleTax::CreateInstance(&tax);
  if (FAILED(hr)) return hr;
  tax->put_Code(CComBSTR(f.code.c_str()));
  tax->put_Name(CComBSTR(f.name.c_str()));
  tax->put_Href(CComBSTR(f.href.c_str()));
  tax->put_Term(CComBSTR(f.term.c_str()));
  tax->put_TermDefault(CComBSTR(f.termDefault.c_str()));
  tax->put_Kind(CComBSTR(f.kind.c_str()));
  tax->put_Order(CComBSTR(f.order.c_str()));
  tax->put_BasePath(CComBSTR(basePath_.c_str()));
  tax->put_VisibleFlg(CComBSTR(f.visible.c_str()));
  tax->put_BusinessYearKanji(CComBSTR(f.businessYearKanji.c_str()));
  *out = tax.Detach();
  return S_OK;
}

HRESULT CLCStyleManager::MakeTax(const std::string& expr, const Variables& vars,
                                 const std::u16string& version, CLIStyleTax** out) {
  if (!main_.SelectNode(expr, &vars)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 3);
    return E_INVALIDARG;
  }
  return MakeTaxHere(version, out);
}

HRESULT CLCStyleManager::MakeTaxHere(const std::u16string& version, CLIStyleTax** out) {
  TaxFields f = ReadTax();
  const long major = MajorOf(version);
  bool picked = false;
  if (f.code == u"999" && version.empty()) {
    picked = main_.MoveLastChild();
  } else {
    for (bool more = main_.MoveFirstChild(); more; more = main_.MoveNextSibling()) {
      if (version.empty() ? LeadingInt(main_.GetAttribute("order")) != -1
                          : MajorOf(main_.GetAttribute("version")) == major) {
        picked = true;
        break;
      }
    }
  }
  if (picked) ReadEntry(f);
  return Fill(f, out);
}

void CLCStyleManager::IndexTaxes() {
  taxIndex_.clear();
  xercesc::DOMDocument* doc = main_.Document();
  xercesc::DOMElement* root = doc ? doc->getDocumentElement() : nullptr;
  if (!root || !Named(root, u"procs")) return;
  for (xercesc::DOMElement* kind = root->getFirstElementChild(); kind; kind = kind->getNextElementSibling()) {
    if (!Named(kind, u"prockind") || !kind->hasAttribute(u"kind")) continue;
    for (xercesc::DOMElement* tax = kind->getFirstElementChild(); tax; tax = tax->getNextElementSibling()) {
      if (!Named(tax, u"tax") || !tax->hasAttribute(u"kind") || !tax->hasAttribute(u"code")) continue;
      taxIndex_[TaxKey(xml::view(kind->getAttribute(u"kind")), xml::view(tax->getAttribute(u"kind")),
                       xml::view(tax->getAttribute(u"code")))]
          .push_back(tax);
    }
  }
}

const std::vector<xercesc::DOMElement*>& CLCStyleManager::TaxesOf(BSTR code) const {
  static const std::vector<xercesc::DOMElement*> none;
  const auto it = taxIndex_.find(TaxKey(KindCode(procKind_), KindCode(styleType_), com::BstrView(code)));
  return it == taxIndex_.end() ? none : it->second;
}

void CLCStyleManager::Dump(CLIStyleTax* tax, const char16_t* title) {
  if (StyleOutputOn()) tax->OutputStyle(CComBSTR(title));
}

}  // namespace qebo::qbcatalog
