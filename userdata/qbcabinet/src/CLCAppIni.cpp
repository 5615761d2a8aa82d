#include "CLCAppIni.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xmlkit/parse.h>
#include <xmlkit/text.h>

namespace qebo::qbcabinet {
namespace {

struct ParseFailure {
  std::string message;
};

// Collects every "param" element with its attributes and the text of its first child.
class SettingsHandler : public xercesc::DefaultHandler {
 public:
  std::vector<CLCAppIni::Setting> settings;

  void startElement(const XMLCh*, const XMLCh* localname, const XMLCh*,
                    const xercesc::Attributes& attrs) override {
    EndText();
    if (qebo::xml::view(localname) != u"param") return;
    auto attr = [&](const char16_t* n) { return qebo::xml::text(attrs.getValue(n)); };
    settings.push_back({attr(u"name"), attr(u"VR"), {}});
    open_ = settings.size() - 1;
  }
  void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override { EndText(); }
  void characters(const XMLCh* chars, const XMLSize_t length) override {
    if (open_ != kNone) settings[open_].value.append(chars, length);
  }
  void processingInstruction(const XMLCh*, const XMLCh*) override { EndText(); }
  void comment(const XMLCh*, const XMLSize_t) override { EndText(); }
  void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override { throw ParseFailure{"DOCTYPE refused"}; }
  xercesc::InputSource* resolveEntity(const XMLCh*, const XMLCh*) override {
    throw ParseFailure{"external entity refused"};
  }
  void fatalError(const xercesc::SAXParseException& e) override { Fail(e); }
  void error(const xercesc::SAXParseException& e) override { Fail(e); }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  void EndText() { open_ = kNone; }
  [[noreturn]] void Fail(const xercesc::SAXParseException& e) {
    throw ParseFailure{qebo::xml::utf8(e.getMessage())};
  }
  size_t open_ = kNone;
};

}  // namespace

STDMETHODIMP CLCAppIni::FromXmlString(BSTR bstrXml) {
  document_.reset();
  std::u16string_view text = BstrView(bstrXml);
  try {
    std::unique_ptr<xercesc::SAX2XMLReader> reader = qebo::xml::createReader();
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    SettingsHandler handler;
    reader->setContentHandler(&handler);
    reader->setLexicalHandler(&handler);
    reader->setErrorHandler(&handler);
    reader->setEntityResolver(&handler);
    // The text is parsed as the UTF-16 it is, so nothing is lost to a code page on the way.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size() * 2,
                                      "pfjclient.ini", false);
    source.setEncoding(u"UTF-16LE");
    reader->parse(source);
    document_ = std::move(handler.settings);
    return S_OK;
  } catch (const ParseFailure& f) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, f.message);
  } catch (const xercesc::XMLException&) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL);
  } catch (const xercesc::SAXException&) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL);
  } catch (const std::exception& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, e.what());
  }
  return S_FALSE;
}

HRESULT CLCAppIni::Find(std::u16string_view name, const std::u16string_view* version, VARIANT* pValue) {
  if (!pValue) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  if (!document_) return S_OK;
  for (const auto& s : *document_) {
    if (s.name != name || (version && s.version != *version)) continue;
    VariantInit(pValue);
    pValue->vt = VT_BSTR;
    pValue->bstrVal = MakeBstr(s.value);
    return S_OK;
  }
  return E_INVALIDARG;
}

STDMETHODIMP CLCAppIni::GetValue(BSTR bstrName, VARIANT* pValue) {
  return Find(BstrView(bstrName), nullptr, pValue);
}

STDMETHODIMP CLCAppIni::GetValue(BSTR bstrName, BSTR bstrVersion, VARIANT* pValue) {
  std::u16string_view version = BstrView(bstrVersion);
  return Find(BstrView(bstrName), &version, pValue);
}

}  // namespace qebo::qbcabinet
