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

// One procedure item of a form-set file, filled by the tax entry's procedure lookups.
class ATL_NO_VTABLE CLCStyleProcedure
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCStyleProcedure, &CLSID_CLCStyleProcedure>,
      public IDispatchImpl<CLIStyleProcedure, &IID_CLIStyleProcedure, &LIBID_QBCATALOGLib>,
      public ISupportErrorInfoImpl<&IID_CLIStyleProcedure> {
 public:
  DECLARE_REGISTRY(CLCStyleProcedure, u"pfj.CLCStyleProcedure.1", u"pfj.CLCStyleProcedure",
                   u"CLCStyleProcedure Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCStyleProcedure)
  COM_INTERFACE_ENTRY(CLIStyleProcedure)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

#define QBCATALOG_TEXT_PROP(Name, member)                                                               \
  STDMETHODIMP get_##Name(BSTR* p) override { return Get(member, p, "CLCStyleProcedure::get_" #Name); } \
  STDMETHODIMP put_##Name(BSTR v) override {                                                            \
    member = Text(v);                                                                                   \
    return S_OK;                                                                                        \
  }
#define QBCATALOG_LONG_PROP(Name, member)                                                                \
  STDMETHODIMP get_##Name(LONG* p) override { return GetN(member, p, "CLCStyleProcedure::get_" #Name); } \
  STDMETHODIMP put_##Name(LONG v) override {                                                             \
    member = v;                                                                                          \
    return S_OK;                                                                                         \
  }
  STDMETHODIMP Load(BSTR) override { return S_OK; }
  QBCATALOG_TEXT_PROP(ProcId, procId_)
  QBCATALOG_TEXT_PROP(Version, version_)
  QBCATALOG_TEXT_PROP(Name, name_)
  QBCATALOG_TEXT_PROP(NameSpace, nameSpace_)
  QBCATALOG_TEXT_PROP(XsdFileName, xsd_)
  QBCATALOG_LONG_PROP(SubmitType, submitType_)
  QBCATALOG_LONG_PROP(Multi, multi_)
  QBCATALOG_LONG_PROP(Order, order_)
  QBCATALOG_TEXT_PROP(ProcName, procName_)
  QBCATALOG_TEXT_PROP(ProcType, procType_)
  QBCATALOG_TEXT_PROP(Href, href_)
  QBCATALOG_TEXT_PROP(TaxCode, taxCode_)
  QBCATALOG_TEXT_PROP(Verify, verify_)
  STDMETHODIMP Initialize(CLIStyleTax* pTax, BSTR BaseException) override {
    tax_ = pTax;
    location_ = Text(BaseException);
    return S_OK;
  }
  QBCATALOG_TEXT_PROP(Id, id_)
  QBCATALOG_LONG_PROP(MultiUser, multiUser_)
  QBCATALOG_TEXT_PROP(ProcPattern, procPattern_)
  STDMETHODIMP GetLocation(BSTR* p) override { return Get(location_, p, "CLCStyleProcedure::GetLocation"); }
  STDMETHODIMP GetReport(BSTR ReportId, BSTR Version, CLIStyleReport** ppReport) override;
  QBCATALOG_LONG_PROP(NoSign, noSign_)
  STDMETHODIMP OutputStyle(BSTR bsTitle) override;
  QBCATALOG_TEXT_PROP(OyaSend, oyaSend_)
#undef QBCATALOG_TEXT_PROP
#undef QBCATALOG_LONG_PROP

 private:
  static HRESULT Get(const std::u16string& v, BSTR* p, const char* method);
  static HRESULT GetN(LONG v, LONG* p, const char* method);

  CComPtr<CLIStyleTax> tax_;
  std::u16string location_, id_, name_, procName_, procId_, procType_, nameSpace_, href_, taxCode_, xsd_,
      version_, verify_, procPattern_, oyaSend_;
  LONG order_ = -1, multi_ = 0, submitType_ = 0, multiUser_ = 1, noSign_ = 0;
};

// One report of a form set (filled by the tax entry's report lookups) or, after Load, the
// attachments list, whose entry the stored ReportId and Version pick.
class ATL_NO_VTABLE CLCStyleReport
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCStyleReport, &CLSID_CLCStyleReport>,
      public IDispatchImpl<CLIStyleReport, &IID_CLIStyleReport, &LIBID_QBCATALOGLib>,
      public ISupportErrorInfoImpl<&IID_CLIStyleReport> {
 public:
  DECLARE_REGISTRY(CLCStyleReport, u"pfj.CLCStyleReport.1", u"pfj.CLCStyleReport", u"CLCStyleReport Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCStyleReport)
  COM_INTERFACE_ENTRY(CLIStyleReport)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    doc_.InitDOM();
    return S_OK;
  }

  STDMETHODIMP Load(BSTR LoadFileName) override;
  STDMETHODIMP Initialize(CLIStyleTax* pTax, BSTR BaseExpression) override {
    tax_ = pTax;
    location_ = Text(BaseExpression);
    return S_OK;
  }
  STDMETHODIMP GetLocation(BSTR* p) override {
    return GetT(location_, p, "CLCStyleReport::GetLocation", true);
  }
  STDMETHODIMP OutputStyle(BSTR bsTitle) override;
  STDMETHODIMP get_ReportId(BSTR* p) override {
    return GetT(reportId_, p, "CLCStyleReport::get_ReportId", true);
  }
  STDMETHODIMP put_ReportId(BSTR v) override {
    reportId_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_Version(BSTR* p) override {
    return GetT(version_, p, "CLCStyleReport::get_Version", true);
  }
  STDMETHODIMP put_Version(BSTR v) override {
    version_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_Name(BSTR* p) override {
    return listMode_ ? ListText("name", p, "CLCStyleReport::get_Name")
                     : GetT(name_, p, "CLCStyleReport::get_Name", true);
  }
  STDMETHODIMP put_Name(BSTR v) override {
    name_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_ReportKind_Node(LONG* p) override {
    return listMode_ ? ListNumber("reportKind_Node", p, "CLCStyleReport::get_ReportKind_Node")
                     : GetL(kindNode_, p, "CLCStyleReport::get_ReportKind_Node");
  }
  STDMETHODIMP put_ReportKind_Node(LONG v) override {
    kindNode_ = v;
    return S_OK;
  }
  STDMETHODIMP get_ReportKind_View(LONG* p) override {
    return listMode_ ? ListNumber("reportKind_View", p, "CLCStyleReport::get_ReportKind_View")
                     : GetL(kindView_, p, "CLCStyleReport::get_ReportKind_View");
  }
  STDMETHODIMP put_ReportKind_View(LONG v) override {
    kindView_ = v;
    return S_OK;
  }
  STDMETHODIMP get_ReportKind_Manage(LONG* p) override {
    return listMode_ ? ListNumber("reportKind_Manage", p, "CLCStyleReport::get_ReportKind_Manage")
                     : GetL(kindManage_, p, "CLCStyleReport::get_ReportKind_Manage");
  }
  STDMETHODIMP put_ReportKind_Manage(LONG v) override {
    kindManage_ = v;
    return S_OK;
  }
  STDMETHODIMP get_XftFileName(BSTR* p) override { return GetXft(p); }
  STDMETHODIMP put_XftFileName(BSTR v) override {
    xft_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_SideCount(LONG* p) override {
    return listMode_ ? ListNumber("sideCount", p, "CLCStyleReport::get_SideCount")
                     : GetL(sideCount_, p, "CLCStyleReport::get_SideCount");
  }
  STDMETHODIMP put_SideCount(LONG v) override {
    sideCount_ = v;
    return S_OK;
  }
  STDMETHODIMP get_LeafType(LONG* p) override {
    return listMode_ ? ListNumber("/leafType", p, "CLCStyleReport::get_LeafType")
                     : GetL(leafType_, p, "CLCStyleReport::get_LeafType");
  }
  STDMETHODIMP put_LeafType(LONG v) override {
    leafType_ = v;
    return S_OK;
  }
  STDMETHODIMP get_LeafId(BSTR* p) override {
    return listMode_ ? ListText("/leafId", p, "CLCStyleReport::get_LeafId")
                     : GetT(leafId_, p, "CLCStyleReport::get_LeafId", true);
  }
  STDMETHODIMP put_LeafId(BSTR v) override {
    leafId_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_Count(LONG* p) override {
    return listMode_ ? ListCount(p) : GetL(count_, p, "CLCStyleReport::get_Count");
  }
  STDMETHODIMP put_Count(LONG v) override {
    count_ = v;
    return S_OK;
  }
  STDMETHODIMP GetReportIdByIndex(LONG Index, BSTR* pVal) override { return ByIndex(Index, pVal, "id"); }
  STDMETHODIMP GetVersionByIndex(LONG Index, BSTR* pVal) override { return ByIndex(Index, pVal, "version"); }
  STDMETHODIMP get_Order(LONG* p) override {
    return listMode_ ? ListNumber("order", p, "CLCStyleReport::get_Order")
                     : GetL(order_, p, "CLCStyleReport::get_Order");
  }
  STDMETHODIMP put_Order(LONG v) override {
    order_ = v;
    return S_OK;
  }
  STDMETHODIMP get_ReportName(BSTR* p) override {
    return GetT(reportName_, p, "CLCStyleReport::get_ReportName", true);
  }
  STDMETHODIMP put_ReportName(BSTR v) override {
    reportName_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_ExclusionId(BSTR* p) override {
    return GetT(exclusionId_, p, "CLCStyleReport::get_ExclusionId", true);
  }
  STDMETHODIMP put_ExclusionId(BSTR v) override {
    exclusionId_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_Occurs(LONG* p) override {
    return listMode_ ? ListNumber("occurs", p, "CLCStyleReport::get_Occurs")
                     : GetL(occurs_, p, "CLCStyleReport::get_Occurs");
  }
  STDMETHODIMP put_Occurs(LONG v) override {
    occurs_ = v;
    return S_OK;
  }
  STDMETHODIMP get_Required(LONG* p) override {
    return GetL(required_ ? 1 : 0, p, "CLCStyleReport::get_Required");
  }
  STDMETHODIMP put_Required(LONG v) override {
    required_ = v != 0;
    return S_OK;
  }
  STDMETHODIMP get_NameSpace(BSTR* p) override {
    return listMode_ ? ListText("nameSpace", p, "CLCStyleReport::get_NameSpace")
                     : GetT(nameSpace_, p, "CLCStyleReport::get_NameSpace", true);
  }
  STDMETHODIMP put_NameSpace(BSTR v) override {
    nameSpace_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_HelpFile(BSTR* p) override {
    return listMode_ ? ListText("helpFile", p, "CLCStyleReport::get_HelpFile")
                     : GetT(helpFile_, p, "CLCStyleReport::get_HelpFile", true);
  }
  STDMETHODIMP put_HelpFile(BSTR v) override {
    helpFile_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_Verify(BSTR* p) override { return GetT(verify_, p, "CLCStyleReport::get_Verify", true); }
  STDMETHODIMP put_Verify(BSTR v) override {
    verify_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_LimitedPage(BSTR* p) override {
    return GetT(limitedPage_, p, "CLCStyleReport::get_LimitedPage", true);
  }
  STDMETHODIMP put_LimitedPage(BSTR v) override {
    limitedPage_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_LeafXftFileName(BSTR* p) override {
    return listMode_ ? ListText("/xft", p, "CLCStyleReport::get_LeafXftFileName")
                     : GetT(leafXft_, p, "CLCStyleReport::get_LeafXftFileName", true);
  }
  STDMETHODIMP put_LeafXftFileName(BSTR v) override {
    leafXft_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_LeafOccurs(LONG* p) override {
    return listMode_ ? ListNumber("/occurs", p, "CLCStyleReport::get_LeafOccurs")
                     : GetL(leafOccurs_, p, "CLCStyleReport::get_LeafOccurs");
  }
  STDMETHODIMP put_LeafOccurs(LONG v) override {
    leafOccurs_ = v;
    return S_OK;
  }
  STDMETHODIMP get_Id(BSTR* p) override { return GetT(id_, p, "CLCStyleReport::get_Id", false); }
  STDMETHODIMP put_Id(BSTR v) override {
    id_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_ReportType(LONG* p) override {
    if (p) *p = 0;
    return p ? S_OK : E_INVALIDARG;
  }
  STDMETHODIMP put_ReportType(LONG) override { return S_OK; }
  STDMETHODIMP get_CanDelete(LONG* p) override {
    return GetL(canDelete_ ? 1 : 0, p, "CLCStyleReport::get_CanDelete");
  }
  STDMETHODIMP put_CanDelete(LONG v) override {
    canDelete_ = v != 0;
    return S_OK;
  }
  STDMETHODIMP get_Xsd(BSTR* p) override {
    return listMode_ ? ListText("xsd", p, "CLCStyleReport::get_Xsd")
                     : GetT(xsd_, p, "CLCStyleReport::get_Xsd", true);
  }
  STDMETHODIMP put_Xsd(BSTR v) override {
    xsd_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_SubstituteXpath(BSTR* p) override {
    return listMode_ ? ListText("substituteXpath", p, "CLCStyleReport::get_SubstituteXpath")
                     : GetT(substituteXpath_, p, "CLCStyleReport::get_SubstituteXpath", true);
  }
  STDMETHODIMP put_SubstituteXpath(BSTR v) override {
    substituteXpath_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_ClientXpath(BSTR* p) override {
    return listMode_ ? ListText("clientXpath", p, "CLCStyleReport::get_ClientXpath")
                     : GetT(clientXpath_, p, "CLCStyleReport::get_ClientXpath", true);
  }
  STDMETHODIMP put_ClientXpath(BSTR v) override {
    clientXpath_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP GetOrderByIndex(LONG Index, BSTR* pVal) override { return ByIndex(Index, pVal, "order"); }
  STDMETHODIMP get_ViewOnly(BSTR* p) override {
    return listMode_ ? ListText("viewOnly", p, "CLCStyleReport::get_ViewOnly")
                     : GetT(viewOnly_, p, "CLCStyleReport::get_ViewOnly", true);
  }
  STDMETHODIMP put_ViewOnly(BSTR v) override {
    viewOnly_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_Xsl(BSTR* p) override {
    return listMode_ ? ListText("xsl", p, "CLCStyleReport::get_Xsl")
                     : GetT(xsl_, p, "CLCStyleReport::get_Xsl", true);
  }
  STDMETHODIMP put_Xsl(BSTR v) override {
    xsl_ = Text(v);
    return S_OK;
  }
  STDMETHODIMP get_CsvSubmit(LONG* p) override {
    return listMode_ ? ListFlag("csvSubmit", p, "CLCStyleReport::get_CsvSubmit")
                     : GetL(csvSubmit_, p, "CLCStyleReport::get_CsvSubmit");
  }
  STDMETHODIMP put_CsvSubmit(LONG v) override {
    csvSubmit_ = v;
    return S_OK;
  }

 private:
  static HRESULT GetT(const std::u16string& v, BSTR* p, const char* method, bool log);
  static HRESULT GetL(LONG v, LONG* p, const char* method);
  // Selects the list entry of the stored id and version (its nextLeaf when `leaf`).
  bool SelectEntry(bool leaf);
  HRESULT ListText(const char* attr, BSTR* p, const char* method);
  HRESULT ListNumber(const char* attr, LONG* p, const char* method);
  HRESULT ListFlag(const char* attr, LONG* p, const char* method);
  HRESULT ListCount(LONG* p);
  HRESULT GetXft(BSTR* p);
  HRESULT ByIndex(LONG index, BSTR* p, const char* attr);

  CLCXTXDOM doc_;
  bool listMode_ = false;
  CComPtr<CLIStyleTax> tax_;
  std::u16string location_, id_, name_, reportId_, reportName_, exclusionId_, version_, xft_, nameSpace_,
      helpFile_, verify_, limitedPage_, leafId_, leafXft_, xsd_, substituteXpath_, clientXpath_,
      viewOnly_ = u"0", xsl_;
  LONG order_ = -1, kindNode_ = 0, kindView_ = 0, kindManage_ = 0, occurs_ = 0, sideCount_ = 0, leafType_ = 0,
       leafOccurs_ = 0, count_ = 0, csvSubmit_ = 0;
  bool required_ = true, canDelete_ = true;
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
  STDMETHODIMP GetProcedure(BSTR ProcId, BSTR Version, CLIStyleProcedure** ppProcedure) override;
  STDMETHODIMP _InternalGetProcedure(BSTR BaseExpression, BSTR ProcId, BSTR Version,
                                     CLIStyleProcedure** ppProcedure) override;
  STDMETHODIMP GetReport(BSTR ReportId, BSTR Version, CLIStyleReport** ppReport) override;
  STDMETHODIMP _InternalGetReport(BSTR BaseExpression, BSTR ReportId, BSTR Version,
                                  CLIStyleReport** ppReport) override;
  STDMETHODIMP GetReportByLocation(BSTR ReportId, BSTR Version, BSTR BaseExpression,
                                   CLIStyleReport** ppReport) override;
  STDMETHODIMP GetProcedureByLocation(BSTR ProcId, BSTR Version, BSTR BaseExpression,
                                      CLIStyleProcedure** ppProcedure) override;
  STDMETHODIMP get_TermDefault(BSTR* p) override {
    return Get(termDefault_, p, "CLCStyleTax::get_TermDefault");
  }
  STDMETHODIMP put_TermDefault(BSTR v) override { return Put(termDefault_, v); }
  STDMETHODIMP GetReportByLocationWithIndex(BSTR ReportId, BSTR Version, BSTR BaseExpression, LONG Index,
                                            CLIStyleReport** ppReport) override;
  STDMETHODIMP get_VisibleFlg(BSTR* p) override { return Get(visibleFlg_, p, "CLCStyleTax::get_VisibleFlg"); }
  STDMETHODIMP put_VisibleFlg(BSTR v) override { return Put(visibleFlg_, v); }
  STDMETHODIMP get_BusinessYearKanji(BSTR* p) override {
    return Get(businessYearKanji_, p, "CLCStyleTax::get_BusinessYearKanji");
  }
  STDMETHODIMP put_BusinessYearKanji(BSTR v) override { return Put(businessYearKanji_, v); }
  STDMETHODIMP OutputStyle(BSTR bsTilte) override;
  STDMETHODIMP GetReportByLocationKind(BSTR ReportId, BSTR Version, BSTR BaseExpression, BSTR ReportKind,
                                       CLIStyleReport** ppReport) override;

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
  // Fills a new procedure entry from the item under the cursor.
  HRESULT ReadProcedure(const std::u16string& location, const std::u16string& procId,
                        CLIStyleProcedure** out);
  // Selects `expr` (variables bound) and fills a new report entry whose location is `location`.
  HRESULT ReadReport(const std::string& expr, const qebo::xpath::Variables& vars,
                     const std::u16string& location, const std::u16string& reportId, const char16_t* title,
                     CLIStyleReport** out);
  int Search(const std::u16string& procId, const std::u16string& location, CLCStyleGroup* group);

  CLCXTXDOM doc_;
  bool loaded_ = false;
  std::u16string basePath_, code_, href_, name_, term_, order_, kind_, currentExpression_, exclusionId_,
      termDefault_, visibleFlg_, businessYearKanji_;
};

}  // namespace qbcatalog
