// Every class of the store is registered and created through COM by its ProgID.
#include "StoreClasses.h"
#include "StoreTestSupport.h"

using namespace storetest;

TEST(Registration, EveryClassByProgId) {
  for (const auto& c : StoreClasses()) {
    for (std::u16string progId : {std::u16string(c.progId),
                                  std::u16string(c.progId).substr(0, std::u16string(c.progId).size() - 2)}) {
      CLSID clsid{};
      ASSERT_EQ(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId.c_str()), &clsid), S_OK) << Utf8(progId);
      EXPECT_EQ(clsid, c.clsid) << Utf8(progId);
      CComPtr<IDispatch> d;
      ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&d)),
                S_OK)
          << Utf8(progId);
      UINT count = 0;
      EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
    }
  }
  CLSID none{};
  EXPECT_NE(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(u"pfj.CLCMailItem.1"), &none), S_OK);
  EXPECT_NE(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(u"pfj.CLCNamingManager.1"), &none), S_OK);
}

TEST(Registration, ReaderThroughCom) {
  CComPtr<IDispatch> reader;
  ASSERT_EQ(CreateResourceReader(&reader), S_OK);
}
