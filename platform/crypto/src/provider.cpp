// Provider contexts, hashes and random numbers.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>

#include "internal.h"

#ifndef NTE_BAD_HASH_STATE
#define NTE_BAD_HASH_STATE _HRESULT_TYPEDEF_(0x8009000CL)
#endif
#ifndef NTE_FAIL_RANDOM
#define NTE_FAIL_RANDOM _HRESULT_TYPEDEF_(0x80090020L)
#endif
#ifndef NTE_KEYSET_NOT_DEF
#define NTE_KEYSET_NOT_DEF _HRESULT_TYPEDEF_(0x80090019L)
#endif

namespace qebo::crypto {

namespace {

// The software provider has no key containers of its own: keys live with their certificates.
struct Provider {
  std::u16string name;
  DWORD type = 0;
};

struct Hash {
  ALG_ID alg = 0;
  EVP_MD_CTX* ctx = nullptr;
  std::vector<BYTE> value;  // set once the hash is finished
  ~Hash() { EVP_MD_CTX_free(ctx); }
};

// The software provider names the system's code may ask for.
constexpr const char16_t* kSoftwareProviders[] = {
    u"Microsoft Base Cryptographic Provider v1.0",
    u"Microsoft Enhanced Cryptographic Provider v1.0",
    u"Microsoft Strong Cryptographic Provider",
    u"Microsoft Enhanced RSA and AES Cryptographic Provider",
};

const char* mdName(ALG_ID alg) {
  switch (alg) {
    case CALG_MD5:
      return "MD5";
    case CALG_SHA1:
      return "SHA1";
    case CALG_SHA_256:
      return "SHA256";
    case CALG_SHA_384:
      return "SHA384";
    case CALG_SHA_512:
      return "SHA512";
    default:
      return nullptr;
  }
}

bool isSoftwareProvider(const std::u16string& name) {
  for (const char16_t* known : kSoftwareProviders)
    if (lstrcmpiW(known, name.c_str()) == 0) return true;
  return false;
}

BOOL acquire(HCRYPTPROV* phProv, const std::u16string* provider, DWORD type, DWORD flags) {
  if (!phProv) return fail(E_INVALIDARG, FALSE);
  *phProv = 0;
  if (type != PROV_RSA_FULL && type != PROV_RSA_AES) return fail(NTE_PROV_TYPE_NOT_DEF, FALSE);
  if (provider && !provider->empty() && !isSoftwareProvider(*provider))
    return fail(NTE_KEYSET_NOT_DEF, FALSE);
  if (flags & CRYPT_DELETEKEYSET) return TRUE;
  auto p = new Provider;
  p->name = provider ? *provider : std::u16string(u"Microsoft Base Cryptographic Provider v1.0");
  p->type = type;
  *phProv = reinterpret_cast<HCRYPTPROV>(p);
  return TRUE;
}

}  // namespace

}  // namespace qebo::crypto

using namespace qebo::crypto;

BOOL CryptAcquireContextW(HCRYPTPROV* phProv, LPCWSTR, LPCWSTR szProvider, DWORD dwProvType, DWORD dwFlags) {
  std::u16string name = szProvider ? szProvider : u"";
  return acquire(phProv, szProvider ? &name : nullptr, dwProvType, dwFlags);
}

BOOL CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR, LPCSTR szProvider, DWORD dwProvType, DWORD dwFlags) {
  std::u16string name = szProvider ? qebo::acpToWide(szProvider) : u"";
  return acquire(phProv, szProvider ? &name : nullptr, dwProvType, dwFlags);
}

BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD) {
  if (!hProv) return fail(E_INVALIDARG, FALSE);
  delete reinterpret_cast<Provider*>(hProv);
  return TRUE;
}

BOOL CryptSetProviderW(LPCWSTR pszProvName, DWORD dwProvType) {
  if (!pszProvName) return fail(E_INVALIDARG, FALSE);
  if (dwProvType != PROV_RSA_FULL && dwProvType != PROV_RSA_AES) return fail(NTE_PROV_TYPE_NOT_DEF, FALSE);
  return isSoftwareProvider(pszProvName) ? TRUE : fail(NTE_KEYSET_NOT_DEF, FALSE);
}

BOOL CryptSetProviderA(LPCSTR pszProvName, DWORD dwProvType) {
  if (!pszProvName) return fail(E_INVALIDARG, FALSE);
  return CryptSetProviderW(qebo::acpToWide(pszProvName).c_str(), dwProvType);
}

BOOL CryptGenRandom(HCRYPTPROV hProv, DWORD dwLen, BYTE* pbBuffer) {
  if (!hProv || (dwLen && !pbBuffer)) return fail(E_INVALIDARG, FALSE);
  if (dwLen == 0) return TRUE;
  return RAND_bytes(pbBuffer, static_cast<int>(dwLen)) == 1 ? TRUE : fail(NTE_FAIL_RANDOM, FALSE);
}

BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags, HCRYPTHASH* phHash) {
  if (!phHash) return fail(E_INVALIDARG, FALSE);
  *phHash = 0;
  if (!hProv) return fail(E_INVALIDARG, FALSE);
  if (hKey || dwFlags) return fail(NTE_BAD_FLAGS, FALSE);
  const char* name = mdName(Algid);
  if (!name) return fail(NTE_BAD_ALGID, FALSE);
  auto h = std::make_unique<Hash>();
  h->alg = Algid;
  h->ctx = EVP_MD_CTX_new();
  EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  bool ok = h->ctx && md && EVP_DigestInit_ex(h->ctx, md, nullptr) == 1;
  EVP_MD_free(md);
  if (!ok) return fail(NTE_BAD_ALGID, FALSE);
  *phHash = reinterpret_cast<HCRYPTHASH>(h.release());
  return TRUE;
}

BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD) {
  auto* h = reinterpret_cast<Hash*>(hHash);
  if (!h || (dwDataLen && !pbData)) return fail(E_INVALIDARG, FALSE);
  if (!h->value.empty()) return fail(NTE_BAD_HASH_STATE, FALSE);
  return EVP_DigestUpdate(h->ctx, pbData, dwDataLen) == 1 ? TRUE : fail(NTE_BAD_HASH, FALSE);
}

BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen, DWORD) {
  auto* h = reinterpret_cast<Hash*>(hHash);
  if (!h || !pdwDataLen) return fail(E_INVALIDARG, FALSE);
  auto dword = [&](DWORD v) {
    return copyOut(std::span<const BYTE>(reinterpret_cast<const BYTE*>(&v), sizeof v), pbData, pdwDataLen);
  };
  switch (dwParam) {
    case HP_ALGID:
      return dword(h->alg);
    case HP_HASHSIZE:
      return dword(static_cast<DWORD>(EVP_MD_CTX_get_size(h->ctx)));
    case HP_HASHVAL: {
      if (h->value.empty()) {
        if (!pbData) {
          *pdwDataLen = static_cast<DWORD>(EVP_MD_CTX_get_size(h->ctx));
          return TRUE;
        }
        std::vector<BYTE> v(EVP_MAX_MD_SIZE);
        unsigned int len = 0;
        if (EVP_DigestFinal_ex(h->ctx, v.data(), &len) != 1) return fail(NTE_BAD_HASH, FALSE);
        v.resize(len);
        h->value = std::move(v);
      }
      return copyOut(h->value, pbData, pdwDataLen);
    }
    default:
      return fail(NTE_BAD_TYPE, FALSE);
  }
}

BOOL CryptDestroyHash(HCRYPTHASH hHash) {
  if (!hHash) return fail(E_INVALIDARG, FALSE);
  delete reinterpret_cast<Hash*>(hHash);
  return TRUE;
}
