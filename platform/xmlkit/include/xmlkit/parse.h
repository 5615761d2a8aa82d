#pragma once
// Parsing documents that come from outside. Nothing is ever fetched (external entities and
// external DTD subsets make the parse fail, nothing goes to the network), and what internal
// entities can add to a document is bounded: at most kEntityExpansionLimit expansions, each
// entity at most kEntitySizeLimit characters fully expanded, an entity may only refer to
// entities declared before it. A format that never carries a DOCTYPE can refuse one outright.
// Every reader of outside XML parses through these pieces:
//
//   qebo::xml::DomParser parser({.refuseDoctype = true});   // a XercesDOMParser, guarded
//   auto reader = qebo::xml::createReader();                 // a SAX2 reader, guarded
//   qebo::xml::ParseError error;                             // the whole round for simple readers
//   qebo::xml::DocumentPtr doc = qebo::xml::parseFile(u"C:\\data\\x.xml", error);
//
// The caller holds a qebo::xml::Platform for as long as it uses any of them. A refusal reaches
// the parser's error handler as a fatal error and ends the parse like any other.
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax2/DeclHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/RuntimeException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qebo::xml {

// Entity expansions allowed in one document.
inline constexpr XMLSize_t kEntityExpansionLimit = 10000;
// Characters one internal entity may stand for, fully expanded. With the expansion limit, a
// document gains at most 2,560,000 characters through entities.
inline constexpr std::size_t kEntitySizeLimit = 256;

// What a reader asks of the guards beyond the defaults.
struct Guard {
  // The format never carries a DOCTYPE: one ends the parse before its subsets are read.
  bool refuseDoctype = false;
  // Elements nest at most this deep (0: no bound); a deeper one ends the parse. Walks of the
  // document and its written form then stay bounded too.
  std::size_t maxDepth = 0;
};

// Refuses every entity, DTD subset and schema the parser would fetch; the parse then fails.
class RefusingResolver : public xercesc::XMLEntityResolver {
 public:
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* id) override {
    throw xercesc::RuntimeException(__FILE__, __LINE__, xercesc::XMLExcepts::Gen_CouldNotOpenExtEntity,
                                    id ? id->getSystemId() : nullptr);
  }
};

// The entity and DOCTYPE checks both parsers run as declarations arrive. Each returns the
// reason to refuse, or empty.
class EntityGuard {
 public:
  explicit EntityGuard(Guard guard) : guard_(guard) {}
  std::u16string onDoctype() const;
  std::u16string onEntity(const xercesc::DTDEntityDecl& decl, bool parameter, bool ignored);
  // An element starts (one that has content stays open until onEndElement).
  std::u16string onElement(bool empty);
  void onEndElement() {
    if (depth_) --depth_;
  }
  void reset() {
    sizes_.clear();
    depth_ = 0;
  }

 private:
  Guard guard_;
  std::size_t depth_ = 0;                                  // elements open
  std::unordered_map<std::u16string, std::size_t> sizes_;  // general entities, expanded sizes
};

// A DOM parser with the guards in place: a refusing resolver (a caller may set its own, e.g.
// one that lets its schema files through), no default resolution, no external DTD, bounded
// expansion. Configure it further like any XercesDOMParser.
class DomParser : public xercesc::XercesDOMParser {
 public:
  explicit DomParser(Guard guard = {});

  void startDocument() override;
  void doctypeDecl(const xercesc::DTDElementDecl& root, const XMLCh* publicId, const XMLCh* systemId,
                   bool hasIntSubset, bool hasExtSubset) override;
  void entityDecl(const xercesc::DTDEntityDecl& decl, bool isPEDecl, bool isIgnored) override;
  void startElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attrs, XMLSize_t count, bool isEmpty,
                    bool isRoot) override;
  void endElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, bool isRoot,
                  const XMLCh* prefix) override;

 private:
  [[noreturn]] void refuse(const std::u16string& reason);
  RefusingResolver resolver_;
  xercesc::SecurityManager security_;
  EntityGuard entities_;
};

// A SAX2 reader with the guards in place. Its EntityResolver (set by the caller's handler)
// must refuse; default resolution and the external DTD are off.
class Sax2Reader : public xercesc::SAX2XMLReaderImpl {
 public:
  explicit Sax2Reader(Guard guard = {});

  void doctypeDecl(const xercesc::DTDElementDecl& root, const XMLCh* publicId, const XMLCh* systemId,
                   bool hasIntSubset, bool hasExtSubset) override;
  void entityDecl(const xercesc::DTDEntityDecl& decl, bool isPEDecl, bool isIgnored) override;
  void startDocument() override;
  void startElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attrs, XMLSize_t count, bool isEmpty,
                    bool isRoot) override;
  void endElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, bool isRoot,
                  const XMLCh* prefix) override;
  // The reader sees declarations only while a declaration handler is set: it keeps one of its
  // own that hands them on to the caller's.
  void setDeclarationHandler(xercesc::DeclHandler* handler) override { forward_.to = handler; }
  xercesc::DeclHandler* getDeclarationHandler() const override { return forward_.to; }

 private:
  struct Forward : xercesc::DeclHandler {
    void elementDecl(const XMLCh* name, const XMLCh* model) override {
      if (to) to->elementDecl(name, model);
    }
    void attributeDecl(const XMLCh* e, const XMLCh* a, const XMLCh* type, const XMLCh* mode,
                       const XMLCh* value) override {
      if (to) to->attributeDecl(e, a, type, mode, value);
    }
    void internalEntityDecl(const XMLCh* name, const XMLCh* value) override {
      if (to) to->internalEntityDecl(name, value);
    }
    void externalEntityDecl(const XMLCh* name, const XMLCh* publicId, const XMLCh* systemId) override {
      if (to) to->externalEntityDecl(name, publicId, systemId);
    }
    xercesc::DeclHandler* to = nullptr;
  };
  [[noreturn]] void refuse(const std::u16string& reason);
  xercesc::SecurityManager security_;
  EntityGuard entities_;
  Forward forward_;
};

inline std::unique_ptr<xercesc::SAX2XMLReader> createReader(Guard guard = {}) {
  return std::make_unique<Sax2Reader>(guard);
}

// ---- the whole round for simple readers ------------------------------------------------------

struct DocumentRelease {
  void operator()(xercesc::DOMDocument* doc) const {
    if (doc) doc->release();
  }
};
using DocumentPtr = std::unique_ptr<xercesc::DOMDocument, DocumentRelease>;

// Where and why a parse failed.
struct ParseError {
  std::u16string message;
  std::u16string systemId;
  long line = 0;
  long column = 0;
};

// Records the first error or fatal error and ends the parse on both; warnings pass.
class ErrorRecorder : public xercesc::HandlerBase {
 public:
  explicit ErrorRecorder(ParseError& error) : error_(error) {}
  void warning(const xercesc::SAXParseException&) override {}
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;

 private:
  ParseError& error_;
};

struct ParseOptions {
  Guard guard;
  bool namespaces = false;
};

// Parses without validation into a document the caller owns, or null with the error filled
// (an empty message when the failure has no text of its own, e.g. out of memory).
// The file is named by a Windows-style path, mapped as every path of the client is.
DocumentPtr parseFile(std::u16string_view path, ParseError& error, const ParseOptions& options = {});
DocumentPtr parseMemory(std::string_view bytes, ParseError& error, const ParseOptions& options = {},
                        std::u16string_view systemId = u"memory");

// ---- earlier forms, for parsers made elsewhere ---------------------------------------------------

// A plain XercesDOMParser's guards: as DomParser's, but without the entity size bound (a
// DomParser has it). The resolver and the security manager must outlive the parser's use.
inline void guardParser(xercesc::XercesDOMParser& parser, xercesc::XMLEntityResolver& resolver,
                        xercesc::SecurityManager& security) {
  security.setEntityExpansionLimit(kEntityExpansionLimit);
  parser.setXMLEntityResolver(&resolver);
  parser.setDisableDefaultEntityResolution(true);
  parser.setLoadExternalDTD(false);
  parser.setSecurityManager(&security);
}

// A SAX2 reader's guards (the reader from createReader has them, and the entity bounds).
inline void guardReader(xercesc::SAX2XMLReader& reader) {
  reader.setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
  reader.setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
}

}  // namespace qebo::xml
