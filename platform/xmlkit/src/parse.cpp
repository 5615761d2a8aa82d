#include <xmlkit/parse.h>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <winapi/qeboroot.h>
#include <xmlkit/text.h>

namespace qebo::xml {

using namespace xercesc;

namespace {

bool predefined(std::u16string_view name) {
  return name == u"amp" || name == u"lt" || name == u"gt" || name == u"quot" || name == u"apos";
}

std::u16string inQuotes(std::u16string_view name) { return u"'" + std::u16string(name) + u"'"; }

// The error every guard refusal raises: it goes to the parser's error handler as a fatal
// error and, when the handler lets it pass, ends the parse all the same.
[[noreturn]] void raise(ErrorHandler* handler, const std::u16string& reason, const Locator* at) {
  SAXParseException e(reason.c_str(), at ? at->getPublicId() : nullptr, at ? at->getSystemId() : nullptr,
                      at ? at->getLineNumber() : 0, at ? at->getColumnNumber() : 0);
  if (handler) handler->fatalError(e);
  throw e;
}

}  // namespace

// ---- the checks ----------------------------------------------------------------------------------

std::u16string EntityGuard::onDoctype() const {
  return guard_.refuseDoctype ? u"a DOCTYPE is not allowed in this document" : u"";
}

std::u16string EntityGuard::onEntity(const DTDEntityDecl& decl, bool parameter, bool ignored) {
  if (ignored || decl.isExternal()) return u"";
  const std::u16string key = text(decl.getName());
  const std::u16string_view value(decl.getValue() ? decl.getValue() : u"", decl.getValueLen());
  std::size_t size = 0;
  if (parameter) {
    size = value.size();
  } else {
    // The stored value keeps references to other general entities as written.
    for (std::size_t i = 0; i < value.size() && size <= kEntitySizeLimit; ++i) {
      const std::size_t end = value[i] == u'&' ? value.find(u';', i + 1) : std::u16string_view::npos;
      if (end == std::u16string_view::npos) {
        ++size;
        continue;
      }
      const std::u16string_view ref = value.substr(i + 1, end - i - 1);
      i = end;
      if (ref.empty() || ref[0] == u'#' || predefined(ref)) {
        ++size;
        continue;
      }
      auto it = sizes_.find(std::u16string(ref));
      if (it == sizes_.end())
        return u"entity " + inQuotes(key) + u" refers to " + inQuotes(ref) +
               u", which is not declared before it";
      size += it->second;
    }
  }
  if (size > kEntitySizeLimit)
    return u"entity " + inQuotes(key) + u" stands for more than " +
           fromUtf8(std::to_string(kEntitySizeLimit)) + u" characters";
  if (!parameter) sizes_.emplace(key, size);  // the first declaration binds
  return u"";
}

std::u16string EntityGuard::onElement(bool empty) {
  if (guard_.maxDepth && depth_ >= guard_.maxDepth)
    return u"elements nest deeper than " + fromUtf8(std::to_string(guard_.maxDepth)) + u" levels";
  if (!empty) ++depth_;
  return u"";
}

// ---- the DOM parser -----------------------------------------------------------------------------

DomParser::DomParser(Guard guard) : entities_(guard) {
  security_.setEntityExpansionLimit(kEntityExpansionLimit);
  setXMLEntityResolver(&resolver_);
  setDisableDefaultEntityResolution(true);
  setLoadExternalDTD(false);
  setSecurityManager(&security_);
}

void DomParser::refuse(const std::u16string& reason) {
  raise(getErrorHandler(), reason, getScanner()->getLocator());
}

void DomParser::startDocument() {
  entities_.reset();
  XercesDOMParser::startDocument();
}

void DomParser::doctypeDecl(const DTDElementDecl& root, const XMLCh* publicId, const XMLCh* systemId,
                            bool hasIntSubset, bool hasExtSubset) {
  if (auto reason = entities_.onDoctype(); !reason.empty()) refuse(reason);
  XercesDOMParser::doctypeDecl(root, publicId, systemId, hasIntSubset, hasExtSubset);
}

void DomParser::entityDecl(const DTDEntityDecl& decl, bool isPEDecl, bool isIgnored) {
  if (auto reason = entities_.onEntity(decl, isPEDecl, isIgnored); !reason.empty()) refuse(reason);
  XercesDOMParser::entityDecl(decl, isPEDecl, isIgnored);
}

void DomParser::startElement(const XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                             const RefVectorOf<XMLAttr>& attrs, XMLSize_t count, bool isEmpty, bool isRoot) {
  if (auto reason = entities_.onElement(isEmpty); !reason.empty()) refuse(reason);
  XercesDOMParser::startElement(decl, urlId, prefix, attrs, count, isEmpty, isRoot);
}

void DomParser::endElement(const XMLElementDecl& decl, unsigned int urlId, bool isRoot, const XMLCh* prefix) {
  entities_.onEndElement();
  XercesDOMParser::endElement(decl, urlId, isRoot, prefix);
}

// ---- the SAX2 reader ----------------------------------------------------------------------------

Sax2Reader::Sax2Reader(Guard guard) : entities_(guard) {
  security_.setEntityExpansionLimit(kEntityExpansionLimit);
  setProperty(XMLUni::fgXercesSecurityManager, &security_);
  setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
  SAX2XMLReaderImpl::setDeclarationHandler(&forward_);
}

void Sax2Reader::refuse(const std::u16string& reason) { raise(getErrorHandler(), reason, nullptr); }

void Sax2Reader::startDocument() {
  entities_.reset();
  SAX2XMLReaderImpl::startDocument();
}

void Sax2Reader::doctypeDecl(const DTDElementDecl& root, const XMLCh* publicId, const XMLCh* systemId,
                             bool hasIntSubset, bool hasExtSubset) {
  if (auto reason = entities_.onDoctype(); !reason.empty()) refuse(reason);
  SAX2XMLReaderImpl::doctypeDecl(root, publicId, systemId, hasIntSubset, hasExtSubset);
}

void Sax2Reader::entityDecl(const DTDEntityDecl& decl, bool isPEDecl, bool isIgnored) {
  if (auto reason = entities_.onEntity(decl, isPEDecl, isIgnored); !reason.empty()) refuse(reason);
  SAX2XMLReaderImpl::entityDecl(decl, isPEDecl, isIgnored);
}

void Sax2Reader::startElement(const XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                              const RefVectorOf<XMLAttr>& attrs, XMLSize_t count, bool isEmpty, bool isRoot) {
  if (auto reason = entities_.onElement(isEmpty); !reason.empty()) refuse(reason);
  SAX2XMLReaderImpl::startElement(decl, urlId, prefix, attrs, count, isEmpty, isRoot);
}

void Sax2Reader::endElement(const XMLElementDecl& decl, unsigned int urlId, bool isRoot,
                            const XMLCh* prefix) {
  entities_.onEndElement();
  SAX2XMLReaderImpl::endElement(decl, urlId, isRoot, prefix);
}

// ---- the whole round ----------------------------------------------------------------------------

void ErrorRecorder::error(const SAXParseException& e) { fatalError(e); }

void ErrorRecorder::fatalError(const SAXParseException& e) {
  error_ = {text(e.getMessage()), text(e.getSystemId()), static_cast<long>(e.getLineNumber()),
            static_cast<long>(e.getColumnNumber())};
  throw e;
}

namespace {

template <class MakeSource>
DocumentPtr run(MakeSource makeSource, std::u16string_view name, ParseError& error,
                const ParseOptions& options) {
  error = {};
  try {
    DomParser parser(options.guard);
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setDoNamespaces(options.namespaces);
    ErrorRecorder recorder(error);
    parser.setErrorHandler(&recorder);
    try {
      auto source = makeSource();
      parser.parse(*source);
      return DocumentPtr(parser.adoptDocument());
    } catch (const SAXParseException& e) {
      if (error.message.empty()) error.message = text(e.getMessage());
    } catch (const XMLException& e) {
      error = {text(e.getMessage()), fromUtf8(e.getSrcFile() ? e.getSrcFile() : ""),
               static_cast<long>(e.getSrcLine()), 0};
    } catch (const DOMException& e) {
      error = {text(e.getMessage()), std::u16string(name), 0, 0};
    }
  } catch (...) {
    // Out of memory and the like: no text of their own.
  }
  return nullptr;
}

}  // namespace

DocumentPtr parseFile(std::u16string_view path, ParseError& error, const ParseOptions& options) {
  const std::u16string native = fromUtf8(qebo::nativePath(path));
  return run([&] { return std::make_unique<LocalFileInputSource>(native.c_str()); }, path, error, options);
}

DocumentPtr parseMemory(std::string_view bytes, ParseError& error, const ParseOptions& options,
                        std::u16string_view systemId) {
  const std::u16string id(systemId);
  return run(
      [&] {
        return std::make_unique<MemBufInputSource>(reinterpret_cast<const XMLByte*>(bytes.data()),
                                                   bytes.size(), id.c_str(), false);
      },
      systemId, error, options);
}

}  // namespace qebo::xml
