// The report data documents: registering report elements in the roll-back document, the
// working copies of single reports, committing them and reading them as text.
#include <com/text.h>

#include "CLCMSXML.h"
#include "Log.h"

namespace qebo::qbreportdom {

namespace {

constexpr std::u16string_view kEmptyTail = u"</CONTENTS>\n</DATA>";
constexpr std::u16string_view kEmptyTail2 = u"</CONTENTS>\n\n</DATA>";

bool IsElementName(std::u16string_view name) {
  if (name.empty()) return false;
  const char16_t first = name.front();
  if (first == u'-' || first == u'.' || first == u':' || (first >= u'0' && first <= u'9')) return false;
  for (char16_t c : name) {
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                    c == u'_' || c == u'-' || c == u'.' || c == u':' || c >= 0x80;
    if (!ok) return false;
  }
  return true;
}

bool Empty(BSTR b) { return com::BstrView(b).empty(); }

}  // namespace

std::vector<XmlNode> CLCMSXML::SelectNamed(const XmlNode& node, std::u16string_view path,
                                           std::u16string_view name) {
  if (!IsElementName(name)) return {};
  return node.SelectAll(std::u16string(path) + std::u16string(name));
}

XmlNode CLCMSXML::FirstNamed(const XmlNode& node, std::u16string_view path, std::u16string_view name) {
  if (!IsElementName(name)) return XmlNode();
  return node.SelectSingle(std::u16string(path) + std::u16string(name));
}

XmlNode CLCMSXML::Contents(const XmlNode& document) {
  XmlNode contents = document.SelectSingle(u"/DATA/CONTENTS");
  if (!contents) _com_issue_error(E_FAIL);
  return contents;
}

bool CLCMSXML::TooLong(std::u16string_view ident, const char* fn) {
  if (ident.size() <= kMaxIdent) return false;
  LogCheck(CLLOG_ERRTYPE_INVALIDARG, fn, false);
  return true;
}

STDMETHODIMP CLCMSXML::GetReportDOM(BSTR bsIdent, VARIANT vtReserved, IDispatch** ppDisp) {
  constexpr const char* fn = "CLCMSXML::GetReportDOM";
  if (!ppDisp || Empty(bsIdent)) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, true);
    return E_POINTER;
  }
  *ppDisp = nullptr;
  const bool withBlock = vtReserved.vt == VT_ERROR || vtReserved.vt == VT_EMPTY;
  const std::u16string ident = com::BstrText(bsIdent);
  if (TooLong(ident, fn)) return E_INVALIDARG;
  if (!reports_.contains(ident) && !MakeReNewNode(ident, withBlock)) {
    LogPlace(fn, nullptr, 0);
    return E_FAIL;
  }
  return HandOut(reports_[ident], ppDisp);
}

bool CLCMSXML::MakeReNewNode(std::u16string_view ident, bool withTaxpayerBlock) {
  constexpr const char* fn = "CLCMSXML::MakeReNewNode";
  bool made = false;
  Guarded(fn, true, [&] {
    XmlNode report;
    for (const XmlNode& node : SelectNamed(rollBack_, u"/DATA/CONTENTS/", ReportId(ident))) {
      if (!withTaxpayerBlock) {
        report = node;
        break;
      }
      std::u16string id;
      if (!node.Attribute(u"id", id)) _com_issue_error(E_FAIL);
      if (id == ident) {
        report = node;
        break;
      }
    }
    const XmlNode attach = rollBack_.SelectSingle(u"/DATA/CONTENTS/ATTACH");
    if (!report) return S_OK;
    XmlNode document;
    if (FAILED(XmlNode::CreateDocument(document))) {
      LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
      return E_FAIL;
    }
    document.LoadXml(ReportEnvelopeHead() + std::u16string(kEmptyTail2));
    const XmlNode contents = Contents(document);
    contents.Append(report.DeepCopy());
    if (attach) contents.Append(attach.DeepCopy());
    if (withTaxpayerBlock) {
      const XmlNode it = rollBack_.SelectSingle(u"/DATA/CONTENTS/IT");
      if (!it) _com_issue_error(E_FAIL);
      contents.Append(it.DeepCopy());
    }
    reports_[std::u16string(ident)] = document;
    XmlNode forDelete;
    if (FAILED(XmlNode::CreateDocument(forDelete))) {
      LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
      return E_FAIL;
    }
    forDelete.LoadXml(ReportEnvelopeHead() + std::u16string(kEmptyTail2));
    forDelete_[std::u16string(ident)] = forDelete;
    made = true;
    return S_OK;
  });
  return made;
}

HRESULT CLCMSXML::DeleteDOMData(std::u16string_view id, std::u16string_view ident) {
  return Guarded("CLCMSXML::DeleteDOMData", true, [&] {
    for (const XmlNode& node : SelectNamed(rollBack_, u"/DATA/CONTENTS/", id)) {
      std::u16string value;
      if (!node.Attribute(u"id", value)) _com_issue_error(E_FAIL);
      if (value == ident) {
        Contents(rollBack_).Remove(node);
        break;
      }
    }
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::SetReportData(BSTR bsID, BSTR bsIdent, BSTR bsDATA, VARIANT vtDataFlg) {
  return SetReportDataImpl("CLCMSXML::SetReportData", bsID, bsIdent, nullptr, bsDATA, vtDataFlg, false);
}

STDMETHODIMP CLCMSXML::SetReportDataforAttach(BSTR bsID, BSTR bsIdent, BSTR bsAttachID, BSTR bsDATA,
                                              VARIANT vtDataFlg) {
  return SetReportDataImpl("CLCMSXML::SetReportDataforAttach", bsID, bsIdent, bsAttachID, bsDATA, vtDataFlg,
                           true);
}

HRESULT CLCMSXML::SetReportDataImpl(const char* fn, BSTR bsID, BSTR bsIdent, BSTR bsAttachID, BSTR bsDATA,
                                    const VARIANT& vtDataFlg, bool attach) {
  if (!rollBack_ || Empty(bsID) || Empty(bsIdent) || Empty(bsDATA) || (attach && Empty(bsAttachID))) {
    LogCheck(CLLOG_ERRTYPE_FAIL, fn, false);
    return E_FAIL;
  }
  const bool toRollBack = !(vtDataFlg.vt == VT_BOOL && vtDataFlg.boolVal == VARIANT_FALSE);
  const std::u16string id = com::BstrText(bsID), ident = com::BstrText(bsIdent);
  return Guarded(fn, true, [&] {
    XmlNode temp;
    if (FAILED(XmlNode::CreateDocument(temp))) {
      LogCheck(CLLOG_ERRTYPE_FAIL, fn, false);
      return E_FAIL;
    }
    temp.LoadXml(ReportEnvelopeHead() + com::BstrText(bsDATA) + u"\n" + std::u16string(kEmptyTail2));
    const XmlNode element = FirstNamed(temp, u"/DATA/CONTENTS/", id);
    if (!element) return E_FAIL;
    XmlNode attachment;
    if (attach) {
      // Both elements must be there before anything moves.
      attachment = FirstNamed(temp, u"//", com::BstrView(bsAttachID));
      if (!attachment) return E_FAIL;
    }
    if (toRollBack) {
      const XmlNode contents = Contents(rollBack_);
      if (rollBackNodes_.contains(ident)) {
        if (FAILED(DeleteDOMData(id, ident))) return E_FAIL;
        rollBackNodes_.erase(ident);
      }
      contents.Append(element);
      if (attach) contents.Append(attachment);
      rollBackNodes_[ident] = element;
      return S_OK;
    }
    const auto report = reports_.find(ident);
    if (report == reports_.end()) return E_FAIL;
    const XmlNode contents = Contents(report->second);
    if (const XmlNode old = FirstNamed(report->second, u"/DATA/CONTENTS/", id)) contents.Remove(old);
    contents.Append(element);
    if (attach) {
      if (const XmlNode old = FirstNamed(report->second, u"//", com::BstrView(bsAttachID)))
        contents.Remove(old);
      contents.Append(attachment);
    }
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::UpdateFromReportDATA(BSTR bsIdent) {
  return UpdateFromReport("CLCMSXML::UpdateFromReportDATA", bsIdent, false);
}

STDMETHODIMP CLCMSXML::UpdateFromReportDATAwithAttach(BSTR bsIdent) {
  return UpdateFromReport("CLCMSXML::UpdateFromReportDATAforAttach", bsIdent, true);
}

HRESULT CLCMSXML::UpdateFromReport(const char* fn, BSTR bsIdent, bool attach) {
  if (!rollBack_ || Empty(bsIdent)) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, false);
    return E_POINTER;
  }
  const std::u16string ident = com::BstrText(bsIdent);
  if (TooLong(ident, fn)) return E_INVALIDARG;
  if (!reports_.contains(ident) || !rollBackNodes_.contains(ident)) {
    LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
    return E_FAIL;
  }
  return Guarded(fn, true, [&] {
    const XmlNode& report = reports_[ident];
    const XmlNode source = FirstNamed(report, u"/DATA/CONTENTS/", ReportId(ident));
    if (!source) _com_issue_error(E_FAIL);
    const XmlNode copy = source.DeepCopy();
    XmlNode attachCopy, oldAttach;
    if (attach) {
      // Both blocks must exist before the roll-back document changes.
      const XmlNode a = report.SelectSingle(u"/DATA/CONTENTS/ATTACH");
      oldAttach = rollBack_.SelectSingle(u"/DATA/CONTENTS/ATTACH");
      if (!a || !oldAttach) _com_issue_error(E_FAIL);
      attachCopy = a.DeepCopy();
    }
    const XmlNode contents = Contents(rollBack_);
    contents.Remove(rollBackNodes_[ident]);
    rollBackNodes_.erase(ident);
    if (attach) contents.Remove(oldAttach);
    contents.Append(copy);
    if (attach) contents.Append(attachCopy);
    rollBackNodes_[ident] = copy;
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::GetXmlFromReportDATA(BSTR bsIdent, BSTR* pVal) {
  return XmlFromReport("CLCMSXML::GetXmlFromReportDATA", bsIdent, pVal, false);
}

STDMETHODIMP CLCMSXML::GetAttachXmlFromReportDATA(BSTR bsIdent, BSTR* pVal) {
  return XmlFromReport("CLCMSXML::GetAttachXmlFromReportDATA", bsIdent, pVal, true);
}

HRESULT CLCMSXML::XmlFromReport(const char* fn, BSTR bsIdent, BSTR* pVal, bool attach) {
  if (!rollBack_ || !pVal || Empty(bsIdent)) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, false);
    return E_POINTER;
  }
  *pVal = nullptr;
  const bool output = !attach;  // the attachment text never shows its failures
  const std::u16string ident = com::BstrText(bsIdent);
  if (!attach && TooLong(ident, fn)) return E_INVALIDARG;
  const auto report = reports_.find(ident);
  if (report == reports_.end()) {
    LogCheck(CLLOG_ERRTYPE_FAIL, fn, output);
    return E_FAIL;
  }
  return Guarded(fn, output, [&] {
    const XmlNode source = attach ? report->second.SelectSingle(u"/DATA/CONTENTS/ATTACH")
                                  : FirstNamed(report->second, u"/DATA/CONTENTS/", ReportId(ident));
    XmlNode temp;
    if (FAILED(XmlNode::CreateDocument(temp))) {
      LogCheck(CLLOG_ERRTYPE_FAIL, fn, output);
      return E_FAIL;
    }
    temp.LoadXml(ReportEnvelopeHead() + std::u16string(kEmptyTail));
    if (!source) _com_issue_error(E_FAIL);
    Contents(temp).Append(source.DeepCopy());
    *pVal = com::MakeBstr(temp.Xml());
    if (!*pVal) _com_issue_error(E_OUTOFMEMORY);
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::DeleteReportDOM(BSTR bsIdent) {
  const auto report = reports_.find(com::BstrText(bsIdent));
  if (Empty(bsIdent) || report == reports_.end()) {
    LogCheck(CLLOG_ERRTYPE_FAIL, "CLCMSXML::DeleteReportDOM", true);
    return E_FAIL;
  }
  reports_.erase(report);
  return S_OK;
}

std::u16string CLCMSXML::GetNodeData(std::u16string_view text, std::u16string_view tag) {
  constexpr const char* fn = "CLCMSXML::GetNodeData";
  auto fail = [&](const char* detail) {
    LogPlace(fn, detail, 0);
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 0);
    LogPlace(fn, nullptr, 0);
    _com_issue_error(E_FAIL);
  };
  const std::u16string start = u"<" + std::u16string(tag);
  const std::u16string end = u"</" + std::u16string(tag) + u">";
  const size_t from = text.find(start);
  if (from == std::u16string_view::npos) fail("開始タグなし");
  const size_t close = text.find(end);
  if (close == std::u16string_view::npos) fail("終了タグなし");
  size_t to = close + end.size();
  // The line break after the end tag stays with the element; any other character belongs to
  // what follows (a serialisation without line breaks must not lose the next tag's "<").
  if (to < text.size() && (text[to] == u'\n' || text[to] == u'\r')) ++to;
  // An end tag before the start tag cuts nothing after the start tag; one that ends right before
  // it leaves nothing.
  if (to == from) return {};
  if (to < from) return std::u16string(text.substr(from));
  return std::u16string(text.substr(from, to - from));
}

std::u16string CLCMSXML::ExportTrim(std::u16string_view value) {
  const size_t nul = value.find(u'\0');
  if (nul != std::u16string_view::npos) value = value.substr(0, nul);
  auto blank = [](char16_t c) { return c == u' ' || c == u'\u3000'; };
  while (!value.empty() && blank(value.front())) value.remove_prefix(1);
  while (!value.empty() && blank(value.back())) value.remove_suffix(1);
  return std::u16string(value);
}

std::u16string CLCMSXML::MakeExportElementWithID(std::u16string_view tag, std::u16string_view id,
                                                 std::u16string_view value) {
  if (value.empty()) return {};
  const std::u16string t(tag);
  return u"<" + t + u" ID=\"" + std::u16string(id) + u"\">" + ExportTrim(value) + u"</" + t + u">\n";
}

std::u16string CLCMSXML::MakeExportElement(std::u16string_view tag, std::u16string_view value) {
  if (value.empty()) return {};
  const std::u16string t(tag);
  return u"<" + t + u">" + ExportTrim(value) + u"</" + t + u">\n";
}

}  // namespace qebo::qbreportdom
