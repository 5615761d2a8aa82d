#include "CLCAppIni.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xmlsafe/xmlsafe.h>

namespace qebo::cabinet {
namespace {

constexpr const char* kSource = "CLCAppIni";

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
    if (std::u16string_view(reinterpret_cast<const char16_t*>(localname)) != u"param") return;
    auto attr = [&](const char16_t* n) {
      const XMLCh* v = attrs.getValue(reinterpret_cast<const XMLCh*>(n));
      return v ? std::u16string(reinterpret_cast<const char16_t*>(v)) : std::u16string();
    };
    settings.push_back({attr(u"name"), attr(u"VR"), {}});
    open_ = settings.size() - 1;
  }
  void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override { EndText(); }
  void characters(const XMLCh* chars, const XMLSize_t length) override {
    if (open_ != kNone) settings[open_].value.append(reinterpret_cast<const char16_t*>(chars), length);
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
    char* t = xercesc::XMLString::transcode(e.getMessage());
    std::string m = t ? t : "";
    xercesc::XMLString::release(&t);
    throw ParseFailure{m};
  }
  size_t open_ = kNone;
};

}  // namespace

CLCAppIni::CLCAppIni() { xercesc::XMLPlatformUtils::Initialize(); }
CLCAppIni::~CLCAppIni() { xercesc::XMLPlatformUtils::Terminate(); }

STDMETHODIMP CLCAppIni::FromXmlString(BSTR bstrXml) {
  document_.reset();
  std::u16string_view text = View(bstrXml);
  try {
    std::unique_ptr<xercesc::SAX2XMLReader> reader = qebo::xml::createReader();
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    qebo::xml::guardReader(*reader);
    SettingsHandler handler;
    reader->setContentHandler(&handler);
    reader->setLexicalHandler(&handler);
    reader->setErrorHandler(&handler);
    reader->setEntityResolver(&handler);
    // The text is parsed as the UTF-16 it is, so nothing is lost to a code page on the way.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size() * 2,
                                      "pfjclient.ini", false);
    source.setEncoding(reinterpret_cast<const XMLCh*>(u"UTF-16LE"));
    reader->parse(source);
    document_ = std::move(handler.settings);
    return S_OK;
  } catch (const ParseFailure& f) {
    CabinetLog(8, kSource, "CLCAppIni::FromXmlString", f.message);
  } catch (const xercesc::XMLException&) {
    CabinetLog(8, kSource, "CLCAppIni::FromXmlString");
  } catch (const xercesc::SAXException&) {
    CabinetLog(8, kSource, "CLCAppIni::FromXmlString");
  } catch (const std::exception& e) {
    CabinetLog(8, kSource, "CLCAppIni::FromXmlString", e.what());
  }
  return S_FALSE;
}

HRESULT CLCAppIni::Find(std::u16string_view name, const std::u16string_view* version, VARIANT* pValue) {
  if (!pValue) {
    CabinetLog(2, kSource, version ? "CLCAppIni2::GetValue" : "CLCAppIni::GetValue");
    return E_OUTOFMEMORY;
  }
  if (!document_) return S_OK;
  for (const auto& s : *document_) {
    if (s.name != name || (version && s.version != *version)) continue;
    VariantInit(pValue);
    pValue->vt = VT_BSTR;
    pValue->bstrVal = Bstr(s.value).Detach();
    return S_OK;
  }
  return E_INVALIDARG;
}

STDMETHODIMP CLCAppIni::GetValue(BSTR bstrName, VARIANT* pValue) {
  return Find(View(bstrName), nullptr, pValue);
}

STDMETHODIMP CLCAppIni::GetValue(BSTR bstrName, BSTR bstrVersion, VARIANT* pValue) {
  std::u16string_view version = View(bstrVersion);
  return Find(View(bstrName), &version, pValue);
}

}  // namespace qebo::cabinet
