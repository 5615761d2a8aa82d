// Providers, hashes and random numbers.
#include <gtest/gtest.h>

#include "crypto/certbridge.h"
#include "wincrypt.h"

namespace {

using qebo::crypto::toHex;

struct Provider {
  HCRYPTPROV h = 0;
  Provider() { EXPECT_TRUE(CryptAcquireContextA(&h, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)); }
  ~Provider() { CryptReleaseContext(h, 0); }
};

TEST(Provider, AcquireByNameAndType) {
  struct Case {
    const char* name;
    DWORD type;
    HRESULT error;  // 0: acquired
  } cases[] = {
      {nullptr, PROV_RSA_FULL, 0},
      {"Microsoft Base Cryptographic Provider v1.0", PROV_RSA_FULL, 0},
      {"microsoft enhanced cryptographic provider v1.0", PROV_RSA_FULL, 0},
      {"No Such Provider", PROV_RSA_FULL, static_cast<HRESULT>(0x80090019)},
      {nullptr, 13, static_cast<HRESULT>(0x80090017)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(default)");
    HCRYPTPROV h = 0;
    BOOL ok = CryptAcquireContextA(&h, nullptr, c.name, c.type, 0);
    if (c.error == 0) {
      ASSERT_TRUE(ok);
      EXPECT_NE(h, 0u);
      EXPECT_TRUE(CryptReleaseContext(h, 0));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(h, 0u);
      EXPECT_EQ(static_cast<HRESULT>(GetLastError()), c.error);
    }
  }
  EXPECT_TRUE(CryptSetProviderA(MS_DEF_PROV_A, PROV_RSA_FULL));
  EXPECT_FALSE(CryptSetProviderA("No Such Provider", PROV_RSA_FULL));
}

TEST(Provider, HashesOfKnownVectors) {
  Provider prov;
  struct Case {
    ALG_ID alg;
    const char* data;
    const char* hex;
  } cases[] = {
      {CALG_MD5, "abc", "900150983CD24FB0D6963F7D28E17F72"},
      {CALG_SHA1, "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {CALG_SHA1, "", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {CALG_SHA_256, "abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    HCRYPTHASH h = 0;
    ASSERT_TRUE(CryptCreateHash(prov.h, c.alg, 0, 0, &h));
    // Fed in two pieces: the digest is of the whole.
    std::string data = c.data;
    size_t half = data.size() / 2;
    ASSERT_TRUE(CryptHashData(h, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(half), 0));
    ASSERT_TRUE(CryptHashData(h, reinterpret_cast<const BYTE*>(data.data() + half),
                              static_cast<DWORD>(data.size() - half), 0));
    DWORD size = 0, sizeLen = sizeof size;
    ASSERT_TRUE(CryptGetHashParam(h, HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &sizeLen, 0));
    EXPECT_EQ(size * 2, std::string(c.hex).size());
    DWORD algid = 0, algLen = sizeof algid;
    ASSERT_TRUE(CryptGetHashParam(h, HP_ALGID, reinterpret_cast<BYTE*>(&algid), &algLen, 0));
    EXPECT_EQ(algid, c.alg);
    DWORD need = 0;
    ASSERT_TRUE(CryptGetHashParam(h, HP_HASHVAL, nullptr, &need, 0));
    EXPECT_EQ(need, size);
    BYTE value[64];
    DWORD len = 4;
    EXPECT_FALSE(CryptGetHashParam(h, HP_HASHVAL, value, &len, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_MORE_DATA)));
    EXPECT_EQ(len, size);
    len = sizeof value;
    ASSERT_TRUE(CryptGetHashParam(h, HP_HASHVAL, value, &len, 0));
    EXPECT_EQ(toHex(value, len), c.hex);
    // A finished hash takes no more data.
    EXPECT_FALSE(CryptHashData(h, value, 1, 0));
    EXPECT_EQ(GetLastError(), 0x8009000Cu);
    EXPECT_TRUE(CryptDestroyHash(h));
  }
  HCRYPTHASH h = 0;
  EXPECT_FALSE(CryptCreateHash(prov.h, 0x6610, 0, 0, &h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NTE_BAD_ALGID));
}

TEST(Provider, RandomBytesDiffer) {
  Provider prov;
  BYTE a[32] = {}, b[32] = {};
  ASSERT_TRUE(CryptGenRandom(prov.h, sizeof a, a));
  ASSERT_TRUE(CryptGenRandom(prov.h, sizeof b, b));
  EXPECT_NE(toHex(a, sizeof a), toHex(b, sizeof b));
  EXPECT_NE(toHex(a, sizeof a), std::string(64, '0'));
  EXPECT_FALSE(CryptGenRandom(0, sizeof a, a));
}

}  // namespace
