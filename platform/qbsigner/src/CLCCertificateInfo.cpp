// Texts of certificate fields, and certificate objects around contexts.
#include "CLCCertificateInfo.h"

#include <cstdio>

namespace qebo::qbsigner {

std::u16string hex(const BYTE* p, size_t n) {
  std::string s = qebo::crypto::toHex(p, n);
  return std::u16string(s.begin(), s.end());
}

std::u16string utf16(std::string_view s) { return qebo::tryUtf8ToWide(s).value_or(u""); }

std::u16string asn1Text(const ASN1_STRING* s) {
  return s ? utf16(std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                                    ASN1_STRING_length(s)))
           : u"";
}

std::u16string oidText(const ASN1_OBJECT* obj) {
  char buf[128];
  int n = OBJ_obj2txt(buf, sizeof buf, obj, 1);
  return n > 0 && n < static_cast<int>(sizeof buf) ? utf16(std::string_view(buf, n)) : u"";
}

std::u16string generalName(const GENERAL_NAME* g) {
  switch (g->type) {
    case GEN_EMAIL:
      return u"email:" + asn1Text(g->d.rfc822Name);
    case GEN_DNS:
      return u"dns:" + asn1Text(g->d.dNSName);
    case GEN_URI:
      return u"uri:" + asn1Text(g->d.uniformResourceIdentifier);
    case GEN_DIRNAME:
      return u"dirname:" + qebo::crypto::nameText(g->d.directoryName, CERT_X500_NAME_STR);
    case GEN_IPADD: {
      std::u16string s = u"ip:";
      const ASN1_OCTET_STRING* ip = g->d.iPAddress;
      for (int k = 0; k < ASN1_STRING_length(ip); ++k) {
        if (k) s += u'.';
        s += utf16(std::to_string(ASN1_STRING_get0_data(ip)[k]));
      }
      return s;
    }
    case GEN_OTHERNAME:
      return u"othername:" + oidText(g->d.otherName->type_id);
    default:
      return u"other:";
  }
}

std::vector<std::u16string> altNames(X509* x, int nid) {
  std::vector<std::u16string> out;
  auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(x, nid, nullptr, nullptr));
  for (int k = 0; names && k < sk_GENERAL_NAME_num(names); ++k)
    out.push_back(generalName(sk_GENERAL_NAME_value(names, k)));
  GENERAL_NAMES_free(names);
  return out;
}

// Local time of a certificate time.
bool localTime(const FILETIME& utc, SYSTEMTIME* out) {
  FILETIME local;
  return FileTimeToLocalFileTime(&utc, &local) && FileTimeToSystemTime(&local, out);
}

std::u16string timeText(const FILETIME& utc) {
  SYSTEMTIME st;
  if (!localTime(utc, &st)) return u"";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04u/%02u/%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                st.wMinute, st.wSecond);
  return utf16(buf);
}

HRESULT timeDate(const FILETIME& utc, DATE* out) {
  if (!out) return E_POINTER;
  SYSTEMTIME st;
  double d = 0;
  if (!localTime(utc, &st) || !SystemTimeToVariantTime(&st, &d)) return E_FAIL;
  *out = d;
  return S_OK;
}

HRESULT makeCertificateInfo(PCCERT_CONTEXT context, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  CComObject<CLCCertificateInfo>* obj = nullptr;
  HRESULT hr = CComObject<CLCCertificateInfo>::CreateInstance(&obj);
  if (FAILED(hr)) return hr;
  obj->set(context);
  return obj->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

PCCERT_CONTEXT contextOf(IUnknown* certificate) {
  if (!certificate) return nullptr;
  CComPtr<IQbCertificateAccess> access;
  if (FAILED(
          certificate->QueryInterface(__uuidof(IQbCertificateAccess), reinterpret_cast<void**>(&access))) ||
      !access)
    return nullptr;
  return CertDuplicateCertificateContext(access->context());
}

}  // namespace qebo::qbsigner
