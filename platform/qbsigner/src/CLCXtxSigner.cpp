// The signer's helpers: files, issuer stores, texts of path findings.
#include <fstream>
#include <iterator>

#include "CLCXtxSigner.h"

namespace qebo::qbsigner {

// The bytes of a file named the Windows way; an HRESULT of the system's error on failure.
HRESULT readFile(BSTR path, std::vector<BYTE>& out) {
  if (!path || !*path) return E_INVALIDARG;
  std::string native = qebo::nativePath(qebo::com::BstrView(path));
  std::error_code ec;
  if (!std::filesystem::exists(native, ec)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  std::ifstream in(native, std::ios::binary);
  if (!in) return E_ACCESSDENIED;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return S_OK;
}

// The stores issuers are looked for in.
std::vector<StorePtr> issuerStores() {
  std::vector<StorePtr> out;
  for (const char16_t* name : {u"CA", u"ROOT", u"MY"}) out.emplace_back(CertOpenSystemStoreW(0, name));
  return out;
}

LONG pathDetailCode(HRESULT hr) {
  switch (hr) {
    case CRYPT_E_REVOKED:
      return QBSIGNER_DETAIL_REVOKED;
    case CERT_E_EXPIRED:
      return QBSIGNER_DETAIL_TIME;
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
      return QBSIGNER_DETAIL_UNTRUSTED;
    case TRUST_E_CERT_SIGNATURE:
      return QBSIGNER_DETAIL_SIGNATURE;
    default:
      return QBSIGNER_DETAIL_USAGE;
  }
}

const char16_t* pathErrorText(HRESULT hr) {
  switch (hr) {
    case CERT_E_EXPIRED:
      return u"証明書の有効期間外です。";
    case CERT_E_UNTRUSTEDROOT:
      return u"信頼されていない認証局の証明書です。";
    case CERT_E_CHAINING:
      return u"発行者の証明書が見つかりません。";
    case TRUST_E_CERT_SIGNATURE:
      return u"証明書の署名が正しくありません。";
    case CRYPT_E_REVOKED:
      return u"証明書は失効しています。";
    case CERT_E_INVALID_POLICY:
      return u"証明書ポリシーが一致しません。";
    case CRYPT_E_REVOCATION_OFFLINE:
      return u"失効情報を確認できません。";
    default:
      return u"証明書の用途が正しくありません。";
  }
}

}  // namespace qebo::qbsigner
