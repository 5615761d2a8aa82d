// Pre-print information, from "PrePrintInfo.xml" in the data folder.
#include <memory>

#include "StyleEntries.h"

namespace qbcatalog {

namespace {
constexpr const char* kSource = "CLCStylePrePrint";
}

class ATL_NO_VTABLE CLCStylePrePrint
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCStylePrePrint, &CLSID_CLCStylePrePrint>,
      public IDispatchImpl<CLIStylePrePrint, &IID_CLIStylePrePrint, &LIBID_QBCATALOGLib>,
      public ISupportErrorInfoImpl<&IID_CLIStylePrePrint> {
 public:
  DECLARE_REGISTRY(CLCStylePrePrint, u"pfj.CLCStylePrePrint.1", u"pfj.CLCStylePrePrint",
                   u"CLCStylePrePrint Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCStylePrePrint)
  COM_INTERFACE_ENTRY(CLIStylePrePrint)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Id(BSTR* p) override { return Get(id_, p, "CLCStylePrePrint::get_Id"); }
  STDMETHODIMP get_TaxCode(BSTR* p) override { return Get(taxCode_, p, "CLCStylePrePrint::get_TaxCode"); }
  STDMETHODIMP get_ProcId(BSTR* p) override { return Get(procId_, p, "CLCStylePrePrint::get_ProcId"); }
  STDMETHODIMP get_ReportId(BSTR* p) override { return Get(reportId_, p, "CLCStylePrePrint::get_ReportId"); }
  STDMETHODIMP get_MinVR(BSTR* p) override { return Get(minVR_, p, "CLCStylePrePrint::get_MinVR"); }
  STDMETHODIMP get_NumTerm(BSTR* p) override { return Get(numTerm_, p, "CLCStylePrePrint::get_NumTerm"); }
  STDMETHODIMP get_NumVR(BSTR* p) override { return Get(numVR_, p, "CLCStylePrePrint::get_NumVR"); }
  STDMETHODIMP get_VR(BSTR* p) override { return Get(vr_, p, "CLCStylePrePrint::get_VR"); }
  STDMETHODIMP get_AOA(BSTR* p) override { return Get(aoa_, p, "CLCStylePrePrint::get_AOA"); }

  STDMETHODIMP LoadPrePrintInfo(BSTR bsID, BSTR bsVR, BSTR bsAOA, LONG* lpStates) override {
    const char* m = "CLCStylePrePrint::LoadPrePrintInfo";
    if (!lpStates) {
      Log(kSource, 5, E_POINTER, m);
      return E_POINTER;
    }
    const std::u16string id = Text(bsID), vr = Text(bsVR), aoa = Text(bsAOA);
    if (id.empty() || vr.empty() || aoa.empty()) {
      Log(kSource, 3, E_INVALIDARG, m);
      return E_INVALIDARG;
    }
    if (id == id_ && vr == vr_ && aoa == aoa_) {
      *lpStates = 0;
      return S_OK;
    }
    if (!doc_) {
      const std::u16string path = DataFolder() + u"PrePrintInfo.xml";
      auto doc = std::make_unique<CLCXTXDOM>();
      if (!FileExists(path) || !doc->InitDOM() || !doc->Load(Acp(path))) {
        Log(kSource, 8, E_FAIL, m, u"ファイルの読み込みに失敗しました：" + path);
        return E_FAIL;
      }
      doc_ = std::move(doc);
    }
    if (!doc_->MoveRoot() || !doc_->MoveFirstChild()) {
      Log(kSource, 8, E_FAIL, m, u"プレプリント情報がありません。");
      return E_FAIL;
    }
    LONG state = -1;
    do {
      std::u16string eid = doc_->GetAttribute("preprintId"), evr = doc_->GetAttribute("preprintVR"),
                     eaoa = doc_->GetAttribute("foreignFlg");
      if (evr.empty()) evr = u"1.0";
      if (eaoa.empty()) eaoa = u"0";
      if (eid == id && evr == vr && eaoa == aoa) {
        id_ = eid;
        vr_ = evr;
        aoa_ = eaoa;
        taxCode_ = doc_->GetAttribute("taxCode");
        procId_ = doc_->GetAttribute("procId");
        reportId_ = doc_->GetAttribute("reportId");
        minVR_ = doc_->GetAttribute("minVersion");
        numTerm_ = doc_->GetAttribute("numberTerm");
        numVR_ = doc_->GetAttribute("numberVersion");
        state = 0;
        break;
      }
    } while (doc_->MoveNextSibling());
    *lpStates = state;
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

  std::unique_ptr<CLCXTXDOM> doc_;
  std::u16string id_, vr_, aoa_, taxCode_, procId_, reportId_, minVR_, numTerm_, numVR_;
};
OBJECT_ENTRY_AUTO(CLSID_CLCStylePrePrint, CLCStylePrePrint)

}  // namespace qbcatalog
