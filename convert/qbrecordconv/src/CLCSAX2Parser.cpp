#include "CLCSAX2Parser.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <xmlkit/parse.h>
#include <xmlkit/text.h>

#include <windows.h>

#include "Log.h"
#include "Resources.h"
#include "Tables.h"

namespace qebo::qbrecordconv {

namespace {

// Every warning, error and fatal error ends the parse.
class CLCSAXParseHandler : public xercesc::DefaultHandler {
 public:
  void warning(const xercesc::SAXParseException& e) override { throw e; }
  void error(const xercesc::SAXParseException& e) override { throw e; }
  void fatalError(const xercesc::SAXParseException& e) override { throw e; }
};

// The target namespace a schema declares.
std::u16string TargetNamespace(const std::string& schema) {
  const std::string key = "targetNamespace=\"";
  const size_t at = schema.find(key);
  if (at == std::string::npos) return {};
  const size_t end = schema.find('"', at + key.size());
  return xml::fromUtf8(schema.substr(at + key.size(), end - at - key.size()));
}

}  // namespace

xercesc::InputSource* CLCSAX2Parser::SchemaResolver::resolveEntity(xercesc::XMLResourceIdentifier* id) {
  if (id && (id->getResourceIdentifierType() == xercesc::XMLResourceIdentifier::SchemaImport ||
             id->getResourceIdentifierType() == xercesc::XMLResourceIdentifier::SchemaGrammar)) {
    auto it = schemas.find(xml::text(id->getNameSpace()));
    if (it != schemas.end()) {
      const std::string& text = it->second;
      return new xercesc::MemBufInputSource(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                            it->first.c_str(), false);
    }
  }
  return xml::RefusingResolver().resolveEntity(id);
}

CLCSAX2Parser::CLCSAX2Parser() {
  try {
    if (platform_.ok()) {
      reader_ = xml::createReader({.refuseDoctype = true});
      // Nothing is fetched: schemas come from the cache, entities are refused.
      static_cast<xercesc::SAX2XMLReaderImpl*>(reader_.get())->setXMLEntityResolver(&resolver_);
    }
  } catch (...) {
    QBRC_LOG("CLCSAX2Parser::CLCSAX2Parser()", "予期せぬ例外が発生しました。");
  }
}

CLCSAX2Parser::~CLCSAX2Parser() { reader_.reset(); }

bool CLCSAX2Parser::SetValidateSetting(const std::string& procedureId) {
  if (!reader_) {
    QBRC_LOG("CLCSAX2Parser::SetValidateSetting()", "想定外エラーが発生しました。");
    return false;
  }
  using xercesc::XMLUni;
  try {
    reader_->setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader_->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader_->setFeature(XMLUni::fgXercesSchema, true);
    reader_->setFeature(XMLUni::fgXercesCacheGrammarFromParse, true);
    // On already here, so that each schema's imports are taken from the schemas cached before it.
    reader_->setFeature(XMLUni::fgXercesUseCachedGrammarInParse, true);
    CLCSAXParseHandler handler;
    reader_->setErrorHandler(&handler);
    struct Unset {
      xercesc::SAX2XMLReader* reader;
      ~Unset() { reader->setErrorHandler(nullptr); }
    } unset{reader_.get()};
    const auto grammars = LookupGrammars(procedureId);
    if (grammars.empty()) {
      QBRC_LOG("CLCSAX2Parser::SetValidateSetting", "想定外エラーが発生しました。");
      return false;
    }
    for (const auto& entry : grammars) {
      const std::string& schema = resolver_.schemas[TargetNamespace(LoadXsdResource(entry.resourceNumber))] =
          LoadXsdResource(entry.resourceNumber);
      xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(schema.data()), schema.size(),
                                        entry.namespaceAttribute, false);
      if (!reader_->loadGrammar(source, xercesc::Grammar::SchemaGrammarType, true)) throw -1;
    }
    return true;
  } catch (const xercesc::XMLException& e) {
    error_ = xml::text(e.getMessage());
    QBRC_LOG("CLCSAX2Parser::SetValidateSetting()", wideToUtf8(error_));
    return false;
  } catch (const xercesc::SAXException& e) {
    error_ = xml::text(e.getMessage());
    QBRC_LOG("CLCSAX2Parser::SetValidateSetting()", wideToUtf8(error_));
    return false;
  } catch (...) {
    QBRC_LOG("CLCSAX2Parser::SetValidateSetting()", "予期せぬ例外が発生しました。");
    return false;
  }
}

bool CLCSAX2Parser::parse(const std::u16string& text) {
  if (!reader_) {
    QBRC_LOG("CLCSAX2Parser::parse()", "想定外エラーが発生しました。");
    return false;
  }
  CLCSAXParseHandler handler;
  reader_->setErrorHandler(&handler);
  try {
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()),
                                      text.size() * sizeof(char16_t), u"rar_azororere", false);
    source.setEncoding(u"UTF-16");
    reader_->parse(source);
    reader_->setErrorHandler(nullptr);
    return true;
  } catch (const xercesc::SAXParseException& e) {
    error_ = xml::text(e.getMessage());
    QBRC_LOG("CLCSAX2Parser::parse()", wideToUtf8(error_));
  } catch (const xercesc::XMLException& e) {
    error_ = xml::text(e.getMessage());
    QBRC_LOG("CLCSAX2Parser::parse()", wideToUtf8(error_));
  } catch (...) {
    QBRC_LOG("CLCSAX2Parser::parse()", "予期せぬ例外が発生しました。");
  }
  reader_->setErrorHandler(nullptr);
  return false;
}

std::u16string SearchErrorCode(const std::u16string& message) {
  if (message.find(u"The primary document entity could not be opened") != std::u16string::npos)
    return u"HE00150E";
  if (message.find(u"Invalid document structure") != std::u16string::npos) return u"HE00154E";
  return u"HE00155E";
}

}  // namespace qebo::qbrecordconv
