#include "FilingParser.h"

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/internal/XMLScanner.hpp>

#include <xmlkit/text.h>

#include "CLCXTXDOM.h"

namespace qebo::qbfiling {

using namespace xercesc;

namespace {

// The value of the attribute written as `qname`, or null.
const XMLCh* AttributeValue(const RefVectorOf<XMLAttr>& attrs, XMLSize_t count, std::u16string_view qname) {
  for (XMLSize_t i = 0; i < count; ++i) {
    const XMLAttr* a = attrs.elementAt(i);
    if (xml::view(a->getQName()) == qname) return a->getValue();
  }
  return nullptr;
}

}  // namespace

void FilingParser::startDocument() {
  moved_.clear();
  inMovedScope_.clear();
  xml::DomParser::startDocument();
}

void FilingParser::startElement(const XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                                const RefVectorOf<XMLAttr>& attrs, XMLSize_t count, bool isEmpty,
                                bool isRoot) {
  const XMLCh* declared = AttributeValue(attrs, count, u"xmlns");
  bool inScope = false;
  if (isRoot) {
    // Moved: an unprefixed root declaring a default namespace that gives a prefix, which the
    // root does not bind to anything else.
    const std::u16string ns = xml::text(declared);
    const std::u16string p = PrefixOfNamespace(ns);
    if (move_ && !p.empty() && !(prefix && *prefix)) {
      const XMLCh* bound = AttributeValue(attrs, count, u"xmlns:" + p);
      if (!bound || xml::view(bound) == ns) {
        moved_ = ns;
        inScope = true;
      }
    }
  } else if (!inMovedScope_.empty()) {
    inScope = !declared && inMovedScope_.back();
    if (inScope && !(prefix && *prefix)) urlId = getScanner()->getEmptyNamespaceId();
  }
  if (!isEmpty) inMovedScope_.push_back(inScope);
  xml::DomParser::startElement(decl, urlId, prefix, attrs, count, isEmpty, isRoot);
}

void FilingParser::endElement(const XMLElementDecl& decl, unsigned int urlId, bool isRoot,
                              const XMLCh* prefix) {
  if (!inMovedScope_.empty()) inMovedScope_.pop_back();
  xml::DomParser::endElement(decl, urlId, isRoot, prefix);
}

}  // namespace qebo::qbfiling
