#include <gtest/gtest.h>

#include <atlbase.h>
#include <objbase.h>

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
