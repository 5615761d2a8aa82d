// XML signatures over the XML security library for Xerces, with OpenSSL keys.
#include "crypto/xmlsig.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <xmlkit/platform.h>
#include <xmlkit/write.h>
#include <xsec/dsig/DSIGConstants.hpp>
#include <xsec/dsig/DSIGKeyInfoX509.hpp>
#include <xsec/dsig/DSIGReference.hpp>
#include <xsec/dsig/DSIGSignature.hpp>
#include <xsec/dsig/DSIGTransformC14n.hpp>
#include <xsec/dsig/DSIGTransformList.hpp>
#include <xsec/enc/OpenSSL/OpenSSLCryptoKeyEC.hpp>
#include <openssl/rsa.h>
#include <xsec/enc/XSECCryptoKeyRSA.hpp>
#include <xsec/enc/XSECCryptoException.hpp>
#include <xsec/framework/XSECException.hpp>
#include <xsec/framework/XSECProvider.hpp>
#include <xsec/utils/XSECPlatformUtils.hpp>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "crypto/c14n.h"
#include "internal.h"

#ifndef CRYPT_E_NO_KEY_PROPERTY
#define CRYPT_E_NO_KEY_PROPERTY _HRESULT_TYPEDEF_(0x8009200BL)
#endif

using namespace xercesc;

namespace qebo::crypto::xmlsig {

namespace {

const XMLCh* x(const char16_t* s) { return reinterpret_cast<const XMLCh*>(s); }
std::u16string str(const XMLCh* s) { return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : u""; }

bool isSignature(const DOMNode* node) {
  return node->getNodeType() == DOMNode::ELEMENT_NODE && str(node->getLocalName()) == u"Signature" &&
         str(node->getNamespaceURI()) == kNamespace;
}

// A signature object of the library, released with its provider.
struct SigHandle {
  XSECProvider provider;
  DSIGSignature* sig = nullptr;
  ~SigHandle() {
    if (sig) provider.releaseSignature(sig);
  }
};

std::u16string base64(const std::vector<BYTE>& der) {
  std::string out(4 * ((der.size() + 2) / 3) + 1, '\0');
  int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), der.data(), static_cast<int>(der.size()));
  out.resize(n);
  return std::u16string(out.begin(), out.end());
}

std::vector<BYTE> unbase64(const std::u16string& text) {
  std::string clean;
  for (char16_t ch : text) {
    if (ch > 0x7f) return {};
    if (ch != u' ' && ch != u'\t' && ch != u'\r' && ch != u'\n') clean += static_cast<char>(ch);
  }
  if (clean.empty() || clean.size() % 4) return {};
  std::vector<BYTE> out(clean.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                          static_cast<int>(clean.size()));
  if (n < 0) return {};
  size_t pad = clean.size() >= 2 ? (clean[clean.size() - 1] == '=') + (clean[clean.size() - 2] == '=') : 0;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

DOMElement* child(DOMElement* parent, const char16_t* localName) {
  for (DOMNode* n = parent ? parent->getFirstChild() : nullptr; n; n = n->getNextSibling())
    if (n->getNodeType() == DOMNode::ELEMENT_NODE && str(n->getLocalName()) == localName &&
        str(n->getNamespaceURI()) == kNamespace)
      return static_cast<DOMElement*>(n);
  return nullptr;
}

// The digest of a node's canonical form, the bytes streamed straight into the digest.
std::vector<BYTE> canonicalDigest(const DOMNode* node, c14n::Method method, const EVP_MD* md) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  std::vector<BYTE> out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  bool ok = ctx && EVP_DigestInit_ex(ctx, md, nullptr) == 1;
  if (ok)
    c14n::canonicalise(node, method, [&](const char* data, size_t size) {
      ok = ok && EVP_DigestUpdate(ctx, data, size) == 1;
    });
  ok = ok && EVP_DigestFinal_ex(ctx, out.data(), &len) == 1;
  EVP_MD_CTX_free(ctx);
  out.resize(ok ? len : 0);
  return out;
}

// Signature methods and digests this file computes itself; anything else is left to the library.
struct SignatureMethod {
  const XMLCh* const* uri;
  int keyType;
  const EVP_MD* (*md)();
};
const SignatureMethod kSignatureMethods[] = {
    {&DSIGConstants::s_unicodeStrURIRSA_SHA1, EVP_PKEY_RSA, EVP_sha1},
    {&DSIGConstants::s_unicodeStrURIRSA_SHA256, EVP_PKEY_RSA, EVP_sha256},
    {&DSIGConstants::s_unicodeStrURIRSA_SHA384, EVP_PKEY_RSA, EVP_sha384},
    {&DSIGConstants::s_unicodeStrURIRSA_SHA512, EVP_PKEY_RSA, EVP_sha512},
    {&DSIGConstants::s_unicodeStrURIECDSA_SHA1, EVP_PKEY_EC, EVP_sha1},
    {&DSIGConstants::s_unicodeStrURIECDSA_SHA256, EVP_PKEY_EC, EVP_sha256},
    {&DSIGConstants::s_unicodeStrURIECDSA_SHA384, EVP_PKEY_EC, EVP_sha384},
    {&DSIGConstants::s_unicodeStrURIECDSA_SHA512, EVP_PKEY_EC, EVP_sha512},
};

const SignatureMethod* signatureMethod(const XMLCh* uri) {
  for (const auto& m : kSignatureMethods)
    if (uri && XMLString::equals(uri, *m.uri)) return &m;
  return nullptr;
}

const EVP_MD* digestMethod(const XMLCh* uri) {
  struct Entry {
    const XMLCh* const* uri;
    const EVP_MD* (*md)();
  };
  static const Entry kDigests[] = {
      {&DSIGConstants::s_unicodeStrURISHA1, EVP_sha1},
      {&DSIGConstants::s_unicodeStrURISHA256, EVP_sha256},
      {&DSIGConstants::s_unicodeStrURISHA384, EVP_sha384},
      {&DSIGConstants::s_unicodeStrURISHA512, EVP_sha512},
  };
  for (const auto& d : kDigests)
    if (uri && XMLString::equals(uri, *d.uri)) return d.md();
  return nullptr;
}

// Byte length of each half (r, s) of an ECDSA signature value for the key.
size_t ecHalf(EVP_PKEY* key) { return static_cast<size_t>((EVP_PKEY_get_bits(key) + 7) / 8); }

// The signature value of a digest as XML signatures carry it: PKCS #1 v1.5 for RSA, r and s
// side by side for ECDSA. Signs through the key itself, so that a card key signs too.
std::vector<BYTE> signDigest(EVP_PKEY* key, const EVP_MD* md, const std::vector<BYTE>& hash) {
  bool rsa = EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  std::vector<BYTE> sig(static_cast<size_t>(EVP_PKEY_get_size(key)));
  size_t len = sig.size();
  bool ok = ctx && EVP_PKEY_sign_init(ctx) == 1 &&
            (!rsa || EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1) &&
            EVP_PKEY_CTX_set_signature_md(ctx, md) == 1 &&
            EVP_PKEY_sign(ctx, sig.data(), &len, hash.data(), hash.size()) == 1;
  EVP_PKEY_CTX_free(ctx);
  if (!ok) return {};
  sig.resize(len);
  if (rsa) return sig;
  const unsigned char* p = sig.data();
  ECDSA_SIG* ec = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(sig.size()));
  if (!ec) return {};
  size_t half = ecHalf(key);
  std::vector<BYTE> raw(2 * half);
  ok = BN_bn2binpad(ECDSA_SIG_get0_r(ec), raw.data(), static_cast<int>(half)) > 0 &&
       BN_bn2binpad(ECDSA_SIG_get0_s(ec), raw.data() + half, static_cast<int>(half)) > 0;
  ECDSA_SIG_free(ec);
  return ok ? raw : std::vector<BYTE>{};
}

bool verifyDigest(EVP_PKEY* key, const EVP_MD* md, const std::vector<BYTE>& hash,
                  const std::vector<BYTE>& value) {
  bool rsa = EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA;
  std::vector<BYTE> sig = value;
  if (!rsa) {
    if (value.empty() || value.size() % 2) return false;
    size_t half = value.size() / 2;
    ECDSA_SIG* ec = ECDSA_SIG_new();
    BIGNUM* r = BN_bin2bn(value.data(), static_cast<int>(half), nullptr);
    BIGNUM* s = BN_bin2bn(value.data() + half, static_cast<int>(half), nullptr);
    if (!ec || !r || !s || ECDSA_SIG_set0(ec, r, s) != 1) {
      BN_free(r);
      BN_free(s);
      ECDSA_SIG_free(ec);
      return false;
    }
    unsigned char* der = nullptr;
    int n = i2d_ECDSA_SIG(ec, &der);
    ECDSA_SIG_free(ec);
    if (n <= 0) return false;
    sig.assign(der, der + n);
    OPENSSL_free(der);
  }
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  bool ok = ctx && EVP_PKEY_verify_init(ctx) == 1 &&
            (!rsa || EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1) &&
            EVP_PKEY_CTX_set_signature_md(ctx, md) == 1 &&
            EVP_PKEY_verify(ctx, sig.data(), sig.size(), hash.data(), hash.size()) == 1;
  EVP_PKEY_CTX_free(ctx);
  return ok;
}

// An RSA key of the signature library that signs and verifies through the OpenSSL key itself,
// so that a key held on a card (whose private part cannot be copied out) signs too.
class EvpRsaKey : public XSECCryptoKeyRSA {
 public:
  explicit EvpRsaKey(EVP_PKEY* key) : key_(key) { EVP_PKEY_up_ref(key); }
  ~EvpRsaKey() override { EVP_PKEY_free(key_); }
  XSECCryptoKey::KeyType getKeyType() const override { return KEY_RSA_PAIR; }
  const XMLCh* getProviderName() const override { return x(u"QeboEVP"); }
  XSECCryptoKey* clone() const override { return new EvpRsaKey(key_); }
  unsigned int getLength() const override { return static_cast<unsigned int>(EVP_PKEY_get_size(key_)); }
  void loadPublicModulusBase64BigNums(const char*, unsigned int) override {}
  void loadPublicExponentBase64BigNums(const char*, unsigned int) override {}

  bool verifySHA1PKCS1Base64Signature(const unsigned char* hash, unsigned int hashLen, const char* b64,
                                      unsigned int b64Len, XSECCryptoHash::HashType type) const override {
    std::u16string text(b64, b64 + b64Len);
    std::vector<BYTE> sig = unbase64(text);
    EVP_PKEY_CTX* ctx = context(type, false);
    bool ok = ctx && !sig.empty() && EVP_PKEY_verify(ctx, sig.data(), sig.size(), hash, hashLen) == 1;
    EVP_PKEY_CTX_free(ctx);
    return ok;
  }

  unsigned int signSHA1PKCS1Base64Signature(unsigned char* hash, unsigned int hashLen, char* out,
                                            unsigned int outLen,
                                            XSECCryptoHash::HashType type) const override {
    EVP_PKEY_CTX* ctx = context(type, true);
    std::vector<BYTE> sig(static_cast<size_t>(EVP_PKEY_get_size(key_)));
    size_t len = sig.size();
    bool ok = ctx && EVP_PKEY_sign(ctx, sig.data(), &len, hash, hashLen) == 1;
    EVP_PKEY_CTX_free(ctx);
    if (!ok) throw XSECCryptoException(XSECCryptoException::RSAError, "signing failed");
    sig.resize(len);
    std::u16string text = base64(sig);
    if (text.size() + 1 > outLen)
      throw XSECCryptoException(XSECCryptoException::RSAError, "signature too long");
    for (size_t k = 0; k < text.size(); ++k) out[k] = static_cast<char>(text[k]);
    out[text.size()] = 0;
    return static_cast<unsigned int>(text.size());
  }

  unsigned int privateDecrypt(const unsigned char*, unsigned char*, unsigned int, unsigned int, PaddingType,
                              const XMLCh*, const XMLCh*, unsigned char*, unsigned int) const override {
    throw XSECCryptoException(XSECCryptoException::RSAError, "not offered");
  }
  unsigned int publicEncrypt(const unsigned char*, unsigned char*, unsigned int, unsigned int, PaddingType,
                             const XMLCh*, const XMLCh*, unsigned char*, unsigned int) const override {
    throw XSECCryptoException(XSECCryptoException::RSAError, "not offered");
  }

 private:
  EVP_PKEY_CTX* context(XSECCryptoHash::HashType type, bool signing) const {
    const EVP_MD* md = nullptr;
    switch (type) {
      case XSECCryptoHash::HASH_SHA1:
        md = EVP_sha1();
        break;
      case XSECCryptoHash::HASH_SHA256:
        md = EVP_sha256();
        break;
      case XSECCryptoHash::HASH_SHA384:
        md = EVP_sha384();
        break;
      case XSECCryptoHash::HASH_SHA512:
        md = EVP_sha512();
        break;
      default:
        return nullptr;
    }
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key_, nullptr);
    if (!ctx || (signing ? EVP_PKEY_sign_init(ctx) : EVP_PKEY_verify_init(ctx)) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_CTX_set_signature_md(ctx, md) != 1) {
      EVP_PKEY_CTX_free(ctx);
      return nullptr;
    }
    return ctx;
  }
  EVP_PKEY* key_;
};

// A key object of the library for an OpenSSL key (its own reference).
XSECCryptoKey* libraryKey(EVP_PKEY* key) {
  if (!key) return nullptr;
  switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_RSA:
      return new EvpRsaKey(key);
    case EVP_PKEY_EC:
      return new OpenSSLCryptoKeyEC(key);
    default:
      return nullptr;
  }
}

// Checks a signature whose methods are all among those computed here: the signature value over
// the canonical SignedInfo, then the reference's digest over the canonical content element.
// None when a method is not, so that the library checks it.
std::optional<HRESULT> check(const DSIGSignature* sig, DOMElement* signature, const DSIGReference* ref,
                             DOMElement* content, EVP_PKEY* key) {
  std::optional<c14n::Method> canon = c14n::methodOf(str(sig->getCanonicalizationMethod()));
  const SignatureMethod* method = signatureMethod(sig->getAlgorithmURI());
  const EVP_MD* refDigest = digestMethod(ref->getAlgorithmURI());
  DOMElement* signedInfo = child(signature, u"SignedInfo");
  DOMElement* canonElement = child(signedInfo, u"CanonicalizationMethod");
  if (!canon || !method || !refDigest || !key || EVP_PKEY_get_base_id(key) != method->keyType ||
      !signedInfo || !canonElement || canonElement->getFirstElementChild())  // an inclusive prefix list
    return std::nullopt;
  // A same-document reference selects the element without comments; then at most one
  // canonicalisation transform, without a prefix list.
  c14n::Method refMethod = c14n::Method::Inclusive;
  const DSIGTransformList* transforms = ref->getTransforms();
  if (transforms && transforms->getSize() > 1) return std::nullopt;
  if (transforms && transforms->getSize() == 1) {
    const auto* t = dynamic_cast<const DSIGTransformC14n*>(transforms->item(0));
    std::optional<c14n::Method> m = t ? c14n::methodOf(str(t->getCanonicalizationMethod())) : std::nullopt;
    if (!m || (*m != c14n::Method::Inclusive && *m != c14n::Method::Exclusive)) return std::nullopt;
    const XMLCh* prefixes = t->getPrefixList();
    if (prefixes && *prefixes) return std::nullopt;
    refMethod = *m;
  }
  const EVP_MD* md = method->md();
  std::vector<BYTE> value = unbase64(str(sig->getSignatureValue()));
  if (value.empty() || !verifyDigest(key, md, canonicalDigest(signedInfo, *canon, md), value))
    return NTE_BAD_SIGNATURE;
  XMLByte stored[EVP_MAX_MD_SIZE];
  unsigned int storedLen = ref->readHash(stored, sizeof stored);
  std::vector<BYTE> actual = canonicalDigest(content, refMethod, refDigest);
  if (actual.empty() || storedLen != actual.size() || std::memcmp(stored, actual.data(), storedLen) != 0)
    return TRUST_E_BAD_DIGEST;
  return S_OK;
}
}  // namespace

void initialise() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Kept to the end of the process: signature objects may live in statics of their users.
    static qebo::xml::Platform* xml = new qebo::xml::Platform();
    (void)xml;
    XSECPlatformUtils::Initialise();
  });
}

qebo::xml::DocumentPtr parse(const void* data, size_t size) {
  initialise();
  qebo::xml::ParseError error;
  return qebo::xml::parseMemory(std::string_view(static_cast<const char*>(data), size), error,
                                {.guard = {}, .namespaces = true});
}

std::vector<DOMElement*> signatures(DOMDocument* doc) {
  std::vector<DOMElement*> out;
  DOMElement* root = doc ? doc->getDocumentElement() : nullptr;
  for (DOMNode* n = root ? root->getFirstChild() : nullptr; n; n = n->getNextSibling())
    if (isSignature(n)) out.push_back(static_cast<DOMElement*>(n));
  return out;
}

DOMElement* contentElement(DOMDocument* doc) {
  DOMElement* root = doc ? doc->getDocumentElement() : nullptr;
  for (DOMNode* n = root ? root->getFirstChild() : nullptr; n; n = n->getNextSibling())
    if (n->getNodeType() == DOMNode::ELEMENT_NODE && !isSignature(n)) return static_cast<DOMElement*>(n);
  return nullptr;
}

HRESULT sign(DOMDocument* doc, PCCERT_CONTEXT signer, const std::u16string& signatureId) {
  initialise();
  DOMElement* content = contentElement(doc);
  if (!content || !signer) return E_INVALIDARG;
  std::u16string contentId = str(content->getAttribute(x(u"id")));
  if (contentId.empty()) return E_INVALIDARG;
  EVP_PKEY* key = certKey(signer);
  if (!key) return CRYPT_E_NO_KEY_PROPERTY;
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA && EVP_PKEY_get_base_id(key) != EVP_PKEY_EC)
    return NTE_BAD_ALGID;
  const XMLCh* method = EVP_PKEY_get_base_id(key) == EVP_PKEY_EC ? DSIGConstants::s_unicodeStrURIECDSA_SHA256
                                                                 : DSIGConstants::s_unicodeStrURIRSA_SHA256;
  try {
    SigHandle h;
    h.sig = h.provider.newSignature();
    h.sig->setDSIGNSPrefix(x(u""));
    DOMElement* element = h.sig->createBlankSignature(doc, DSIGConstants::s_unicodeStrURIC14N_NOC, method);
    element->setAttribute(x(u"Id"), x(signatureId.c_str()));
    DSIGReference* ref =
        h.sig->createReference(x((u"#" + contentId).c_str()), DSIGConstants::s_unicodeStrURISHA256);
    ref->appendCanonicalizationTransform(DSIGConstants::s_unicodeStrURIC14N_NOC);
    h.sig->appendX509Data()->appendX509Certificate(
        x(base64(std::vector<BYTE>(signer->pbCertEncoded, signer->pbCertEncoded + signer->cbCertEncoded))
              .c_str()));
    doc->getDocumentElement()->appendChild(element);
    // The digest of the content and the signature value are computed here over our own
    // canonical form: the library's canonicaliser is the slow part of its signing.
    const EVP_MD* md = EVP_sha256();
    DOMElement* signedInfo = child(element, u"SignedInfo");
    DOMElement* digestValue = child(child(signedInfo, u"Reference"), u"DigestValue");
    DOMElement* signatureValue = child(element, u"SignatureValue");
    std::vector<BYTE> contentHash = canonicalDigest(content, c14n::Method::Inclusive, md);
    std::vector<BYTE> value;
    if (digestValue && signatureValue && !contentHash.empty()) {
      digestValue->setTextContent(x(base64(contentHash).c_str()));
      value = signDigest(key, md, canonicalDigest(signedInfo, c14n::Method::Inclusive, md));
    }
    if (value.empty()) {
      doc->getDocumentElement()->removeChild(element)->release();
      ERR_clear_error();
      return NTE_BAD_SIGNATURE;
    }
    signatureValue->setTextContent(x(base64(value).c_str()));
    return S_OK;
  } catch (const XSECException&) {
  } catch (const XSECCryptoException&) {
  } catch (const DOMException&) {
  }
  ERR_clear_error();
  return NTE_BAD_SIGNATURE;
}

Verdict verify(DOMElement* signature) {
  initialise();
  Verdict v;
  if (!signature) {
    v.status = E_INVALIDARG;
    return v;
  }
  v.id = str(signature->getAttribute(x(u"Id")));
  DOMDocument* doc = signature->getOwnerDocument();
  DOMElement* content = contentElement(doc);
  std::u16string contentId = content ? str(content->getAttribute(x(u"id"))) : u"";
  bool idSet = false;
  try {
    SigHandle h;
    h.sig = h.provider.newSignatureFromDOM(doc, signature);
    h.sig->load();
    // One reference, to the content element and nothing else.
    const DSIGReferenceList* refs = h.sig->getReferenceList();
    if (contentId.empty() || !refs || refs->getSize() != 1 ||
        str(refs->item(0)->getURI()) != u"#" + contentId) {
      v.status = CRYPT_E_NO_MATCH;
      return v;
    }
    const DSIGKeyInfoList* infos = h.sig->getKeyInfoList();
    for (DSIGKeyInfoList::size_type k = 0; k < infos->getSize(); ++k) {
      const DSIGKeyInfo* info = infos->item(k);
      if (info->getKeyInfoType() != DSIGKeyInfo::KEYINFO_X509) continue;
      auto* x509 = static_cast<const DSIGKeyInfoX509*>(info);
      if (x509->getCertificateListSize() < 1) continue;
      std::vector<BYTE> der = unbase64(str(x509->getCertificateItem(0)));
      if (!der.empty())
        v.certificate.reset(
            CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size())));
      break;
    }
    if (!v.certificate) {
      v.status = CRYPT_E_NOT_FOUND;
      return v;
    }
    EVP_PKEY* publicKey = X509_get0_pubkey(certX509(v.certificate.get()));
    std::optional<HRESULT> status = check(h.sig, signature, refs->item(0), content, publicKey);
    if (status == S_OK) {
      ERR_clear_error();
      return v;
    }
    // Methods outside those checked here, and signatures that fail here: the library checks
    // them itself, so that whatever it signed before still verifies (it orders attributes whose
    // namespace URI begins with another's as if the URIs were the same).
    XSECCryptoKey* key = libraryKey(publicKey);
    if (!key) {
      v.status = NTE_BAD_ALGID;
      return v;
    }
    h.sig->setSigningKey(key);
    content->setIdAttribute(x(u"id"), true);
    idSet = true;
    if (!h.sig->verifySignatureOnly())
      v.status = NTE_BAD_SIGNATURE;
    else if (!refs->item(0)->checkHash())
      v.status = TRUST_E_BAD_DIGEST;
  } catch (const XSECException&) {
    v.status = CRYPT_E_BAD_ENCODE;
  } catch (const XSECCryptoException&) {
    v.status = CRYPT_E_BAD_ENCODE;
  } catch (const DOMException&) {
    v.status = CRYPT_E_BAD_ENCODE;
  }
  if (idSet) content->setIdAttribute(x(u"id"), false);
  ERR_clear_error();
  return v;
}

std::vector<Verdict> verifyAll(DOMDocument* doc) {
  std::vector<Verdict> out;
  for (DOMElement* s : signatures(doc)) out.push_back(verify(s));
  return out;
}

size_t remove(DOMDocument* doc, const std::u16string& id) {
  size_t removed = 0;
  std::u16string key = id.substr(0, 16);
  for (DOMElement* s : signatures(doc)) {
    if (!key.empty() && str(s->getAttribute(x(u"Id"))).substr(0, 16) != key) continue;
    s->getParentNode()->removeChild(s)->release();
    ++removed;
  }
  return removed;
}

}  // namespace qebo::crypto::xmlsig

namespace qebo::crypto::xmlsig {

namespace {

constexpr char16_t kTemplateHead[] =
    u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"svr-{ID}\">"
    u"<SignedInfo>"
    u"<CanonicalizationMethod Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"/>"
    u"<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
    u"<Reference URI=\"#{ID}\">"
    u"<Transforms><Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
    u"<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/>"
    u"<DigestValue>{DIGEST}</DigestValue>"
    u"</Reference>"
    u"</SignedInfo>"
    u"<SignatureValue></SignatureValue>"
    u"</Signature>";

std::u16string replaceAll(std::u16string text, std::u16string_view from, const std::u16string& to) {
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string ascii(const std::u16string& s) { return std::string(s.begin(), s.end()); }

}  // namespace

std::string contentDigest(DOMElement* content) {
  initialise();
  return ascii(base64(canonicalDigest(content, c14n::Method::Inclusive, EVP_sha256())));
}

HRESULT serverTemplate(DOMDocument* doc, ServerTemplate& out) {
  DOMElement* content = contentElement(doc);
  std::u16string id = content ? str(content->getAttribute(x(u"id"))) : u"";
  // The id goes into attributes of the template: only characters that need no escaping.
  if (id.empty() || id.find_first_of(u"<>&\"'") != std::u16string::npos) return E_INVALIDARG;
  out.digest = contentDigest(content);
  out.referenceId = id;
  std::u16string t = replaceAll(kTemplateHead, u"{ID}", id);
  t = replaceAll(t, u"{DIGEST}", std::u16string(out.digest.begin(), out.digest.end()));
  out.signatureTemplate = qebo::wideToUtf8(t);
  return S_OK;
}

HRESULT completeServerTemplate(const std::string& signatureTemplate, PCCERT_CONTEXT signer,
                               std::string& element) {
  element.clear();
  EVP_PKEY* key = certKey(signer);
  if (!key) return CRYPT_E_NO_KEY_PROPERTY;
  qebo::xml::DocumentPtr parsed = parse(signatureTemplate.data(), signatureTemplate.size());
  DOMElement* sig = parsed ? parsed->getDocumentElement() : nullptr;
  if (!sig || !isSignature(sig)) return CRYPT_E_BAD_ENCODE;
  DOMElement* signedInfo = child(sig, u"SignedInfo");
  DOMElement* value = child(sig, u"SignatureValue");
  if (!signedInfo || !value) return CRYPT_E_BAD_ENCODE;
  std::vector<BYTE> hash = canonicalDigest(signedInfo, c14n::Method::Exclusive, EVP_sha256());
  std::vector<BYTE> sigBytes = hash.empty() ? hash : signDigest(key, EVP_sha256(), hash);
  ERR_clear_error();
  if (sigBytes.empty()) return NTE_BAD_SIGNATURE;
  value->setTextContent(x(base64(sigBytes).c_str()));
  DOMDocument* doc = parsed.get();
  DOMElement* keyInfo = doc->createElementNS(x(kNamespace), x(u"KeyInfo"));
  DOMElement* data = doc->createElementNS(x(kNamespace), x(u"X509Data"));
  DOMElement* cert = doc->createElementNS(x(kNamespace), x(u"X509Certificate"));
  cert->setTextContent(
      x(base64(std::vector<BYTE>(signer->pbCertEncoded, signer->pbCertEncoded + signer->cbCertEncoded))
            .c_str()));
  data->appendChild(cert);
  keyInfo->appendChild(data);
  sig->appendChild(keyInfo);
  std::optional<std::string> text = qebo::xml::writeBytes(*sig, {.declaration = false});
  if (!text) return E_FAIL;
  element = std::move(*text);
  return S_OK;
}

DOMElement* signatureWithDigest(DOMDocument* doc, const std::string& digestValue) {
  for (DOMElement* s : signatures(doc)) {
    DOMElement* ref = child(child(s, u"SignedInfo"), u"Reference");
    DOMElement* value = child(ref, u"DigestValue");
    if (value && ascii(str(value->getTextContent())) == digestValue) return s;
  }
  return nullptr;
}

}  // namespace qebo::crypto::xmlsig
