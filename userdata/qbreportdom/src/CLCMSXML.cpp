#include "CLCMSXML.h"

#include <com/text.h>

#include "Log.h"
#include "TaxpayerBlock.h"

namespace qebo::qbreportdom {

namespace {

constexpr char16_t kXsi[] = u"http://www.w3.org/2001/XMLSchema-instance";
constexpr char16_t kXlink[] = u"http://www.w3.org/1999/xlink";

std::u16string Base(std::u16string_view path) {
  return std::u16string(CLCMSXML::kNamespaceBase) + std::u16string(path);
}

}  // namespace

std::u16string CLCMSXML::ReportEnvelopeHead() {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<DATA id=\"DATA\" xmlns=\"" +
         Base(u"/XSD/hoteishiryo") + u"\" xmlns:gen=\"" + Base(u"/XSD/general") + u"\" xmlns:kyo=\"" +
         Base(u"/XSD/kyotsu") + u"\" xmlns:xsi=\"" + kXsi + u"\" xmlns:xlink=\"" + kXlink +
         u"\">\n<CONTENTS id=\"CONTENTS\">\n";
}

std::u16string CLCMSXML::ExportDataStartTag(std::u16string_view exportNamespace) {
  return u"<DATA id=\"DATA\" xmlns=\"" + std::u16string(exportNamespace) + u"\" xmlns:gen=\"" +
         Base(u"/XSD/general") + u"\" xmlns:kyo=\"" + Base(u"/XSD/kyotsu") + u"\" xmlns:xsi=\"" + kXsi +
         u"\" >\n";
}

std::u16string CLCMSXML::SkeletonText(bool withTaxpayerBlock) {
  std::u16string text = ReportEnvelopeHead();
  if (withTaxpayerBlock) {
    text += u"<IT VR=\"1.5\" id=\"IT\">\n";
    for (const std::u16string& name : TaxpayerBlock::SkeletonNames())
      text += u"<" + name + u" id=\"" + name + u"\"></" + name + u">\n";
    text += u"</IT>\n";
  }
  text += u"</CONTENTS>\n</DATA>";
  return text;
}

std::u16string CLCMSXML::ReportId(std::u16string_view ident) {
  const size_t dash = ident.rfind(u'-');
  return std::u16string(dash == std::u16string_view::npos ? ident : ident.substr(0, dash));
}

XmlNode CLCMSXML::NewDocument(std::u16string_view text) {
  XmlNode doc;
  HRESULT hr = XmlNode::CreateDocument(doc);
  if (FAILED(hr)) _com_issue_error(hr);
  doc.LoadXml(text);
  return doc;
}

HRESULT CLCMSXML::HandOut(const XmlNode& document, IDispatch** ppDisp) {
  *ppDisp = document.get();
  (*ppDisp)->AddRef();
  return S_OK;
}

void CLCMSXML::ReleaseAllDOM() {
  rollBack_ = XmlNode();
  forward_ = XmlNode();
  rollBackNodes_.clear();
  reports_.clear();
  forDelete_.clear();
  prePrint_ = XmlNode();
  exportData_ = XmlNode();
  exportWork_ = XmlNode();
  exportReports_.clear();
}

void CLCMSXML::FinalRelease() { ReleaseAllDOM(); }

STDMETHODIMP CLCMSXML::Initialize(VARIANT ITDataFlg) {
  bool withBlock = true;
  if (!(ITDataFlg.vt == VT_ERROR && ITDataFlg.scode == DISP_E_PARAMNOTFOUND)) {
    CComVariant flag;
    HRESULT hr = flag.ChangeType(VT_BOOL, &ITDataFlg);
    if (FAILED(hr)) return hr;
    withBlock = flag.boolVal != VARIANT_FALSE;
  }
  ReleaseAllDOM();
  XmlNode rollBack, forward;
  HRESULT hr = XmlNode::CreateDocument(rollBack);
  if (SUCCEEDED(hr)) {
    rollBack_ = rollBack;
    hr = XmlNode::CreateDocument(forward);
  }
  if (FAILED(hr)) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 0);
    LogPlace("CLCMSXML::Initialize", nullptr, 0);
    return hr;
  }
  forward_ = forward;
  hr = Guarded("CLCMSXML::Initialize", true, [&] {
    rollBack_.LoadXml(SkeletonText(withBlock));
    forward_.LoadXml(SkeletonText(false));
    return S_OK;
  });
  if (FAILED(hr)) ReleaseAllDOM();
  return hr;
}

STDMETHODIMP CLCMSXML::GetRollBackDOM(IDispatch** ppDisp) {
  if (!ppDisp || !rollBack_) {
    LogCheck(CLLOG_ERRTYPE_POINTER, "CLCMSXML::GetRollBackDOM", true);
    return E_POINTER;
  }
  return HandOut(rollBack_, ppDisp);
}

STDMETHODIMP CLCMSXML::get_ExportNameSpace(BSTR* pVal) {
  if (!pVal) {
    LogCheck(CLLOG_ERRTYPE_INVALIDARG, "CLCMSXML::get_ExportNameSpace", false);
    return E_POINTER;
  }
  return exportNameSpace_.CopyTo(pVal);
}

STDMETHODIMP CLCMSXML::put_ExportNameSpace(BSTR newVal) {
  exportNameSpace_.Attach(com::CopyBstr(newVal));
  return S_OK;
}

STDMETHODIMP CLCMSXML::get_ExportVersion(BSTR* pVal) {
  if (!pVal) {
    LogCheck(CLLOG_ERRTYPE_INVALIDARG, "CLCMSXML::get_ExportVersion", false);
    return E_POINTER;
  }
  return exportVersion_.CopyTo(pVal);
}

STDMETHODIMP CLCMSXML::put_ExportVersion(BSTR newVal) {
  exportVersion_.Attach(com::CopyBstr(newVal));
  return S_OK;
}

}  // namespace qebo::qbreportdom
