// The catalogue manager: loads the procedure and tax list file and answers the tax, version and
// procedure-pattern lookups. Outside values (tax codes, versions, file names, pattern ids) reach
// the expressions as bound variables.
#include <qbcommon.h>

#include <memory>

#include "StyleEntries.h"

namespace qbcatalog {

namespace {

constexpr const char* kSource = "CLCStyleManager";
using qebo::xpath::Value;
using qebo::xpath::Variables;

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

}  // namespace

class ATL_NO_VTABLE CLCStyleManager
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCStyleManager, &CLSID_CLCStyleManager>,
      public IDispatchImpl<CLIStyleManager, &IID_CLIStyleManager, &LIBID_QBCATALOGLib>,
      public ISupportErrorInfoImpl<&IID_CLIStyleManager> {
 public:
  DECLARE_REGISTRY(CLCStyleManager, u"pfj.CLCStyleManager.1", u"pfj.CLCStyleManager",
                   u"CLCStyleManager Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCStyleManager)
  COM_INTERFACE_ENTRY(CLIStyleManager)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    main_.InitDOM();
    pattern_.InitDOM();
    return S_OK;
  }

  STDMETHODIMP Load(BSTR LoadFileName) override {
    const std::u16string path = Text(LoadFileName);
    if (!FileExists(path)) {
      Log(kSource, 8, E_FAIL, "CLCStyleManager::Load", u"ファイルが見つかりません：" + path);
      return E_FAIL;
    }
    if (!main_.Load(Acp(path))) {
      Log(kSource, 8, E_FAIL, "CLCStyleManager::Load", u"ファイルの読み込みに失敗しました：" + path);
      return E_FAIL;
    }
    size_t cut = path.find_last_of(u"\\/");
    basePath_ = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
    if (basePath_.empty() || (basePath_.back() != u'\\' && basePath_.back() != u'/')) basePath_ += u'\\';
    return S_OK;
  }
  STDMETHODIMP Save(BSTR) override { return S_OK; }

  STDMETHODIMP get_StyleType(LONG* pVal) override {
    return GetKind(styleType_, pVal, "CLCStyleManager::get_StyleType");
  }
  STDMETHODIMP put_StyleType(LONG value) override {
    styleType_ = value;
    return S_OK;
  }
  STDMETHODIMP get_ProcKind(LONG* pVal) override {
    return GetKind(procKind_, pVal, "CLCStyleManager::get_ProcKind");
  }
  STDMETHODIMP put_ProcKind(LONG value) override {
    procKind_ = value;
    return S_OK;
  }

  STDMETHODIMP get_TaxCount(LONG* pVal) override {
    if (!pVal) {
      Log(kSource, 3, E_INVALIDARG, "CLCStyleManager::get_TaxCount");
      return E_INVALIDARG;
    }
    Variables vars = TaxVars();
    *pVal = main_.GetNodeCount(std::string(kTaxPrefix) + "]", &vars);
    return S_OK;
  }

  STDMETHODIMP GetTaxByIndex(LONG Index, BSTR Version, CLIStyleTax** ppTax) override {
    if (!ppTax) return E_INVALIDARG;
    Variables vars = TaxVars();
    const std::string expr = "(" + std::string(kTaxPrefix) + "])[" + std::to_string(Index + 1) + "]";
    CComPtr<CLIStyleTax> tax;
    HRESULT hr = MakeTax(expr, vars, Text(Version), &tax);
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

  STDMETHODIMP GetTaxByCode(BSTR TaxCode, BSTR Version, CLIStyleTax** ppTax) override {
    if (!ppTax) return E_INVALIDARG;
    Variables vars = TaxVars(TaxCode);
    CComPtr<CLIStyleTax> tax;
    HRESULT hr = MakeTax(kTaxByCode, vars, Text(Version), &tax);
    if (FAILED(hr)) return hr;
    Dump(tax, u"GetTaxByCode関数");
    *ppTax = tax.Detach();
    return S_OK;
  }

  // Not offered by the catalogue: procedures and reports are reached through a tax entry.
  STDMETHODIMP GetProcedure(BSTR, BSTR, BSTR, CLIStyleProcedure**) override { return E_NOTIMPL; }
  STDMETHODIMP GetReport(BSTR, BSTR, BSTR, CLIStyleReport**) override { return E_NOTIMPL; }

  // The procedure's group in the first tax of the current kind that holds it for the version.
  STDMETHODIMP GetGroupByProcID(BSTR ProcId, BSTR Version, CLIStyleGroup** ppGroup) override {
    const char* m = "CLCStyleManager::GetGroupByProcID";
    if (!ppGroup) {
      Log(kSource, 3, 0, m);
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
    Log(kSource, 3, 0, m);
    return E_INVALIDARG;
  }
  // A new report entry over the attachments list of the data folder; every call makes its own.
  STDMETHODIMP GetAttachments(VARIANT, CLIStyleReport** ppReport) override {
    const char* m = "CLCStyleManager::GetAttachments";
    if (!ppReport) {
      Log(kSource, 5, 0, m);
      return E_POINTER;
    }
    const std::u16string path = basePath_ + u"attachments.xml";
    if (!FileExists(path)) {
      Log(kSource, 8, 0, m, u"ファイルが見つかりません：" + path);
      return E_FAIL;
    }
    CComPtr<CLIStyleReport> report;
    HRESULT hr = CLCStyleReport::CreateInstance(&report);
    if (FAILED(hr)) {
      Log(kSource, 8, hr, m);
      return hr;
    }
    report->Load(CComBSTR(path.c_str()));
    *ppReport = report.Detach();
    return S_OK;
  }

  STDMETHODIMP GetTaxFileName(BSTR TaxCode, BSTR Version, BSTR* pVal) override {
    if (!pVal) return E_INVALIDARG;
    Variables vars = TaxVars(TaxCode);
    const long count = main_.GetNodeCount(Entries(), &vars);
    const std::u16string version = Text(Version);
    if (!version.empty()) {
      const long wanted = IntegerPart(version);
      for (long n = 1; n <= count; ++n) {
        if (!main_.SelectNode(Entry(n), &vars)) return E_INVALIDARG;
        if (IntegerPart(main_.GetAttribute("version")) == wanted)
          return CopyOut(main_.GetAttribute("href"), pVal);
      }
      return S_OK;
    }
    if (!main_.SelectNode(Entry(count), &vars)) return E_INVALIDARG;
    return CopyOut(main_.GetAttribute("href"), pVal);
  }

  STDMETHODIMP GetTaxCountByCode(BSTR TaxCode, LONG* pVal) override {
    if (!pVal) return E_INVALIDARG;
    Variables vars = TaxVars(TaxCode);
    *pVal = main_.GetNodeCount(Entries(), &vars);
    return S_OK;
  }
  STDMETHODIMP GetTaxNameByIndex(BSTR TaxCode, LONG Index, BSTR* pVal) override {
    return EntryAttribute(TaxCode, Index, "name", pVal);
  }
  STDMETHODIMP GetVersionByIndex(BSTR TaxCode, LONG Index, BSTR* pVal) override {
    return EntryAttribute(TaxCode, Index, "version", pVal);
  }
  STDMETHODIMP GetTaxOrderByIndex(BSTR TaxCode, LONG Index, BSTR* pVal) override {
    return EntryAttribute(TaxCode, Index, "order", pVal);
  }

  STDMETHODIMP GetTaxByFileName(BSTR TaxCode, BSTR FileName, CLIStyleTax** ppTax) override {
    if (!ppTax) return E_INVALIDARG;
    Variables vars = TaxVars(TaxCode);
    vars.set(u"href", Value::string(Text(FileName)));
    if (!main_.SelectNode(kTaxByCode, &vars)) return E_INVALIDARG;
    TaxFields f = ReadTax();
    if (!Text(FileName).empty()) {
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

  STDMETHODIMP GetCurrentVersion(BSTR TaxCode, BSTR* pVal) override {
    if (!pVal) return E_INVALIDARG;
    Variables vars = TaxVars(TaxCode);
    const long count = main_.GetNodeCount(Entries(), &vars);
    std::u16string best;
    for (long n = 1; n <= count; ++n) {
      if (!main_.SelectNode(Entry(n), &vars)) return E_INVALIDARG;
      const std::u16string v = main_.GetAttribute("version");
      if (Compare(best, v) < 0) best = v;
    }
    return CopyOut(best, pVal);
  }

  STDMETHODIMP LoadProcPattern() override {
    const std::u16string path = basePath_ + u"procpattern.pjs";
    if (!FileExists(path)) {
      Log(kSource, 8, E_FAIL, "CLCStyleManager::LoadProcPattern", u"ファイルが見つかりません：" + path);
      return E_FAIL;
    }
    if (!pattern_.Load(Acp(path))) {
      Log(kSource, 8, E_FAIL, "CLCStyleManager::LoadProcPattern",
          u"ファイルの読み込みに失敗しました：" + path);
      return E_FAIL;
    }
    patternLoaded_ = true;
    return S_OK;
  }

  STDMETHODIMP GetYearFromVersion(BSTR Version, BSTR* pVal) override {
    if (!pVal) return E_INVALIDARG;
    std::u16string v = Text(Version);
    size_t dot = v.find(u'.');
    if (dot != std::u16string::npos && dot + 1 < v.size()) v[dot + 1] = u'0';
    if (!patternLoaded_) LoadProcPattern();
    Variables vars;
    vars.set(u"id", Value::string(v));
    if (!pattern_.SelectNode("Group/version_year/version[@id=$id]", &vars)) return E_FAIL;
    return CopyOut(pattern_.GetAttribute("year"), pVal);
  }

  STDMETHODIMP GetBusinessDate(BSTR ProcPattern, BSTR ProcType, BSTR* pVal) override {
    return ProcTypeAttribute(ProcPattern, ProcType, u"businessYear", pVal);
  }
  STDMETHODIMP GetProcTypeName(BSTR ProcPattern, BSTR ProcType, BSTR* pVal) override {
    return ProcTypeAttribute(ProcPattern, ProcType, u"name", pVal);
  }
  STDMETHODIMP GetProcTypeNameChiho(BSTR ProcPattern, BSTR ProcType, BSTR ProcTypeName, BSTR* pVal) override {
    return ProcTypeAttribute(ProcPattern, ProcType, Text(ProcTypeName), pVal);
  }

  STDMETHODIMP GetLatestGroupByProcVer(BSTR, BSTR, BSTR, BSTR, BSTR*, CLIStyleGroup**) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetLatestGroupByProcVer");
  }
  // The procedure's group in the tax's newest version entry (the last of equal versions).
  STDMETHODIMP GetGroupByLastVR(BSTR bsCode, BSTR bsProcId, CLIStyleGroup** ppGroup) override {
    const char* m = "CLCStyleManager::GetGroupByLastVR";
    if (!ppGroup) {
      Log(kSource, 8, 5, m);
      return E_POINTER;
    }
    if (Text(bsCode).empty() || Text(bsProcId).empty()) {
      Log(kSource, 8, E_INVALIDARG, m);
      return E_INVALIDARG;
    }
    Variables vars = TaxVars(bsCode);
    if (!main_.SelectNode(kTaxByCode, &vars)) return GroupFail(m);
    TaxFields f = ReadTax();
    if (!main_.MoveLastChild()) return GroupFail(m);
    std::u16string best;
    do {
      const std::u16string v = main_.GetAttribute("version");
      if (Compare(best, v) < 0) {
        best = v;
        ReadEntry(f);
      }
    } while (main_.MovePreviousSibling());
    return GroupOf(f, bsProcId, m, ppGroup);
  }
  STDMETHODIMP GetPrePrintInfo(BSTR bsID, BSTR bsVR, BSTR bsAOA, CLIStylePrePrint** ppPrePrint) override {
    const char* m = "CLCStyleManager::GetPrePrintInfo";
    if (!ppPrePrint) {
      Log(kSource, 5, E_POINTER, m);
      return E_POINTER;
    }
    if (Text(bsID).empty() || Text(bsVR).empty() || Text(bsAOA).empty()) {
      Log(kSource, 3, E_INVALIDARG, m);
      return E_INVALIDARG;
    }
    if (!prePrint_) {
      HRESULT hr = CoCreateInstance(CLSID_CLCStylePrePrint, nullptr, CLSCTX_ALL, IID_CLIStylePrePrint,
                                    reinterpret_cast<void**>(&prePrint_));
      if (FAILED(hr)) {
        Log(kSource, 8, hr, m);
        return hr;
      }
    }
    LONG states = -1;
    HRESULT hr = prePrint_->LoadPrePrintInfo(bsID, bsVR, bsAOA, &states);
    if (FAILED(hr)) {
      Log(kSource, 8, hr, m);
      return hr;
    }
    *ppPrePrint = nullptr;
    if (states == 0) {
      *ppPrePrint = prePrint_;
      (*ppPrePrint)->AddRef();
    }
    return S_OK;
  }

  STDMETHODIMP GetBeforeVersion(BSTR TaxCode, BSTR CheckVR, BSTR* pVal) override {
    if (!pVal) return E_POINTER;
    const std::u16string check = Text(CheckVR);
    if (Text(TaxCode).empty() || check.empty()) return E_INVALIDARG;
    Variables vars = TaxVars(TaxCode);
    const long count = main_.GetNodeCount(Entries(), &vars);
    std::u16string best;
    for (long n = 1; n <= count; ++n) {
      if (!main_.SelectNode(Entry(n), &vars)) {
        Log(kSource, 8, E_FAIL, "CLCStyleManager::GetBeforeVersion");
        return E_FAIL;
      }
      const std::u16string v = main_.GetAttribute("version");
      if (Compare(check, v) > 0 && Compare(best, v) < 0) best = v;
    }
    return CopyOut(best, pVal);
  }

  // The procedure's group in the tax's version entry of exactly that version text.
  STDMETHODIMP GetGroupByProcIDVR(BSTR bsCode, BSTR bsProcId, BSTR bsProcVer,
                                  CLIStyleGroup** ppGroup) override {
    const char* m = "CLCStyleManager::GetGroupByProcIDVR";
    if (!ppGroup) {
      Log(kSource, 8, 5, m);
      return E_POINTER;
    }
    if (Text(bsCode).empty() || Text(bsProcId).empty() || Text(bsProcVer).empty()) {
      Log(kSource, 8, E_INVALIDARG, m);
      return E_INVALIDARG;
    }
    Variables vars = TaxVars(bsCode);
    vars.set(u"ver", Value::string(Text(bsProcVer)));
    if (!main_.SelectNode(kTaxByCode, &vars)) return GroupFail(m);
    TaxFields f = ReadTax();
    if (!main_.SelectNode(Entries() + "[@version=$ver]", &vars)) return GroupFail(m);
    ReadEntry(f);
    return GroupOf(f, bsProcId, m, ppGroup);
  }

  STDMETHODIMP IsRepealProc(BSTR bstrTaxCode, BSTR bstrVersion, LONG* pbRes) override {
    if (!pbRes) return E_POINTER;
    *pbRes = 0;
    if (!repeal_) {
      const std::u16string path = DataFolder() + u"CLREPEALPROC.pjs";
      if (!FileExists(path)) return S_OK;
      auto doc = std::make_unique<CLCXTXDOM>();
      if (!doc->InitDOM() || !doc->Load(Acp(path))) {
        Log(kSource, 8, E_FAIL, "CLCStyleManager::IsRepealProc", u"申告廃止年分管理ファイルのロードに失敗");
        return E_FAIL;
      }
      repeal_ = std::move(doc);
    }
    if (styleType_ != 1 && styleType_ != 2) {
      Log(kSource, 8, E_FAIL, "CLCStyleManager::IsRepealProc",
          u"納税人格値不正:" + qebo::utf8ToWide(std::to_string(styleType_)));
      return E_FAIL;
    }
    if (procKind_ != 1 && procKind_ != 2) {
      Log(kSource, 8, E_FAIL, "CLCStyleManager::IsRepealProc",
          u"手続きコード値不正:" + qebo::utf8ToWide(std::to_string(procKind_)));
      return E_FAIL;
    }
    Variables vars = TaxVars(bstrTaxCode);
    if (!repeal_->SelectNode(kTaxByCode, &vars)) return S_OK;
    const long major = MajorOf(Text(bstrVersion));
    for (bool more = repeal_->MoveFirstChild(); more; more = repeal_->MoveNextSibling()) {
      if (MajorOf(repeal_->GetAttribute("version")) == major) {
        *pbRes = 1;
        break;
      }
    }
    return S_OK;
  }

  STDMETHODIMP GetImageAttachInf(BSTR, BSTR, LONG*, LONG*, LONG*, LONG*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetImageAttachInf");
  }
  STDMETHODIMP IsImageSendProc(BSTR, BSTR, BSTR*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::IsImageSendProc");
  }
  STDMETHODIMP GetImageProcCount(BSTR, BSTR, LONG*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetImageProcCount");
  }
  STDMETHODIMP GetImageProcByIndex(BSTR, BSTR, LONG, BSTR*, BSTR*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetImageProcByIndex");
  }
  STDMETHODIMP GetMotoProcCount(BSTR, BSTR, LONG*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetMotoProcCount");
  }
  STDMETHODIMP GetMotoProcByIndex(BSTR, BSTR, LONG, BSTR*, BSTR*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetMotoProcByIndex");
  }
  STDMETHODIMP FindFirstImageProc(BSTR, BSTR, BSTR*, BSTR*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::FindFirstImageProc");
  }
  STDMETHODIMP GetImageAttachUrl(BSTR, BSTR, BSTR*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetImageAttachUrl");
  }
  // The procedure's group in the entry of a form-set file, when its version has that whole number.
  STDMETHODIMP GetGroupByFileName(BSTR bsHref, BSTR bsTaxCode, BSTR bsProcId, BSTR bsVer,
                                  CLIStyleGroup** ppGroup) override {
    const char* m = "CLCStyleManager::GetGroupByFileName";
    if (!ppGroup) {
      Log(kSource, 3, 0, m);
      return E_POINTER;
    }
    *ppGroup = nullptr;
    Variables vars = TaxVars(bsTaxCode);
    vars.set(u"href", Value::string(Text(bsHref)));
    if (Text(bsHref).empty() || Text(bsTaxCode).empty() || Text(bsProcId).empty() || Text(bsVer).empty() ||
        !main_.SelectNode(kTaxByCode, &vars)) {
      Log(kSource, 3, 0, m);
      return E_INVALIDARG;
    }
    TaxFields f = ReadTax();
    if (!main_.SelectNode(Entries() + "[@href=$href]", &vars)) {
      Log(kSource, 3, 0, m);
      return E_INVALIDARG;
    }
    ReadEntry(f);
    CComPtr<CLIStyleGroup> group = FindGroup(f, bsProcId);
    if (!group || IntegerPart(GroupVersion(group)) != IntegerPart(Text(bsVer))) {
      Log(kSource, 3, 0, m);
      return E_INVALIDARG;
    }
    *ppGroup = group.Detach();
    return S_OK;
  }
  // The procedure's group in the first entry not older than the version whose group has its
  // whole number.
  STDMETHODIMP GetGroupByTaxCode(BSTR bsTaxCode, BSTR bsProcId, BSTR bsVer,
                                 CLIStyleGroup** ppGroup) override {
    const char* m = "CLCStyleManager::GetGroupByTaxCode";
    if (!ppGroup) {
      Log(kSource, 5, 0, m);
      return E_POINTER;
    }
    *ppGroup = nullptr;
    Variables vars = TaxVars(bsTaxCode);
    if (Text(bsTaxCode).empty() || Text(bsProcId).empty() || Text(bsVer).empty() ||
        !main_.SelectNode(kTaxByCode, &vars)) {
      Log(kSource, 3, 0, m);
      return E_INVALIDARG;
    }
    const TaxFields tax = ReadTax();
    const long target = IntegerPart(Text(bsVer));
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
    Log(kSource, 8, 0, m);
    return E_FAIL;
  }
  STDMETHODIMP GetNewestVersion(BSTR, BSTR, BSTR, LONG, BSTR*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetNewestVersion");
  }

  STDMETHODIMP CompareVerString(BSTR first, BSTR second, LONG* lRetValue) override {
    if (!lRetValue) return E_POINTER;
    *lRetValue = Compare(Text(first), Text(second));
    return S_OK;
  }

  STDMETHODIMP IsBrowseOnlyProc(BSTR bsProcId, VARIANT vtReserved, LONG* pVal) override {
    const char* m = "CLCStyleManager::IsBrowseOnlyProc";
    if (!pVal) {
      Log(kSource, 5, E_POINTER, m);
      return E_POINTER;
    }
    if (Text(bsProcId).empty()) {
      Log(kSource, 3, E_INVALIDARG, m);
      return E_INVALIDARG;
    }
    if (!browseOnly_) {
      HRESULT hr = CoCreateInstance(CLSID_CLCStyleBrowseOnlyProcInfo, nullptr, CLSCTX_ALL,
                                    IID_CLIStyleBrowseOnlyProcInfo, reinterpret_cast<void**>(&browseOnly_));
      if (FAILED(hr)) {
        Log(kSource, 8, hr, m);
        return hr;
      }
    }
    LONG result = 0;
    HRESULT hr = browseOnly_->IsBrowseOnlyProc(bsProcId, vtReserved, &result);
    if (FAILED(hr)) {
      Log(kSource, 8, hr, m);
      return hr;
    }
    *pVal = result;
    return S_OK;
  }
  STDMETHODIMP SetSouzokuShinkokuProcParam(BSTR, BSTR, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::SetSouzokuShinkokuProcParam");
  }
  STDMETHODIMP SetSouzokuShinkokuRefReportParam(BSTR, BSTR, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::SetSouzokuShinkokuRefReportParam");
  }
  STDMETHODIMP SetSouzokuShinkokuScreenIdParam(BSTR, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::SetSouzokuShinkokuScreenIdParam");
  }
  STDMETHODIMP GetSouzokuShinkokuDelReportCount(LONG*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuDelReportCount");
  }
  STDMETHODIMP GetSouzokuShinkokuDelReport(LONG, BSTR*, BSTR*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuDelReport");
  }
  STDMETHODIMP GetSouzokuShinkokuRefReportCount(LONG*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuRefReportCount");
  }
  STDMETHODIMP GetSouzokuShinkokuRefReport(LONG, BSTR*, BSTR*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuRefReport");
  }
  STDMETHODIMP GetSouzokuShinkokuRefReportTagCount(LONG*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuRefReportTagCount");
  }
  STDMETHODIMP GetSouzokuShinkokuRefReportTag(LONG, BSTR*, BSTR*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuRefReportTag");
  }
  STDMETHODIMP GetSouzokuShinkokuListItemCount1(LONG*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuListItemCount1");
  }
  STDMETHODIMP GetSouzokuShinkokuListItemCount2(LONG, LONG*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuListItemCount2");
  }
  STDMETHODIMP GetSouzokuShinkokuListItemCount3(LONG, LONG, LONG*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuListItemCount3");
  }
  STDMETHODIMP GetSouzokuShinkokuListItem1(LONG, BSTR*, BSTR*, BSTR*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuListItem1");
  }
  STDMETHODIMP GetSouzokuShinkokuListItem2(LONG, LONG, BSTR*, BSTR*, BSTR*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuListItem2");
  }
  STDMETHODIMP GetSouzokuShinkokuListItem3(LONG, LONG, LONG, BSTR*, BSTR*, BSTR*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuShinkokuListItem3");
  }
  STDMETHODIMP GetExport(BSTR bsTaxCode, BSTR bsProcVersion, CLIStyleExport** pExport) override {
    if (!pExport) {
      Log(kSource, 5, E_POINTER, "CLCStyleManager::GetExport");
      return E_POINTER;
    }
    *pExport = nullptr;
    if (!export_) {
      HRESULT hr = CoCreateInstance(CLSID_CLCStyleExport, nullptr, CLSCTX_ALL, IID_CLIStyleExport,
                                    reinterpret_cast<void**>(&export_));
      if (FAILED(hr)) {
        Log(kSource, 8, hr, "CLCStyleManager::GetExport");
        return hr;
      }
    }
    LONG found = 0;
    HRESULT hr = export_->GetExport(procKind_, bsTaxCode, bsProcVersion, &found);
    if (FAILED(hr)) {
      Log(kSource, 8, hr, "CLCStyleManager::GetExport");
      return hr;
    }
    if (found == 1) {
      *pExport = export_;
      (*pExport)->AddRef();
    }
    return S_OK;
  }
  STDMETHODIMP get_Export(CLIStyleExport** pExport) override {
    if (!pExport) {
      Log(kSource, 5, E_POINTER, "CLCStyleManager::get_Export");
      return E_POINTER;
    }
    *pExport = export_;
    if (*pExport) (*pExport)->AddRef();
    return S_OK;
  }
  STDMETHODIMP GetHoteichoshoCsv(BSTR bsProcId, BSTR bsProcVersion,
                                 CLIStyleHoteichoshoCsv** pHoteichoshoCsv) override {
    if (!pHoteichoshoCsv) {
      Log(kSource, 5, E_POINTER, "CLCStyleManager::GetHoteichoshoCsv");
      return E_POINTER;
    }
    *pHoteichoshoCsv = nullptr;
    if (!hoteichosho_) {
      HRESULT hr = CoCreateInstance(CLSID_CLCStyleHoteichoshoCsv, nullptr, CLSCTX_ALL,
                                    IID_CLIStyleHoteichoshoCsv, reinterpret_cast<void**>(&hoteichosho_));
      if (FAILED(hr)) {
        Log(kSource, 8, hr, "CLCStyleManager::GetHoteichoshoCsv");
        return hr;
      }
    }
    LONG found = 0;
    HRESULT hr = hoteichosho_->GetHoteichoshoCsv(bsProcId, bsProcVersion, &found);
    if (FAILED(hr)) {
      Log(kSource, 8, hr, "CLCStyleManager::GetHoteichoshoCsv");
      return hr;
    }
    if (found == 1) {
      *pHoteichoshoCsv = hoteichosho_;
      (*pHoteichoshoCsv)->AddRef();
    }
    return S_OK;
  }
  STDMETHODIMP IsSouzokuStartDateCheckTargetReport(LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::IsSouzokuStartDateCheckTargetReport");
  }
  STDMETHODIMP GetSouzokuStartReferenceDate(INT*, INT*, INT*, INT*, INT*, INT*, INT*, INT*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetSouzokuStartReferenceDate");
  }
  STDMETHODIMP GetImageAttachMode(BSTR, BSTR, LONG*, LONG*) override {
    QBCATALOG_NOT_BUILT(kSource, "CLCStyleManager::GetImageAttachMode");
  }
  STDMETHODIMP GetFinanceCsv(CLIStyleFinanceCSV** pFinanceCsv) override {
    if (!pFinanceCsv) {
      Log(kSource, 5, E_POINTER, "CLCStyleManager::GetFinanceCsv");
      return E_POINTER;
    }
    *pFinanceCsv = nullptr;
    if (!finance_) {
      HRESULT hr = CoCreateInstance(CLSID_CLCStyleFinanceCSV, nullptr, CLSCTX_ALL, IID_CLIStyleFinanceCSV,
                                    reinterpret_cast<void**>(&finance_));
      if (FAILED(hr)) {
        Log(kSource, 8, hr, "CLCStyleManager::GetFinanceCsv");
        return hr;
      }
    }
    *pFinanceCsv = finance_;
    (*pFinanceCsv)->AddRef();
    return S_OK;
  }

 private:
  struct TaxFields {
    std::u16string code, name, kind, order, visible, href, term, termDefault, businessYearKanji;
  };

  static HRESULT GetKind(LONG value, LONG* pVal, const char* method) {
    if (!pVal) {
      Log(kSource, 3, E_INVALIDARG, method);
      return E_INVALIDARG;
    }
    *pVal = value;
    return S_OK;
  }

  // The procedure's group in a tax entry filled from `f`; null when it has none or the form-set
  // file cannot be read.
  CComPtr<CLIStyleGroup> FindGroup(const TaxFields& f, BSTR procId) {
    CComPtr<CLIStyleTax> tax;
    CComPtr<CLIStyleGroup> group;
    if (FAILED(Fill(f, &tax))) return nullptr;
    if (tax->FindProcGroup(procId, &group) != S_OK) group.Release();
    return group;
  }
  static std::u16string GroupVersion(CLIStyleGroup* group) {
    CComBSTR v;
    group->get_Version(&v);
    return Text(v);
  }
  HRESULT GroupOf(const TaxFields& f, BSTR procId, const char* m, CLIStyleGroup** out) {
    CComPtr<CLIStyleGroup> group = FindGroup(f, procId);
    if (!group) return GroupFail(m);
    *out = group.Detach();
    return S_OK;
  }
  static HRESULT GroupFail(const char* m) {
    Log(kSource, 8, E_FAIL, m);
    return E_FAIL;
  }

  Variables TaxVars(BSTR code = nullptr) const {
    Variables vars;
    vars.set(u"pk", Value::string(KindCode(procKind_)));
    vars.set(u"tk", Value::string(KindCode(styleType_)));
    vars.set(u"code", Value::string(Text(code)));
    return vars;
  }
  static std::string Entries() { return std::string(kTaxByCode) + "/taxInfo"; }
  static std::string Entry(long n) { return Entries() + "[" + std::to_string(n) + "]"; }

  // The integer part of a version's decimal value, truncated toward zero.
  static long IntegerPart(const std::u16string& v) {
    const std::string text = qebo::wideToUtf8(v);
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    return static_cast<long>(d);
  }

  LONG Compare(const std::u16string& a, const std::u16string& b) const {
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : a.empty() ? -1 : 1;
    long am, an, bm, bn;
    VersionFields(a, am, an);
    VersionFields(b, bm, bn);
    if (am != bm) return am < bm ? -10 : 10;
    if (an != bn) return an < bn ? -100 : 100;
    return 0;
  }

  HRESULT EntryAttribute(BSTR TaxCode, LONG Index, const char* name, BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    Variables vars = TaxVars(TaxCode);
    if (!main_.SelectNode(Entry(Index + 1), &vars)) return E_INVALIDARG;
    return CopyOut(main_.GetAttribute(name), pVal);
  }

  HRESULT ProcTypeAttribute(BSTR pattern, BSTR type, const std::u16string& name, BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    if (!patternLoaded_) LoadProcPattern();
    Variables vars;
    vars.set(u"pattern", Value::string(Text(pattern)));
    vars.set(u"type", Value::string(Text(type)));
    if (!pattern_.SelectNode("Group/procInfo/procPattern[@id=$pattern]/procType[@id=$type]", &vars))
      return E_FAIL;
    return CopyOut(name.empty() ? std::u16string() : pattern_.GetAttribute(Acp(name)), pVal);
  }

  TaxFields ReadTax() {
    TaxFields f;
    f.code = main_.GetAttribute("code");
    f.name = main_.GetAttribute("name");
    f.kind = main_.GetAttribute("kind");
    f.order = main_.GetAttribute("order");
    f.visible = main_.GetAttribute("visible_Flg");
    if (f.visible.empty()) f.visible = u"0";
    return f;
  }
  void ReadEntry(TaxFields& f) {
    f.href = main_.GetAttribute("href");
    f.term = main_.GetAttribute("term");
    f.termDefault = main_.GetAttribute("termDefault");
    f.businessYearKanji = main_.GetAttribute("businessYear_Kanji");
  }

  HRESULT Fill(const TaxFields& f, CLIStyleTax** out) {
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

  // Selects one tax element and picks its version entry.
  HRESULT MakeTax(const std::string& expr, const Variables& vars, const std::u16string& version,
                  CLIStyleTax** out) {
    if (!main_.SelectNode(expr, &vars)) {
      Log(kSource, 8, 3, "CLCStyleManager::_InternalGetTaxForVersion");
      return E_INVALIDARG;
    }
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

  void Dump(CLIStyleTax* tax, const char16_t* title) {
    if (StyleOutputOn()) tax->OutputStyle(CComBSTR(title));
  }

  CLCXTXDOM main_, pattern_;
  std::unique_ptr<CLCXTXDOM> repeal_;
  LONG styleType_ = 0, procKind_ = 0;
  std::u16string basePath_;
  bool patternLoaded_ = false;
  CComPtr<CLIStyleExport> export_;
  CComPtr<CLIStyleFinanceCSV> finance_;
  CComPtr<CLIStyleHoteichoshoCsv> hoteichosho_;
  CComPtr<CLIStyleBrowseOnlyProcInfo> browseOnly_;
  CComPtr<CLIStylePrePrint> prePrint_;
};
OBJECT_ENTRY_AUTO(CLSID_CLCStyleManager, CLCStyleManager)

}  // namespace qbcatalog

using qbcatalog::CLCStyleGroup;
using qbcatalog::CLCStyleProcedure;
using qbcatalog::CLCStyleReport;
using qbcatalog::CLCStyleTax;
OBJECT_ENTRY_AUTO(CLSID_CLCStyleTax, CLCStyleTax)
OBJECT_ENTRY_AUTO(CLSID_CLCStyleGroup, CLCStyleGroup)
OBJECT_ENTRY_AUTO(CLSID_CLCStyleProcedure, CLCStyleProcedure)
OBJECT_ENTRY_AUTO(CLSID_CLCStyleReport, CLCStyleReport)

QEBO_COM_MODULE(&LIBID_QBCATALOGLib, 1, 0, u"QBCATALOGLib")
