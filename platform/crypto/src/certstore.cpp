// Certificate stores: memory stores and the system stores kept as folders in the data root.
#include <fcntl.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "internal.h"

namespace fs = std::filesystem;

namespace qebo::crypto {

CertContext::~CertContext() {
  if (owner) storeRelease(owner);
}

CertStore* storeImpl(HCERTSTORE store) { return static_cast<CertStore*>(store); }

void storeRelease(CertStore* store) {
  if (store->refs.fetch_sub(1) == 1) delete store;
}

namespace {

std::string hashName(PCCERT_CONTEXT c) {
  auto h = digest("SHA1", c->pbCertEncoded, c->cbCertEncoded);
  return toHex(h.data(), h.size());
}

bool readFile(const fs::path& path, std::vector<BYTE>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Writes a file through a temporary name in the same folder, with the given mode from the start.
bool writeFile(const fs::path& path, const void* data, size_t size, mode_t mode) {
  fs::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return false;
  ::fchmod(fd, mode);
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  bool ok = true;
  while (left) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

// The private key file of a certificate in PKCS #8 PEM, mode 0600.
bool writeKey(const fs::path& path, EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_secmem()));
  if (!bio || !PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)) return false;
  char* data = nullptr;
  long len = BIO_get_mem_data(bio.get(), &data);
  bool ok = writeFile(path, data, static_cast<size_t>(len), 0600);
  OPENSSL_cleanse(data, static_cast<size_t>(len));
  return ok;
}

EVP_PKEY* readKey(const fs::path& path) {
  BioPtr bio(BIO_new_file(path.c_str(), "r"));
  if (!bio) return nullptr;
  return PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
}

void attach(CertStore* store, CertContext* c) {
  c->owner = store;
  c->hCertStore = store;
  store->refs.fetch_add(1);
}

// The system's CA bundle, for "ROOT".
void loadSystemBundle(CertStore* store) {
  const char* file = std::getenv(X509_get_default_cert_file_env());
  if (!file) file = X509_get_default_cert_file();
  BioPtr bio(BIO_new_file(file, "r"));
  if (!bio) return;
  while (X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    X509Ptr owned(x);
    if (PCCERT_CONTEXT c = makeContext(x, nullptr)) {
      attach(store, impl(c));
      store->certs.push_back(c);
    }
  }
  ERR_clear_error();
  store->readOnlyCount = store->certs.size();
}

bool validStoreName(const std::u16string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char16_t ch : name)
    if (!((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') ||
          ch == u'_' || ch == u'-'))
      return false;
  return true;
}

bool sameCert(PCCERT_CONTEXT a, PCCERT_CONTEXT b) {
  return a->cbCertEncoded == b->cbCertEncoded &&
         std::memcmp(a->pbCertEncoded, b->pbCertEncoded, a->cbCertEncoded) == 0;
}

std::u16string lower(std::u16string s) {
  if (!s.empty()) CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

bool matches(PCCERT_CONTEXT c, DWORD findType, const void* para) {
  PCERT_INFO info = c->pCertInfo;
  switch (findType) {
    case CERT_FIND_ANY:
      return true;
    case CERT_FIND_SHA1_HASH: {
      auto* blob = static_cast<const CRYPT_HASH_BLOB*>(para);
      auto h = digest("SHA1", c->pbCertEncoded, c->cbCertEncoded);
      return blob && blob->cbData == h.size() && std::memcmp(blob->pbData, h.data(), h.size()) == 0;
    }
    case CERT_FIND_SUBJECT_NAME:
      return CertCompareCertificateName(
          0, &info->Subject, const_cast<PCERT_NAME_BLOB>(static_cast<const CERT_NAME_BLOB*>(para)));
    case CERT_FIND_ISSUER_NAME:
      return CertCompareCertificateName(
          0, &info->Issuer, const_cast<PCERT_NAME_BLOB>(static_cast<const CERT_NAME_BLOB*>(para)));
    case CERT_FIND_PUBLIC_KEY:
      return CertComparePublicKeyInfo(
          0, &info->SubjectPublicKeyInfo,
          const_cast<PCERT_PUBLIC_KEY_INFO>(static_cast<const CERT_PUBLIC_KEY_INFO*>(para)));
    case CERT_FIND_SUBJECT_STR_A:
    case CERT_FIND_ISSUER_STR_A:
    case CERT_FIND_SUBJECT_STR_W:
    case CERT_FIND_ISSUER_STR_W: {
      if (!para) return false;
      bool issuer = (findType & 0xffff) == CERT_INFO_ISSUER_FLAG;
      std::u16string wanted = (findType >> CERT_COMPARE_SHIFT) == 7
                                  ? acpToWide(static_cast<const char*>(para))
                                  : std::u16string(static_cast<const char16_t*>(para));
      X509* x = certX509(c);
      std::u16string text =
          nameToText(issuer ? X509_get_issuer_name(x) : X509_get_subject_name(x), CERT_SIMPLE_NAME_STR);
      return lower(text).find(lower(wanted)) != std::u16string::npos;
    }
    case CERT_FIND_SUBJECT_CERT:
      return CertCompareCertificate(0, info, const_cast<PCERT_INFO>(static_cast<const CERT_INFO*>(para)));
    case CERT_FIND_EXISTING:
      return para && sameCert(c, static_cast<PCCERT_CONTEXT>(para));
    case CERT_FIND_KEY_IDENTIFIER: {
      auto* blob = static_cast<const CRYPT_HASH_BLOB*>(para);
      DWORD size = 0;
      if (!blob || !CertGetCertificateContextProperty(c, CERT_KEY_IDENTIFIER_PROP_ID, nullptr, &size))
        return false;
      std::vector<BYTE> id(size);
      CertGetCertificateContextProperty(c, CERT_KEY_IDENTIFIER_PROP_ID, id.data(), &size);
      return blob->cbData == size && std::memcmp(blob->pbData, id.data(), size) == 0;
    }
    default:
      return false;
  }
}

// The next certificate after prev (or the first) that matches; frees prev.
PCCERT_CONTEXT findNext(HCERTSTORE hStore, PCCERT_CONTEXT prev, DWORD findType, const void* para) {
  CertStore* store = storeImpl(hStore);
  PCCERT_CONTEXT found = nullptr;
  bool known = true;
  {
    std::lock_guard guard(store->lock);
    size_t start = 0;
    if (prev) {
      auto it = std::find(store->certs.begin(), store->certs.end(), prev);
      known = it != store->certs.end();
      start = known ? static_cast<size_t>(it - store->certs.begin()) + 1 : store->certs.size();
    }
    for (size_t k = start; k < store->certs.size(); ++k) {
      if (matches(store->certs[k], findType, para)) {
        found = CertDuplicateCertificateContext(store->certs[k]);
        break;
      }
    }
  }
  if (prev) CertFreeCertificateContext(prev);
  if (!found) return fail(CRYPT_E_NOT_FOUND, (PCCERT_CONTEXT) nullptr);
  return found;
}

bool isSelfIssued(X509* x) { return X509_NAME_cmp(X509_get_subject_name(x), X509_get_issuer_name(x)) == 0; }

// The state of a certificate against the revocation lists of its issuer held in a store:
// 1 revoked, 0 not revoked, -1 no list of that issuer.
int revocationState(CertStore* store, X509* subject, X509* issuer) {
  EVP_PKEY* issuerKey = X509_get0_pubkey(issuer);
  int state = -1;
  for (const auto& der : store->crls) {
    const unsigned char* p = der.data();
    X509_CRL* crl = d2i_X509_CRL(nullptr, &p, static_cast<long>(der.size()));
    if (!crl) continue;
    if (X509_NAME_cmp(X509_CRL_get_issuer(crl), X509_get_subject_name(issuer)) == 0 && issuerKey &&
        X509_CRL_verify(crl, issuerKey) == 1) {
      X509_REVOKED* rev = nullptr;
      state = X509_CRL_get0_by_cert(crl, &rev, subject) == 1 ? 1 : std::max(state, 0);
    }
    X509_CRL_free(crl);
    if (state == 1) break;
  }
  return state;
}

}  // namespace

HCERTSTORE openSystemStore(const std::u16string& name) {
  if (!validStoreName(name)) return fail(E_INVALIDARG, (HCERTSTORE) nullptr);
  std::u16string upper = name;
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  auto store = new CertStore;
  store->folder = dataRoot() / "certstores" / wideToUtf8(upper);
  std::error_code ec;
  fs::create_directories(store->folder, ec);
  ::chmod(store->folder.c_str(), 0700);
  if (upper == u"ROOT") loadSystemBundle(store);

  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(store->folder, ec)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::vector<BYTE> bytes;
    if (path.extension() == ".crl") {
      if (readFile(path, bytes)) store->crls.push_back(std::move(bytes));
      continue;
    }
    if (path.extension() != ".cer" || !readFile(path, bytes)) continue;
    PCCERT_CONTEXT c =
        CertCreateCertificateContext(X509_ASN_ENCODING, bytes.data(), static_cast<DWORD>(bytes.size()));
    if (!c) continue;
    fs::path keyPath = path;
    keyPath.replace_extension(".key");
    if (fs::exists(keyPath, ec)) {
      PKeyPtr key(readKey(keyPath));
      if (key && X509_check_private_key(certX509(c), key.get()) == 1) impl(c)->key = std::move(key);
    }
    attach(store, impl(c));
    store->certs.push_back(c);
  }
  ERR_clear_error();
  return store;
}

}  // namespace qebo::crypto

using namespace qebo::crypto;

HCERTSTORE CertOpenStore(LPCSTR lpszStoreProvider, DWORD, HCRYPTPROV, DWORD, const void* pvPara) {
  if (lpszStoreProvider == CERT_STORE_PROV_MEMORY) return new CertStore;
  if (lpszStoreProvider == CERT_STORE_PROV_SYSTEM_W)
    return pvPara ? openSystemStore(static_cast<const char16_t*>(pvPara))
                  : fail(E_INVALIDARG, (HCERTSTORE) nullptr);
  if (lpszStoreProvider == CERT_STORE_PROV_SYSTEM_A)
    return pvPara ? openSystemStore(qebo::acpToWide(static_cast<const char*>(pvPara)))
                  : fail(E_INVALIDARG, (HCERTSTORE) nullptr);
  return fail(HRESULT_FROM_WIN32(ERROR_CALL_NOT_IMPLEMENTED), (HCERTSTORE) nullptr);
}

HCERTSTORE CertOpenSystemStoreA(HCRYPTPROV, LPCSTR szSubsystemProtocol) {
  if (!szSubsystemProtocol) return fail(E_INVALIDARG, (HCERTSTORE) nullptr);
  return openSystemStore(qebo::acpToWide(szSubsystemProtocol));
}

HCERTSTORE CertOpenSystemStoreW(HCRYPTPROV, LPCWSTR szSubsystemProtocol) {
  if (!szSubsystemProtocol) return fail(E_INVALIDARG, (HCERTSTORE) nullptr);
  return openSystemStore(szSubsystemProtocol);
}

HCERTSTORE CertDuplicateStore(HCERTSTORE hCertStore) {
  if (hCertStore) {
    storeImpl(hCertStore)->refs.fetch_add(1);
    storeImpl(hCertStore)->handles.fetch_add(1);
  }
  return hCertStore;
}

BOOL CertCloseStore(HCERTSTORE hCertStore, DWORD) {
  if (!hCertStore) return TRUE;
  CertStore* store = storeImpl(hCertStore);
  if (store->handles.fetch_sub(1) == 1) {
    std::vector<PCCERT_CONTEXT> certs;
    {
      std::lock_guard guard(store->lock);
      certs.swap(store->certs);
    }
    for (auto c : certs) CertFreeCertificateContext(c);
  }
  storeRelease(store);
  return TRUE;
}

BOOL CertAddCertificateContextToStore(HCERTSTORE hCertStore, PCCERT_CONTEXT pCertContext,
                                      DWORD dwAddDisposition, PCCERT_CONTEXT* ppStoreContext) {
  if (ppStoreContext) *ppStoreContext = nullptr;
  if (!hCertStore || !pCertContext) return fail(E_INVALIDARG, FALSE);
  if (dwAddDisposition < CERT_STORE_ADD_NEW || dwAddDisposition > CERT_STORE_ADD_ALWAYS)
    return fail(E_INVALIDARG, FALSE);
  CertStore* store = storeImpl(hCertStore);
  CertContext* src = impl(pCertContext);
  std::lock_guard guard(store->lock);

  auto existing = store->certs.end();
  for (auto it = store->certs.begin(); it != store->certs.end(); ++it)
    if (sameCert(*it, pCertContext)) existing = it;
  if (existing != store->certs.end() && dwAddDisposition != CERT_STORE_ADD_ALWAYS) {
    if (dwAddDisposition == CERT_STORE_ADD_NEW) return fail(CRYPT_E_EXISTS, FALSE);
    if (dwAddDisposition == CERT_STORE_ADD_USE_EXISTING) {
      // An existing certificate without a key takes the key of the one added.
      if (!impl(*existing)->key && src->key) {
        if (!store->folder.empty() &&
            !writeKey(store->folder / (hashName(*existing) + ".key"), src->key.get()))
          return fail(E_ACCESSDENIED, FALSE);
        EVP_PKEY_up_ref(src->key.get());
        impl(*existing)->key.reset(src->key.get());
      }
      if (ppStoreContext) *ppStoreContext = CertDuplicateCertificateContext(*existing);
      return TRUE;
    }
    if (static_cast<size_t>(existing - store->certs.begin()) < store->readOnlyCount)
      return fail(E_ACCESSDENIED, FALSE);
  }

  PCCERT_CONTEXT added = makeContext(src->x509.get(), src->key.get());
  if (!added) return fail(CRYPT_E_BAD_ENCODE, FALSE);
  impl(added)->friendlyName = src->friendlyName;
  if (!store->folder.empty()) {
    std::string base = hashName(added);
    fs::path keyPath = store->folder / (base + ".key");
    bool ok = writeFile(store->folder / (base + ".cer"), added->pbCertEncoded, added->cbCertEncoded, 0600);
    if (ok && src->key) ok = writeKey(keyPath, src->key.get());
    if (!ok) {
      CertFreeCertificateContext(added);
      return fail(E_ACCESSDENIED, FALSE);
    }
  }
  attach(store, impl(added));
  if (existing != store->certs.end() && dwAddDisposition == CERT_STORE_ADD_REPLACE_EXISTING) {
    PCCERT_CONTEXT old = *existing;
    *existing = added;
    // The old context keeps no link to the store.
    CertFreeCertificateContext(old);
  } else {
    store->certs.push_back(added);
  }
  if (ppStoreContext) *ppStoreContext = CertDuplicateCertificateContext(added);
  return TRUE;
}

BOOL CertAddEncodedCertificateToStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType,
                                      const BYTE* pbCertEncoded, DWORD cbCertEncoded, DWORD dwAddDisposition,
                                      PCCERT_CONTEXT* ppCertContext) {
  if (ppCertContext) *ppCertContext = nullptr;
  PCCERT_CONTEXT c = CertCreateCertificateContext(dwCertEncodingType, pbCertEncoded, cbCertEncoded);
  if (!c) return FALSE;
  BOOL ok = CertAddCertificateContextToStore(hCertStore, c, dwAddDisposition, ppCertContext);
  DWORD err = GetLastError();
  CertFreeCertificateContext(c);
  SetLastError(err);
  return ok;
}

BOOL CertDeleteCertificateFromStore(PCCERT_CONTEXT pCertContext) {
  if (!pCertContext) return fail(E_INVALIDARG, FALSE);
  CertStore* store = impl(pCertContext)->owner;
  if (!store) {
    CertFreeCertificateContext(pCertContext);
    return fail(E_INVALIDARG, FALSE);
  }
  PCCERT_CONTEXT removed = nullptr;
  bool denied = false;
  {
    std::lock_guard guard(store->lock);
    auto it = std::find(store->certs.begin(), store->certs.end(), pCertContext);
    if (it != store->certs.end()) {
      if (static_cast<size_t>(it - store->certs.begin()) < store->readOnlyCount) {
        denied = true;
      } else {
        if (!store->folder.empty()) {
          std::string base = hashName(*it);
          std::error_code ec;
          fs::remove(store->folder / (base + ".cer"), ec);
          fs::remove(store->folder / (base + ".key"), ec);
        }
        removed = *it;
        store->certs.erase(it);
      }
    }
  }
  if (removed) CertFreeCertificateContext(removed);
  CertFreeCertificateContext(pCertContext);
  return denied ? fail(E_ACCESSDENIED, FALSE) : TRUE;
}

PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE hCertStore, PCCERT_CONTEXT pPrevCertContext) {
  if (!hCertStore) return fail(E_INVALIDARG, (PCCERT_CONTEXT) nullptr);
  return findNext(hCertStore, pPrevCertContext, CERT_FIND_ANY, nullptr);
}

PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE hCertStore, DWORD, DWORD, DWORD dwFindType,
                                          const void* pvFindPara, PCCERT_CONTEXT pPrevCertContext) {
  if (!hCertStore) return fail(E_INVALIDARG, (PCCERT_CONTEXT) nullptr);
  return findNext(hCertStore, pPrevCertContext, dwFindType, pvFindPara);
}

PCCERT_CONTEXT CertGetSubjectCertificateFromStore(HCERTSTORE hCertStore, DWORD, PCERT_INFO pCertId) {
  if (!hCertStore || !pCertId) return fail(E_INVALIDARG, (PCCERT_CONTEXT) nullptr);
  return findNext(hCertStore, nullptr, CERT_FIND_SUBJECT_CERT, pCertId);
}

PCCERT_CONTEXT CertGetIssuerCertificateFromStore(HCERTSTORE hCertStore, PCCERT_CONTEXT pSubjectContext,
                                                 PCCERT_CONTEXT pPrevIssuerContext, DWORD* pdwFlags) {
  if (!hCertStore || !pSubjectContext || !pdwFlags) {
    if (pPrevIssuerContext) CertFreeCertificateContext(pPrevIssuerContext);
    return fail(E_INVALIDARG, (PCCERT_CONTEXT) nullptr);
  }
  X509* subject = certX509(pSubjectContext);
  if (isSelfIssued(subject) && X509_check_issued(subject, subject) == X509_V_OK) {
    EVP_PKEY* own = X509_get0_pubkey(subject);
    if (own && X509_verify(subject, own) == 1) {
      if (pPrevIssuerContext) CertFreeCertificateContext(pPrevIssuerContext);
      ERR_clear_error();
      return fail(CRYPT_E_SELF_SIGNED, (PCCERT_CONTEXT) nullptr);
    }
  }
  PCCERT_CONTEXT issuer =
      findNext(hCertStore, pPrevIssuerContext, CERT_FIND_SUBJECT_NAME, &pSubjectContext->pCertInfo->Issuer);
  if (!issuer) return nullptr;
  DWORD flags = *pdwFlags;
  if (flags & CERT_STORE_SIGNATURE_FLAG) {
    EVP_PKEY* key = X509_get0_pubkey(certX509(issuer));
    if (key && X509_verify(subject, key) == 1) flags &= ~CERT_STORE_SIGNATURE_FLAG;
  }
  if ((flags & CERT_STORE_TIME_VALIDITY_FLAG) &&
      CertVerifyTimeValidity(nullptr, pSubjectContext->pCertInfo) == 0)
    flags &= ~CERT_STORE_TIME_VALIDITY_FLAG;
  if (flags & CERT_STORE_REVOCATION_FLAG) {
    CertStore* store = storeImpl(hCertStore);
    int state;
    {
      std::lock_guard guard(store->lock);
      state = revocationState(store, subject, certX509(issuer));
    }
    if (state == 0) flags &= ~CERT_STORE_REVOCATION_FLAG;
    if (state < 0) flags |= CERT_STORE_NO_CRL_FLAG;
  }
  ERR_clear_error();
  *pdwFlags = flags;
  return issuer;
}

BOOL CertAddEncodedCRLToStore(HCERTSTORE hCertStore, DWORD, const BYTE* pbCrlEncoded, DWORD cbCrlEncoded,
                              DWORD, void** ppCrlContext) {
  if (ppCrlContext) *ppCrlContext = nullptr;
  if (!hCertStore || !pbCrlEncoded) return fail(E_INVALIDARG, FALSE);
  const unsigned char* p = pbCrlEncoded;
  X509_CRL* crl = d2i_X509_CRL(nullptr, &p, cbCrlEncoded);
  if (!crl) return fail(CRYPT_E_ASN1_BADTAG, FALSE);
  X509_CRL_free(crl);
  std::vector<BYTE> der(pbCrlEncoded, p);
  CertStore* store = storeImpl(hCertStore);
  std::lock_guard guard(store->lock);
  if (std::find(store->crls.begin(), store->crls.end(), der) != store->crls.end()) return TRUE;
  if (!store->folder.empty()) {
    auto h = digest("SHA1", der.data(), der.size());
    if (!writeFile(store->folder / (toHex(h.data(), h.size()) + ".crl"), der.data(), der.size(), 0600))
      return fail(E_ACCESSDENIED, FALSE);
  }
  store->crls.push_back(std::move(der));
  return TRUE;
}

// Exposed for the chain builder: the revocation lists of a store.
namespace qebo::crypto {
std::vector<std::vector<BYTE>> storeCrls(HCERTSTORE hCertStore) {
  CertStore* store = storeImpl(hCertStore);
  std::lock_guard guard(store->lock);
  return store->crls;
}
}  // namespace qebo::crypto
