// The pre-print document and the export of the local-tax common items: the export data, work
// and report documents, the common taxpayer and corporation items and the export text.
#include <com/text.h>

#include "CLCMSXML.h"
#include "ItemValues.h"
#include "Log.h"
#include "TaxpayerBlock.h"

namespace qebo::qbreportdom {

namespace {

constexpr std::u16string_view kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
constexpr const char* kLoadFailed = "XMLの読み込みに失敗しました";

bool Empty(BSTR b) { return com::BstrView(b).empty(); }

std::u16string Base(std::u16string_view path) {
  return std::u16string(CLCMSXML::kNamespaceBase) + std::u16string(path);
}

// An entry at the point of failure, before the failure is raised to the member's handler.
[[noreturn]] void Raise(const char* fn, HRESULT hr, const char* detail, int code,
                        diag::Where at = diag::Where::current()) {
  CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, code);
  LogPlace(fn, detail, 0, at);
  _com_issue_error(hr);
}

int LastError() { return static_cast<int>(GetLastError()); }

}  // namespace

// ---- Pre-print -------------------------------------------------------------------------------

STDMETHODIMP CLCMSXML::SetPrePrintData(BSTR bsFilePath) {
  return SetPrePrint("CLCMSXML::SetPrePrintData", bsFilePath, true);
}

STDMETHODIMP CLCMSXML::SetPrePrintDataMem(BSTR bsXmlData) {
  return SetPrePrint("CLCMSXML::SetPrePrintDataMem", bsXmlData, false);
}

HRESULT CLCMSXML::SetPrePrint(const char* fn, BSTR source, bool fromFile) {
  try {
    const std::u16string text = std::u16string(kDeclaration) + u"<DATA id=\"DATA\" xmlns=\"" +
                                Base(u"/XSD/kyotsu") + u"\" xmlns:gen=\"" + Base(u"/XSD/general") +
                                u"\">\n<CONTENTS id=\"CONTENTS\">\n</CONTENTS>\n</DATA>\n";
    prePrint_ = XmlNode();
    XmlNode document;
    if (HRESULT hr = XmlNode::CreateDocument(document); FAILED(hr))
      Raise(fn, hr, "お知らせ参照作成用DOMの作成に失敗しました", LastError());
    prePrint_ = document;
    if (!document.LoadXml(text)) Raise(fn, E_FAIL, kLoadFailed, LastError());
    if (Empty(source)) return S_OK;
    XmlNode notice;
    if (HRESULT hr = XmlNode::CreateDocument(notice); FAILED(hr))
      Raise(fn, hr, "お知らせXML一時DOMの作成に失敗しました", LastError());
    const bool loaded = fromFile ? notice.Load(com::BstrView(source)) : notice.LoadXml(com::BstrView(source));
    if (!loaded) Raise(fn, E_FAIL, "お知らせダウンロードXMLの読み込みに失敗しました", LastError());
    const XmlNode content = notice.SelectSingle(u"/XU00S240/XRC000/XRC010/CONTENT");
    if (!content) Raise(fn, E_FAIL, "お知らせXMLにCONTENTノードが見つかりません", LastError());
    const XmlNode contents = Contents(document);
    for (XmlNode child = content.FirstChild(); child; child = child.NextSibling())
      contents.Append(child.DeepCopy());
    return S_OK;
  } catch (const _com_error& e) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, LastErrorOr(e.Error()));
    const std::string message =
        wideToUtf8(e.ErrorMessage() ? std::u16string(e.ErrorMessage()) : std::u16string());
    LogPlace(fn, message.c_str(), 0);
    CLCLOG::OutputErrorMsg(nullptr);
    return e.Error();
  } catch (...) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, LastError());
    LogPlace(fn, nullptr, 0);
    CLCLOG::OutputErrorMsg(nullptr);
    return E_FAIL;
  }
}

STDMETHODIMP CLCMSXML::GetPrePrintDOM(IDispatch** ppDisp) {
  if (!ppDisp || !prePrint_) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 5);
    LogPlace("CLCMSXML::GetPrePrintDOM", nullptr, 0);
    CLCLOG::OutputErrorMsg(nullptr);
    return E_POINTER;
  }
  return HandOut(prePrint_, ppDisp);
}

// ---- Export run ------------------------------------------------------------------------------

STDMETHODIMP CLCMSXML::InitializeForExport() {
  constexpr const char* fn = "CLCMSXML::InitializeForExport";
  ReleaseAllDOM();
  HRESULT hr = Guarded(
      fn, false,
      [&] {
        XmlNode document;
        if (HRESULT created = XmlNode::CreateDocument(document); FAILED(created))
          Raise(fn, created, nullptr, 0);
        rollBack_ = document;
        if (!document.LoadXml(SkeletonText(true))) Raise(fn, E_FAIL, kLoadFailed, LastError());
        return S_OK;
      },
      E_FAIL, nullptr);
  if (FAILED(hr)) ReleaseAllDOM();
  return hr;
}

STDMETHODIMP CLCMSXML::MakeExportDOM(BSTR bsID, BSTR bsVersion) {
  constexpr const char* fn = "CLCMSXML::MakeExportDOM";
  exportWork_ = XmlNode();
  return Guarded(
      fn, false,
      [&] {
        const std::u16string id = com::BstrText(bsID);
        const std::u16string text =
            std::u16string(kDeclaration) + ExportDataStartTag(com::BstrView(exportNameSpace_)) +
            u"<CONTENTS id=\"CONTENTS\">\n<" + id + u" VR=\"" + com::BstrText(bsVersion) + u"\" id=\"" + id +
            u"-1\">\n</" + id + u">\n</CONTENTS>\n</DATA>";
        XmlNode document;
        if (FAILED(XmlNode::CreateDocument(document))) Raise(fn, E_FAIL, nullptr, LastError());
        if (!document.LoadXml(text)) Raise(fn, E_FAIL, kLoadFailed, LastError());
        exportWork_ = document;
        return S_OK;
      },
      E_FAIL, nullptr);
}

STDMETHODIMP CLCMSXML::GetExportDOM(IDispatch** ppDisp) {
  constexpr const char* fn = "CLCMSXML::GetExportDOM";
  if (!ppDisp) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, false);
    return E_POINTER;
  }
  *ppDisp = nullptr;
  if (!exportWork_) {
    LogPlace(fn, nullptr, 0);
    return E_FAIL;
  }
  return HandOut(exportWork_, ppDisp);
}

STDMETHODIMP CLCMSXML::GetExportReportData(BSTR* pVal) {
  constexpr const char* fn = "CLCMSXML::GetExportReportData";
  if (!pVal || !exportWork_) {
    if (pVal) *pVal = nullptr;
    LogCheck(CLLOG_ERRTYPE_INVALIDARG, fn, false);
    return E_POINTER;
  }
  *pVal = nullptr;
  return Guarded(
      fn, false,
      [&] {
        *pVal = com::MakeBstr(exportWork_.Xml());
        if (!*pVal) _com_issue_error(E_OUTOFMEMORY);
        return S_OK;
      },
      S_OK, nullptr);
}

STDMETHODIMP CLCMSXML::AddExportReportDOM(BSTR bsID, BSTR bsDATA) {
  constexpr const char* fn = "CLCMSXML::AddExportReportDOM";
  return Guarded(
      fn, false,
      [&] {
        const std::u16string text = std::u16string(kDeclaration) +
                                    ExportDataStartTag(com::BstrView(exportNameSpace_)) +
                                    com::BstrText(bsDATA) + u"\n</DATA>";
        XmlNode document;
        if (HRESULT hr = XmlNode::CreateDocument(document); FAILED(hr)) Raise(fn, hr, nullptr, 0);
        if (!document.LoadXml(text)) Raise(fn, E_FAIL, kLoadFailed, LastError());
        exportReports_[com::BstrText(bsID)] = document;
        return S_OK;
      },
      S_OK, nullptr);
}

STDMETHODIMP CLCMSXML::MergeExportData(BSTR bsReportId) {
  constexpr const char* fn = "CLCMSXML::MergeExportData";
  if (!exportData_) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, false);
    return E_POINTER;
  }
  const auto report = exportReports_.find(com::BstrText(bsReportId));
  if (report == exportReports_.end()) return S_FALSE;
  return Guarded(
      fn, false,
      [&] {
        for (const XmlNode& child : Contents(report->second).Children()) {
          const XmlNode copy = child.DeepCopy();
          const XmlNode target = exportData_.SelectSingle(u"/DATA//CONTENTS");
          if (!target) _com_issue_error(E_FAIL);
          target.Append(copy);
        }
        return S_OK;
      },
      E_FAIL, nullptr);
}

STDMETHODIMP CLCMSXML::GetExportData(BSTR* pVal) {
  constexpr const char* fn = "CLCMSXML::GetExportData";
  if (!pVal || !exportData_) {
    if (pVal) *pVal = nullptr;
    LogCheck(CLLOG_ERRTYPE_INVALIDARG, fn, false);
    return E_POINTER;
  }
  *pVal = nullptr;
  return Guarded(
      fn, false,
      [&] {
        const std::u16string body = GetNodeData(exportData_.Xml(), u"RHO0999");
        const std::u16string ns = com::BstrText(exportNameSpace_);
        const size_t slash = ns.rfind(u'/');
        if (slash == std::u16string::npos) Raise(fn, E_FAIL, nullptr, 0);
        const std::u16string prefix = ns.substr(slash + 1);
        const std::u16string text = u"<" + prefix + u":DATA id=\"DATA\" xmlns:" + prefix + u"=\"" + ns +
                                    u"\" xmlns:gen=\"" + Base(u"/XSD/general") + u"\" xmlns:kyo=\"" +
                                    Base(u"/XSD/kyotsu") +
                                    u"\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" >\n" + body +
                                    u"</" + prefix + u":DATA>";
        *pVal = com::MakeBstr(text);
        if (!*pVal) _com_issue_error(E_OUTOFMEMORY);
        return S_OK;
      },
      E_FAIL, nullptr);
}

STDMETHODIMP CLCMSXML::ResetExportWorkDOM() {
  try {
    reports_.clear();
    forDelete_.clear();
    exportWork_ = XmlNode();
    return S_OK;
  } catch (...) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, LastError());
    LogPlace("CLCMSXML::ResetExportWorkDOM", nullptr, 0);
    return E_FAIL;
  }
}

// ---- Common items ----------------------------------------------------------------------------

STDMETHODIMP CLCMSXML::ExportITData(IDispatch* pStatement, CORPORATION_CLASS eClass) {
  constexpr const char* fn = "CLCMSXML::ExportITData";
  exportData_ = XmlNode();
  return Guarded(
      fn, false,
      [&] {
        const std::u16string text = std::u16string(kDeclaration) +
                                    ExportDataStartTag(com::BstrView(exportNameSpace_)) + u"<RHO0999 VR=\"" +
                                    com::BstrText(exportVersion_) +
                                    u"\" id=\"RHO0999\">\n<CONTENTS id=\"CONTENTS\">\n<IT id=\"IT\">\n" +
                                    ToCommonTaxpayerInfo(pStatement) + ToCommonCorporateInfo(eClass) +
                                    u"</IT>\n</CONTENTS>\n</RHO0999>\n</DATA>";
        XmlNode document;
        if (HRESULT hr = XmlNode::CreateDocument(document); FAILED(hr)) Raise(fn, hr, nullptr, LastError());
        exportData_ = document;
        if (!document.LoadXml(text)) Raise(fn, E_FAIL, kLoadFailed, LastError());
        return S_OK;
      },
      E_FAIL, nullptr);
}

std::u16string CLCMSXML::ToCommonTaxpayerInfo(IDispatch* statement) {
  const CComPtr<CLIItem> s = ItemValues::Item(statement);
  const CComPtr<CLIItem> t = ItemValues::TaxpayerPart(s);
  auto read = [&](const ItRow& row, const std::u16string& taxCode) {
    if (row.from != From::BusinessYear) return ItemValues::Read(s, t, row.from, row.value);
    // Corporation tax returns take their own business year; the others the group's.
    const bool own = taxCode == u"030" || taxCode == u"03C";
    return ItemValues::Encoded(
        s, own ? std::u16string(row.value) : u"連結法人情報連結" + std::u16string(row.value));
  };
  std::u16string out;
  const auto rows = TaxpayerBlock::ExportRows();
  for (size_t i = 0; i < rows.size();) {
    const std::u16string element = rows[i].element;
    std::u16string taxCode;
    if (rows[i].from == From::BusinessYear) taxCode = ItemValues::Plain(s, u"税目コード");
    if (!rows[i].child) {
      out += MakeExportElementWithID(element, element, read(rows[i], taxCode));
      ++i;
      continue;
    }
    std::u16string content;
    for (; i < rows.size() && element == rows[i].element; ++i)
      content += MakeExportElement(rows[i].child, read(rows[i], taxCode));
    out += MakeExportElementWithID(element, element, content);
  }
  return out;
}

std::u16string CLCMSXML::ToCommonCorporateInfo(CORPORATION_CLASS eClass) {
  // RENKETSU_KBN, TSUSAN_KBN, GAIKOKU_KBN, PE_KBN by corporation class.
  static constexpr char16_t kCodes[7][4] = {
      {u'3', u'3', u'1', u'2'}, {u'1', u'3', u'1', u'2'}, {u'2', u'3', u'1', u'2'}, {u'3', u'1', u'1', u'2'},
      {u'3', u'2', u'1', u'2'}, {u'3', u'3', u'2', u'1'}, {u'3', u'3', u'2', u'2'}};
  static constexpr const char16_t* kItems[4] = {u"RENKETSU_KBN", u"TSUSAN_KBN", u"GAIKOKU_KBN", u"PE_KBN"};
  const int index = static_cast<int>(eClass);
  if (index < 0 || index > 6) Raise("CLCMSXML::ToCommonCorporateInfo", E_FAIL, "想定外パラメータ", 0);
  std::u16string out;
  for (int k = 0; k < 4; ++k)
    out += MakeExportElementWithID(kItems[k], kItems[k],
                                   MakeExportElement(u"kubun_CD", std::u16string_view(&kCodes[index][k], 1)));
  return out;
}

}  // namespace qebo::qbreportdom
