#pragma once
// Parsing documents that come from outside: nothing is ever fetched (external entities and
// external DTD subsets make the parse fail, nothing goes to the network) and entity expansion
// is bounded. Every reader of outside XML sets its parser up through these functions.
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/RuntimeException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace qebo::xml {

// Entity expansions allowed in one document.
inline constexpr XMLSize_t kEntityExpansionLimit = 10000;

// Refuses every entity, DTD subset and schema the parser would fetch; the parse then fails.
class RefusingResolver : public xercesc::XMLEntityResolver {
 public:
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* id) override {
    throw xercesc::RuntimeException(__FILE__, __LINE__, xercesc::XMLExcepts::Gen_CouldNotOpenExtEntity,
                                    id ? id->getSystemId() : nullptr);
  }
};

// A DOM parser's guards: the resolver decides what may be read (a RefusingResolver, or one that
// lets a caller's schema files through), no default resolution, no external DTD, bounded
// expansion. The resolver and the security manager must outlive the parser's use.
inline void guardParser(xercesc::XercesDOMParser& parser, xercesc::XMLEntityResolver& resolver,
                        xercesc::SecurityManager& security) {
  security.setEntityExpansionLimit(kEntityExpansionLimit);
  parser.setXMLEntityResolver(&resolver);
  parser.setDisableDefaultEntityResolution(true);
  parser.setLoadExternalDTD(false);
  parser.setSecurityManager(&security);
}

// A SAX2 reader's guards; its EntityResolver (set by the caller's handler) must refuse.
inline void guardReader(xercesc::SAX2XMLReader& reader) {
  reader.setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
  reader.setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
}

}  // namespace qebo::xml
