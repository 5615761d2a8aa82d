// Common XML parse operations.
#include "XmlParse.h"

#include <windows.h>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RuntimeException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>

#include <memory>

#include <winapi/qeboroot.h>
#include <xmlsafe/xmlsafe.h>

using namespace xercesc;

namespace qboffices {

namespace {

std::u16string g_lastError;
CLCParseErrorInfo g_lastParse;

std::u16string W(const XMLCh* s) { return s ? std::u16string(s) : std::u16string(); }

void Record(CLCParseErrorInfo* info, const SAXParseException& e) {
  if (!info) return;
  info->systemId = W(e.getSystemId());
  info->message = W(e.getMessage());
  info->line = static_cast<long>(e.getLineNumber());
  info->column = static_cast<long>(e.getColumnNumber());
}

}  // namespace

void CLCParseErrorHandler::error(const SAXParseException& e) {
  Record(info_, e);
  throw e;
}

void CLCParseErrorHandler::fatalError(const SAXParseException& e) {
  Record(info_, e);
  throw e;
}

bool InitializeXMLPlatform() {
  g_lastError.clear();
  g_lastParse.Clear();
  try {
    XMLPlatformUtils::Initialize();
  } catch (...) {
    g_lastError = u"Xerces初期化中にエラーが発生しました";
    return false;
  }
  return true;
}

DOMDocument* ParseDOMFromFile(const std::u16string& path) {
  g_lastError.clear();
  g_lastParse.Clear();
  const std::u16string native = qebo::utf8ToWide(qebo::nativePath(path));
  // The table never needs anything outside its file: external entities are refused.
  qebo::xml::RefusingResolver resolver;
  SecurityManager security;
  auto handler = std::make_unique<CLCParseErrorHandler>(&g_lastParse);
  auto parser = std::make_unique<XercesDOMParser>();
  parser->setValidationScheme(XercesDOMParser::Val_Never);
  parser->setDoNamespaces(false);
  qebo::xml::guardParser(*parser, resolver, security);
  parser->setErrorHandler(handler.get());
  try {
    LocalFileInputSource source(native.c_str());
    parser->parse(source);
    return parser->adoptDocument();
  } catch (const SAXParseException& e) {
    g_lastError = W(e.getMessage());
  } catch (const XMLException& e) {
    g_lastError = W(e.getMessage());
    g_lastParse = {qebo::utf8ToWide(e.getSrcFile() ? e.getSrcFile() : ""), W(e.getMessage()),
                   static_cast<long>(e.getSrcLine()), 0};
  } catch (const DOMException& e) {
    g_lastError = W(e.getMessage());
    g_lastParse = {path, W(e.getMessage()), 0, 0};
  } catch (...) {
    g_lastError.clear();
  }
  if (g_lastError.empty()) g_lastError = u"XMLパース中にエラーが発生しました";
  return nullptr;
}

const std::u16string& LastXmlErrorText() { return g_lastError; }
const CLCParseErrorInfo& LastParseError() { return g_lastParse; }

}  // namespace qboffices
