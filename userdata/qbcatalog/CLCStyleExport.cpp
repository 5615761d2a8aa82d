// Export rules: which reports of a procedure version may be exported, under which namespace,
// schema and output version, from the export management file of its kind, tax and version.
#include <memory>

#include "StyleEntries.h"

namespace qbcatalog {

namespace {
constexpr const char* kSource = "CLCStyleExport";
using qebo::xpath::Value;
using qebo::xpath::Variables;

// Tax codes become part of a file name: only plain codes are accepted.
bool PlainCode(const std::u16string& s) {
  if (s.empty()) return false;
  for (char16_t c : s)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
          c == u'-'))
      return false;
  return true;
}
}  // namespace

class ATL_NO_VTABLE CLCStyleExport
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCStyleExport, &CLSID_CLCStyleExport>,
      public IDispatchImpl<CLIStyleExport, &IID_CLIStyleExport, &LIBID_QBCATALOGLib>,
      public ISupportErrorInfoImpl<&IID_CLIStyleExport> {
 public:
  DECLARE_REGISTRY(CLCStyleExport, u"pfj.CLCStyleExport.1", u"pfj.CLCStyleExport", u"CLCStyleExport Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCStyleExport)
  COM_INTERFACE_ENTRY(CLIStyleExport)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_ProcVersion(BSTR* p) override {
    return Get(procVersion_, p, "CLCStyleExport::get_ProcVersion");
  }
  STDMETHODIMP get_NameSpace(BSTR* p) override { return Get(nameSpace_, p, "CLCStyleExport::get_NameSpace"); }
  STDMETHODIMP get_XsdFileName(BSTR* p) override { return Get(xsd_, p, "CLCStyleExport::get_XsdFileName"); }
  STDMETHODIMP get_ReportId(BSTR* p) override { return Get(reportId_, p, "CLCStyleExport::get_ReportId"); }
  STDMETHODIMP get_OutputVersion(BSTR* p) override {
    return Get(outputVersion_, p, "CLCStyleExport::get_OutputVersion");
  }
  STDMETHODIMP get_ReportCnt(LONG* p) override {
    if (!p) {
      Log(kSource, 5, E_POINTER, "CLCStyleExport::get_ReportCnt");
      return E_POINTER;
    }
    *p = reportCnt_;
    return S_OK;
  }

  STDMETHODIMP GetExport(LONG nProcKind, BSTR bstrTaxCode, BSTR bsProcVersion, LONG* pVal) override {
    const char* m = "CLCStyleExport::GetExport";
    if (!pVal) {
      Log(kSource, 5, E_POINTER, m);
      return E_POINTER;
    }
    const long c = LeadingInt(Text(bsProcVersion));
    procKind_ = nProcKind;
    taxCode_ = Text(bstrTaxCode);
    procVersion_ = qebo::utf8ToWide(std::to_string(c));
    *pVal = 0;
    index_ = -1;
    Result r = LoadFile();
    if (r == Result::Missing) {
      loadedName_.clear();
      return S_FALSE;
    }
    if (r != Result::Ok) {
      loadedName_.clear();
      Log(kSource, 8, E_FAIL, m, u"Load失敗");
      return E_FAIL;
    }
    const long n = doc_->GetNodeCount("/tax/item");
    if (n < 0) {
      Log(kSource, 8, E_FAIL, m, u"GetNodeCount失敗");
      return E_FAIL;
    }
    for (long i = 0; i < n && index_ < 0; ++i) {
      if (!doc_->SelectNodeByIndex("/tax/item", i)) {
        Log(kSource, 8, E_FAIL, m, u"SelectNodeByIndex失敗");
        return E_FAIL;
      }
      const std::u16string from = doc_->GetAttribute("targetVersionFrom");
      if (from.empty()) {
        Log(kSource, 8, E_FAIL, m, u"targetVersionFrom値不正");
        return E_FAIL;
      }
      const std::u16string to = doc_->GetAttribute("targetVersionTo");
      if (LeadingInt(from) <= c && (to.empty() || c <= LeadingInt(to))) index_ = i;
    }
    if (index_ < 0) return S_FALSE;
    nameSpace_ = doc_->GetAttribute("nameSpace");
    xsd_ = doc_->GetAttribute("xsd");
    outputVersion_ = doc_->GetAttribute("outputVersion");
    const long count = doc_->GetNodeCount(RuleItems());
    if (count < 0) {
      Log(kSource, 8, E_FAIL, m, u"GetNodeCount失敗");
      return E_FAIL;
    }
    reportCnt_ = count;
    reportId_.clear();
    *pVal = 1;
    return S_OK;
  }

  STDMETHODIMP GetReportByIndex(LONG lIdx, BSTR* pVal) override {
    const char* m = "CLCStyleExport::GetReportByIndex";
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    HRESULT hr = Ready(m);
    if (FAILED(hr)) return hr;
    if (!doc_->SelectNodeByIndex(RuleItems(), lIdx)) {
      Log(kSource, 8, E_FAIL, m, u"SelectNodeByIndex失敗");
      return E_FAIL;
    }
    reportId_ = doc_->GetAttribute("reportId");
    return CopyOut(reportId_, pVal);
  }

  STDMETHODIMP IsExpotableReport(BSTR bsReportId, LONG* pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = 0;
    HRESULT hr = Ready("CLCStyleExport::IsExpotableReport");
    if (FAILED(hr)) return hr;
    if (SelectReport(bsReportId)) *pVal = 1;
    return S_OK;
  }

  STDMETHODIMP GetReportOutputVersion(BSTR bsReportId, BSTR* pVal) override {
    const char* m = "CLCStyleExport::GetReportOutputVersion";
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    HRESULT hr = Ready(m);
    if (FAILED(hr)) return hr;
    if (!SelectReport(bsReportId)) {
      Log(kSource, 8, E_FAIL, m, u"対象様式情報取得失敗");
      return E_FAIL;
    }
    return CopyOut(doc_->GetAttribute("outputVersion"), pVal);
  }

 private:
  enum class Result { Ok, Missing, Failed };

  static HRESULT Get(const std::u16string& v, BSTR* p, const char* method) {
    if (!p) {
      Log(kSource, 5, E_POINTER, method);
      return E_POINTER;
    }
    return CopyOut(v, p);
  }

  std::string RuleItems() const { return "/tax/item[" + std::to_string(index_ + 1) + "]/item"; }

  bool SelectReport(BSTR reportId) {
    Variables vars;
    vars.set(u"id", Value::string(Text(reportId)));
    return doc_->SelectNode(RuleItems() + "[(@id='REPORT') and (@reportId=$id)]", &vars);
  }

  HRESULT Ready(const char* method) {
    if (index_ < 0) {
      Log(kSource, 8, E_FAIL, method, u"m_lProcIndex不正");
      return E_FAIL;
    }
    if (LoadFile() != Result::Ok) {
      Log(kSource, 8, E_FAIL, method, u"Load失敗");
      return E_FAIL;
    }
    return S_OK;
  }

  Result LoadFile() {
    if (!PlainCode(taxCode_)) return Result::Missing;  // never a path from a tax code
    char name[96];
    std::snprintf(name, sizeof name, "ExportEltaxDataInfo%03ld%s-%02ld.xml", static_cast<long>(procKind_),
                  qebo::wideToUtf8(taxCode_).c_str(), LeadingInt(procVersion_) / 10);
    const std::u16string fileName = qebo::utf8ToWide(name);
    if (doc_ && fileName == loadedName_) return Result::Ok;
    doc_.reset();
    loadedName_ = fileName;
    const std::u16string path = DataFolder() + fileName;
    if (!FileExists(path)) return Result::Missing;
    auto doc = std::make_unique<CLCXTXDOM>();
    if (!doc->InitDOM() || !doc->Load(Acp(path))) {
      Log(kSource, 8, E_FAIL, "CLCStyleExport::Load",
          u"地方税共通項目エクスポート管理情報ファイルのロードに失敗");
      return Result::Failed;
    }
    doc_ = std::move(doc);
    return Result::Ok;
  }

  std::unique_ptr<CLCXTXDOM> doc_;
  std::u16string loadedName_, taxCode_, procVersion_, nameSpace_, xsd_, outputVersion_, reportId_;
  LONG procKind_ = 0, index_ = -1, reportCnt_ = 0;
};
OBJECT_ENTRY_AUTO(CLSID_CLCStyleExport, CLCStyleExport)

}  // namespace qbcatalog
