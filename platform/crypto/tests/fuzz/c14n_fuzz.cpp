// Canonical forms of outside documents, checked against the signature library's own
// canonicaliser: the whole document and an inner element (a referenced subset), in every method.
// Any difference is a finding.
#include <xsec/canon/XSECC14n20010315.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "crypto/c14n.h"
#include "crypto/xmlsig.h"

using namespace xercesc;
namespace c14n = qebo::crypto::c14n;

namespace {

std::string library(DOMDocument* doc, DOMNode* node, c14n::Method method) {
  XSECC14n20010315 canon(doc, node);
  canon.setCommentsProcessing(method == c14n::Method::InclusiveWithComments ||
                              method == c14n::Method::ExclusiveWithComments);
  canon.setUseNamespaceStack(true);
  if (method == c14n::Method::Exclusive || method == c14n::Method::ExclusiveWithComments)
    canon.setExclusive();
  std::string out;
  unsigned char buf[4096];
  for (XMLSize_t n; (n = canon.outputBuffer(buf, sizeof buf)) > 0;)
    out.append(reinterpret_cast<char*>(buf), n);
  return out;
}

// Documents the library canonicalises differently from the standard, and so are not compared:
// - an element undeclares the default namespace (xmlns=""): in exclusive mode the library
//   repeats the undeclaration where no output ancestor declared a default namespace;
// - an element has attributes in two namespaces one of whose URIs begins with the other: the
//   library orders them as if the URIs were the same (by local name);
// - an attribute has a reserved name beginning with "xmlns" without being a namespace
//   declaration ("xmlnsp"): the library takes it for one (drops it, or carries it from an
//   ancestor onto the apex).
struct Quirks {
  bool undeclaredDefault = false;
  bool reservedName = false;
  bool uriPrefix = false;
};

Quirks quirks(DOMNode* node) {
  Quirks q;
  const std::u16string_view xmlnsNs = u"http://www.w3.org/2000/xmlns/";
  for (DOMNode* n = node; n;) {
    if (n->getNodeType() == DOMNode::ELEMENT_NODE) {
      DOMNamedNodeMap* attrs = n->getAttributes();
      for (XMLSize_t k = 0; attrs && k < attrs->getLength(); ++k) {
        DOMNode* a = attrs->item(k);
        auto text = [](const XMLCh* s) {
          return s ? std::u16string_view(reinterpret_cast<const char16_t*>(s)) : std::u16string_view();
        };
        bool declaration = text(a->getNamespaceURI()) == xmlnsNs;
        if (declaration && text(a->getNodeName()) == u"xmlns" && text(a->getNodeValue()).empty())
          q.undeclaredDefault = true;
        if (!declaration && text(a->getNodeName()).starts_with(u"xmlns")) q.reservedName = true;
        for (XMLSize_t j = 0; j < k; ++j) {
          std::u16string_view u = text(a->getNamespaceURI()), w = text(attrs->item(j)->getNamespaceURI());
          if (!u.empty() && !w.empty() && u != w && (u.starts_with(w) || w.starts_with(u)))
            q.uriPrefix = true;
        }
      }
    }
    if (n->getFirstChild()) {
      n = n->getFirstChild();
      continue;
    }
    while (n && !n->getNextSibling()) n = n->getParentNode();
    if (n) n = n->getNextSibling();
  }
  return q;
}

void check(DOMDocument* doc, DOMNode* node) {
  Quirks q = quirks(doc);
  if (q.reservedName || q.uriPrefix) return;
  bool exclusive = !q.undeclaredDefault;
  for (auto m : {c14n::Method::Inclusive, c14n::Method::InclusiveWithComments, c14n::Method::Exclusive,
                 c14n::Method::ExclusiveWithComments}) {
    if (!exclusive && (m == c14n::Method::Exclusive || m == c14n::Method::ExclusiveWithComments)) continue;
    std::string ours = c14n::canonicalString(node, m);
    std::string theirs = library(doc, node, m);
    if (ours != theirs) {
      std::fprintf(stderr, "method %d differs\nours:   %s\ntheirs: %s\n", static_cast<int>(m), ours.c_str(),
                   theirs.c_str());
      std::abort();
    }
  }
}

// The first element below the root that has element children of its own, else the root's
// first element child.
DOMElement* inner(DOMElement* root) {
  DOMElement* first = nullptr;
  for (DOMElement* e = root->getFirstElementChild(); e; e = e->getNextElementSibling()) {
    if (!first) first = e;
    if (e->getFirstElementChild()) return e->getFirstElementChild();
  }
  return first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto doc = qebo::crypto::xmlsig::parse(data, size);
  if (!doc || !doc->getDocumentElement()) return 0;
  try {
    check(doc.get(), doc.get());
    if (DOMElement* e = inner(doc->getDocumentElement())) check(doc.get(), e);
  } catch (...) {
    // The library refused the document (it throws on what it cannot canonicalise): no verdict.
  }
  return 0;
}
