// The IC-card service list and the public certificate issuers, read from the registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include <winapi/winreg.h>

#include "CLCICCard.h"

using namespace qebo::qbwizards;

namespace {

void setString(const std::string& key, const char* name, const std::string& value) {
  HKEY h = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
      ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(h);
}

void setDword(const std::string& key, const char* name, DWORD value) {
  HKEY h = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
      ERROR_SUCCESS);
  RegSetValueExA(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(h);
}

TEST(ICCard, ServicesSortedByOrder) {
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\pfj\\pfj\\iccard");
  CLCICCard card;
  card.GetCSP();
  EXPECT_TRUE(card.m_caNames.empty());  // no services registered

  const std::string base = "Software\\pfj\\pfj\\iccard\\";
  setString(base + "Card Provider A\\CA two", "szKey", "container-2");
  setString(base + "Card Provider A\\CA two", "szOrder", "2");
  setString(base + "Card Provider A\\CA two", "szAuthFlag", "1");
  setString(base + "Card Provider A\\CA one", "szKey", "container-1");
  setString(base + "Card Provider A\\CA one", "szOrder", "1");
  setString(base + "Card Provider B\\CA none", "szKey", "container-0");  // no order: -1, first
  setDword(base + "Card Provider B\\CA typed", "szKey", 7);              // not a string: no container
  setString(base + "Card Provider B\\CA typed", "szOrder", "3");
  card.GetCSP();  // tried again
  EXPECT_EQ(card.m_caNames, (std::vector<std::u16string>{u"CA none", u"CA one", u"CA two", u"CA typed"}));
  EXPECT_EQ(card.m_cspNames, (std::vector<std::u16string>{u"Card Provider B", u"Card Provider A",
                                                          u"Card Provider A", u"Card Provider B"}));
  EXPECT_EQ(card.m_containers,
            (std::vector<std::u16string>{u"container-0", u"container-1", u"container-2", u""}));
  auto list = card.GetCSPList();  // read once: nothing is added
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(card.m_caNames.size(), 4u);
  EXPECT_EQ(list[0].order, -1);
  EXPECT_EQ(list[2].order, 2);
  EXPECT_EQ(list[2].authFlag, 1);
  EXPECT_EQ(list[1].authFlag, 0);

  EXPECT_EQ(card.GetSelectedCaName(), u"");
  card.SetSelectedCaName(u"CA two");
  EXPECT_EQ(CLCICCard().GetSelectedCaName(), u"CA two");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\pfj\\pfj\\iccard");
}

TEST(JPKIIssuer, GovernorsAndNumberCard) {
  const std::string governor = "Software\\ravar\\Issuer\\Governor\\the Governor of ";
  const char* names[] = {
      "Aichi-ken",    "Akita-ken",     "Aomori-ken",   "Chiba-ken",     "Ehime-ken",     "Fukui-ken",
      "Fukuoka-ken",  "Fukushima-ken", "Gifu-ken",     "Gunma-ken",     "Hiroshima-ken", "Hokkaido",
      "Hyogo-ken",    "Ibaraki-ken",   "Ishikawa-ken", "Iwate-ken",     "Kagawa-ken",    "Kagoshima-ken",
      "Kanagawa-ken", "Kochi-ken",     "Kumamoto-ken", "Kyoto-fu",      "Mie-ken",       "Miyagi-ken",
      "Miyazaki-ken", "Nagano-ken",    "Nagasaki-ken", "Nara-ken",      "Niigata-ken",   "Oita-ken",
      "Okayama-ken",  "Okinawa-ken",   "Osaka-fu",     "Saga-ken",      "Saitama-ken",   "Shiga-ken",
      "Shimane-ken",  "Shizuoka-ken",  "Tochigi-ken",  "Tokushima-ken", "Tokyo-to",      "Tottori-ken",
      "Toyama-ken",   "Wakayama-ken",  "Yamagata-ken", "Yamaguchi-ken", "Yamanashi-ken"};
  for (const char* n : names)
    if (std::string(n) != "Hokkaido")
      setString(governor + n, "Issuer", std::string("OU=the Governor of ") + n + ", C=JP");
  setString("Software\\ravar\\Issuer\\Japan Agency for Local Authority Information Systems", "Issuer",
            "OU=Japan Agency for Local Authority Information Systems, C=JP");

  CLCJPKIIssuer missingOne;  // Hokkaido is missing: no governors at all
  EXPECT_TRUE(missingOne.m_governors.empty());
  EXPECT_EQ(missingOne.IsJPKI(u"OU=the Governor of Tokyo-to, C=JP"), -1);
  EXPECT_EQ(missingOne.IsJPKI_Bango(u"OU=Japan Agency for Local Authority Information Systems, C=JP"), 0);

  setString(governor + "Hokkaido", "Issuer", "OU=the Governor of Hokkaido, C=JP");
  missingOne.SetJPKIIssuers();
  EXPECT_EQ(missingOne.m_governors.size(), 47u);
  EXPECT_EQ(missingOne.m_governors[11], u"OU=the Governor of Hokkaido, C=JP");
  EXPECT_EQ(missingOne.IsJPKI(u"OU=the Governor of Tokyo-to, C=JP"), 0);
  EXPECT_EQ(missingOne.IsJPKI(u"OU=Private CA, C=JP"), 1);
  EXPECT_EQ(missingOne.IsJPKI_Bango(u"OU=the Governor of Tokyo-to, C=JP"), 1);
}

}  // namespace
