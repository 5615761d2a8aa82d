#pragma once
// The signer library: certificates from PKCS #12 files and IC cards, XML signatures of filing
// data, their verification and certificate-path checks against the trust anchors we hold.
//
// Classes (by ProgID): "pfj.CLCXtxSigner" (signing and verification), "pfj.CLCCertificateInfo"
// (one certificate), "pfj.CLCCertPathError" (one finding of a path check),
// "pfj.CLCSignerUtility" (name comparison), "pfj.CLCCertificateStore" (a certificate store) and
// "qbsigner.CLISurface" (the card's surface data).
#include <atlcom.h>

// One certificate. Members by their place after IDispatch's.
struct ICLCCertificateInfo : IDispatch {
  STDMETHOD(get_SerialNumber)(BSTR* pVal) PURE;                // 1 hexadecimal, upper case
  STDMETHOD(get_Version)(LONG* pVal) PURE;                     // 2 1..3
  STDMETHOD(get_IssuerDN)(BSTR* pVal) PURE;                    // 3 "C=JP, O=..., CN=..."
  STDMETHOD(get_IssuerDNReverse)(BSTR* pVal) PURE;             // 4 "CN=..., O=..., C=JP"
  STDMETHOD(get_IssuerLines)(BSTR* pVal) PURE;                 // 5 values, one per line (CR LF)
  STDMETHOD(get_IssuerComponentCount)(LONG* pVal) PURE;        // 6
  STDMETHOD(get_IssuerName)(BSTR* pVal) PURE;                  // 7 common name (else OU, O)
  STDMETHOD(GetIssuerComponent)(LONG index, BSTR* pVal) PURE;  // 8 "CN=..." (0-based)
  STDMETHOD(get_IssuerAltNames)(VARIANT* pVal) PURE;           // 9 VT_ARRAY|VT_BSTR or VT_EMPTY
  STDMETHOD(get_IssuerAltNameCount)(LONG* pVal) PURE;          // 10
  STDMETHOD(get_SubjectLines)(BSTR* pVal) PURE;                // 11 values, one per line
  STDMETHOD(get_SubjectDN)(BSTR* pVal) PURE;                   // 12
  STDMETHOD(get_SubjectName)(BSTR* pVal) PURE;                 // 13 common name (else OU, O)
  STDMETHOD(get_SubjectDNReverse)(BSTR* pVal) PURE;            // 14
  STDMETHOD(get_SubjectComponentCount)(LONG* pVal) PURE;       // 15
  STDMETHOD(get_SubjectAltNames)(VARIANT* pVal) PURE;          // 16 "email:...", "dns:...", "uri:..."
  STDMETHOD(get_SubjectAltNameCount)(LONG* pVal) PURE;         // 17
  STDMETHOD(GetSubjectAltName)(LONG index, BSTR* pVal) PURE;   // 18
  STDMETHOD(GetIssuerAltName)(LONG index, BSTR* pVal) PURE;    // 19
  STDMETHOD(get_ValidFrom)(BSTR* pVal) PURE;                   // 20 local time "YYYY/MM/DD hh:mm:ss"
  STDMETHOD(get_ValidFromDate)(DATE* pVal) PURE;               // 21 local time
  STDMETHOD(get_SubjectKeyIdentifier)(BSTR* pVal) PURE;        // 22 hexadecimal
  STDMETHOD(get_AuthorityKeyIdentifier)(BSTR* pVal) PURE;      // 23 hexadecimal
  STDMETHOD(get_Policies)(VARIANT* pVal) PURE;         // 24 dotted numbers, VT_ARRAY|VT_BSTR or VT_EMPTY
  STDMETHOD(get_KeyUsage)(LONG* pVal) PURE;            // 25 first octet of the key usage bits
  STDMETHOD(get_SignatureAlgorithm)(BSTR* pVal) PURE;  // 26 dotted number
  STDMETHOD(get_ValidTo)(BSTR* pVal) PURE;             // 27
  STDMETHOD(get_ValidToDate)(DATE* pVal) PURE;         // 28
  STDMETHOD(get_Thumbprint)(BSTR* pVal) PURE;          // 29 SHA-1, hexadecimal
  STDMETHOD(get_Encoded)(VARIANT* pVal) PURE;          // 30 DER, VT_ARRAY|VT_UI1
  STDMETHOD(IsValid)(VARIANT* pVal) PURE;              // 31 VT_BOOL: within the validity period now
  STDMETHOD(GetText)(LONG kind, BSTR* pVal) PURE;      // 32 0 PEM, 1 summary, 2 subject, 3 issuer
  STDMETHOD(ShowDetail)(LONG hwndParent) PURE;         // 33
  STDMETHOD(GetCertProxyContent)(VARIANT* pVal) PURE;  // 34 VT_BOOL: a proxy certificate
  STDMETHOD(get_IsCA)(VARIANT_BOOL* pVal) PURE;        // 35
  STDMETHOD(get_PathLength)(LONG* pVal) PURE;          // 36 -1 when unbounded or no CA
  STDMETHOD(get_CrlDistributionPoints)(VARIANT* pVal) PURE;     // 37
  STDMETHOD(get_AuthorityInfoAccess)(VARIANT* pVal) PURE;       // 38
  STDMETHOD(get_PublicKeyAlgorithm)(BSTR* pVal) PURE;           // 39 "RSA", "EC", ...
  STDMETHOD(get_PublicKeyBits)(LONG* pVal) PURE;                // 40
  STDMETHOD(get_ExtendedKeyUsage)(VARIANT* pVal) PURE;          // 41
  STDMETHOD(GetSubjectAttribute)(LONG index, BSTR* pVal) PURE;  // 42 "name=value" (0-based)
  STDMETHOD(get_SubjectAttributeCount)(LONG* pVal) PURE;        // 43
};
QEBO_DEFINE_IID(ICLCCertificateInfo, "6283A294-D72D-453D-A81B-B17EE2E30CCB");

// The signer: certificates to sign with, signing, and verification of signed documents.
struct ICLCXtxSigner : IDispatch {
  STDMETHOD(SetCertificate)(BSTR file, BSTR password, IDispatch** info) PURE;                // 1
  STDMETHOD(SetCertificateICCard)(BSTR provider, VARIANT container, IDispatch** info) PURE;  // 2
  STDMETHOD(SetCertificateForTA)(BSTR file, BSTR password, IDispatch** info) PURE;           // 3
  STDMETHOD(LoadFile)(BSTR path) PURE;                                                       // 4
  STDMETHOD(LoadData)(VARIANT data) PURE;                                                    // 5
  STDMETHOD(get_SignatureCount)(LONG* count) PURE;                                           // 6
  STDMETHOD(Verify)(LONG* status) PURE;                                                      // 7
  STDMETHOD(get_Certificates)(VARIANT* certificates) PURE;                                   // 8
  STDMETHOD(GetIssuerCertificate)(IDispatch* certificate, IDispatch** issuer) PURE;          // 9
  STDMETHOD(SetIssuanceCheck)(BSTR issuerName) PURE;                                         // 10
  STDMETHOD(VerifyFile)(BSTR path, LONG* status) PURE;                                       // 11
  STDMETHOD(SignData)(VARIANT data, VARIANT* signedData, BSTR option, BSTR userId) PURE;     // 12
  STDMETHOD(VerifyData)(VARIANT data, LONG* status) PURE;                                    // 13
};
QEBO_DEFINE_IID(ICLCXtxSigner, "3B149C7D-ACE8-4A39-9A91-5D15AE052FB2");

struct ICLCXtxSigner2 : ICLCXtxSigner {
  STDMETHOD(Reset)() PURE;                                                                 // 14
  STDMETHOD(GetTrustAnchor)(VARIANT source, BSTR password, IDispatch** anchor) PURE;       // 15
  STDMETHOD(FindCertificate)(BSTR issuer, BSTR key, LONG byKind, IDispatch** found) PURE;  // 16
  STDMETHOD(Sign)(VARIANT data, VARIANT* signedData, BSTR option, BSTR userId) PURE;       // 17
  STDMETHOD(SetIgnoreAIAIssuers)(VARIANT issuers) PURE;                                    // 18
  STDMETHOD(VerifyCertPath)
  (IDispatch* endEntity, IDispatch* trustAnchor, BSTR server, LONG port, VARIANT policies,
   VARIANT* pathCertificates, VARIANT* pathErrors,
   LONG* status) PURE;  // 19
};
QEBO_DEFINE_IID(ICLCXtxSigner2, "0AE3BCB6-ADAE-4C32-8DC6-BF6B084FE9F7");

// FindCertificate kinds.
#define QBSIGNER_FIND_BY_SKI 0
#define QBSIGNER_FIND_BY_SERIAL 1

// Verification statuses (Verify, VerifyFile, VerifyData): 0 every signature verified; -1 no
// signature; -2 not an XML document; -3 more signatures than can be verified (29);
// 0x80000000 | bit i: signature i does not verify; positive: 0x02 a certificate outside its
// validity period, 0x01 a certificate without a trusted path, 0x04 another path finding.
#define QBSIGNER_NO_SIGNATURE (-1)
#define QBSIGNER_NOT_XML (-2)
#define QBSIGNER_TOO_MANY (-3)
#define QBSIGNER_MAX_SIGNATURES 29

// Path statuses of VerifyCertPath: 0 passed; QBSIGNER_PATH_FAILED with one path error per
// finding, whose detail codes are QBSIGNER_DETAIL_... (121 to 126 are revocation findings).
#define QBSIGNER_PATH_FAILED 10023
#define QBSIGNER_DETAIL_REVOKED 121
#define QBSIGNER_DETAIL_TIME 200
#define QBSIGNER_DETAIL_UNTRUSTED 201
#define QBSIGNER_DETAIL_SIGNATURE 202
#define QBSIGNER_DETAIL_USAGE 203

// One finding of a path check.
struct ICLCCertPathError : IDispatch {
  STDMETHOD(get_Code)(LONG* pVal) PURE;     // the detail code
  STDMETHOD(get_Message)(BSTR* pVal) PURE;  // Japanese text
  STDMETHOD(get_Subject)(BSTR* pVal) PURE;  // the certificate concerned
};
QEBO_DEFINE_IID(ICLCCertPathError, "C2B55D1E-3F0A-4E76-9D43-7A1E2F6B0C51");

struct ICLCSignerUtility : IDispatch {
  // 0 when both names denote the same name (attributes compared without regard to case, order of
  // the relative names and surrounding blanks), 1 otherwise.
  STDMETHOD(CompareName)(BSTR given, BSTR listed, LONG* result) PURE;
};
QEBO_DEFINE_IID(ICLCSignerUtility, "3040FD4A-A446-497D-AC6F-DB77EBED8D61");

struct ICLCCertificateStore : IDispatch {
  STDMETHOD(Open)(BSTR name) PURE;  // "MY", "CA", "ROOT"
  STDMETHOD(get_Count)(LONG* pVal) PURE;
  STDMETHOD(get_Item)(LONG index, IDispatch** certificate) PURE;
  STDMETHOD(Add)(IDispatch* certificate) PURE;
};
QEBO_DEFINE_IID(ICLCCertificateStore, "C2B55D1E-3F0A-4E76-9D43-7A1E2F6B0C52");

struct ICLISurface : IDispatch {
  STDMETHOD(get_Name)(VARIANT* pVal) PURE;
  STDMETHOD(get_Address)(VARIANT* pVal) PURE;
  STDMETHOD(get_BirthDate)(BSTR* pVal) PURE;
  STDMETHOD(get_Sex)(BSTR* pVal) PURE;
  STDMETHOD(Read)(BSTR password, BSTR* errorCode, BSTR* errorDetail) PURE;
};
QEBO_DEFINE_IID(ICLISurface, "C2B55D1E-3F0A-4E76-9D43-7A1E2F6B0C53");

QEBO_DEFINE_CLSID(CLSID_CLCXtxSigner, "AA8655A7-73CC-4567-8263-4BFAAACC0A24");
QEBO_DEFINE_CLSID(CLSID_CLCSignerUtility, "BBB35678-751E-4A17-B62F-AAB6AB20113D");
QEBO_DEFINE_CLSID(CLSID_CLISurface, "8379792B-A6C3-481D-8930-1C8923A5957D");
QEBO_DEFINE_CLSID(CLSID_CLCCertificateInfo, "C2B55D1E-3F0A-4E76-9D43-7A1E2F6B0C61");
QEBO_DEFINE_CLSID(CLSID_CLCCertPathError, "C2B55D1E-3F0A-4E76-9D43-7A1E2F6B0C62");
QEBO_DEFINE_CLSID(CLSID_CLCCertificateStore, "C2B55D1E-3F0A-4E76-9D43-7A1E2F6B0C63");
inline constexpr GUID LIBID_QBSIGNERLib = qebo_guid("C2B55D1E-3F0A-4E76-9D43-7A1E2F6B0C70");

BEGIN_DISPATCH_TABLE(ICLCCertificateInfo)
DISP_PROPGET(1, u"SerialNumber", &ICLCCertificateInfo::get_SerialNumber)
DISP_PROPGET(2, u"Version", &ICLCCertificateInfo::get_Version)
DISP_PROPGET(3, u"IssuerDN", &ICLCCertificateInfo::get_IssuerDN)
DISP_PROPGET(4, u"IssuerDNReverse", &ICLCCertificateInfo::get_IssuerDNReverse)
DISP_PROPGET(5, u"IssuerLines", &ICLCCertificateInfo::get_IssuerLines)
DISP_PROPGET(6, u"IssuerComponentCount", &ICLCCertificateInfo::get_IssuerComponentCount)
DISP_PROPGET(7, u"IssuerName", &ICLCCertificateInfo::get_IssuerName)
DISP_METHOD(8, u"GetIssuerComponent", &ICLCCertificateInfo::GetIssuerComponent)
DISP_PROPGET(9, u"IssuerAltNames", &ICLCCertificateInfo::get_IssuerAltNames)
DISP_PROPGET(10, u"IssuerAltNameCount", &ICLCCertificateInfo::get_IssuerAltNameCount)
DISP_PROPGET(11, u"SubjectLines", &ICLCCertificateInfo::get_SubjectLines)
DISP_PROPGET(12, u"SubjectDN", &ICLCCertificateInfo::get_SubjectDN)
DISP_PROPGET(13, u"SubjectName", &ICLCCertificateInfo::get_SubjectName)
DISP_PROPGET(14, u"SubjectDNReverse", &ICLCCertificateInfo::get_SubjectDNReverse)
DISP_PROPGET(15, u"SubjectComponentCount", &ICLCCertificateInfo::get_SubjectComponentCount)
DISP_PROPGET(16, u"SubjectAltNames", &ICLCCertificateInfo::get_SubjectAltNames)
DISP_PROPGET(17, u"SubjectAltNameCount", &ICLCCertificateInfo::get_SubjectAltNameCount)
DISP_METHOD(18, u"GetSubjectAltName", &ICLCCertificateInfo::GetSubjectAltName)
DISP_METHOD(19, u"GetIssuerAltName", &ICLCCertificateInfo::GetIssuerAltName)
DISP_PROPGET(20, u"ValidFrom", &ICLCCertificateInfo::get_ValidFrom)
DISP_PROPGET(21, u"ValidFromDate", &ICLCCertificateInfo::get_ValidFromDate, VT_DATE)
DISP_PROPGET(22, u"SubjectKeyIdentifier", &ICLCCertificateInfo::get_SubjectKeyIdentifier)
DISP_PROPGET(23, u"AuthorityKeyIdentifier", &ICLCCertificateInfo::get_AuthorityKeyIdentifier)
DISP_PROPGET(24, u"Policies", &ICLCCertificateInfo::get_Policies)
DISP_PROPGET(25, u"KeyUsage", &ICLCCertificateInfo::get_KeyUsage)
DISP_PROPGET(26, u"SignatureAlgorithm", &ICLCCertificateInfo::get_SignatureAlgorithm)
DISP_PROPGET(27, u"ValidTo", &ICLCCertificateInfo::get_ValidTo)
DISP_PROPGET(28, u"ValidToDate", &ICLCCertificateInfo::get_ValidToDate, VT_DATE)
DISP_PROPGET(29, u"Thumbprint", &ICLCCertificateInfo::get_Thumbprint)
DISP_PROPGET(30, u"Encoded", &ICLCCertificateInfo::get_Encoded)
DISP_METHOD(31, u"IsValid", &ICLCCertificateInfo::IsValid)
DISP_METHOD(32, u"GetText", &ICLCCertificateInfo::GetText)
DISP_METHOD(33, u"ShowDetail", &ICLCCertificateInfo::ShowDetail)
DISP_METHOD(34, u"GetCertProxyContent", &ICLCCertificateInfo::GetCertProxyContent)
DISP_PROPGET(35, u"IsCA", &ICLCCertificateInfo::get_IsCA, VT_BOOL)
DISP_PROPGET(36, u"PathLength", &ICLCCertificateInfo::get_PathLength)
DISP_PROPGET(37, u"CrlDistributionPoints", &ICLCCertificateInfo::get_CrlDistributionPoints)
DISP_PROPGET(38, u"AuthorityInfoAccess", &ICLCCertificateInfo::get_AuthorityInfoAccess)
DISP_PROPGET(39, u"PublicKeyAlgorithm", &ICLCCertificateInfo::get_PublicKeyAlgorithm)
DISP_PROPGET(40, u"PublicKeyBits", &ICLCCertificateInfo::get_PublicKeyBits)
DISP_PROPGET(41, u"ExtendedKeyUsage", &ICLCCertificateInfo::get_ExtendedKeyUsage)
DISP_METHOD(42, u"GetSubjectAttribute", &ICLCCertificateInfo::GetSubjectAttribute)
DISP_PROPGET(43, u"SubjectAttributeCount", &ICLCCertificateInfo::get_SubjectAttributeCount)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(ICLCXtxSigner)
DISP_METHOD(1, u"SetCertificate", &ICLCXtxSigner::SetCertificate)
DISP_METHOD(2, u"SetCertificateICCard", &ICLCXtxSigner::SetCertificateICCard)
DISP_METHOD(3, u"SetCertificateForTA", &ICLCXtxSigner::SetCertificateForTA)
DISP_METHOD(4, u"LoadFile", &ICLCXtxSigner::LoadFile)
DISP_METHOD(5, u"LoadData", &ICLCXtxSigner::LoadData)
DISP_PROPGET(6, u"SignatureCount", &ICLCXtxSigner::get_SignatureCount)
DISP_METHOD(7, u"Verify", &ICLCXtxSigner::Verify)
DISP_PROPGET(8, u"Certificates", &ICLCXtxSigner::get_Certificates)
DISP_METHOD(9, u"GetIssuerCertificate", &ICLCXtxSigner::GetIssuerCertificate)
DISP_METHOD(10, u"SetIssuanceCheck", &ICLCXtxSigner::SetIssuanceCheck)
DISP_METHOD(11, u"VerifyFile", &ICLCXtxSigner::VerifyFile)
DISP_METHOD_NORETVAL(12, u"SignData", &ICLCXtxSigner::SignData)
DISP_METHOD(13, u"VerifyData", &ICLCXtxSigner::VerifyData)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE_BASED(ICLCXtxSigner2, ICLCXtxSigner)
DISP_METHOD(14, u"Reset", &ICLCXtxSigner2::Reset)
DISP_METHOD(15, u"GetTrustAnchor", &ICLCXtxSigner2::GetTrustAnchor)
DISP_METHOD(16, u"FindCertificate", &ICLCXtxSigner2::FindCertificate)
DISP_METHOD_NORETVAL(17, u"Sign", &ICLCXtxSigner2::Sign)
DISP_METHOD(18, u"SetIgnoreAIAIssuers", &ICLCXtxSigner2::SetIgnoreAIAIssuers)
DISP_METHOD(19, u"VerifyCertPath", &ICLCXtxSigner2::VerifyCertPath)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(ICLCCertPathError)
DISP_PROPGET(1, u"Code", &ICLCCertPathError::get_Code)
DISP_PROPGET(2, u"Message", &ICLCCertPathError::get_Message)
DISP_PROPGET(3, u"Subject", &ICLCCertPathError::get_Subject)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(ICLCSignerUtility)
DISP_METHOD(1, u"CompareName", &ICLCSignerUtility::CompareName)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(ICLCCertificateStore)
DISP_METHOD(1, u"Open", &ICLCCertificateStore::Open)
DISP_PROPGET(2, u"Count", &ICLCCertificateStore::get_Count)
DISP_PROPGET(DISPID_VALUE, u"Item", &ICLCCertificateStore::get_Item)
DISP_METHOD(3, u"Add", &ICLCCertificateStore::Add)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(ICLISurface)
DISP_PROPGET(1, u"Name", &ICLISurface::get_Name)
DISP_PROPGET(2, u"Address", &ICLISurface::get_Address)
DISP_PROPGET(3, u"BirthDate", &ICLISurface::get_BirthDate)
DISP_PROPGET(4, u"Sex", &ICLISurface::get_Sex)
DISP_METHOD_NORETVAL(5, u"Read", &ICLISurface::Read)
END_DISPATCH_TABLE()
