// The roll-back document read back and restored from, the forward document that carries report
// elements between forms, and the for-delete documents.
#include <com/text.h>

#include "CLCMSXML.h"
#include "Log.h"

namespace qebo::qbreportdom {

namespace {

bool Empty(BSTR b) { return com::BstrView(b).empty(); }

void RemoveChildren(const XmlNode& contents) {
  for (const XmlNode& child : contents.Children()) contents.Remove(child);
}

}  // namespace

STDMETHODIMP CLCMSXML::GetXmlFromRollBack(BSTR bsIdent, BSTR* pVal) {
  return XmlFromRollBack("CLCMSXML::GetXmlFromRollBack", bsIdent, pVal, false);
}

STDMETHODIMP CLCMSXML::GetAttachXmlFromRollBack(BSTR bsIdent, BSTR* pVal) {
  return XmlFromRollBack("CLCMSXML::GetAttachXmlFromRollBack", bsIdent, pVal, true);
}

HRESULT CLCMSXML::XmlFromRollBack(const char* fn, BSTR bsIdent, BSTR* pVal, bool attach) {
  if (!rollBack_ || !pVal || Empty(bsIdent)) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, false);
    return E_POINTER;
  }
  *pVal = nullptr;
  const auto node = rollBackNodes_.find(com::BstrText(bsIdent));
  if (node == rollBackNodes_.end()) {
    LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
    return E_FAIL;
  }
  return Guarded(fn, true, [&] {
    XmlNode temp;
    if (FAILED(XmlNode::CreateDocument(temp))) {
      LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
      return E_FAIL;
    }
    temp.LoadXml(ReportEnvelopeHead() + u"</CONTENTS>\n</DATA>");
    // The attachment block is the return's one, whichever report the identifier names.
    const XmlNode source = attach ? node->second.SelectSingle(u"/DATA/CONTENTS/ATTACH") : node->second;
    if (!source) _com_issue_error(E_FAIL);
    Contents(temp).Append(source.DeepCopy());
    *pVal = com::MakeBstr(temp.Xml());
    if (!*pVal) _com_issue_error(E_OUTOFMEMORY);
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::UpdateFromRollBackReport(BSTR bsIdent) {
  constexpr const char* fn = "CLCMSXML::UpdateFromRollBackReport";
  if (!rollBack_ || Empty(bsIdent)) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, false);
    return E_POINTER;
  }
  const std::u16string ident = com::BstrText(bsIdent);
  if (TooLong(ident, fn)) return E_INVALIDARG;
  const auto report = reports_.find(ident);
  const auto node = rollBackNodes_.find(ident);
  if (report == reports_.end() || node == rollBackNodes_.end()) {
    LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
    return E_FAIL;
  }
  return Guarded(fn, true, [&] {
    const XmlNode contents = Contents(report->second);
    const XmlNode element = FirstNamed(report->second, u"/DATA/CONTENTS/", ReportId(ident));
    if (!element) _com_issue_error(E_FAIL);
    const XmlNode copy = node->second.DeepCopy();
    contents.Remove(element);
    contents.Append(copy);
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::GetForwardDOM(VARIANT vtAryReportID, IDispatch** ppDisp) {
  constexpr const char* fn = "CLCMSXML::GetForwardDOM";
  if (!ppDisp || !rollBack_) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, true);
    return E_POINTER;
  }
  *ppDisp = nullptr;
  if (!forward_ || vtAryReportID.vt != (VT_ARRAY | VT_BSTR) || !vtAryReportID.parray ||
      SafeArrayGetDim(vtAryReportID.parray) != 1) {
    LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
    return E_FAIL;
  }
  CComVariant copy(vtAryReportID);
  std::vector<std::u16string> idents;
  {
    SAFEARRAY* array = copy.parray;
    const ULONG count = array->rgsabound[0].cElements;
    BSTR* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)))) {
      LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
      return E_FAIL;
    }
    for (ULONG i = 0; i < count; ++i) idents.push_back(com::BstrText(data[i]));
    SafeArrayUnaccessData(array);
  }
  for (const std::u16string& ident : idents)
    if (TooLong(ident, fn)) return E_INVALIDARG;
  HRESULT hr = Guarded(fn, true, [&] {
    const XmlNode contents = Contents(forward_);
    RemoveChildren(contents);
    for (const std::u16string& ident : idents) {
      if (ident.empty()) continue;
      XmlNode source;
      if (const auto report = reports_.find(ident); report != reports_.end())
        source = FirstNamed(report->second, u"/DATA/CONTENTS/", ReportId(ident));
      else if (const auto node = rollBackNodes_.find(ident); node != rollBackNodes_.end())
        source = node->second;
      if (!source) {
        LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
        return E_FAIL;
      }
      contents.Append(source.DeepCopy());
    }
    return S_OK;
  });
  if (FAILED(hr)) return hr;
  return HandOut(forward_, ppDisp);
}

STDMETHODIMP CLCMSXML::UpdateFromForwardDOM(BSTR bsIdent) {
  constexpr const char* fn = "CLCMSXML::UpdateFromForwardDOM";
  if (!forward_) {
    LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
    return E_FAIL;
  }
  const std::u16string wanted = com::BstrText(bsIdent);
  if (TooLong(wanted, fn)) return E_INVALIDARG;
  return Guarded(fn, true, [&] {
    const XmlNode forwardContents = Contents(forward_);
    const std::vector<XmlNode> children = forwardContents.Children();
    if (children.empty()) {
      LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
      return E_FAIL;
    }
    for (const XmlNode& child : children) {
      std::u16string ident;
      if (!child.Attribute(u"id", ident)) _com_issue_error(E_FAIL);
      if (!wanted.empty()) {
        if (ident != wanted) continue;
        const auto report = reports_.find(ident);
        if (report == reports_.end()) continue;
        const XmlNode contents = Contents(report->second);
        if (const XmlNode old = FirstNamed(report->second, u"/DATA/CONTENTS/", ReportId(wanted)))
          contents.Remove(old);
        contents.Append(child);
        break;
      }
      if (reports_.contains(ident)) continue;  // an open report is not touched
      if (!rollBackNodes_.contains(ident)) continue;
      if (FAILED(DeleteDOMData(ReportId(ident), ident))) return E_FAIL;
      rollBackNodes_.erase(ident);
      Contents(rollBack_).Append(child);
      rollBackNodes_[ident] = child;
    }
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::ResetForwardDOM() {
  if (!forward_) return S_OK;
  return Guarded("CLCMSXML::ResetForwardDOM", true, [&] {
    RemoveChildren(Contents(forward_));
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::GetForDeleteDOM(BSTR bsIdent, IDispatch** ppDisp) {
  constexpr const char* fn = "CLCMSXML::GetForDeleteDOM";
  if (!ppDisp || Empty(bsIdent)) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, true);
    return E_POINTER;
  }
  *ppDisp = nullptr;
  const auto document = forDelete_.find(com::BstrText(bsIdent));
  if (document == forDelete_.end()) {
    LogPlace(fn, nullptr, 0);
    return E_FAIL;
  }
  return HandOut(document->second, ppDisp);
}

STDMETHODIMP CLCMSXML::MakeForDeleteDOM(BSTR bsIdent) {
  constexpr const char* fn = "CLCMSXML::MakeForDeleteDOM";
  if (Empty(bsIdent)) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, true);
    return E_POINTER;
  }
  const std::u16string ident = com::BstrText(bsIdent);
  const auto document = forDelete_.find(ident);
  const auto report = reports_.find(ident);
  if (document == forDelete_.end() || report == reports_.end()) {
    LogPlace(fn, nullptr, 0);
    return E_FAIL;
  }
  return Guarded(fn, true, [&] {
    const XmlNode contents = Contents(document->second);
    RemoveChildren(contents);
    for (const XmlNode& child : Contents(report->second).Children()) contents.Append(child.DeepCopy());
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::GetForDeleteDOMDATA(BSTR bsIdent, BSTR* pVal) {
  constexpr const char* fn = "CLCMSXML::GetForDeleteDOMDATA";
  if (!pVal || Empty(bsIdent)) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, true);
    return E_POINTER;
  }
  *pVal = nullptr;
  const auto document = forDelete_.find(com::BstrText(bsIdent));
  if (document == forDelete_.end()) {
    LogPlace(fn, nullptr, 0);
    return E_FAIL;
  }
  return Guarded(fn, true, [&] {
    const std::u16string xml = document->second.Xml();
    if (!xml.empty()) {
      *pVal = com::MakeBstr(xml);
      if (!*pVal) _com_issue_error(E_OUTOFMEMORY);
    }
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::ResetForDeleteDOM(BSTR bsIdent) {
  constexpr const char* fn = "CLCMSXML::ResetForDeleteDOM";
  if (Empty(bsIdent)) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, true);
    return E_POINTER;
  }
  const auto document = forDelete_.find(com::BstrText(bsIdent));
  if (document == forDelete_.end()) return S_OK;
  return Guarded(fn, true, [&] {
    RemoveChildren(Contents(document->second));
    return S_OK;
  });
}

}  // namespace qebo::qbreportdom
