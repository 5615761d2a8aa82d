// Financial-institution CSV rules: which reports of a procedure carry CSV data for financial
// institutions, from "FinanceCSV.xml" in the data folder.
#include <memory>
#include <vector>

#include "StyleEntries.h"

namespace qbcatalog {

namespace {
constexpr const char* kSource = "CLCStyleFinanceCSV";
using qebo::xpath::Value;
using qebo::xpath::Variables;

}  // namespace

// Whether version a is at least version b, by major and minor number.
bool VersionAtLeast(const std::u16string& a, const std::u16string& b) {
  auto fields = [](const std::u16string& v, long& major, long& minor) {
    size_t dot = v.find(u'.');
    major = LeadingInt(v.substr(0, dot));
    minor = dot == std::u16string::npos ? 0 : LeadingInt(v.substr(dot + 1));
  };
  long am, an, bm, bn;
  fields(a, am, an);
  fields(b, bm, bn);
  return am > bm || (am == bm && an >= bn);
}

namespace {
bool AtLeast(const std::u16string& a, const std::u16string& b) { return VersionAtLeast(a, b); }
}  // namespace

class ATL_NO_VTABLE CLCStyleFinanceCSV
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCStyleFinanceCSV, &CLSID_CLCStyleFinanceCSV>,
      public IDispatchImpl<CLIStyleFinanceCSV, &IID_CLIStyleFinanceCSV, &LIBID_QBCATALOGLib>,
      public ISupportErrorInfoImpl<&IID_CLIStyleFinanceCSV> {
 public:
  DECLARE_REGISTRY(CLCStyleFinanceCSV, u"pfj.CLCStyleFinanceCSV.1", u"pfj.CLCStyleFinanceCSV",
                   u"CLCStyleFinanceCSV Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCStyleFinanceCSV)
  COM_INTERFACE_ENTRY(CLIStyleFinanceCSV)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP IsFinanceProcId(BSTR bsProcId, LONG* pVal) override {
    const char* m = "CLCStyleFinanceCSV::IsFinanceProcId";
    if (!pVal) {
      Log(kSource, 5, E_POINTER, m);
      return E_POINTER;
    }
    if (Text(bsProcId).empty()) {
      Log(kSource, 3, E_INVALIDARG, m);
      return E_INVALIDARG;
    }
    *pVal = 0;
    int result = 0;
    if (SUCCEEDED(LoadFinanceInfo(Text(bsProcId), result)) && (result == 0 || result == 1)) *pVal = 1;
    return S_OK;
  }

  STDMETHODIMP CheckFinanceProc(BSTR bsProcId, BSTR bsProcVR, BSTR bsReporttId, BSTR bsReportVersion,
                                LONG* plStatus) override {
    return Check("CLCStyleFinanceCSV::CheckFinanceProc", bsProcId, bsReporttId, plStatus, true,
                 Text(bsProcVR), Text(bsReportVersion));
  }

  STDMETHODIMP CheckFinanceProcNonVersionCheck(BSTR bsProcId, BSTR bsReporttId, LONG* plStatus) override {
    return Check("CLCStyleFinanceCSV::CheckFinanceProcNonVersionCheck", bsProcId, bsReporttId, plStatus,
                 false, {}, {});
  }

  STDMETHODIMP CheckFinanceProcWithNoDispCheck(BSTR bsProcId, LONG* pVal) override {
    if (!pVal) {
      Log(kSource, 5, E_POINTER, "CLCStyleFinanceCSV::CheckFinanceProcWithNoDispCheck");
      return E_POINTER;
    }
    *pVal = 0;
    LONG isProc = 0;
    HRESULT hr = IsFinanceProcId(bsProcId, &isProc);
    if (hr != S_OK || isProc != 1) return hr;
    if (!entries_.empty() && entries_.front().express == u"0") *pVal = 1;
    return S_OK;
  }

 private:
  struct Entry {
    std::u16string id, minver, shikibetsucd, jogen, express;
  };

  HRESULT Check(const char* m, BSTR procId, BSTR reportId, LONG* status, bool versions,
                const std::u16string& procVR, const std::u16string& reportVR) {
    if (!status) {
      Log(kSource, 5, E_POINTER, m);
      return E_POINTER;
    }
    if (Text(procId).empty() || (versions && procVR.empty()) || Text(reportId).empty() ||
        (versions && reportVR.empty())) {
      Log(kSource, 3, E_INVALIDARG, m);
      return E_INVALIDARG;
    }
    *status = 0;
    int result = 0;
    if (FAILED(LoadFinanceInfo(Text(procId), result))) {
      Log(kSource, 8, E_FAIL, m, u"金融機関CSV対象情報読込失敗");
      *status = -1;
      return S_OK;
    }
    if (result == 2 || result == -1) return S_OK;
    const std::u16string id = Text(reportId);
    for (const Entry& e : entries_) {
      if (e.id != id) continue;
      if (e.express == u"1") {
        *status = !versions || (AtLeast(procVR, procMinver_) && AtLeast(reportVR, e.minver)) ? 1 : 0;
      } else if (e.express == u"0") {
        *status = 2;
      } else {
        Log(kSource, 8, E_FAIL, m, u"「帳票表示・印刷フラグ」の値が想定外");
        return E_FAIL;
      }
      break;
    }
    return S_OK;
  }

  // Reads the entries of a procedure: 1 cached already, 0 read, 2 not listed, -1 listed without
  // entries; a failing HRESULT when the file cannot be read.
  HRESULT LoadFinanceInfo(const std::u16string& procId, int& result) {
    const char* m = "CLCStyleFinanceCSV::LoadFinanceInfo";
    if (!procId_.empty() && procId == procId_) {
      result = 1;
      return S_OK;
    }
    procId_.clear();
    procMinver_.clear();
    entries_.clear();
    if (!doc_) {
      const std::u16string path = DataFolder() + u"FinanceCSV.xml";
      auto doc = std::make_unique<CLCXTXDOM>();
      if (!FileExists(path) || !doc->InitDOM() || !doc->Load(Acp(path))) {
        Log(kSource, 8, E_FAIL, "CLCStyleFinanceCSV::DomLoadFinanceInfo",
            u"ファイルの読み込みに失敗しました：" + path);
        return E_FAIL;
      }
      doc_ = std::move(doc);
    }
    Variables vars;
    vars.set(u"id", Value::string(procId));
    const long n = doc_->GetNodeCount("/DATA/PROC[(@id=$id)]", &vars);
    if (n < 0) {
      Log(kSource, 8, E_FAIL, m, u"XPATH取得失敗");
      return E_FAIL;
    }
    if (n == 0) {
      result = 2;
      return S_OK;
    }
    if (!doc_->SelectNodeByIndex("/DATA/PROC[(@id=$id)]", 0, &vars)) {
      Log(kSource, 8, E_FAIL, m, u"SelectNodeByIndex失敗");
      return E_FAIL;
    }
    const std::u16string minver = doc_->GetAttribute("minver");
    if (minver.empty()) {
      Log(kSource, 8, E_FAIL, m, u"minver値不正");
      return E_FAIL;
    }
    result = -1;
    for (bool more = doc_->MoveFirstChild(); more; more = doc_->MoveNextSibling()) {
      Entry e{doc_->GetAttribute("id"), doc_->GetAttribute("minver"), doc_->GetAttribute("shikibetsucd"),
              doc_->GetAttribute("jogen"), doc_->GetAttribute("express")};
      if (!(e.id + e.minver + e.shikibetsucd + e.jogen + e.express).empty()) result = 0;
      entries_.push_back(std::move(e));
    }
    if (result == 0) {
      procId_ = procId;
      procMinver_ = minver;
    }
    return S_OK;
  }

  std::unique_ptr<CLCXTXDOM> doc_;
  std::u16string procId_, procMinver_;
  std::vector<Entry> entries_;
};
OBJECT_ENTRY_AUTO(CLSID_CLCStyleFinanceCSV, CLCStyleFinanceCSV)

}  // namespace qbcatalog
