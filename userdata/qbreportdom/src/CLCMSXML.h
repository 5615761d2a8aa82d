#pragma once
// The report data DOM manager: the XML documents of one return while its forms are edited,
// exported or printed, and the tables that tie them to report identifiers.
#include <comdef.h>

#include <com/properties.h>

#include <map>
#include <string>
#include <string_view>

#include "XmlNode.h"
#include "qbreportdom.h"

namespace qebo::qbreportdom {

class ATL_NO_VTABLE CLCMSXML
    : public com::DualClass<CLCMSXML, CLIMSXML, &CLSID_CLCMSXML, &LIBID_QBREPORTDOMLib> {
 public:
  DECLARE_REGISTRY(CLCMSXML, u"pfj.CLCMSXML.1", u"pfj.CLCMSXML", u"CLCMSXML Class", THREADFLAGS_APARTMENT)

  void FinalRelease();

  STDMETHODIMP Initialize(VARIANT ITDataFlg) override;
  STDMETHODIMP GetReportDOM(BSTR bsIdent, VARIANT vtReserved, IDispatch** ppDisp) override;
  STDMETHODIMP SetITData(IDispatch* pStatement) override;
  STDMETHODIMP SetITToStatement(IDispatch* pStatement) override;
  STDMETHODIMP SetReportData(BSTR bsID, BSTR bsIdent, BSTR bsDATA, VARIANT vtDataFlg) override;
  STDMETHODIMP UpdateFromReportDATA(BSTR bsIdent) override;
  STDMETHODIMP UpdateFromReportIT(BSTR bsIdent) override;
  STDMETHODIMP GetXmlFromRollBack(BSTR bsIdent, BSTR* pVal) override;
  STDMETHODIMP UpdateFromRollBackIT(BSTR bsIdent) override;
  STDMETHODIMP UpdateFromRollBackReport(BSTR bsIdent) override;
  STDMETHODIMP GetXmlFromReportDATA(BSTR bsIdent, BSTR* pVal) override;
  STDMETHODIMP DeleteReportDOM(BSTR bsIdent) override;
  STDMETHODIMP GetRollBackDOM(IDispatch** ppDisp) override;
  STDMETHODIMP GetForwardDOM(VARIANT vtAryReportID, IDispatch** ppDisp) override;
  STDMETHODIMP UpdateFromForwardDOM(BSTR bsIdent) override;
  STDMETHODIMP ResetForwardDOM() override;
  STDMETHODIMP OutputDOM(LONG lOutput, BSTR bsFileName, BSTR bsIdent) override;
  STDMETHODIMP GetForDeleteDOM(BSTR bsIdent, IDispatch** ppDisp) override;
  STDMETHODIMP MakeForDeleteDOM(BSTR bsIdent) override;
  STDMETHODIMP GetForDeleteDOMDATA(BSTR bsIdent, BSTR* pVal) override;
  STDMETHODIMP ResetForDeleteDOM(BSTR bsIdent) override;
  STDMETHODIMP SetPrePrintData(BSTR bsFilePath) override;
  STDMETHODIMP GetPrePrintDOM(IDispatch** ppDisp) override;
  STDMETHODIMP UpdateFromReportDATAwithAttach(BSTR bsIdent) override;
  STDMETHODIMP SetReportDataforAttach(BSTR bsID, BSTR bsIdent, BSTR bsAttachID, BSTR bsDATA,
                                      VARIANT vtDataFlg) override;
  STDMETHODIMP GetAttachXmlFromRollBack(BSTR bsIdent, BSTR* pVal) override;
  STDMETHODIMP SetPrePrintDataMem(BSTR bsXmlData) override;
  STDMETHODIMP GetAttachXmlFromReportDATA(BSTR bsIdent, BSTR* pVal) override;
  STDMETHODIMP InitializeForExport() override;
  STDMETHODIMP MakeExportDOM(BSTR bsID, BSTR bsVersion) override;
  STDMETHODIMP ExportITData(IDispatch* pStatement, CORPORATION_CLASS eClass) override;
  STDMETHODIMP GetExportDOM(IDispatch** ppDisp) override;
  STDMETHODIMP ResetExportWorkDOM() override;
  STDMETHODIMP get_ExportNameSpace(BSTR* pVal) override;
  STDMETHODIMP put_ExportNameSpace(BSTR newVal) override;
  STDMETHODIMP MergeExportData(BSTR bsReportId) override;
  STDMETHODIMP GetExportData(BSTR* pVal) override;
  STDMETHODIMP GetExportReportData(BSTR* pVal) override;
  STDMETHODIMP AddExportReportDOM(BSTR bsID, BSTR bsDATA) override;
  STDMETHODIMP get_ExportVersion(BSTR* pVal) override;
  STDMETHODIMP put_ExportVersion(BSTR newVal) override;

  // The service's namespace base; the report data namespaces are paths below it.
  static constexpr std::u16string_view kNamespaceBase = u"http://xml.example.invalid";
  // Identifiers are at most this long (the report ID is cut from them).
  static constexpr size_t kMaxIdent = 1023;

  // The texts the documents are built from.
  static std::u16string ReportEnvelopeHead();  // declaration, DATA start tag, CONTENTS start tag
  static std::u16string ExportDataStartTag(std::u16string_view exportNamespace);
  static std::u16string ReportId(std::u16string_view ident);
  static std::u16string GetNodeData(std::u16string_view text, std::u16string_view tag);
  static std::u16string MakeExportElementWithID(std::u16string_view tag, std::u16string_view id,
                                                std::u16string_view value);
  static std::u16string MakeExportElement(std::u16string_view tag, std::u16string_view value);
  static std::u16string ExportTrim(std::u16string_view value);

 private:
  using Table = std::map<std::u16string, XmlNode>;

  void ReleaseAllDOM();
  static std::u16string SkeletonText(bool withTaxpayerBlock);
  // A new document loaded from the text; raises the creation's error.
  static XmlNode NewDocument(std::u16string_view text);
  static HRESULT HandOut(const XmlNode& document, IDispatch** ppDisp);
  // The elements "<path><name>" of the node; none when the name is no element name (a name
  // never becomes part of the query's syntax).
  static std::vector<XmlNode> SelectNamed(const XmlNode& node, std::u16string_view path,
                                          std::u16string_view name);
  static XmlNode FirstNamed(const XmlNode& node, std::u16string_view path, std::u16string_view name);
  static XmlNode Contents(const XmlNode& document);  // "/DATA/CONTENTS", raises when missing
  // An identifier longer than the manager takes: logged under `fn` as an invalid argument.
  static bool TooLong(std::u16string_view ident, const char* fn);
  bool MakeReNewNode(std::u16string_view ident, bool withTaxpayerBlock);
  HRESULT DeleteDOMData(std::u16string_view id, std::u16string_view ident);
  HRESULT SetReportDataImpl(const char* fn, BSTR bsID, BSTR bsIdent, BSTR bsAttachID, BSTR bsDATA,
                            const VARIANT& vtDataFlg, bool attach);
  HRESULT UpdateFromReport(const char* fn, BSTR bsIdent, bool attach);
  HRESULT XmlFromReport(const char* fn, BSTR bsIdent, BSTR* pVal, bool attach);
  HRESULT XmlFromRollBack(const char* fn, BSTR bsIdent, BSTR* pVal, bool attach);
  HRESULT CopyTaxpayerBlock(const char* fn, BSTR bsIdent, bool fromReport);
  HRESULT SetPrePrint(const char* fn, BSTR source, bool fromFile);
  std::u16string ToCommonTaxpayerInfo(IDispatch* statement);
  static std::u16string ToCommonCorporateInfo(CORPORATION_CLASS eClass);

  XmlNode rollBack_;
  XmlNode forward_;
  Table rollBackNodes_;
  Table reports_;
  Table forDelete_;
  XmlNode prePrint_;
  XmlNode exportData_;
  XmlNode exportWork_;
  Table exportReports_;
  CComBSTR exportNameSpace_;
  CComBSTR exportVersion_;
};

}  // namespace qebo::qbreportdom
