#include <gtest/gtest.h>

#include <atlbase.h>
#include <objbase.h>
#include <winapi/winreg.h>

#include <vector>

#include "Palvex4.h"

using namespace qebo::pvscrambler;

TEST(Palvex4, KeyStreamRepeatsWithThePeriodAndInvertsItself) {
  CoInitialize(nullptr);
  {
    CComPtr<IPalvex4> cipher;
    ASSERT_EQ(cipher.CoCreateInstance(CLSID_Palvex4, nullptr, CLSCTX_INPROC_SERVER), S_OK);
    std::vector<unsigned char> zeros(600, 0), stream(600), back(600);
    ASSERT_EQ(cipher->EncryptBuffer(stream.data(), zeros.data(), 600), S_OK);
    for (size_t i = 0; i < stream.size(); ++i) ASSERT_EQ(stream[i], (i % kPeriod) ^ kMask) << i;
    EXPECT_EQ(stream[3], stream[3 + kPeriod]);
    ASSERT_EQ(cipher->DecryptBuffer(back.data(), stream.data(), 600), S_OK);
    EXPECT_EQ(back, zeros);
    // In place, and twice is the identity.
    std::vector<unsigned char> text{'a', 'b', 'c'};
    cipher->EncryptBuffer(text.data(), text.data(), 3);
    cipher->EncryptBuffer(text.data(), text.data(), 3);
    EXPECT_EQ(text, (std::vector<unsigned char>{'a', 'b', 'c'}));
    unsigned char guard = 7;
    EXPECT_EQ(cipher->EncryptBuffer(&guard, &guard, -1), E_INVALIDARG);
    EXPECT_EQ(guard, 7);
    EXPECT_EQ(cipher->EncryptBuffer(nullptr, nullptr, 0), S_OK);
    CComPtr<IUnknown> other;
    EXPECT_EQ(cipher->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
  }
  CoUninitialize();
}

TEST(Palvex4, KeyComesFromTheSetting) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  DWORD period = 3, mask = 0x10, outOfRange = 300;
  RegSetValueExW(key, u"Period", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&period), sizeof period);
  RegSetValueExW(key, u"Mask", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mask), sizeof mask);
  unsigned char zeros[5] = {}, out[5] = {};
  ASSERT_EQ(Scramble(out, zeros, 5), S_OK);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 5),
            (std::vector<unsigned char>{0x10, 0x11, 0x12, 0x10, 0x11}));
  RegSetValueExW(key, u"Period", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&outOfRange), sizeof outOfRange);
  Scramble(out, zeros, 5);
  EXPECT_EQ(out[3], 3 ^ 0x10);  // an out-of-range period falls back to the default
  RegCloseKey(key);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKey);
  Scramble(out, zeros, 5);
  EXPECT_EQ(out[0], kMask);
}
