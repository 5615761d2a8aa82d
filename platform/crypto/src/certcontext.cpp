// Certificate contexts: made from DER or from OpenSSL objects, reference counted, and the
// functions that read a context's fields.
#include <openssl/asn1.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "internal.h"

namespace qebo::crypto {

namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDelta = 116444736000000000LL;

std::string oidText(const ASN1_OBJECT* obj) {
  char buf[128];
  int n = OBJ_obj2txt(buf, sizeof buf, obj, 1);
  return n > 0 && n < static_cast<int>(sizeof buf) ? std::string(buf, n) : std::string();
}

// Fills the Windows view of a parsed certificate; false when a field cannot be encoded.
bool fillInfo(CertContext& c) {
  X509* x = c.x509.get();
  unsigned char* p = nullptr;
  int len = i2d_X509(x, &p);
  if (len <= 0) return false;
  c.der.assign(p, p + len);
  OPENSSL_free(p);

  c.dwCertEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
  c.pbCertEncoded = c.der.data();
  c.cbCertEncoded = static_cast<DWORD>(c.der.size());
  c.pCertInfo = &c.info;
  c.hCertStore = nullptr;

  CERT_INFO& i = c.info;
  i.dwVersion = static_cast<DWORD>(X509_get_version(x));

  // Serial number: little-endian two's complement bytes as Windows keeps them.
  const ASN1_INTEGER* sn = X509_get0_serialNumber(x);
  unsigned char* snDer = nullptr;
  int snLen = i2d_ASN1_INTEGER(sn, &snDer);
  if (snLen <= 2) {
    OPENSSL_free(snDer);
    return false;
  }
  // Skip tag and length (short or long form) to the content octets.
  const unsigned char* q = snDer;
  long contentLen = 0;
  int tag = 0, cls = 0;
  ASN1_get_object(&q, &contentLen, &tag, &cls, snLen);
  c.serial.assign(q, q + contentLen);
  OPENSSL_free(snDer);
  std::reverse(c.serial.begin(), c.serial.end());
  i.SerialNumber = {static_cast<DWORD>(c.serial.size()), c.serial.data()};

  const X509_ALGOR* sigAlg = nullptr;
  X509_get0_signature(nullptr, &sigAlg, x);
  if (sigAlg) {
    const ASN1_OBJECT* obj = nullptr;
    X509_ALGOR_get0(&obj, nullptr, nullptr, sigAlg);
    c.sigAlgOid = oidText(obj);
  }
  i.SignatureAlgorithm.pszObjId = c.sigAlgOid.data();

  c.issuer = nameDer(X509_get_issuer_name(x));
  c.subject = nameDer(X509_get_subject_name(x));
  i.Issuer = {static_cast<DWORD>(c.issuer.size()), c.issuer.data()};
  i.Subject = {static_cast<DWORD>(c.subject.size()), c.subject.data()};
  if (!asn1TimeToFileTime(X509_get0_notBefore(x), &i.NotBefore)) return false;
  if (!asn1TimeToFileTime(X509_get0_notAfter(x), &i.NotAfter)) return false;

  X509_PUBKEY* pub = X509_get_X509_PUBKEY(x);
  const unsigned char* keyBytes = nullptr;
  int keyLen = 0;
  X509_ALGOR* keyAlg = nullptr;
  ASN1_OBJECT* keyObj = nullptr;
  if (pub && X509_PUBKEY_get0_param(&keyObj, &keyBytes, &keyLen, &keyAlg, pub)) {
    c.keyAlgOid = oidText(keyObj);
    c.spkiKey.assign(keyBytes, keyBytes + keyLen);
    const void* pval = nullptr;
    int ptype = 0;
    X509_ALGOR_get0(nullptr, &ptype, &pval, keyAlg);
    ASN1_TYPE* t = ASN1_TYPE_new();
    if (t && ptype != V_ASN1_UNDEF && ASN1_TYPE_set1(t, ptype, pval)) {
      unsigned char* pd = nullptr;
      int pl = i2d_ASN1_TYPE(t, &pd);
      if (pl > 0) c.spkiParams.assign(pd, pd + pl);
      OPENSSL_free(pd);
    }
    ASN1_TYPE_free(t);
  }
  i.SubjectPublicKeyInfo.Algorithm.pszObjId = c.keyAlgOid.data();
  i.SubjectPublicKeyInfo.Algorithm.Parameters = {static_cast<DWORD>(c.spkiParams.size()),
                                                 c.spkiParams.data()};
  i.SubjectPublicKeyInfo.PublicKey = {static_cast<DWORD>(c.spkiKey.size()), c.spkiKey.data(), 0};

  int n = X509_get_ext_count(x);
  c.extOids.reserve(n);
  c.extValues.reserve(n);
  for (int k = 0; k < n; ++k) {
    X509_EXTENSION* ext = X509_get_ext(x, k);
    c.extOids.push_back(oidText(X509_EXTENSION_get_object(ext)));
    const ASN1_OCTET_STRING* v = X509_EXTENSION_get_data(ext);
    c.extValues.emplace_back(ASN1_STRING_get0_data(v), ASN1_STRING_get0_data(v) + ASN1_STRING_length(v));
  }
  for (int k = 0; k < n; ++k) {
    CERT_EXTENSION e{};
    e.pszObjId = c.extOids[k].data();
    e.fCritical = X509_EXTENSION_get_critical(X509_get_ext(x, k)) ? TRUE : FALSE;
    e.Value = {static_cast<DWORD>(c.extValues[k].size()), c.extValues[k].data()};
    c.extensions.push_back(e);
  }
  i.cExtension = static_cast<DWORD>(c.extensions.size());
  i.rgExtension = c.extensions.empty() ? nullptr : c.extensions.data();
  return true;
}

}  // namespace

CertContext* impl(PCCERT_CONTEXT context) {
  return const_cast<CertContext*>(static_cast<const CertContext*>(context));
}

X509* certX509(PCCERT_CONTEXT context) { return context ? impl(context)->x509.get() : nullptr; }

EVP_PKEY* certKey(PCCERT_CONTEXT context) { return context ? impl(context)->key.get() : nullptr; }

PCCERT_CONTEXT makeContext(X509* cert, EVP_PKEY* key) {
  if (!cert) return nullptr;
  auto c = std::make_unique<CertContext>();
  X509_up_ref(cert);
  c->x509.reset(cert);
  if (key) {
    EVP_PKEY_up_ref(key);
    c->key.reset(key);
  }
  if (!fillInfo(*c)) return nullptr;
  return c.release();
}

std::vector<ContextPtr> storeCertificates(HCERTSTORE store) {
  std::vector<ContextPtr> out;
  PCCERT_CONTEXT c = nullptr;
  while ((c = CertEnumCertificatesInStore(store, c)) != nullptr)
    out.emplace_back(CertDuplicateCertificateContext(c));
  return out;
}

std::vector<BYTE> digest(const char* name, const void* data, size_t size) {
  EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  if (!md) return {};
  std::vector<BYTE> out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  bool ok = EVP_Digest(data, size, out.data(), &len, md, nullptr) == 1;
  EVP_MD_free(md);
  if (!ok) return {};
  out.resize(len);
  return out;
}

std::string toHex(const BYTE* data, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(size * 2);
  for (size_t k = 0; k < size; ++k) {
    s += digits[data[k] >> 4];
    s += digits[data[k] & 15];
  }
  return s;
}

bool asn1TimeToFileTime(const ASN1_TIME* t, FILETIME* out) {
  struct tm tm {};
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return false;
  int64_t secs = timegm(&tm);
  int64_t ticks = secs * 10000000LL + kEpochDelta;
  if (ticks < 0) ticks = 0;
  out->dwLowDateTime = static_cast<DWORD>(ticks & 0xffffffff);
  out->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return true;
}

time_t fileTimeToUnix(const FILETIME& ft) {
  int64_t ticks = (static_cast<int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return static_cast<time_t>((ticks - kEpochDelta) / 10000000LL);
}

BOOL copyOut(std::span<const BYTE> bytes, BYTE* out, DWORD* size) {
  if (!size) return fail(E_INVALIDARG, FALSE);
  DWORD need = static_cast<DWORD>(bytes.size());
  if (!out) {
    *size = need;
    return TRUE;
  }
  if (*size < need) {
    *size = need;
    return fail(HRESULT_FROM_WIN32(ERROR_MORE_DATA), FALSE);
  }
  if (need) std::memcpy(out, bytes.data(), need);
  *size = need;
  return TRUE;
}

std::vector<BYTE> nameDer(const X509_NAME* name) {
  unsigned char* p = nullptr;
  int len = i2d_X509_NAME(name, &p);
  if (len <= 0) return {};
  std::vector<BYTE> out(p, p + len);
  OPENSSL_free(p);
  return out;
}

X509_NAME* decodeName(const CERT_NAME_BLOB* blob) {
  if (!blob || !blob->pbData) return nullptr;
  const unsigned char* p = blob->pbData;
  X509_NAME* name = d2i_X509_NAME(nullptr, &p, blob->cbData);
  if (name && p != blob->pbData + blob->cbData) {
    X509_NAME_free(name);
    return nullptr;
  }
  return name;
}

}  // namespace qebo::crypto

using namespace qebo::crypto;

PCCERT_CONTEXT CertCreateCertificateContext(DWORD dwCertEncodingType, const BYTE* pbCertEncoded,
                                            DWORD cbCertEncoded) {
  if (!(dwCertEncodingType & X509_ASN_ENCODING)) return fail(E_INVALIDARG, (PCCERT_CONTEXT) nullptr);
  if (!pbCertEncoded || !cbCertEncoded) return fail(CRYPT_E_ASN1_BADTAG, (PCCERT_CONTEXT) nullptr);
  const unsigned char* p = pbCertEncoded;
  X509Ptr x(d2i_X509(nullptr, &p, cbCertEncoded));
  if (!x) return fail(CRYPT_E_ASN1_BADTAG, (PCCERT_CONTEXT) nullptr);
  PCCERT_CONTEXT c = makeContext(x.get(), nullptr);
  if (!c) return fail(CRYPT_E_ASN1_BADTAG, (PCCERT_CONTEXT) nullptr);
  return c;
}

PCCERT_CONTEXT CertDuplicateCertificateContext(PCCERT_CONTEXT pCertContext) {
  if (pCertContext) impl(pCertContext)->refs.fetch_add(1);
  return pCertContext;
}

BOOL CertFreeCertificateContext(PCCERT_CONTEXT pCertContext) {
  if (pCertContext && impl(pCertContext)->refs.fetch_sub(1) == 1) delete impl(pCertContext);
  return TRUE;
}

static bool blobEqual(const CRYPT_INTEGER_BLOB& a, const CRYPT_INTEGER_BLOB& b) {
  return a.cbData == b.cbData && (a.cbData == 0 || std::memcmp(a.pbData, b.pbData, a.cbData) == 0);
}

// Serial numbers compare as integers: leading sign-extension bytes (at the little end's top) are
// not significant.
static bool serialEqual(const CRYPT_INTEGER_BLOB& a, const CRYPT_INTEGER_BLOB& b) {
  auto trim = [](const CRYPT_INTEGER_BLOB& s) {
    DWORD n = s.cbData;
    while (n > 1 && s.pbData[n - 1] == 0 && (s.pbData[n - 2] & 0x80) == 0) --n;
    return CRYPT_INTEGER_BLOB{n, s.pbData};
  };
  return blobEqual(trim(a), trim(b));
}

BOOL CertCompareCertificate(DWORD, PCERT_INFO pCertId1, PCERT_INFO pCertId2) {
  if (!pCertId1 || !pCertId2) return FALSE;
  return serialEqual(pCertId1->SerialNumber, pCertId2->SerialNumber) &&
                 CertCompareCertificateName(0, &pCertId1->Issuer, &pCertId2->Issuer)
             ? TRUE
             : FALSE;
}

BOOL CertCompareCertificateName(DWORD, PCERT_NAME_BLOB pCertName1, PCERT_NAME_BLOB pCertName2) {
  if (!pCertName1 || !pCertName2) return FALSE;
  if (blobEqual(*pCertName1, *pCertName2)) return TRUE;
  // Differently encoded forms of one name (string types, case of printable strings) are equal
  // as X.509 compares names.
  X509_NAME* a = decodeName(pCertName1);
  X509_NAME* b = decodeName(pCertName2);
  bool same = a && b && X509_NAME_cmp(a, b) == 0;
  X509_NAME_free(a);
  X509_NAME_free(b);
  return same ? TRUE : FALSE;
}

BOOL CertComparePublicKeyInfo(DWORD, PCERT_PUBLIC_KEY_INFO pPublicKey1, PCERT_PUBLIC_KEY_INFO pPublicKey2) {
  if (!pPublicKey1 || !pPublicKey2) return FALSE;
  const char* o1 = pPublicKey1->Algorithm.pszObjId ? pPublicKey1->Algorithm.pszObjId : "";
  const char* o2 = pPublicKey2->Algorithm.pszObjId ? pPublicKey2->Algorithm.pszObjId : "";
  if (std::strcmp(o1, o2) != 0) return FALSE;
  const auto& k1 = pPublicKey1->PublicKey;
  const auto& k2 = pPublicKey2->PublicKey;
  return k1.cbData == k2.cbData && k1.cUnusedBits == k2.cUnusedBits &&
                 (k1.cbData == 0 || std::memcmp(k1.pbData, k2.pbData, k1.cbData) == 0)
             ? TRUE
             : FALSE;
}

LONG CertVerifyTimeValidity(LPFILETIME pTimeToVerify, PCERT_INFO pCertInfo) {
  if (!pCertInfo) return 0;
  FILETIME now;
  if (!pTimeToVerify) {
    GetSystemTimeAsFileTime(&now);
    pTimeToVerify = &now;
  }
  if (CompareFileTime(pTimeToVerify, &pCertInfo->NotBefore) < 0) return -1;
  if (CompareFileTime(pTimeToVerify, &pCertInfo->NotAfter) > 0) return 1;
  return 0;
}

PCERT_EXTENSION CertFindExtension(LPCSTR pszObjId, DWORD cExtensions, CERT_EXTENSION rgExtensions[]) {
  if (!pszObjId || (cExtensions && !rgExtensions)) return fail(E_INVALIDARG, (PCERT_EXTENSION) nullptr);
  for (DWORD k = 0; k < cExtensions; ++k)
    if (rgExtensions[k].pszObjId && std::strcmp(rgExtensions[k].pszObjId, pszObjId) == 0)
      return &rgExtensions[k];
  return fail(CRYPT_E_NOT_FOUND, (PCERT_EXTENSION) nullptr);
}

BOOL CertGetCertificateContextProperty(PCCERT_CONTEXT pCertContext, DWORD dwPropId, void* pvData,
                                       DWORD* pcbData) {
  if (!pCertContext || !pcbData) return fail(E_INVALIDARG, FALSE);
  CertContext* c = impl(pCertContext);
  std::vector<BYTE> value;
  switch (dwPropId) {
    case CERT_SHA1_HASH_PROP_ID:
      value = digest("SHA1", c->der.data(), c->der.size());
      break;
    case CERT_MD5_HASH_PROP_ID:
      value = digest("MD5", c->der.data(), c->der.size());
      break;
    case CERT_SHA256_HASH_PROP_ID:
      value = digest("SHA256", c->der.data(), c->der.size());
      break;
    case CERT_KEY_IDENTIFIER_PROP_ID: {
      const ASN1_OCTET_STRING* ski = X509_get0_subject_key_id(c->x509.get());
      if (ski) {
        value.assign(ASN1_STRING_get0_data(ski), ASN1_STRING_get0_data(ski) + ASN1_STRING_length(ski));
      } else {
        value = digest("SHA1", c->spkiKey.data(), c->spkiKey.size());
      }
      break;
    }
    case CERT_FRIENDLY_NAME_PROP_ID: {
      if (c->friendlyName.empty()) return fail(CRYPT_E_NOT_FOUND, FALSE);
      const auto* b = reinterpret_cast<const BYTE*>(c->friendlyName.c_str());
      value.assign(b, b + (c->friendlyName.size() + 1) * sizeof(char16_t));
      break;
    }
    default:
      return fail(CRYPT_E_NOT_FOUND, FALSE);
  }
  return copyOut(value, static_cast<BYTE*>(pvData), pcbData);
}
