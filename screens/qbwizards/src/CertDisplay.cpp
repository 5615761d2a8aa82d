// Certificate display helpers.
#include "CertDisplay.h"

#include <algorithm>
#include <cstring>

#include <qbsigner.h>

namespace qebo::qbwizards {

bool ProxyContentOf(const std::vector<std::u16string>& attributes, std::u16string* holder,
                    std::u16string* content) {
  std::u16string cn, entry;
  for (const std::u16string& a : attributes) {
    if (a.find(u"CN=") != std::u16string::npos) cn = a;
    if (entry.empty() && (a.find(u"OU=代理権内容：QEBO") != std::u16string::npos ||
                          a.find(u"Description=代理権内容：QEBO") != std::u16string::npos))
      entry = a;
  }
  if (entry.empty()) return false;
  std::u16string proxy = entry.substr(entry.find(u'：') + 1);
  std::u16string flags = proxy.size() > 4 ? proxy.substr(4, 20) : std::u16string();
  if (flags.find(u'1') == std::u16string::npos) return false;
  if (content) *content = proxy;
  if (holder) {
    size_t eq = cn.find(u'=');
    *holder = eq == std::u16string::npos ? std::u16string() : cn.substr(eq + 1);
  }
  return true;
}

bool GetCertProxyContent(IDispatch* certificate, std::u16string* holder, std::u16string* content) {
  if (!certificate) return false;
  CComPtr<IDispatch> owned;
  owned.Attach(certificate);
  CComPtr<ICLCCertificateInfo> info;
  if (FAILED(owned->QueryInterface(IID_ICLCCertificateInfo, reinterpret_cast<void**>(&info)))) return false;
  LONG count = 0;
  if (FAILED(info->get_SubjectAttributeCount(&count)) || count <= 0) return false;
  std::vector<std::u16string> attributes;
  for (LONG i = 0; i < count; ++i) {
    CComBSTR text;
    if (FAILED(info->GetSubjectAttribute(i, &text))) return false;
    attributes.emplace_back(text.m_str ? std::u16string(text.m_str, text.Length()) : std::u16string());
  }
  return ProxyContentOf(attributes, holder, content);
}

bool ComputeDigest(const BYTE* data, DWORD length, BYTE* out, DWORD outLength, ALG_ID algorithm) {
  if (out) std::memset(out, 0, outLength);
  if (!data || length == 0 || !out) return false;
  HCRYPTPROV provider = 0;
  if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL,
                            CRYPT_VERIFYCONTEXT | CRYPT_MACHINE_KEYSET))
    return false;
  HCRYPTHASH hash = 0;
  bool ok = CryptCreateHash(provider, algorithm, 0, 0, &hash) && CryptHashData(hash, data, length, 0);
  DWORD size = outLength;
  ok = ok && CryptGetHashParam(hash, HP_HASHVAL, out, &size, 0);
  if (hash) CryptDestroyHash(hash);
  CryptReleaseContext(provider, 0);
  if (!ok) std::memset(out, 0, outLength);
  return ok;
}

std::u16string GetRegistryErrorText(long code) {
  if (code == -1) return u"レジストリ未存在エラー";
  if (code == -2) return u"領域不足エラー";
  return u"その他エラー";
}

}  // namespace qebo::qbwizards
