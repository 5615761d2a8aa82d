// Certificate display helpers.
#include <gtest/gtest.h>

#include "CertDisplay.h"

using namespace qebo::qbwizards;

namespace {

TEST(CertDisplay, ProxyContent) {
  const std::u16string grant = u"QEBO00000000000000000001";
  struct {
    std::vector<std::u16string> attributes;
    bool found;
    const char16_t* holder;
    const char16_t* content;
  } cases[] = {
      {{u"CN=山田太郎", u"OU=代理権内容：" + grant}, true, u"山田太郎", grant.c_str()},
      {{u"CN=甲", u"CN=乙", u"Description=代理権内容：QEBO1"}, true, u"乙", u"QEBO1"},
      {{u"OU=代理権内容：" + grant}, true, u"", grant.c_str()},
      {{u"CN=甲", u"OU=代理権内容：QEBO00000000000000000000"}, false, nullptr, nullptr},
      {{u"CN=甲", u"OU=代理権内容：QEBO", u"OU=代理権内容：QEBO1"},
       false,
       nullptr,
       nullptr},                                                                           // the first wins
      {{u"CN=甲", u"OU=代理権内容：QEBO000000000000000000001"}, false, nullptr, nullptr},  // flag 21 is none
      {{u"CN=甲", u"OU=営業部"}, false, nullptr, nullptr},
      {{}, false, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    std::u16string holder = u"untouched", content = u"untouched";
    EXPECT_EQ(ProxyContentOf(c.attributes, &holder, &content), c.found);
    EXPECT_EQ(holder, c.found ? c.holder : u"untouched");
    EXPECT_EQ(content, c.found ? c.content : u"untouched");
  }
  EXPECT_FALSE(GetCertProxyContent(nullptr, nullptr, nullptr));
}

TEST(CertDisplay, Sha1Fingerprint) {
  const BYTE abc[] = {'a', 'b', 'c'};
  BYTE out[20];
  ASSERT_TRUE(ComputeDigest(abc, 3, out, 20, CALG_SHA1));
  const BYTE expected[20] = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                             0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
  EXPECT_EQ(std::vector<BYTE>(out, out + 20), std::vector<BYTE>(expected, expected + 20));
  BYTE small[10];
  std::fill(std::begin(small), std::end(small), 0xFF);
  EXPECT_FALSE(ComputeDigest(abc, 3, small, 10, CALG_SHA1));
  EXPECT_EQ(std::vector<BYTE>(small, small + 10), std::vector<BYTE>(10, 0));
  std::fill(std::begin(out), std::end(out), 0xFF);
  EXPECT_FALSE(ComputeDigest(abc, 0, out, 20, CALG_SHA1));
  EXPECT_EQ(std::vector<BYTE>(out, out + 20), std::vector<BYTE>(20, 0));
}

TEST(CertDisplay, RegistryErrorTexts) {
  EXPECT_EQ(GetRegistryErrorText(-1), u"レジストリ未存在エラー");
  EXPECT_EQ(GetRegistryErrorText(-2), u"領域不足エラー");
  EXPECT_EQ(GetRegistryErrorText(-3), u"その他エラー");
  EXPECT_EQ(GetRegistryErrorText(0), u"その他エラー");
}

}  // namespace
