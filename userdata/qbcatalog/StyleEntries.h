#pragma once
// The tax entry and the group entry of the catalogue.
#include <memory>
#include <string>

#include "CatalogDom.h"
#include "Common.h"
#include "qbcatalog.h"

namespace qbcatalog {

#define QBCATALOG_NOT_BUILT(source, method)                                   \
  do {                                                                        \
    Log(source, 6, E_NOTIMPL, method, u"この機能はまだ用意されていません。"); \
    return E_NOTIMPL;                                                         \
  } while (0)

class ATL_NO_VTABLE CLCStyleGroup
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCStyleGroup, &CLSID_CLCStyleGroup>,
      public IDispatchImpl<CLIStyleGroup, &IID_CLIStyleGroup, &LIBID_QBCATALOGLib>,
      public ISupportErrorInfoImpl<&IID_CLIStyleGroup> {
 public:
  DECLARE_REGISTRY(CLCStyleGroup, u"pfj.CLCStyleGroup.1", u"pfj.CLCStyleGroup", u"CLCStyleGroup Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCStyleGroup)
  COM_INTERFACE_ENTRY(CLIStyleGroup)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP Initialize(CLIStyleTax* pTax, BSTR BaseExpression) override;
  STDMETHODIMP get_Name(BSTR* p) override { return Get(name_, p, "CLCStyleGroup::get_Name", true); }
  STDMETHODIMP put_Name(BSTR v) override { return Put(name_, v); }
  STDMETHODIMP get_Href(BSTR* p) override { return Get(href_, p, "CLCStyleGroup::get_Href", true); }
  STDMETHODIMP put_Href(BSTR v) override { return Put(href_, v); }
  STDMETHODIMP get_ProcId(BSTR* p) override { return Get(procId_, p, "CLCStyleGroup::get_ProcId", true); }
  STDMETHODIMP put_ProcId(BSTR v) override { return Put(procId_, v); }
  STDMETHODIMP get_ProcType(BSTR* p) override {
    return Get(procType_, p, "CLCStyleGroup::get_ProcType", true);
  }
  STDMETHODIMP put_ProcType(BSTR v) override { return Put(procType_, v); }
  STDMETHODIMP get_Version(BSTR* p) override { return Get(version_, p, "CLCStyleGroup::get_Version", false); }
  STDMETHODIMP put_Version(BSTR v) override { return Put(version_, v); }
  STDMETHODIMP IsGroup(VARIANT_BOOL* pVal) override;
  STDMETHODIMP get_ReportCount(LONG* pVal) override;
  STDMETHODIMP GetItemByIndex(LONG Index, CLIStyleGroup** pGroup) override;
  STDMETHODIMP get_Id(BSTR* p) override { return Get(id_, p, "CLCStyleGroup::get_Id", false); }
  STDMETHODIMP put_Id(BSTR v) override { return Put(id_, v); }
  STDMETHODIMP get_Occurs(LONG* p) override { return GetN(occurs_, p); }
  STDMETHODIMP put_Occurs(LONG v) override { return PutN(occurs_, v); }
  STDMETHODIMP get_Required(LONG* p) override { return GetN(required_, p); }
  STDMETHODIMP put_Required(LONG v) override { return PutN(required_, v ? 1 : 0); }
  STDMETHODIMP get_ReportId(BSTR* p) override {
    return Get(reportId_, p, "CLCStyleGroup::get_ReportId", false);
  }
  STDMETHODIMP put_ReportId(BSTR v) override { return Put(reportId_, v); }
  STDMETHODIMP get_Location(BSTR* p) override {
    return Get(location_, p, "CLCStyleGroup::get_Location", false);
  }
  STDMETHODIMP GetTaxPtr(CLIStyleTax** ppTax) override;
  STDMETHODIMP get_CanRoot(LONG* p) override { return GetN(canRoot_, p); }
  STDMETHODIMP put_CanRoot(LONG v) override { return PutN(canRoot_, v ? 1 : 0); }
  STDMETHODIMP GetParent(CLIStyleGroup** ppGroup) override;
  STDMETHODIMP get_Order(LONG* p) override { return GetN(order_, p); }
  STDMETHODIMP put_Order(LONG v) override { return PutN(order_, v); }
  STDMETHODIMP get_ExclusionId(BSTR* p) override {
    return Get(exclusionId_, p, "CLCStyleGroup::get_ExclusionId", false);
  }
  STDMETHODIMP put_ExclusionId(BSTR v) override { return Put(exclusionId_, v); }
  STDMETHODIMP get_LeafType(LONG* p) override { return GetN(leafType_, p); }
  STDMETHODIMP put_LeafType(LONG v) override { return PutN(leafType_, v); }
  STDMETHODIMP get_KindView(LONG* p) override { return GetN(kindView_, p); }
  STDMETHODIMP put_KindView(LONG v) override { return PutN(kindView_, v); }
  STDMETHODIMP get_KindNode(LONG* p) override { return GetN(kindNode_, p); }
  STDMETHODIMP put_KindNode(LONG v) override { return PutN(kindNode_, v); }
  STDMETHODIMP get_KindManage(LONG* p) override { return GetN(kindManage_, p); }
  STDMETHODIMP put_KindManage(LONG v) override { return PutN(kindManage_, v); }
  STDMETHODIMP OutputStyle(BSTR bsTilte) override;

 private:
  static HRESULT Get(const std::u16string& v, BSTR* p, const char* method, bool log);
  static HRESULT Put(std::u16string& v, BSTR in) {
    v = Text(in);
    return S_OK;
  }
  static HRESULT GetN(LONG v, LONG* p) {
    if (!p) return E_INVALIDARG;
    *p = v;
    return S_OK;
  }
  static HRESULT PutN(LONG& v, LONG in) {
    v = in;
    return S_OK;
  }

  CComPtr<CLIStyleTax> tax_;
  std::u16string location_, id_, name_, href_, procId_, procType_, version_, reportId_, exclusionId_;
  LONG occurs_ = 0, required_ = 0, canRoot_ = 0, order_ = -1, leafType_ = -1, kindView_ = -1, kindNode_ = -1,
       kindManage_ = -1;
};

class ATL_NO_VTABLE CLCStyleTax : public CComObjectRootEx<CComSingleThreadModel>,
                                  public CComCoClass<CLCStyleTax, &CLSID_CLCStyleTax>,
                                  public IDispatchImpl<CLIStyleTax, &IID_CLIStyleTax, &LIBID_QBCATALOGLib>,
                                  public ISupportErrorInfoImpl<&IID_CLIStyleTax> {
 public:
  DECLARE_REGISTRY(CLCStyleTax, u"pfj.CLCStyleTax.1", u"pfj.CLCStyleTax", u"CLCStyleTax Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCStyleTax)
  COM_INTERFACE_ENTRY(CLIStyleTax)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    doc_.InitDOM();
    return S_OK;
  }

  STDMETHODIMP Load() override;
  STDMETHODIMP Save(BSTR) override;
  STDMETHODIMP get_Code(BSTR* p) override { return Get(code_, p, "CLCStyleTax::get_Code"); }
  STDMETHODIMP put_Code(BSTR v) override { return Put(code_, v); }
  STDMETHODIMP get_Name(BSTR* p) override { return Get(name_, p, "CLCStyleTax::get_Name"); }
  STDMETHODIMP put_Name(BSTR v) override { return Put(name_, v); }
  STDMETHODIMP get_Href(BSTR* p) override { return Get(href_, p, "CLCStyleTax::get_Href"); }
  STDMETHODIMP put_Href(BSTR v) override { return Put(href_, v); }
  STDMETHODIMP get_Term(BSTR* p) override { return Get(term_, p, "CLCStyleTax::get_Term"); }
  STDMETHODIMP put_Term(BSTR v) override { return Put(term_, v); }
  STDMETHODIMP get_BasePath(BSTR* p) override { return Get(basePath_, p, "CLCStyleTax::get_BasePath"); }
  STDMETHODIMP put_BasePath(BSTR v) override { return Put(basePath_, v); }
  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP _InternalGetCount(BSTR BaseExpression, LONG* pVal) override;
  STDMETHODIMP GetItemByIndex(LONG Index, CLIStyleGroup** pGroup) override;
  STDMETHODIMP _InternalGetItemByIndex(BSTR BaseExpression, LONG Index, CLIStyleGroup** ppGroup) override;
  STDMETHODIMP GetItemByLocation(BSTR Location, CLIStyleGroup** pGroup) override;
  STDMETHODIMP FindProcGroup(BSTR ProcId, CLIStyleGroup** ppGroup) override;
  STDMETHODIMP get_Kind(BSTR* p) override { return Get(kind_, p, "CLCStyleTax::get_Kind"); }
  STDMETHODIMP put_Kind(BSTR v) override { return Put(kind_, v); }
  STDMETHODIMP get_Order(BSTR* p) override { return Get(order_, p, "CLCStyleTax::get_Order"); }
  STDMETHODIMP put_Order(BSTR v) override { return Put(order_, v); }
  STDMETHODIMP GetProcedure(BSTR, BSTR, CLIStyleProcedure**) override {
    QBCATALOG_NOT_BUILT("CLCStyleTax", "CLCStyleTax::GetProcedure");
  }
  STDMETHODIMP _InternalGetProcedure(BSTR, BSTR, BSTR, CLIStyleProcedure**) override {
    QBCATALOG_NOT_BUILT("CLCStyleTax", "CLCStyleTax::_InternalGetProcedure");
  }
  STDMETHODIMP GetReport(BSTR, BSTR, CLIStyleReport**) override {
    QBCATALOG_NOT_BUILT("CLCStyleTax", "CLCStyleTax::GetReport");
  }
  STDMETHODIMP _InternalGetReport(BSTR, BSTR, BSTR, CLIStyleReport**) override {
    QBCATALOG_NOT_BUILT("CLCStyleTax", "CLCStyleTax::_InternalGetReport");
  }
  STDMETHODIMP GetReportByLocation(BSTR, BSTR, BSTR, CLIStyleReport**) override {
    QBCATALOG_NOT_BUILT("CLCStyleTax", "CLCStyleTax::GetReportByLocation");
  }
  STDMETHODIMP GetProcedureByLocation(BSTR, BSTR, BSTR, CLIStyleProcedure**) override {
    QBCATALOG_NOT_BUILT("CLCStyleTax", "CLCStyleTax::GetProcedureByLocation");
  }
  STDMETHODIMP get_TermDefault(BSTR* p) override {
    return Get(termDefault_, p, "CLCStyleTax::get_TermDefault");
  }
  STDMETHODIMP put_TermDefault(BSTR v) override { return Put(termDefault_, v); }
  STDMETHODIMP GetReportByLocationWithIndex(BSTR, BSTR, BSTR, LONG, CLIStyleReport**) override {
    QBCATALOG_NOT_BUILT("CLCStyleTax", "CLCStyleTax::GetReportByLocationWithIndex");
  }
  STDMETHODIMP get_VisibleFlg(BSTR* p) override { return Get(visibleFlg_, p, "CLCStyleTax::get_VisibleFlg"); }
  STDMETHODIMP put_VisibleFlg(BSTR v) override { return Put(visibleFlg_, v); }
  STDMETHODIMP get_BusinessYearKanji(BSTR* p) override {
    return Get(businessYearKanji_, p, "CLCStyleTax::get_BusinessYearKanji");
  }
  STDMETHODIMP put_BusinessYearKanji(BSTR v) override { return Put(businessYearKanji_, v); }
  STDMETHODIMP OutputStyle(BSTR bsTilte) override;
  STDMETHODIMP GetReportByLocationKind(BSTR, BSTR, BSTR, BSTR, CLIStyleReport**) override {
    QBCATALOG_NOT_BUILT("CLCStyleTax", "CLCStyleTax::GetReportByLocationKind");
  }

 private:
  static HRESULT Get(const std::u16string& v, BSTR* p, const char* method);
  static HRESULT Put(std::u16string& v, BSTR in) {
    v = Text(in);
    return S_OK;
  }
  HRESULT EnsureLoaded(const char* method);
  HRESULT ReadItem(const std::u16string& location, bool withKinds, const std::u16string& leafType,
                   CLIStyleGroup** out);
  // Depth-first search for the item with the procedure id; 1 found, 0 not found, -1 failed.
  int Search(const std::u16string& procId, const std::u16string& location, CLCStyleGroup* group);

  CLCXTXDOM doc_;
  bool loaded_ = false;
  std::u16string basePath_, code_, href_, name_, term_, order_, kind_, currentExpression_, exclusionId_,
      termDefault_, visibleFlg_, businessYearKanji_;
};

}  // namespace qbcatalog
