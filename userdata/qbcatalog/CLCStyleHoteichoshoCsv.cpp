// Statutory-records CSV rules: which reports of a procedure version may be imported from CSV,
// from "HoteichoshoCsv.xml" in the data folder.
#include <memory>

#include "StyleEntries.h"

namespace qbcatalog {

namespace {
constexpr const char* kSource = "CLCStyleHoteichoshoCsv";
using qebo::xpath::Value;
using qebo::xpath::Variables;
}  // namespace

class ATL_NO_VTABLE CLCStyleHoteichoshoCsv
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCStyleHoteichoshoCsv, &CLSID_CLCStyleHoteichoshoCsv>,
      public IDispatchImpl<CLIStyleHoteichoshoCsv, &IID_CLIStyleHoteichoshoCsv, &LIBID_QBCATALOGLib>,
      public ISupportErrorInfoImpl<&IID_CLIStyleHoteichoshoCsv> {
 public:
  DECLARE_REGISTRY(CLCStyleHoteichoshoCsv, u"pfj.CLCStyleHoteichoshoCsv.1", u"pfj.CLCStyleHoteichoshoCsv",
                   u"CLCStyleHoteichoshoCsv Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCStyleHoteichoshoCsv)
  COM_INTERFACE_ENTRY(CLIStyleHoteichoshoCsv)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_SikibetsuCode(BSTR* p) override {
    return Get(sikibetsu_, p, "CLCStyleHoteichoshoCsv::get_SikibetsuCode");
  }
  STDMETHODIMP get_Nenbuntou(BSTR* p) override {
    return Get(nenbuntou_, p, "CLCStyleHoteichoshoCsv::get_Nenbuntou");
  }
  STDMETHODIMP get_Jogen(LONG* p) override {
    if (!p) {
      Log(kSource, 5, E_POINTER, "CLCStyleHoteichoshoCsv::get_Jogen");
      return E_POINTER;
    }
    *p = jogen_;
    return S_OK;
  }

  STDMETHODIMP GetHoteichoshoCsv(BSTR bsProcId, BSTR bsProcVersion, LONG* pVal) override {
    const char* m = "CLCStyleHoteichoshoCsv::GetHoteichoshoCsv";
    if (!pVal) {
      Log(kSource, 5, E_POINTER, m);
      return E_POINTER;
    }
    *pVal = 0;
    procId_ = Text(bsProcId);
    procMinver_.clear();
    sikibetsu_.clear();
    nenbuntou_.clear();
    jogen_ = 0;
    if (LoadFile() != 0) {
      Log(kSource, 8, E_ACCESSDENIED, m, u"Load失敗");
      return E_ACCESSDENIED;
    }
    Variables vars = Vars();
    const long n = doc_->GetNodeCount("/DATA/PROC[(@id=$proc)]", &vars);
    if (n < 0) {
      Log(kSource, 8, E_FAIL, m, u"GetNodeCount失敗");
      return E_FAIL;
    }
    if (n == 0) return S_FALSE;
    const std::u16string version = Text(bsProcVersion);
    for (long i = 0; i < n; ++i) {
      if (!doc_->SelectNodeByIndex("/DATA/PROC[(@id=$proc)]", i, &vars)) {
        Log(kSource, 8, E_FAIL, m, u"SelectNodeByIndex失敗");
        return E_FAIL;
      }
      const std::u16string minver = doc_->GetAttribute("minver");
      if (minver.empty()) {
        Log(kSource, 8, E_FAIL, m, u"minver値不正");
        return E_FAIL;
      }
      if (VersionAtLeast(version, minver)) {
        procMinver_ = minver;
        *pVal = 1;
        break;
      }
    }
    return S_OK;
  }

  STDMETHODIMP IsImpotableReport(BSTR bsReportId, BSTR bsReportVersion, LONG* pVal) override {
    const char* m = "CLCStyleHoteichoshoCsv::IsImpotableReport";
    if (!pVal) {
      Log(kSource, 5, E_POINTER, m);
      return E_POINTER;
    }
    *pVal = 0;
    if (!doc_) return S_OK;
    Variables vars = Vars();
    vars.set(u"report", Value::string(Text(bsReportId)));
    if (!doc_->SelectNode("/DATA/PROC[(@id=$proc) and (@minver=$minver)]/report[(@id=$report)]", &vars))
      return S_OK;
    const std::u16string minver = doc_->GetAttribute("minver");
    if (minver.empty()) {
      Log(kSource, 8, E_FAIL, m, u"minver値不正");
      return E_FAIL;
    }
    if (VersionAtLeast(Text(bsReportVersion), minver)) {
      sikibetsu_ = doc_->GetAttribute("shikibetsucd");
      nenbuntou_ = doc_->GetAttribute("nenbuntou");
      jogen_ = LeadingInt(doc_->GetAttribute("jogen"));
      *pVal = 1;
    }
    return S_OK;
  }

  STDMETHODIMP GetHontenFlg(LONG* lHontenFlg) override {
    const char* m = "CLCStyleHoteichoshoCsv::GetHontenFlg";
    if (!lHontenFlg) {
      Log(kSource, 5, E_POINTER, m);
      return E_POINTER;
    }
    *lHontenFlg = -1;
    Variables vars = Vars();
    if (!doc_ || !doc_->SelectNode("/DATA/PROC[(@id=$proc) and (@minver=$minver)]", &vars)) {
      Log(kSource, 8, E_FAIL, m, u"SelectNode失敗");
      return E_FAIL;
    }
    *lHontenFlg = LeadingInt(doc_->GetAttribute("hontenflg"));
    return S_OK;
  }

 private:
  static HRESULT Get(const std::u16string& v, BSTR* p, const char* method) {
    if (!p) {
      Log(kSource, 5, E_POINTER, method);
      return E_POINTER;
    }
    return CopyOut(v, p);
  }

  Variables Vars() const {
    Variables vars;
    vars.set(u"proc", Value::string(procId_));
    vars.set(u"minver", Value::string(procMinver_));
    return vars;
  }

  // 0 loaded, 2 file missing, 30 not parsed.
  int LoadFile() {
    if (doc_) return 0;
    const std::u16string path = DataFolder() + u"HoteichoshoCsv.xml";
    if (!FileExists(path)) return 2;
    auto doc = std::make_unique<CLCXTXDOM>();
    if (!doc->InitDOM() || !doc->Load(Acp(path))) {
      Log(kSource, 8, E_FAIL, "CLCStyleHoteichoshoCsv::Load", u"法定調書CSV対象情報ファイルのロードに失敗");
      return 30;
    }
    doc_ = std::move(doc);
    return 0;
  }

  std::unique_ptr<CLCXTXDOM> doc_;
  std::u16string procId_, procMinver_, sikibetsu_, nenbuntou_;
  LONG jogen_ = 0;
};
OBJECT_ENTRY_AUTO(CLSID_CLCStyleHoteichoshoCsv, CLCStyleHoteichoshoCsv)

}  // namespace qbcatalog
