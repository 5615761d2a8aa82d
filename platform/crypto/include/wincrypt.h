#pragma once
// The cryptography API the system calls: providers, hashes and random numbers, certificate
// contexts and stores, certificate names, chains, PKCS #12 files and PKCS #7 signed messages.
//
// Certificates are X.509 in DER (X509_ASN_ENCODING); messages are CMS/PKCS #7 signed-data.
// The system stores "MY", "CA" and "ROOT" (and any other name of letters, digits, "_" and "-")
// are folders under "certstores/" in the data root: one "<sha1>.cer" file per certificate, a
// "<sha1>.key" file (mode 0600) beside a certificate that has a private key, "<sha1>.crl" per
// revocation list. "ROOT" also holds, read-only, the system's CA bundle.
//
// Failures return FALSE or NULL and leave an HRESULT in GetLastError, as on Windows.
#include "windows.h"

typedef ULONG_PTR HCRYPTPROV;
typedef ULONG_PTR HCRYPTHASH;
typedef ULONG_PTR HCRYPTKEY;
typedef void* HCERTSTORE;
typedef void* HCERTCHAINENGINE;
typedef unsigned int ALG_ID;

// Codes beyond the base set.
#ifndef NTE_BAD_ALGID
#define NTE_BAD_ALGID _HRESULT_TYPEDEF_(0x80090008L)
#endif
#ifndef NTE_BAD_HASH
#define NTE_BAD_HASH _HRESULT_TYPEDEF_(0x80090002L)
#endif
#ifndef NTE_BAD_UID
#define NTE_BAD_UID _HRESULT_TYPEDEF_(0x80090001L)
#endif
#ifndef NTE_BAD_FLAGS
#define NTE_BAD_FLAGS _HRESULT_TYPEDEF_(0x80090009L)
#endif
#ifndef NTE_BAD_TYPE
#define NTE_BAD_TYPE _HRESULT_TYPEDEF_(0x8009000AL)
#endif
#ifndef NTE_BAD_PROV_TYPE
#define NTE_BAD_PROV_TYPE _HRESULT_TYPEDEF_(0x80090014L)
#endif
#ifndef NTE_PROV_TYPE_NOT_DEF
#define NTE_PROV_TYPE_NOT_DEF _HRESULT_TYPEDEF_(0x80090017L)
#endif
#ifndef NTE_BAD_KEYSET_PARAM
#define NTE_BAD_KEYSET_PARAM _HRESULT_TYPEDEF_(0x8009001FL)
#endif
#ifndef NTE_EXISTS
#define NTE_EXISTS _HRESULT_TYPEDEF_(0x8009000FL)
#endif
#ifndef CRYPT_E_MSG_ERROR
#define CRYPT_E_MSG_ERROR _HRESULT_TYPEDEF_(0x80091001L)
#endif
#ifndef CRYPT_E_UNKNOWN_ALGO
#define CRYPT_E_UNKNOWN_ALGO _HRESULT_TYPEDEF_(0x80091002L)
#endif
#ifndef CRYPT_E_HASH_VALUE
#define CRYPT_E_HASH_VALUE _HRESULT_TYPEDEF_(0x80091007L)
#endif
#ifndef CRYPT_E_UNEXPECTED_MSG_TYPE
#define CRYPT_E_UNEXPECTED_MSG_TYPE _HRESULT_TYPEDEF_(0x8009200AL)
#endif
#ifndef CRYPT_E_NO_SIGNER
#define CRYPT_E_NO_SIGNER _HRESULT_TYPEDEF_(0x8009200EL)
#endif
#ifndef CRYPT_E_EXISTS
#define CRYPT_E_EXISTS _HRESULT_TYPEDEF_(0x80092005L)
#endif
#ifndef CRYPT_E_SELF_SIGNED
#define CRYPT_E_SELF_SIGNED _HRESULT_TYPEDEF_(0x80092007L)
#endif
#ifndef CRYPT_E_REVOKED
#define CRYPT_E_REVOKED _HRESULT_TYPEDEF_(0x80092010L)
#endif
#ifndef CRYPT_E_NO_REVOCATION_CHECK
#define CRYPT_E_NO_REVOCATION_CHECK _HRESULT_TYPEDEF_(0x80092012L)
#endif
#ifndef CRYPT_E_REVOCATION_OFFLINE
#define CRYPT_E_REVOCATION_OFFLINE _HRESULT_TYPEDEF_(0x80092013L)
#endif
#ifndef CRYPT_E_ASN1_BADTAG
#define CRYPT_E_ASN1_BADTAG _HRESULT_TYPEDEF_(0x8009310BL)
#endif
#ifndef TRUST_E_CERT_SIGNATURE
#define TRUST_E_CERT_SIGNATURE _HRESULT_TYPEDEF_(0x80096004L)
#endif
#ifndef CERT_E_UNTRUSTEDROOT
#define CERT_E_UNTRUSTEDROOT _HRESULT_TYPEDEF_(0x800B0109L)
#endif
#ifndef CERT_E_CHAINING
#define CERT_E_CHAINING _HRESULT_TYPEDEF_(0x800B010AL)
#endif
#ifndef CERT_E_EXPIRED
#define CERT_E_EXPIRED _HRESULT_TYPEDEF_(0x800B0101L)
#endif
#ifndef CERT_E_WRONG_USAGE
#define CERT_E_WRONG_USAGE _HRESULT_TYPEDEF_(0x800B0110L)
#endif
#ifndef CERT_E_INVALID_POLICY
#define CERT_E_INVALID_POLICY _HRESULT_TYPEDEF_(0x800B0113L)
#endif

// ---- Providers, hashes, random numbers ------------------------------------------------------

#define PROV_RSA_FULL 1
#define PROV_RSA_AES 24
#define CRYPT_VERIFYCONTEXT 0xF0000000
#define CRYPT_NEWKEYSET 0x00000008
#define CRYPT_DELETEKEYSET 0x00000010
#define CRYPT_MACHINE_KEYSET 0x00000020
#define CRYPT_SILENT 0x00000040
#define MS_DEF_PROV_A "Microsoft Base Cryptographic Provider v1.0"

#define CALG_MD5 0x00008003
#define CALG_SHA1 0x00008004
#define CALG_SHA 0x00008004
#define CALG_SHA_256 0x0000800c
#define CALG_SHA_384 0x0000800d
#define CALG_SHA_512 0x0000800e

#define HP_ALGID 0x0001
#define HP_HASHVAL 0x0002
#define HP_HASHSIZE 0x0004

// A provider: the default software provider, or an IC card provider named in the registry under
// "Software\Qebo\CardProviders\<name>" (values "Module", "Slot", "KeyLabel"; see the card
// functions below).
QEBO_API BOOL CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR szContainer, LPCSTR szProvider,
                                   DWORD dwProvType, DWORD dwFlags);
QEBO_API BOOL CryptAcquireContextW(HCRYPTPROV* phProv, LPCWSTR szContainer, LPCWSTR szProvider,
                                   DWORD dwProvType, DWORD dwFlags);
QEBO_API BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags);
QEBO_API BOOL CryptSetProviderA(LPCSTR pszProvName, DWORD dwProvType);
QEBO_API BOOL CryptSetProviderW(LPCWSTR pszProvName, DWORD dwProvType);
QEBO_API BOOL CryptGenRandom(HCRYPTPROV hProv, DWORD dwLen, BYTE* pbBuffer);
QEBO_API BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags,
                              HCRYPTHASH* phHash);
QEBO_API BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags);
QEBO_API BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen,
                                DWORD dwFlags);
QEBO_API BOOL CryptDestroyHash(HCRYPTHASH hHash);

// ---- Encoded data ---------------------------------------------------------------------------

#define X509_ASN_ENCODING 0x00000001
#define PKCS_7_ASN_ENCODING 0x00010000

typedef struct _CRYPTOAPI_BLOB {
  DWORD cbData;
  BYTE* pbData;
} CRYPT_INTEGER_BLOB, *PCRYPT_INTEGER_BLOB, CRYPT_DATA_BLOB, *PCRYPT_DATA_BLOB, CRYPT_HASH_BLOB,
    *PCRYPT_HASH_BLOB, CERT_NAME_BLOB, *PCERT_NAME_BLOB, CRYPT_OBJID_BLOB, *PCRYPT_OBJID_BLOB, CRYPT_DER_BLOB,
    *PCRYPT_DER_BLOB, CRYPT_ATTR_BLOB, *PCRYPT_ATTR_BLOB;

typedef struct _CRYPT_BIT_BLOB {
  DWORD cbData;
  BYTE* pbData;
  DWORD cUnusedBits;
} CRYPT_BIT_BLOB, *PCRYPT_BIT_BLOB;

typedef struct _CRYPT_ALGORITHM_IDENTIFIER {
  LPSTR pszObjId;
  CRYPT_OBJID_BLOB Parameters;
} CRYPT_ALGORITHM_IDENTIFIER, *PCRYPT_ALGORITHM_IDENTIFIER;

typedef struct _CERT_PUBLIC_KEY_INFO {
  CRYPT_ALGORITHM_IDENTIFIER Algorithm;
  CRYPT_BIT_BLOB PublicKey;
} CERT_PUBLIC_KEY_INFO, *PCERT_PUBLIC_KEY_INFO;

typedef struct _CERT_EXTENSION {
  LPSTR pszObjId;
  BOOL fCritical;
  CRYPT_OBJID_BLOB Value;
} CERT_EXTENSION, *PCERT_EXTENSION;
typedef const CERT_EXTENSION* PCCERT_EXTENSION;

typedef struct _CRYPT_ATTRIBUTE {
  LPSTR pszObjId;
  DWORD cValue;
  PCRYPT_ATTR_BLOB rgValue;
} CRYPT_ATTRIBUTE, *PCRYPT_ATTRIBUTE;

// Serial numbers are little-endian, as Windows keeps them.
typedef struct _CERT_INFO {
  DWORD dwVersion;
  CRYPT_INTEGER_BLOB SerialNumber;
  CRYPT_ALGORITHM_IDENTIFIER SignatureAlgorithm;
  CERT_NAME_BLOB Issuer;
  FILETIME NotBefore;
  FILETIME NotAfter;
  CERT_NAME_BLOB Subject;
  CERT_PUBLIC_KEY_INFO SubjectPublicKeyInfo;
  CRYPT_BIT_BLOB IssuerUniqueId;
  CRYPT_BIT_BLOB SubjectUniqueId;
  DWORD cExtension;
  PCERT_EXTENSION rgExtension;
} CERT_INFO, *PCERT_INFO;

typedef struct _CERT_CONTEXT {
  DWORD dwCertEncodingType;
  BYTE* pbCertEncoded;
  DWORD cbCertEncoded;
  PCERT_INFO pCertInfo;
  HCERTSTORE hCertStore;
} CERT_CONTEXT, *PCERT_CONTEXT;
typedef const CERT_CONTEXT* PCCERT_CONTEXT;

// ---- Certificate contexts ---------------------------------------------------------------------

QEBO_API PCCERT_CONTEXT CertCreateCertificateContext(DWORD dwCertEncodingType, const BYTE* pbCertEncoded,
                                                     DWORD cbCertEncoded);
QEBO_API PCCERT_CONTEXT CertDuplicateCertificateContext(PCCERT_CONTEXT pCertContext);
QEBO_API BOOL CertFreeCertificateContext(PCCERT_CONTEXT pCertContext);
// Same issuer name and serial number.
QEBO_API BOOL CertCompareCertificate(DWORD dwCertEncodingType, PCERT_INFO pCertId1, PCERT_INFO pCertId2);
QEBO_API BOOL CertCompareCertificateName(DWORD dwCertEncodingType, PCERT_NAME_BLOB pCertName1,
                                         PCERT_NAME_BLOB pCertName2);
QEBO_API BOOL CertComparePublicKeyInfo(DWORD dwCertEncodingType, PCERT_PUBLIC_KEY_INFO pPublicKey1,
                                       PCERT_PUBLIC_KEY_INFO pPublicKey2);
// -1 before NotBefore, 1 after NotAfter, 0 within; a null time is now.
QEBO_API LONG CertVerifyTimeValidity(LPFILETIME pTimeToVerify, PCERT_INFO pCertInfo);
QEBO_API PCERT_EXTENSION CertFindExtension(LPCSTR pszObjId, DWORD cExtensions, CERT_EXTENSION rgExtensions[]);

#define CERT_KEY_PROV_INFO_PROP_ID 2
#define CERT_SHA1_HASH_PROP_ID 3
#define CERT_HASH_PROP_ID CERT_SHA1_HASH_PROP_ID
#define CERT_MD5_HASH_PROP_ID 4
#define CERT_FRIENDLY_NAME_PROP_ID 11
#define CERT_KEY_IDENTIFIER_PROP_ID 20
#define CERT_SHA256_HASH_PROP_ID 107
// The hashes, the key identifier (the subject key identifier extension, else the SHA-1 of the
// public key) and the friendly name (UTF-16 with its terminator) a PKCS #12 file gave.
QEBO_API BOOL CertGetCertificateContextProperty(PCCERT_CONTEXT pCertContext, DWORD dwPropId, void* pvData,
                                                DWORD* pcbData);

// ---- Names --------------------------------------------------------------------------------------

#define CERT_SIMPLE_NAME_STR 1
#define CERT_OID_NAME_STR 2
#define CERT_X500_NAME_STR 3
#define CERT_NAME_STR_SEMICOLON_FLAG 0x40000000
#define CERT_NAME_STR_NO_PLUS_FLAG 0x20000000
#define CERT_NAME_STR_NO_QUOTING_FLAG 0x10000000
#define CERT_NAME_STR_CRLF_FLAG 0x08000000
#define CERT_NAME_STR_COMMA_FLAG 0x04000000
#define CERT_NAME_STR_REVERSE_FLAG 0x02000000

// The name as text: attributes in encoded order (reversed with CERT_NAME_STR_REVERSE_FLAG),
// separated by ", " (or "; " or CR LF), the parts of a multi-valued name by " + "; the X.500
// form writes short names (CN, L, O, OU, E, C, S, STREET, T, G, I, SN, DC, SERIALNUMBER ...) and
// the dotted number of others, and quotes values holding special characters. Returns the
// characters written with the terminator, or the size needed when psz is null or csz 0.
QEBO_API DWORD CertNameToStrA(DWORD dwCertEncodingType, PCERT_NAME_BLOB pName, DWORD dwStrType, LPSTR psz,
                              DWORD csz);
QEBO_API DWORD CertNameToStrW(DWORD dwCertEncodingType, PCERT_NAME_BLOB pName, DWORD dwStrType, LPWSTR psz,
                              DWORD csz);

#define CERT_NAME_EMAIL_TYPE 1
#define CERT_NAME_RDN_TYPE 2
#define CERT_NAME_ATTR_TYPE 3
#define CERT_NAME_SIMPLE_DISPLAY_TYPE 4
#define CERT_NAME_FRIENDLY_DISPLAY_TYPE 5
#define CERT_NAME_ISSUER_FLAG 0x1
#define szOID_COMMON_NAME "2.5.4.3"
#define szOID_ORGANIZATION_NAME "2.5.4.10"
#define szOID_ORGANIZATIONAL_UNIT_NAME "2.5.4.11"
#define szOID_RSA_emailAddr "1.2.840.113549.1.9.1"
#define szOID_KEY_USAGE "2.5.29.15"
#define szOID_SUBJECT_KEY_IDENTIFIER "2.5.29.14"
#define szOID_AUTHORITY_KEY_IDENTIFIER2 "2.5.29.35"
#define szOID_SUBJECT_ALT_NAME2 "2.5.29.17"
#define szOID_ISSUER_ALT_NAME2 "2.5.29.18"
#define szOID_BASIC_CONSTRAINTS2 "2.5.29.19"
#define szOID_CERT_POLICIES "2.5.29.32"
#define szOID_CRL_DIST_POINTS "2.5.29.31"
#define szOID_AUTHORITY_INFO_ACCESS "1.3.6.1.5.5.7.1.1"
#define szOID_RSA_MD5 "1.2.840.113549.2.5"
#define szOID_OIWSEC_sha1 "1.3.14.3.2.26"
#define szOID_RSA_SHA1RSA "1.2.840.113549.1.1.5"
#define szOID_OIWSEC_dsaSHA1 "1.3.14.3.2.27"
#define szOID_NIST_sha256 "2.16.840.1.101.3.4.2.1"
#define szOID_RSA_SHA256RSA "1.2.840.113549.1.1.11"
#define szOID_RSA_data "1.2.840.113549.1.7.1"

// A name for display: CERT_NAME_ATTR_TYPE takes the attribute's dotted number as pvTypePara;
// CERT_NAME_SIMPLE_DISPLAY_TYPE the common name, else OU, else O, else the first e-mail address;
// CERT_NAME_FRIENDLY_DISPLAY_TYPE the friendly name, else the simple display name;
// CERT_NAME_RDN_TYPE the name as CertNameToStr writes it with the string type in pvTypePara.
QEBO_API DWORD CertGetNameStringW(PCCERT_CONTEXT pCertContext, DWORD dwType, DWORD dwFlags, void* pvTypePara,
                                  LPWSTR pszNameString, DWORD cchNameString);

// ---- Stores -----------------------------------------------------------------------------------

#define CERT_STORE_PROV_MEMORY ((LPCSTR)2)
#define CERT_STORE_PROV_SYSTEM_A ((LPCSTR)9)
#define CERT_STORE_PROV_SYSTEM_W ((LPCSTR)10)
#define CERT_STORE_PROV_SYSTEM CERT_STORE_PROV_SYSTEM_W
#define CERT_STORE_READONLY_FLAG 0x00008000
#define CERT_STORE_OPEN_EXISTING_FLAG 0x00004000
#define CERT_STORE_CREATE_NEW_FLAG 0x00002000
#define CERT_SYSTEM_STORE_CURRENT_USER 0x00010000
#define CERT_SYSTEM_STORE_LOCAL_MACHINE 0x00020000
#define CERT_CLOSE_STORE_FORCE_FLAG 0x00000001
#define CERT_CLOSE_STORE_CHECK_FLAG 0x00000002

#define CERT_STORE_ADD_NEW 1
#define CERT_STORE_ADD_USE_EXISTING 2
#define CERT_STORE_ADD_REPLACE_EXISTING 3
#define CERT_STORE_ADD_ALWAYS 4

#define CERT_STORE_SIGNATURE_FLAG 0x00000001
#define CERT_STORE_TIME_VALIDITY_FLAG 0x00000002
#define CERT_STORE_REVOCATION_FLAG 0x00000004
#define CERT_STORE_NO_CRL_FLAG 0x00010000
#define CERT_STORE_NO_ISSUER_FLAG 0x00020000

#define CERT_COMPARE_SHIFT 16
#define CERT_INFO_ISSUER_FLAG 4
#define CERT_INFO_SUBJECT_FLAG 7
#define CERT_FIND_ANY 0
#define CERT_FIND_SHA1_HASH (1 << CERT_COMPARE_SHIFT)
#define CERT_FIND_HASH CERT_FIND_SHA1_HASH
#define CERT_FIND_SUBJECT_NAME ((2 << CERT_COMPARE_SHIFT) | CERT_INFO_SUBJECT_FLAG)
#define CERT_FIND_ISSUER_NAME ((2 << CERT_COMPARE_SHIFT) | CERT_INFO_ISSUER_FLAG)
#define CERT_FIND_PUBLIC_KEY (6 << CERT_COMPARE_SHIFT)
#define CERT_FIND_SUBJECT_STR_A ((7 << CERT_COMPARE_SHIFT) | CERT_INFO_SUBJECT_FLAG)
#define CERT_FIND_ISSUER_STR_A ((7 << CERT_COMPARE_SHIFT) | CERT_INFO_ISSUER_FLAG)
#define CERT_FIND_SUBJECT_STR_W ((8 << CERT_COMPARE_SHIFT) | CERT_INFO_SUBJECT_FLAG)
#define CERT_FIND_ISSUER_STR_W ((8 << CERT_COMPARE_SHIFT) | CERT_INFO_ISSUER_FLAG)
#define CERT_FIND_SUBJECT_CERT (11 << CERT_COMPARE_SHIFT)
#define CERT_FIND_EXISTING (13 << CERT_COMPARE_SHIFT)
#define CERT_FIND_KEY_IDENTIFIER (15 << CERT_COMPARE_SHIFT)

// A store: a memory store, or a system store by name (pvPara: its name).
QEBO_API HCERTSTORE CertOpenStore(LPCSTR lpszStoreProvider, DWORD dwEncodingType, HCRYPTPROV hCryptProv,
                                  DWORD dwFlags, const void* pvPara);
QEBO_API HCERTSTORE CertOpenSystemStoreA(HCRYPTPROV hProv, LPCSTR szSubsystemProtocol);
QEBO_API HCERTSTORE CertOpenSystemStoreW(HCRYPTPROV hProv, LPCWSTR szSubsystemProtocol);
QEBO_API HCERTSTORE CertDuplicateStore(HCERTSTORE hCertStore);
QEBO_API BOOL CertCloseStore(HCERTSTORE hCertStore, DWORD dwFlags);
// Adding to a system store writes the certificate (and its private key, mode 0600) at once.
QEBO_API BOOL CertAddEncodedCertificateToStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType,
                                               const BYTE* pbCertEncoded, DWORD cbCertEncoded,
                                               DWORD dwAddDisposition, PCCERT_CONTEXT* ppCertContext);
QEBO_API BOOL CertAddCertificateContextToStore(HCERTSTORE hCertStore, PCCERT_CONTEXT pCertContext,
                                               DWORD dwAddDisposition, PCCERT_CONTEXT* ppStoreContext);
// Frees the context in every case, as on Windows.
QEBO_API BOOL CertDeleteCertificateFromStore(PCCERT_CONTEXT pCertContext);
// The enumeration and find functions free the previous context they are given.
QEBO_API PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE hCertStore, PCCERT_CONTEXT pPrevCertContext);
QEBO_API PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType,
                                                   DWORD dwFindFlags, DWORD dwFindType,
                                                   const void* pvFindPara, PCCERT_CONTEXT pPrevCertContext);
// The flags asked for (signature, time validity, revocation) are cleared on return when the check
// passed; a revocation check without a revocation list of the issuer in the store leaves
// CERT_STORE_REVOCATION_FLAG set and adds CERT_STORE_NO_CRL_FLAG.
QEBO_API PCCERT_CONTEXT CertGetIssuerCertificateFromStore(HCERTSTORE hCertStore,
                                                          PCCERT_CONTEXT pSubjectContext,
                                                          PCCERT_CONTEXT pPrevIssuerContext, DWORD* pdwFlags);
// The certificate of the issuer and serial number in pCertId.
QEBO_API PCCERT_CONTEXT CertGetSubjectCertificateFromStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType,
                                                           PCERT_INFO pCertId);
// Revocation lists (DER) kept beside the certificates.
QEBO_API BOOL CertAddEncodedCRLToStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType,
                                       const BYTE* pbCrlEncoded, DWORD cbCrlEncoded, DWORD dwAddDisposition,
                                       void** ppCrlContext);

// ---- Chains -----------------------------------------------------------------------------------

#define CERT_TRUST_NO_ERROR 0x00000000
#define CERT_TRUST_IS_NOT_TIME_VALID 0x00000001
#define CERT_TRUST_IS_REVOKED 0x00000004
#define CERT_TRUST_IS_NOT_SIGNATURE_VALID 0x00000008
#define CERT_TRUST_IS_NOT_VALID_FOR_USAGE 0x00000010
#define CERT_TRUST_IS_UNTRUSTED_ROOT 0x00000020
#define CERT_TRUST_REVOCATION_STATUS_UNKNOWN 0x00000040
#define CERT_TRUST_IS_CYCLIC 0x00000080
#define CERT_TRUST_INVALID_EXTENSION 0x00000100
#define CERT_TRUST_INVALID_POLICY_CONSTRAINTS 0x00000200
#define CERT_TRUST_INVALID_BASIC_CONSTRAINTS 0x00000400
#define CERT_TRUST_IS_OFFLINE_REVOCATION 0x01000000
#define CERT_TRUST_IS_PARTIAL_CHAIN 0x00010000

#define CERT_TRUST_HAS_EXACT_MATCH_ISSUER 0x00000001
#define CERT_TRUST_HAS_NAME_MATCH_ISSUER 0x00000004
#define CERT_TRUST_IS_SELF_SIGNED 0x00000008

#define CERT_CHAIN_REVOCATION_CHECK_END_CERT 0x10000000
#define CERT_CHAIN_REVOCATION_CHECK_CHAIN 0x20000000
#define CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT 0x40000000

typedef struct _CERT_TRUST_STATUS {
  DWORD dwErrorStatus;
  DWORD dwInfoStatus;
} CERT_TRUST_STATUS, *PCERT_TRUST_STATUS;

typedef struct _CERT_CHAIN_ELEMENT {
  DWORD cbSize;
  PCCERT_CONTEXT pCertContext;
  CERT_TRUST_STATUS TrustStatus;
  void* pRevocationInfo;
  void* pIssuanceUsage;
  void* pApplicationUsage;
  LPCWSTR pwszExtendedErrorInfo;
} CERT_CHAIN_ELEMENT, *PCERT_CHAIN_ELEMENT;
typedef const CERT_CHAIN_ELEMENT* PCCERT_CHAIN_ELEMENT;

typedef struct _CERT_SIMPLE_CHAIN {
  DWORD cbSize;
  CERT_TRUST_STATUS TrustStatus;
  DWORD cElement;
  PCERT_CHAIN_ELEMENT* rgpElement;
  void* pTrustListInfo;
  BOOL fHasRevocationFreshnessTime;
  DWORD dwRevocationFreshnessTime;
} CERT_SIMPLE_CHAIN, *PCERT_SIMPLE_CHAIN;

typedef struct _CERT_CHAIN_CONTEXT {
  DWORD cbSize;
  CERT_TRUST_STATUS TrustStatus;
  DWORD cChain;
  PCERT_SIMPLE_CHAIN* rgpChain;
  DWORD cLowerQualityChainContext;
  const struct _CERT_CHAIN_CONTEXT** rgpLowerQualityChainContext;
  BOOL fHasRevocationFreshnessTime;
  DWORD dwRevocationFreshnessTime;
} CERT_CHAIN_CONTEXT, *PCERT_CHAIN_CONTEXT;
typedef const CERT_CHAIN_CONTEXT* PCCERT_CHAIN_CONTEXT;

typedef struct _CERT_USAGE_MATCH {
  DWORD dwType;
  struct {
    DWORD cUsageIdentifier;
    LPSTR* rgpszUsageIdentifier;
  } Usage;
} CERT_USAGE_MATCH;

typedef struct _CERT_CHAIN_PARA {
  DWORD cbSize;
  CERT_USAGE_MATCH RequestedUsage;
} CERT_CHAIN_PARA, *PCERT_CHAIN_PARA;

// Builds the chain of a certificate: issuers from the "CA" and "MY" stores and hAdditionalStore,
// anchors from "ROOT". Revocation lists held in those stores are checked when dwFlags asks.
QEBO_API BOOL CertGetCertificateChain(HCERTCHAINENGINE hChainEngine, PCCERT_CONTEXT pCertContext,
                                      LPFILETIME pTime, HCERTSTORE hAdditionalStore,
                                      PCERT_CHAIN_PARA pChainPara, DWORD dwFlags, void* pvReserved,
                                      PCCERT_CHAIN_CONTEXT* ppChainContext);
QEBO_API void CertFreeCertificateChain(PCCERT_CHAIN_CONTEXT pChainContext);

#define CERT_CHAIN_POLICY_BASE ((LPCSTR)1)

typedef struct _CERT_CHAIN_POLICY_PARA {
  DWORD cbSize;
  DWORD dwFlags;
  void* pvExtraPolicyPara;
} CERT_CHAIN_POLICY_PARA, *PCERT_CHAIN_POLICY_PARA;

typedef struct _CERT_CHAIN_POLICY_STATUS {
  DWORD cbSize;
  DWORD dwError;
  LONG lChainIndex;
  LONG lElementIndex;
  void* pvExtraPolicyStatus;
} CERT_CHAIN_POLICY_STATUS, *PCERT_CHAIN_POLICY_STATUS;

// The base policy: dwError is 0, TRUST_E_CERT_SIGNATURE, CERT_E_CHAINING, CERT_E_UNTRUSTEDROOT,
// CERT_E_EXPIRED, CRYPT_E_REVOKED, CERT_E_WRONG_USAGE or CRYPT_E_REVOCATION_OFFLINE (in that
// order of precedence), with the element it concerns.
QEBO_API BOOL CertVerifyCertificateChainPolicy(LPCSTR pszPolicyOID, PCCERT_CHAIN_CONTEXT pChainContext,
                                               PCERT_CHAIN_POLICY_PARA pPolicyPara,
                                               PCERT_CHAIN_POLICY_STATUS pPolicyStatus);

// ---- PKCS #12 ---------------------------------------------------------------------------------

#define CRYPT_EXPORTABLE 0x00000001
#define CRYPT_USER_PROTECTED 0x00000002
#define CRYPT_USER_KEYSET 0x00001000
#define PKCS12_NO_PERSIST_KEY 0x00008000

QEBO_API BOOL PFXIsPFXBlob(CRYPT_DATA_BLOB* pPFX);
// A memory store with the file's certificates; the one matching the private key carries it.
// A wrong password gives HRESULT_FROM_WIN32(ERROR_INVALID_PASSWORD), data that is no PKCS #12
// file CRYPT_E_BAD_ENCODE. The password is not kept.
QEBO_API HCERTSTORE PFXImportCertStore(CRYPT_DATA_BLOB* pPFX, LPCWSTR szPassword, DWORD dwFlags);

// ---- Signed messages --------------------------------------------------------------------------

typedef struct _CRYPT_SIGN_MESSAGE_PARA {
  DWORD cbSize;
  DWORD dwMsgEncodingType;
  PCCERT_CONTEXT pSigningCert;
  CRYPT_ALGORITHM_IDENTIFIER HashAlgorithm;
  void* pvHashAuxInfo;
  DWORD cMsgCert;
  PCCERT_CONTEXT* rgpMsgCert;
  DWORD cMsgCrl;
  void** rgpMsgCrl;
  DWORD cAuthAttr;
  PCRYPT_ATTRIBUTE rgAuthAttr;
  DWORD cUnauthAttr;
  PCRYPT_ATTRIBUTE rgUnauthAttr;
  DWORD dwFlags;
  DWORD dwInnerContentType;
} CRYPT_SIGN_MESSAGE_PARA, *PCRYPT_SIGN_MESSAGE_PARA;

typedef PCCERT_CONTEXT (*PFN_CRYPT_GET_SIGNER_CERTIFICATE)(void* pvGetArg, DWORD dwCertEncodingType,
                                                           PCERT_INFO pSignerId, HCERTSTORE hMsgCertStore);

typedef struct _CRYPT_VERIFY_MESSAGE_PARA {
  DWORD cbSize;
  DWORD dwMsgAndCertEncodingType;
  HCRYPTPROV hCryptProv;
  PFN_CRYPT_GET_SIGNER_CERTIFICATE pfnGetSignerCertificate;
  void* pvGetArg;
} CRYPT_VERIFY_MESSAGE_PARA, *PCRYPT_VERIFY_MESSAGE_PARA;

// Signs with the signing certificate's private key (a PKCS #12 key or a card key). The hash is
// named by the object identifier of a hash (MD5, SHA-1, SHA-256) or of a signature algorithm
// using one (sha1RSA, dsaSHA1, sha256RSA); anything else is NTE_BAD_ALGID. Without
// authenticated attributes the signature covers the content's digest directly.
QEBO_API BOOL CryptSignMessage(PCRYPT_SIGN_MESSAGE_PARA pSignPara, BOOL fDetachedSignature, DWORD cToBeSigned,
                               const BYTE* rgpbToBeSigned[], DWORD rgcbToBeSigned[], BYTE* pbSignedBlob,
                               DWORD* pcbSignedBlob);
// A wrong signature is NTE_BAD_SIGNATURE; content that does not match its signed message digest
// CRYPT_E_HASH_VALUE; data that is no signed message CRYPT_E_ASN1_BADTAG. The signer's
// certificate is not checked against a chain here.
QEBO_API BOOL CryptVerifyMessageSignature(PCRYPT_VERIFY_MESSAGE_PARA pVerifyPara, DWORD dwSignerIndex,
                                          const BYTE* pbSignedBlob, DWORD cbSignedBlob, BYTE* pbDecoded,
                                          DWORD* pcbDecoded, PCCERT_CONTEXT* ppSignerCert);
QEBO_API BOOL CryptVerifyDetachedMessageSignature(PCRYPT_VERIFY_MESSAGE_PARA pVerifyPara, DWORD dwSignerIndex,
                                                  const BYTE* pbDetachedSignBlob, DWORD cbDetachedSignBlob,
                                                  DWORD cToBeSigned, const BYTE* rgpbToBeSigned[],
                                                  DWORD rgcbToBeSigned[], PCCERT_CONTEXT* ppSignerCert);
