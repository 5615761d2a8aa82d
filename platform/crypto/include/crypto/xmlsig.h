#pragma once
// XML signatures of documents on the Xerces DOM (the signed form of filing data).
//
// A document's signatures are children of its root element: "Signature" elements in the XML
// Signature namespace, each with an "Id" attribute. Each covers the document's content element
// (the root's first element child that is no signature) through one reference to its "id"
// attribute, canonicalised (C14N 1.0), so signatures added later, or removed, leave the others
// valid. The signer's certificate travels in the signature's KeyInfo.
#include <xercesc/dom/DOM.hpp>
#include <xmlkit/parse.h>

#include <string>
#include <vector>

#include "crypto/certbridge.h"

namespace qebo::crypto::xmlsig {

inline constexpr char16_t kNamespace[] = u"http://www.w3.org/2000/09/xmldsig#";

// Starts the XML library and the signature library (once per process, kept to its end).
void initialise();

// A signed (or to be signed) document from outside bytes, parsed by the XML kit with namespaces;
// null when the bytes are no well-formed document.
qebo::xml::DocumentPtr parse(const void* data, size_t size);

// The signature elements among the root's children, in document order.
std::vector<xercesc::DOMElement*> signatures(xercesc::DOMDocument* doc);

// The element the signatures cover, or null.
xercesc::DOMElement* contentElement(xercesc::DOMDocument* doc);

// Appends a signature made with the certificate's private key (RSA or EC; SHA-256) as the root's
// last child. E_INVALIDARG when the document has no content element with an "id";
// CRYPT_E_NO_KEY_PROPERTY without a private key; NTE_BAD_SIGNATURE when signing fails.
HRESULT sign(xercesc::DOMDocument* doc, PCCERT_CONTEXT signer, const std::u16string& signatureId);

struct Verdict {
  std::u16string id;       // the signature's "Id"
  HRESULT status = S_OK;   // S_OK, TRUST_E_BAD_DIGEST (content changed), NTE_BAD_SIGNATURE (signature
                           // value wrong), CRYPT_E_NO_MATCH (does not cover the content element),
                           // CRYPT_E_NOT_FOUND (no certificate), CRYPT_E_BAD_ENCODE (unreadable)
  ContextPtr certificate;  // the signer's certificate, when it could be read
};

// Checks one signature element against the document it is in. Only the content element is ever
// dereferenced: nothing is fetched.
Verdict verify(xercesc::DOMElement* signature);

// Every signature of the document, in order.
std::vector<Verdict> verifyAll(xercesc::DOMDocument* doc);

// Removes the signatures whose "Id" matches the given ID in its first 16 characters (all of
// them when the ID is empty); the number removed.
size_t remove(xercesc::DOMDocument* doc, const std::u16string& id);

// Server signatures, made by the filing service over data it does not receive whole: the client
// computes the digest of the content element and a signature template, the service completes
// the template with its key, and the client inserts the element into the data before "</DATA>".
// The template is a "Signature" element (Id "svr-" + reference ID) whose SignedInfo is
// canonicalised exclusively (so it verifies wherever it is inserted), signs with RSA-SHA256 and
// holds one reference to the content element with its SHA-256 digest; SignatureValue is empty
// until the service fills it.
struct ServerTemplate {
  std::string digest;             // base64 SHA-256 of the canonical content element
  std::u16string referenceId;     // the content element's "id"
  std::string signatureTemplate;  // the element as UTF-8 text
};

// Base64 SHA-256 of the content element's canonical form (C14N 1.0), as references carry it.
std::string contentDigest(xercesc::DOMElement* content);

// The template for a document: E_INVALIDARG without a content element with an "id".
HRESULT serverTemplate(xercesc::DOMDocument* doc, ServerTemplate& out);

// The service's part: the template completed with the signer's key (SignatureValue) and
// certificate (KeyInfo), as UTF-8 text. CRYPT_E_BAD_ENCODE for a template that is not one.
HRESULT completeServerTemplate(const std::string& signatureTemplate, PCCERT_CONTEXT signer,
                               std::string& element);

// The signature element of a document whose reference carries the digest, or null.
xercesc::DOMElement* signatureWithDigest(xercesc::DOMDocument* doc, const std::string& digest);

}  // namespace qebo::crypto::xmlsig
