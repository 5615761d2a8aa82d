// Certificate names as text.
#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>

#include "internal.h"

namespace qebo::crypto {

namespace {

struct ShortName {
  const char* oid;
  const char16_t* name;
};

// The short names of the X.500 form.
constexpr ShortName kShortNames[] = {
    {"2.5.4.3", u"CN"},
    {"2.5.4.7", u"L"},
    {"2.5.4.10", u"O"},
    {"2.5.4.11", u"OU"},
    {"1.2.840.113549.1.9.1", u"E"},
    {"2.5.4.6", u"C"},
    {"2.5.4.8", u"S"},
    {"2.5.4.9", u"STREET"},
    {"2.5.4.12", u"T"},
    {"2.5.4.42", u"G"},
    {"2.5.4.43", u"I"},
    {"2.5.4.4", u"SN"},
    {"0.9.2342.19200300.100.1.25", u"DC"},
    {"2.5.4.5", u"SERIALNUMBER"},
    {"2.5.4.17", u"PostalCode"},
    {"2.5.4.13", u"Description"},
    {"2.5.4.46", u"dnQualifier"},
    {"0.9.2342.19200300.100.1.1", u"UID"},
};

std::u16string valueText(const ASN1_STRING* s) {
  unsigned char* utf8 = nullptr;
  int n = ASN1_STRING_to_UTF8(&utf8, s);
  if (n < 0) return {};
  std::u16string text = tryUtf8ToWide(std::string_view(reinterpret_cast<char*>(utf8), n)).value_or(u"");
  OPENSSL_free(utf8);
  return text;
}

bool needsQuotes(const std::u16string& v) {
  if (v.empty()) return true;
  if (v.front() == u' ' || v.back() == u' ') return true;
  for (char16_t ch : v)
    if (std::u16string_view(u",+=\"\r\n<>#;").find(ch) != std::u16string_view::npos) return true;
  return false;
}

std::u16string quoteValue(const std::u16string& v) {
  std::u16string out = u"\"";
  for (char16_t ch : v) {
    out += ch;
    if (ch == u'"') out += u'"';
  }
  out += u'"';
  return out;
}

}  // namespace

std::u16string nameToText(const X509_NAME* name, DWORD strType) {
  DWORD type = strType & 0xffff;
  std::u16string rdnSep = u", ";
  if (strType & CERT_NAME_STR_SEMICOLON_FLAG) rdnSep = u"; ";
  if (strType & CERT_NAME_STR_CRLF_FLAG) rdnSep = u"\r\n";
  bool plus = !(strType & CERT_NAME_STR_NO_PLUS_FLAG);
  bool quote = !(strType & CERT_NAME_STR_NO_QUOTING_FLAG);

  // Group the entries into relative names, in encoded order.
  std::vector<std::vector<std::u16string>> rdns;
  int count = X509_NAME_entry_count(name);
  int lastSet = -1;
  for (int k = 0; k < count; ++k) {
    const X509_NAME_ENTRY* e = X509_NAME_get_entry(name, k);
    std::u16string value = valueText(X509_NAME_ENTRY_get_data(e));
    std::u16string item;
    if (type == CERT_SIMPLE_NAME_STR) {
      item = value;
    } else {
      char oid[128];
      OBJ_obj2txt(oid, sizeof oid, X509_NAME_ENTRY_get_object(e), 1);
      std::u16string key;
      if (type == CERT_X500_NAME_STR) {
        for (const auto& s : kShortNames)
          if (std::strcmp(s.oid, oid) == 0) key = s.name;
      }
      if (key.empty()) key = utf8ToWide(oid);
      if (quote && needsQuotes(value)) value = quoteValue(value);
      item = key + u"=" + value;
    }
    int set = X509_NAME_ENTRY_set(e);
    if (set != lastSet || !plus || rdns.empty()) {
      rdns.emplace_back();
      lastSet = set;
    }
    rdns.back().push_back(std::move(item));
  }
  if (strType & CERT_NAME_STR_REVERSE_FLAG) std::reverse(rdns.begin(), rdns.end());
  std::u16string out;
  for (size_t r = 0; r < rdns.size(); ++r) {
    if (r) out += rdnSep;
    for (size_t k = 0; k < rdns[r].size(); ++k) {
      if (k) out += u" + ";
      out += rdns[r][k];
    }
  }
  return out;
}

std::u16string nameText(const X509_NAME* name, DWORD strType) { return nameToText(name, strType); }

std::vector<std::u16string> nameComponents(const X509_NAME* name) {
  std::vector<std::u16string> out;
  for (int k = 0; k < X509_NAME_entry_count(name); ++k) {
    X509_NAME* one = X509_NAME_new();
    X509_NAME_add_entry(one, X509_NAME_get_entry(name, k), -1, 0);
    out.push_back(nameToText(one, CERT_X500_NAME_STR | CERT_NAME_STR_NO_QUOTING_FLAG));
    X509_NAME_free(one);
  }
  return out;
}

std::u16string certNameAttr(X509* cert, bool issuer, const char* oid) {
  const X509_NAME* name = issuer ? X509_get_issuer_name(cert) : X509_get_subject_name(cert);
  ASN1_OBJECT* obj = OBJ_txt2obj(oid, 1);
  if (!obj) return {};
  int idx = X509_NAME_get_index_by_OBJ(name, obj, -1);
  ASN1_OBJECT_free(obj);
  if (idx < 0) return {};
  return valueText(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, idx)));
}

}  // namespace qebo::crypto

using namespace qebo::crypto;

namespace {

template <typename Out>
DWORD writeText(const std::basic_string<Out>& text, Out* psz, DWORD csz) {
  DWORD need = static_cast<DWORD>(text.size() + 1);
  if (!psz || !csz) return need;
  DWORD n = std::min<DWORD>(need - 1, csz - 1);
  std::copy(text.begin(), text.begin() + n, psz);
  psz[n] = 0;
  return n + 1;
}

std::u16string nameBlobText(PCERT_NAME_BLOB pName, DWORD dwStrType) {
  X509_NAME* name = decodeName(pName);
  if (!name) return {};
  std::u16string text = nameToText(name, dwStrType);
  X509_NAME_free(name);
  return text;
}

}  // namespace

DWORD CertNameToStrW(DWORD, PCERT_NAME_BLOB pName, DWORD dwStrType, LPWSTR psz, DWORD csz) {
  return writeText(nameBlobText(pName, dwStrType), psz, csz);
}

DWORD CertNameToStrA(DWORD, PCERT_NAME_BLOB pName, DWORD dwStrType, LPSTR psz, DWORD csz) {
  return writeText(qebo::wideToAcp(nameBlobText(pName, dwStrType)), psz, csz);
}

DWORD CertGetNameStringW(PCCERT_CONTEXT pCertContext, DWORD dwType, DWORD dwFlags, void* pvTypePara,
                         LPWSTR pszNameString, DWORD cchNameString) {
  if (!pCertContext) return writeText(std::u16string(), pszNameString, cchNameString);
  X509* x = certX509(pCertContext);
  bool issuer = (dwFlags & CERT_NAME_ISSUER_FLAG) != 0;
  std::u16string text;
  switch (dwType) {
    case CERT_NAME_EMAIL_TYPE:
      text = certNameAttr(x, issuer, szOID_RSA_emailAddr);
      break;
    case CERT_NAME_RDN_TYPE: {
      DWORD strType = pvTypePara ? *static_cast<DWORD*>(pvTypePara) : CERT_X500_NAME_STR;
      text = nameToText(issuer ? X509_get_issuer_name(x) : X509_get_subject_name(x), strType);
      break;
    }
    case CERT_NAME_ATTR_TYPE:
      if (pvTypePara) text = certNameAttr(x, issuer, static_cast<const char*>(pvTypePara));
      break;
    case CERT_NAME_FRIENDLY_DISPLAY_TYPE:
      if (!issuer) text = impl(pCertContext)->friendlyName;
      [[fallthrough]];
    case CERT_NAME_SIMPLE_DISPLAY_TYPE:
      for (const char* oid : {szOID_COMMON_NAME, szOID_ORGANIZATIONAL_UNIT_NAME, szOID_ORGANIZATION_NAME,
                              szOID_RSA_emailAddr}) {
        if (!text.empty()) break;
        text = certNameAttr(x, issuer, oid);
      }
      break;
    default:
      break;
  }
  return writeText(text, pszNameString, cchNameString);
}
