// The catalogue manager: loads the procedure and tax list file and answers the tax, version and
// procedure-pattern lookups. Outside values (tax codes, versions, file names, pattern ids) reach
// the expressions as bound variables.
#include <qbcommon.h>

#include <memory>

#include "StyleEntries.h"
#include "qbfiling.h"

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

  // The procedure's group in a form-set file or, when its version does not match, in the newest
  // older file whose group does; the file used is reported after such a fallback.
  STDMETHODIMP GetLatestGroupByProcVer(BSTR TaxCode, BSTR ProcId, BSTR ProcVer, BSTR FileName,
                                       BSTR* pbstrFileName, CLIStyleGroup** ppGroup) override {
    const char* m = "CLCStyleManager::GetLatestGroupByProcVer";
    // Both results are written, so both holders are required.
    if (!ppGroup || !pbstrFileName || Text(FileName).empty()) {
      Log(kSource, 3, 0, m);
      return E_INVALIDARG;
    }
    *ppGroup = nullptr;
    Variables vars = TaxVars(TaxCode);
    vars.set(u"href", Value::string(Text(FileName)));
    if (!main_.SelectNode(kTaxByCode, &vars)) {
      Log(kSource, 3, 0, m);
      return E_INVALIDARG;
    }
    const TaxFields tax = ReadTax();
    if (!main_.SelectNode(Entries() + "[@href=$href]", &vars)) {
      Log(kSource, 3, 0, m);
      return E_INVALIDARG;
    }
    TaxFields f = tax;
    ReadEntry(f);
    const long procTarget = IntegerPart(Text(ProcVer));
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
        Log(kSource, 3, 0, m);
        return E_INVALIDARG;
      }
      const std::u16string href = main_.GetAttribute("href");
      if (href == Text(FileName)) continue;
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
    HRESULT hr = CopyOut(bestFile, pbstrFileName);
    if (FAILED(hr)) return hr;
    *ppGroup = group.Detach();
    return S_OK;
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

  // Image-attachment procedures, from "ImageSend.xml" in the data folder. plRes: 0 found, 1 not
  // found, 2 no file, 30 the file does not parse.
  STDMETHODIMP GetImageAttachInf(BSTR ProcId, BSTR ProcVer, LONG* plMsgFlg, LONG* plRows, LONG* plPage1Rows,
                                 LONG* plPage2Rows, LONG* plRes) override {
    constexpr const char* m = "CLCStyleManager::GetImageAttachInf";
    if (!plMsgFlg || !plRows || !plPage1Rows || !plPage2Rows || !plRes) return NullHolder(m);
    *plMsgFlg = *plRows = *plPage1Rows = *plPage2Rows = 0;
    *plRes = 1;
    if (!ImageReady(m, plRes) || !SelectImageInfo(ProcId, ProcVer)) return S_OK;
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
  STDMETHODIMP IsImageSendProc(BSTR ProcId, BSTR ProcVer, BSTR* pbsTaxCode, LONG* plRes) override {
    constexpr const char* m = "CLCStyleManager::IsImageSendProc";
    if (!plRes) return NullHolder(m);
    *plRes = 1;
    if (!ImageReady(m, plRes) || !SelectImageInfo(ProcId, ProcVer)) return S_OK;
    if (pbsTaxCode) {
      HRESULT hr = CopyOut(imageSend_->GetAttribute("taxCode"), pbsTaxCode);
      if (FAILED(hr)) return hr;
    }
    *plRes = 0;
    return S_OK;
  }
  STDMETHODIMP GetImageProcCount(BSTR MotoProcId, BSTR MotoProcVer, LONG* plCount, LONG* plRes) override {
    return TieCount(true, MotoProcId, MotoProcVer, plCount, plRes, "CLCStyleManager::GetImageProcCount");
  }
  STDMETHODIMP GetImageProcByIndex(BSTR MotoProcId, BSTR MotoProcVer, LONG lIndex, BSTR* pProcId,
                                   BSTR* pProcVer, LONG* plRes) override {
    return TieAt(true, MotoProcId, MotoProcVer, lIndex, pProcId, pProcVer, plRes,
                 "CLCStyleManager::GetImageProcByIndex");
  }
  STDMETHODIMP GetMotoProcCount(BSTR ImageId, BSTR ImageVer, LONG* plCount, LONG* plRes) override {
    return TieCount(false, ImageId, ImageVer, plCount, plRes, "CLCStyleManager::GetMotoProcCount");
  }
  STDMETHODIMP GetMotoProcByIndex(BSTR ImageId, BSTR ImageVer, LONG lIndex, BSTR* pProcId, BSTR* pProcVer,
                                  LONG* plRes) override {
    return TieAt(false, ImageId, ImageVer, lIndex, pProcId, pProcVer, plRes,
                 "CLCStyleManager::GetMotoProcByIndex");
  }
  STDMETHODIMP FindFirstImageProc(BSTR MotoProcId, BSTR MotoProcVer, BSTR* pProcId, BSTR* pProcVer,
                                  LONG* plRes) override {
    return TieAt(true, MotoProcId, MotoProcVer, 0, pProcId, pProcVer, plRes,
                 "CLCStyleManager::FindFirstImageProc");
  }
  STDMETHODIMP GetImageAttachUrl(BSTR ProcId, BSTR ProcVer, BSTR* pUrl, LONG* plRes) override {
    constexpr const char* m = "CLCStyleManager::GetImageAttachUrl";
    if (!pUrl || !plRes) return NullHolder(m);
    *pUrl = nullptr;
    *plRes = 1;
    if (!ImageReady(m, plRes)) return S_OK;
    if (!SelectImageInfo(ProcId, ProcVer)) {
      Log(kSource, 8, 0, m, u"該当ノード検索失敗");
      return S_OK;
    }
    HRESULT hr = CopyOut(imageSend_->GetAttribute("msgURL"), pUrl);
    if (FAILED(hr)) return hr;
    *plRes = 0;
    return S_OK;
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
  // The newest version of the tax, not older than the procedure's, in which the procedure does
  // (bNeedNumber) or does not use the number, judged from its report-list file.
  STDMETHODIMP GetNewestVersion(BSTR bsTaxCode, BSTR bsProcId, BSTR bsProcVer, LONG bNeedNumber,
                                BSTR* pVal) override {
    const char* m = "CLCStyleManager::GetNewestVersion";
    if (!pVal) {
      Log(kSource, 5, 0, m);
      return E_POINTER;
    }
    if (Text(bsTaxCode).empty() || Text(bsProcId).empty() || Text(bsProcVer).empty()) {
      Log(kSource, 3, E_INVALIDARG, m);
      return E_INVALIDARG;
    }
    Variables vars = TaxVars(bsTaxCode);
    const long count = main_.GetNodeCount(Entries(), &vars);
    const std::u16string procVer = Text(bsProcVer);
    std::u16string best;
    for (long n = count; n >= 1; --n) {
      if (!main_.SelectNode(Entry(n), &vars)) {
        Log(kSource, 3, E_INVALIDARG, m);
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
        Log(kSource, 8, hr, m, u"手続き内帳票一覧ファイルの読み込みに失敗。");
        best.clear();
        break;
      }
      LONG flag = 0;
      CComBSTR kindText;
      list->GetNumberFlg(bsProcId, &flag);
      list->GetProcAttribute(bsProcId, CComBSTR(u"numberKind"), &kindText);
      const long kind = kindText.Length() ? LeadingInt(Text(kindText)) : (flag != 0 ? 1 : 0);
      const bool usesNumber = kind == 1 || (styleType_ == 2 && kind == 2);
      const bool accepted = bNeedNumber ? (usesNumber && flag != 0) : !usesNumber;
      if (accepted && Compare(best, v) < 0) best = v;
    }
    return CopyOut(best, pVal);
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
  // Inheritance tax parameters from "SouzokuShinkokuInfo.xml", keyed by the procedure, the referred
  // report and the screen the setters fix.
  STDMETHODIMP SetSouzokuShinkokuProcParam(BSTR bstrId, BSTR bstrVer, LONG*) override {
    szProcId_ = Text(bstrId);
    szProcVer_ = Text(bstrVer);
    return S_OK;
  }
  STDMETHODIMP SetSouzokuShinkokuRefReportParam(BSTR bstrId, BSTR bstrVer, LONG*) override {
    szRefId_ = Text(bstrId);
    szRefVer_ = Text(bstrVer);
    return S_OK;
  }
  STDMETHODIMP SetSouzokuShinkokuScreenIdParam(BSTR bstrId, LONG*) override {
    szScreenId_ = Text(bstrId);
    return S_OK;
  }
  STDMETHODIMP GetSouzokuShinkokuDelReportCount(LONG* lpCount, LONG* lpRes) override {
    return SzCount("/Del_Report/report", lpCount, lpRes, "CLCStyleManager::GetSouzokuShinkokuDelReportCount");
  }
  STDMETHODIMP GetSouzokuShinkokuDelReport(LONG lIndex, BSTR* bstrId, BSTR* bstrVer, LONG* lpRes) override {
    return SzPair("/Del_Report/report", lIndex, "id", "ver", bstrId, bstrVer, lpRes,
                  "CLCStyleManager::GetSouzokuShinkokuDelReport");
  }
  STDMETHODIMP GetSouzokuShinkokuRefReportCount(LONG* lpCount, LONG* lpRes) override {
    return SzCount("/Ref_Report/report", lpCount, lpRes, "CLCStyleManager::GetSouzokuShinkokuRefReportCount");
  }
  STDMETHODIMP GetSouzokuShinkokuRefReport(LONG lIndex, BSTR* bstrId, BSTR* bstrVer, LONG* lpRes) override {
    return SzPair("/Ref_Report/report", lIndex, "id", "ver", bstrId, bstrVer, lpRes,
                  "CLCStyleManager::GetSouzokuShinkokuRefReport");
  }
  STDMETHODIMP GetSouzokuShinkokuRefReportTagCount(LONG* lpCount, LONG* lpRes) override {
    return SzCount(kRefTags, lpCount, lpRes, "CLCStyleManager::GetSouzokuShinkokuRefReportTagCount");
  }
  STDMETHODIMP GetSouzokuShinkokuRefReportTag(LONG lIndex, BSTR* bstrName, BSTR* bstrPath,
                                              LONG* lpRes) override {
    return SzPair(kRefTags, lIndex, "name", "path", bstrName, bstrPath, lpRes,
                  "CLCStyleManager::GetSouzokuShinkokuRefReportTag");
  }
  STDMETHODIMP GetSouzokuShinkokuListItemCount1(LONG* lpCount, LONG* lpRes) override {
    return SzCount(ListItems({}) + "/item", lpCount, lpRes,
                   "CLCStyleManager::GetSouzokuShinkokuListItemCount1");
  }
  STDMETHODIMP GetSouzokuShinkokuListItemCount2(LONG lIndex1, LONG* lpCount, LONG* lpRes) override {
    return SzCount(ListItems({lIndex1}) + "/item", lpCount, lpRes,
                   "CLCStyleManager::GetSouzokuShinkokuListItemCount2");
  }
  STDMETHODIMP GetSouzokuShinkokuListItemCount3(LONG lIndex1, LONG lIndex2, LONG* lpCount,
                                                LONG* lpRes) override {
    return SzCount(ListItems({lIndex1, lIndex2}) + "/item", lpCount, lpRes,
                   "CLCStyleManager::GetSouzokuShinkokuListItemCount3");
  }
  STDMETHODIMP GetSouzokuShinkokuListItem1(LONG lIndex1, BSTR* bstrOrder, BSTR* bstrName, BSTR* bstrCode,
                                           LONG* lpRes) override {
    return SzItem(ListItems({lIndex1}), bstrOrder, bstrName, bstrCode, lpRes,
                  "CLCStyleManager::GetSouzokuShinkokuListItem1");
  }
  STDMETHODIMP GetSouzokuShinkokuListItem2(LONG lIndex1, LONG lIndex2, BSTR* bstrOrder, BSTR* bstrName,
                                           BSTR* bstrCode, LONG* lpRes) override {
    return SzItem(ListItems({lIndex1, lIndex2}), bstrOrder, bstrName, bstrCode, lpRes,
                  "CLCStyleManager::GetSouzokuShinkokuListItem2");
  }
  STDMETHODIMP GetSouzokuShinkokuListItem3(LONG lIndex1, LONG lIndex2, LONG lIndex3, BSTR* bstrOrder,
                                           BSTR* bstrName, BSTR* bstrCode, LONG* lpRes) override {
    return SzItem(ListItems({lIndex1, lIndex2, lIndex3}), bstrOrder, bstrName, bstrCode, lpRes,
                  "CLCStyleManager::GetSouzokuShinkokuListItem3");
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
  STDMETHODIMP IsSouzokuStartDateCheckTargetReport(LONG* pVal) override {
    constexpr const char* m = "CLCStyleManager::IsSouzokuStartDateCheckTargetReport";
    if (!pVal) return NullHolder(m);
    *pVal = 1;
    if (const LONG r = SzReady(m); r != 0) {
      *pVal = 0;
      return r;
    }
    Variables vars = SzVars();
    if (souzoku_->SelectNode(kSzProc + std::string("/SouzokuStartDate"), &vars)) return S_OK;
    *pVal = 0;
    return S_FALSE;
  }
  STDMETHODIMP GetSouzokuStartReferenceDate(INT* nStEra, INT* nStYy, INT* nStMm, INT* nStDd, INT* nEdEra,
                                            INT* nEdYy, INT* nEdMm, INT* nEdDd, LONG* lpRes) override {
    constexpr const char* m = "CLCStyleManager::GetSouzokuStartReferenceDate";
    if (!nStEra || !nStYy || !nStMm || !nStDd || !nEdEra || !nEdYy || !nEdMm || !nEdDd || !lpRes)
      return NullHolder(m);
    *lpRes = 0;
    if (const LONG r = SzReady(m); r != 0) {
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
      Log(kSource, 8, E_INVALIDARG, m, u"SelectNode失敗");
      return E_INVALIDARG;
    }
    read(nStEra, nStYy, nStMm, nStDd);
    if (souzoku_->SelectNode(kSzProc + std::string("/SouzokuStartDate/max"), &vars))
      read(nEdEra, nEdYy, nEdMm, nEdDd);
    return S_OK;
  }
  STDMETHODIMP GetImageAttachMode(BSTR ProcId, BSTR ProcVer, LONG* plMode, LONG* plRes) override {
    constexpr const char* m = "CLCStyleManager::GetImageAttachMode";
    if (!plMode || !plRes) return NullHolder(m);
    *plMode = 0;
    *plRes = 1;
    if (!ImageReady(m, plRes)) return S_OK;
    if (!SelectImageInfo(ProcId, ProcVer)) {
      Log(kSource, 8, 0, m, u"該当ノード検索失敗");
      return S_OK;
    }
    const std::u16string mode = imageSend_->GetAttribute("mode");
    if (mode.empty()) {
      Log(kSource, 8, 0, m, u"添付可能なファイル種別取得失敗");
      return S_OK;
    }
    *plMode = LeadingInt(mode);
    *plRes = 0;
    return S_OK;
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

  // Loads the image-send file once; a missing or broken file is retried on the next call.
  LONG LoadImgSnd() {
    if (imageSend_) return 0;
    const std::u16string path = DataFolder() + u"ImageSend.xml";
    if (!FileExists(path)) {
      Log(kSource, 8, 0, "CLCStyleManager::LoadImgSnd", u"イメージ添付書類管理情報ファイルが存在しない");
      return 2;
    }
    auto doc = std::make_unique<CLCXTXDOM>();
    if (!doc->InitDOM() || !doc->Load(Acp(path))) {
      Log(kSource, 8, 0, "CLCStyleManager::LoadImgSnd", u"イメージ添付書類管理情報ファイルのロードに失敗");
      return 30;
    }
    imageSend_ = std::move(doc);
    return 0;
  }
  // False (with plRes set to the load result) when the image-send file is not available.
  bool ImageReady(const char* m, LONG* plRes) {
    const LONG r = LoadImgSnd();
    if (r == 0) return true;
    Log(kSource, 8, 0, m, u"LoadImgSnd失敗");
    *plRes = r;
    return false;
  }
  static HRESULT NullHolder(const char* m) {
    Log(kSource, 5, E_POINTER, m);
    return E_POINTER;
  }
  bool SelectImageInfo(BSTR id, BSTR ver) {
    Variables vars;
    vars.set(u"id", Value::string(Text(id)));
    vars.set(u"ver", Value::string(Text(ver)));
    return imageSend_->SelectNode("/DATA/imageInfo[(@imageId=$id) and (@imageVer=$ver)]", &vars);
  }
  // The ties of a main procedure (byMain) or of an image procedure; the main version is matched
  // by its major part followed by a point anywhere in motoProcVer. Empty when nothing can match.
  static std::string TieExpr(bool byMain, BSTR id, BSTR ver, Variables& vars) {
    vars.set(u"id", Value::string(Text(id)));
    if (!byMain) {
      vars.set(u"ver", Value::string(Text(ver)));
      return "/DATA/ImageSend[(@imageId=$id) and (@imageVer=$ver)]";
    }
    std::u16string major = Text(ver);
    const size_t start = major.find_first_not_of(u'.');
    major = start == std::u16string::npos ? std::u16string() : major.substr(start);
    major = major.substr(0, major.find(u'.'));
    if (major.empty()) return {};
    vars.set(u"ver", Value::string(major));
    return "/DATA/ImageSend[(@motoProcId=$id) and contains(@motoProcVer, concat($ver, '.'))]";
  }
  HRESULT TieCount(bool byMain, BSTR id, BSTR ver, LONG* plCount, LONG* plRes, const char* m) {
    if (!plCount || !plRes) return NullHolder(m);
    *plCount = 0;
    *plRes = 0;
    if (!ImageReady(m, plRes)) return S_OK;
    Variables vars;
    const std::string expr = TieExpr(byMain, id, ver, vars);
    if (expr.empty()) return S_OK;
    *plCount = imageSend_->GetNodeCount(expr, &vars);
    if (*plCount == -1) {
      Log(kSource, 8, E_FAIL, m, u"GetNodeCount失敗");
      return E_FAIL;
    }
    return S_OK;
  }
  HRESULT TieAt(bool byMain, BSTR id, BSTR ver, LONG index, BSTR* pProcId, BSTR* pProcVer, LONG* plRes,
                const char* m) {
    if (!pProcId || !pProcVer || !plRes) return NullHolder(m);
    *pProcId = *pProcVer = nullptr;
    *plRes = 1;
    if (!ImageReady(m, plRes)) return S_OK;
    Variables vars;
    const std::string expr = TieExpr(byMain, id, ver, vars);
    if (expr.empty() || index < 0 || !imageSend_->SelectNodeByIndex(expr, index, &vars)) return S_OK;
    HRESULT hr = CopyOut(imageSend_->GetAttribute(byMain ? "imageId" : "motoProcId"), pProcId);
    if (SUCCEEDED(hr)) hr = CopyOut(imageSend_->GetAttribute(byMain ? "imageVer" : "motoProcVer"), pProcVer);
    if (FAILED(hr)) return hr;
    *plRes = 0;
    return S_OK;
  }

  // Loads the inheritance tax file once: 0, 2 when it is missing, 30 when it does not parse.
  LONG LoadSouzokuShinkokuInfo() {
    if (souzoku_) return 0;
    constexpr const char* m = "CLCStyleManager::LoadSouzokuShinkokuInfo";
    const std::u16string path = DataFolder() + u"SouzokuShinkokuInfo.xml";
    if (!FileExists(path)) {
      Log(kSource, 8, 0, m, u"相続税申告管理情報ファイルが存在しない");
      return 2;
    }
    auto doc = std::make_unique<CLCXTXDOM>();
    if (!doc->InitDOM() || !doc->Load(Acp(path))) {
      Log(kSource, 8, 0, m, u"相続税申告管理情報ファイルのロードに失敗");
      return 30;
    }
    souzoku_ = std::move(doc);
    return 0;
  }
  LONG SzReady(const char* m) {
    const LONG r = LoadSouzokuShinkokuInfo();
    if (r != 0) Log(kSource, 8, 0, m, u"LoadSouzokuShinkokuInfo失敗");
    return r;
  }
  static constexpr const char* kSzProc = "/DATA/PROC[(@id=$id) and (@ver=$ver)]";
  static constexpr const char* kRefTags = "/Ref_Report/report[(@id=$rid) and (@ver=$rver)]/tag";
  Variables SzVars() const {
    Variables vars;
    vars.set(u"id", Value::string(szProcId_));
    vars.set(u"ver", Value::string(szProcVer_));
    vars.set(u"rid", Value::string(szRefId_));
    vars.set(u"rver", Value::string(szRefVer_));
    vars.set(u"sid", Value::string(szScreenId_));
    return vars;
  }
  // The list of the set screen, then one item per 0-based index given, nested.
  static std::string ListItems(std::initializer_list<LONG> indexes) {
    std::string expr = "/List_Management/list[@screen_id=$sid]";
    for (LONG i : indexes) expr += "/item[" + std::to_string(static_cast<long long>(i) + 1) + "]";
    return expr;
  }
  HRESULT SzCount(const std::string& below, LONG* lpCount, LONG* lpRes, const char* m) {
    if (!lpCount || !lpRes) return NullHolder(m);
    *lpCount = *lpRes = 0;
    if (const LONG r = SzReady(m); r != 0) {
      *lpRes = r;
      return r;
    }
    Variables vars = SzVars();
    *lpCount = souzoku_->GetNodeCount(kSzProc + below, &vars);
    return S_OK;
  }
  HRESULT SzPair(const std::string& below, LONG index, const char* a, const char* b, BSTR* outA, BSTR* outB,
                 LONG* lpRes, const char* m) {
    if (!outA || !outB || !lpRes) return NullHolder(m);
    *lpRes = 0;
    if (const LONG r = SzReady(m); r != 0) {
      *lpRes = r;
      return r;
    }
    Variables vars = SzVars();
    if (!souzoku_->SelectNodeByIndex(kSzProc + below, index, &vars)) {
      Log(kSource, 8, E_INVALIDARG, m, u"SelectNodeByIndex失敗");
      return E_INVALIDARG;
    }
    HRESULT hr = CopyOut(souzoku_->GetAttribute(a), outA);
    if (SUCCEEDED(hr)) hr = CopyOut(souzoku_->GetAttribute(b), outB);
    return hr;
  }
  HRESULT SzItem(const std::string& below, BSTR* order, BSTR* name, BSTR* code, LONG* lpRes, const char* m) {
    if (!order || !name || !code || !lpRes) return NullHolder(m);
    *lpRes = 0;
    if (const LONG r = SzReady(m); r != 0) {
      *lpRes = r;
      return r;
    }
    Variables vars = SzVars();
    if (!souzoku_->SelectNode(kSzProc + below, &vars)) {
      Log(kSource, 8, E_INVALIDARG, m, u"SelectNode失敗");
      return E_INVALIDARG;
    }
    HRESULT hr = CopyOut(souzoku_->GetAttribute("order"), order);
    if (SUCCEEDED(hr)) hr = CopyOut(souzoku_->GetAttribute("name"), name);
    if (SUCCEEDED(hr)) hr = CopyOut(souzoku_->GetAttribute("code"), code);
    return hr;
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
  std::unique_ptr<CLCXTXDOM> repeal_, imageSend_, souzoku_;
  std::u16string szProcId_, szProcVer_, szRefId_, szRefVer_, szScreenId_;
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
