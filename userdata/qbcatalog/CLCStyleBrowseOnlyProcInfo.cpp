// Browse-only procedures, from "UnableEditProcInfo.xml" in the data folder.
#include <memory>

#include "StyleEntries.h"

namespace qbcatalog {

namespace {
constexpr const char* kSource = "CLCStyleBrowseOnlyProcInfo";
}

class ATL_NO_VTABLE CLCStyleBrowseOnlyProcInfo
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCStyleBrowseOnlyProcInfo, &CLSID_CLCStyleBrowseOnlyProcInfo>,
      public IDispatchImpl<CLIStyleBrowseOnlyProcInfo, &IID_CLIStyleBrowseOnlyProcInfo, &LIBID_QBCATALOGLib>,
      public ISupportErrorInfoImpl<&IID_CLIStyleBrowseOnlyProcInfo> {
 public:
  DECLARE_REGISTRY(CLCStyleBrowseOnlyProcInfo, u"pfj.CLCStyleBrowseOnlyProcInfo.1",
                   u"pfj.CLCStyleBrowseOnlyProcInfo", u"CLCStyleBrowseOnlyProcInfo Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCStyleBrowseOnlyProcInfo)
  COM_INTERFACE_ENTRY(CLIStyleBrowseOnlyProcInfo)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP IsBrowseOnlyProc(BSTR bsProcId, VARIANT, LONG* pVal) override {
    const char* m = "CLCStyleBrowseOnlyProcInfo::IsBrowseOnlyProc";
    if (!pVal) {
      Log(kSource, 5, E_POINTER, m);
      return E_POINTER;
    }
    if (Text(bsProcId).empty()) {
      Log(kSource, 3, E_INVALIDARG, m);
      return E_INVALIDARG;
    }
    if (!doc_) Load();
    if (!doc_) {
      Log(kSource, 8, E_FAIL, m, u"帳票編集不可手続管理情報ファイルの読み込みに失敗");
      return E_FAIL;
    }
    qebo::xpath::Variables vars;
    vars.set(u"id", qebo::xpath::Value::string(Text(bsProcId)));
    *pVal = doc_->GetNodeCount("/DATA/UnableEdit[@procId=$id]", &vars) > 0 ? 1 : 0;
    return S_OK;
  }

  STDMETHODIMP get_ProcCount(LONG* pVal) override {
    if (!pVal) {
      Log(kSource, 5, E_POINTER, "CLCStyleBrowseOnlyProcInfo::get_ProcCount");
      return E_POINTER;
    }
    *pVal = count_;
    return S_OK;
  }

 private:
  void Load() {
    const std::u16string path = DataFolder() + u"UnableEditProcInfo.xml";
    auto doc = std::make_unique<CLCXTXDOM>();
    if (!FileExists(path) || !doc->InitDOM() || !doc->Load(Acp(path))) {
      Log(kSource, 8, E_FAIL, "CLCStyleBrowseOnlyProcInfo::LoadBrowseOnlyProcInfo",
          u"ファイルの読み込みに失敗しました：" + path);
      return;
    }
    count_ = doc->GetNodeCount("/DATA/UnableEdit");
    doc->MoveRoot();
    doc_ = std::move(doc);
  }

  std::unique_ptr<CLCXTXDOM> doc_;
  LONG count_ = 0;
};
OBJECT_ENTRY_AUTO(CLSID_CLCStyleBrowseOnlyProcInfo, CLCStyleBrowseOnlyProcInfo)

}  // namespace qbcatalog
