// Activation through the registry, ProgIDs, GUID text, registration and the regsvr program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "server_support.h"
#include <winapi/winreg.h>

using qebo::test::Args;
using qebo::test::idOf;
using qebo::test::text;

#define QEBO_WIDEN_(s) u##s
#define QEBO_WIDEN(s) QEBO_WIDEN_(s)
#define QEBO_TESTSERVER_PATH_U QEBO_WIDEN(QEBO_TESTSERVER_PATH)

namespace {

std::u16string guidText(const GUID& g) {
  OLECHAR buf[40];
  StringFromGUID2(g, buf, 40);
  return buf;
}

bool keyExists(const std::u16string& path) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::u16string value(const std::u16string& path, const OLECHAR* name = nullptr) {
  OLECHAR buf[1024];
  DWORD size = sizeof buf;
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) !=
      ERROR_SUCCESS)
    return u"<missing>";
  return buf;
}

void setValue(const std::u16string& path, const std::u16string& v) {
  HKEY key;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                 static_cast<DWORD>((v.size() + 1) * 2));
  RegCloseKey(key);
}

TEST(Activation, CreatedByProgIdAndCalledBothWays) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"QeboTest.Calc", &clsid), S_OK);  // through CurVer
  EXPECT_EQ(clsid, CLSID_QeboTestCalc);
  CComPtr<ITestCalc> calc;
  ASSERT_EQ(calc.CoCreateInstance(u"QeboTest.Calc.1"), S_OK);
  LONG sum = 0;
  ASSERT_EQ(calc->Add(40, 2, &sum), S_OK);
  EXPECT_EQ(sum, 42);
  CComQIPtr<IDispatch> disp(calc);
  ASSERT_NE(disp, nullptr);
  CComVariant r;
  ASSERT_EQ(disp->Invoke(idOf(disp, u"ADD"), IID_NULL, 0, DISPATCH_METHOD,
                         Args{CComVariant(u"1"), CComVariant(2)}.params(), &r, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(r.lVal, 3);

  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_QeboTestCalc, &progId), S_OK);
  EXPECT_EQ(std::u16string(progId), u"QeboTest.Calc.1");
  CoTaskMemFree(progId);
}

TEST(Activation, UnusedLibrariesAreFreedAndLoadAgain) {
  {
    CComPtr<ITestCalc> calc;
    ASSERT_EQ(calc.CoCreateInstance(CLSID_QeboTestCalc), S_OK);
    CoFreeUnusedLibraries();  // in use: kept
    LONG sum;
    EXPECT_EQ(calc->Add(1, 1, &sum), S_OK);
  }
  CoFreeUnusedLibraries();
  CComPtr<ITestCalc> again;
  ASSERT_EQ(again.CoCreateInstance(CLSID_QeboTestCalc), S_OK);
}

TEST(Activation, UnknownNamesAndClasses) {
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"QeboTest.NoSuchClass", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(clsid, GUID_NULL);
  EXPECT_EQ(CLSIDFromString(u"{not a guid}", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromString(u"{5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C1}", &clsid), CO_E_CLASSSTRING);
  ASSERT_EQ(CLSIDFromString(u"{5b0f7c10-7a51-4c36-9a0b-2f6d7e3a9c11}", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_QeboTestCalc);
  ASSERT_EQ(CLSIDFromString(u"QeboTest.Calc.1", &clsid), S_OK);  // a ProgID is accepted too
  EXPECT_EQ(clsid, CLSID_QeboTestCalc);

  const CLSID unknown = qebo_guid("5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9CFF");
  IUnknown* p = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(
      CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&p)),
      REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);
  LPOLESTR progId;
  EXPECT_EQ(ProgIDFromCLSID(unknown, &progId), REGDB_E_CLASSNOTREG);

  // A registered class whose library is missing, or is no COM server.
  const std::u16string key = u"CLSID\\" + guidText(unknown) + u"\\InprocServer32";
  setValue(key, u"/nonexistent/folder/missing.so");
  EXPECT_EQ(
      CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&p)),
      CO_E_DLLNOTFOUND);
  // A library that serves other classes.
  setValue(key, u"" QEBO_TESTSERVER_PATH_U);
  EXPECT_EQ(
      CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&p)),
      CLASS_E_CLASSNOTAVAILABLE);
  BSTR comPath = nullptr;
  ASSERT_EQ(qebo::com::ModulePathOfAddress(reinterpret_cast<const void*>(&SysAllocString), &comPath), S_OK);
  setValue(key, text(comPath));
  SysFreeString(comPath);
  EXPECT_EQ(
      CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&p)),
      CO_E_ERRORINDLL);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, (u"CLSID\\" + guidText(unknown)).c_str());
  RegDeleteKeyW(HKEY_CLASSES_ROOT, (u"CLSID\\" + guidText(unknown)).c_str());
}

TEST(Activation, CurVerWinsOverTheOwnClsid) {
  // A version-independent ProgID whose own CLSID is stale: its current version decides.
  setValue(u"QeboTest.Versioned\\CLSID", u"{5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9CEE}");
  setValue(u"QeboTest.Versioned\\CurVer", u"QeboTest.Calc.1");
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"QeboTest.Versioned", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_QeboTestCalc);
  // A CurVer that names nothing falls back to the key's own CLSID.
  setValue(u"QeboTest.Versioned\\CurVer", u"QeboTest.Gone.9");
  ASSERT_EQ(CLSIDFromProgID(u"QeboTest.Versioned", &clsid), S_OK);
  EXPECT_EQ(clsid, qebo_guid("5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9CEE"));
  RegDeleteTreeW(HKEY_CLASSES_ROOT, u"QeboTest.Versioned");
  RegDeleteKeyW(HKEY_CLASSES_ROOT, u"QeboTest.Versioned");
}

TEST(Registration, WritesExactlyTheClassKeysAndRemovesThemAll) {
  const CLSID clsid = qebo_guid("5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C31");
  const GUID libid = qebo_guid("5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C32");
  qebo::com::ClassRegistration reg{
      &clsid, u"qbtest.CLCSample.1", u"qbtest.CLCSample", u"CLCSample Class", u"Apartment", &libid, true};
  ASSERT_EQ(qebo::com::RegisterClassKeys(reg, u"/opt/qebo/lib/qbtest.so"), S_OK);
  const std::u16string key = u"CLSID\\{5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C31}";
  EXPECT_EQ(value(key), u"CLCSample Class");
  EXPECT_EQ(value(key + u"\\ProgID"), u"qbtest.CLCSample.1");
  EXPECT_EQ(value(key + u"\\VersionIndependentProgID"), u"qbtest.CLCSample");
  EXPECT_TRUE(keyExists(key + u"\\Programmable"));
  EXPECT_EQ(value(key + u"\\InprocServer32"), u"/opt/qebo/lib/qbtest.so");
  EXPECT_EQ(value(key + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  EXPECT_EQ(value(key + u"\\TypeLib"), u"{5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C32}");
  EXPECT_EQ(value(u"qbtest.CLCSample.1"), u"CLCSample Class");
  EXPECT_EQ(value(u"qbtest.CLCSample.1\\CLSID"), u"{5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C31}");
  EXPECT_EQ(value(u"qbtest.CLCSample\\CLSID"), u"{5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C31}");
  EXPECT_EQ(value(u"qbtest.CLCSample\\CurVer"), u"qbtest.CLCSample.1");

  // Registering again writes the class key anew.
  setValue(key + u"\\Stale", u"left over");
  ASSERT_EQ(qebo::com::RegisterClassKeys(reg, u"/opt/qebo/lib/qbtest.so"), S_OK);
  EXPECT_FALSE(keyExists(key + u"\\Stale"));
  EXPECT_TRUE(keyExists(key + u"\\Programmable"));

  qebo::com::TypeLibRegistration lib{&libid, 1, 0, u"qbtest 1.0 Type Library", nullptr, nullptr};
  ASSERT_EQ(qebo::com::RegisterTypeLibKeys(lib, u"/opt/qebo/lib/qbtest.so"), S_OK);
  const std::u16string tl = u"TypeLib\\{5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C32}\\1.0";
  EXPECT_EQ(value(tl), u"qbtest 1.0 Type Library");
  EXPECT_EQ(value(tl + u"\\0\\win32"), u"/opt/qebo/lib/qbtest.so");
  EXPECT_EQ(value(tl + u"\\FLAGS"), u"0");
  EXPECT_EQ(value(tl + u"\\HELPDIR"), u"/opt/qebo/lib");

  ASSERT_EQ(qebo::com::UnregisterClassKeys(reg), S_OK);
  ASSERT_EQ(qebo::com::UnregisterTypeLibKeys(lib), S_OK);
  EXPECT_FALSE(keyExists(key));
  EXPECT_FALSE(keyExists(u"qbtest.CLCSample.1"));
  EXPECT_FALSE(keyExists(u"qbtest.CLCSample"));
  EXPECT_FALSE(keyExists(u"TypeLib\\{5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C32}"));
  // Other classes stay.
  EXPECT_TRUE(keyExists(u"CLSID\\" + guidText(CLSID_QeboTestCalc)));
}

TEST(Registration, ProgIdsOfAnotherClassAreKept) {
  const CLSID mine = qebo_guid("5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C41");
  const CLSID theirs = qebo_guid("5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C42");
  qebo::com::ClassRegistration a{&mine, u"qbtest.Shared.1", nullptr, u"A", nullptr, nullptr, false};
  qebo::com::ClassRegistration b{&theirs, u"qbtest.Shared.1", nullptr, u"B", nullptr, nullptr, false};
  ASSERT_EQ(qebo::com::RegisterClassKeys(a, u"/a.so"), S_OK);
  ASSERT_EQ(qebo::com::RegisterClassKeys(b, u"/b.so"), S_OK);  // takes the ProgID over
  ASSERT_EQ(qebo::com::UnregisterClassKeys(a), S_OK);
  EXPECT_EQ(value(u"qbtest.Shared.1\\CLSID"), guidText(theirs));
  ASSERT_EQ(qebo::com::UnregisterClassKeys(b), S_OK);
  EXPECT_FALSE(keyExists(u"qbtest.Shared.1"));
}

int run(const std::string& args) {
  int rc = std::system((std::string(QEBO_REGSVR_PATH) + " " + args + " 2>/dev/null").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Regsvr, UnregistersAndRegistersAServer) {
  const std::u16string key = u"CLSID\\" + guidText(CLSID_QeboTestCalc);
  ASSERT_TRUE(keyExists(key));
  const std::u16string itf = u"Interface\\" + guidText(IID_ITestCalc);
  EXPECT_EQ(value(itf), u"ITestCalc");
  EXPECT_EQ(value(itf + u"\\TypeLib"), guidText(LIBID_QeboTestLib));
  EXPECT_EQ(value(itf + u"\\TypeLib", u"Version"), u"1.0");
  EXPECT_EQ(value(u"TypeLib\\" + guidText(LIBID_QeboTestLib) + u"\\1.0\\0\\win32"),
            std::u16string(QEBO_TESTSERVER_PATH_U));
  ASSERT_EQ(run(std::string("/u ") + QEBO_TESTSERVER_PATH), 0);
  EXPECT_FALSE(keyExists(itf));
  EXPECT_FALSE(keyExists(u"Interface\\" + guidText(IID_ITestCounter)));
  EXPECT_FALSE(keyExists(key));
  EXPECT_FALSE(keyExists(u"QeboTest.Calc"));
  EXPECT_FALSE(keyExists(u"QeboTest.Calc.1"));
  EXPECT_FALSE(keyExists(u"TypeLib\\" + guidText(LIBID_QeboTestLib)));
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"QeboTest.Calc", &clsid), CO_E_CLASSSTRING);

  ASSERT_EQ(run(QEBO_TESTSERVER_PATH), 0);
  EXPECT_TRUE(keyExists(key));
  EXPECT_EQ(value(key + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  EXPECT_EQ(CLSIDFromProgID(u"QeboTest.Calc", &clsid), S_OK);

  EXPECT_NE(run("/nonexistent/none.so"), 0);
  EXPECT_NE(run(""), 0);
}

TEST(Apartments, InitialisationCountsAndModes) {
  std::thread([] {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);  // a fresh start
    CoUninitialize();
  }).join();
}

TEST(Guids, TextFormsRoundTrip) {
  OLECHAR buf[39];
  EXPECT_EQ(StringFromGUID2(CLSID_QeboTestCalc, buf, 38), 0);
  ASSERT_EQ(StringFromGUID2(CLSID_QeboTestCalc, buf, 39), 39);
  EXPECT_EQ(std::u16string(buf), u"{5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C11}");
  IID iid;
  ASSERT_EQ(IIDFromString(buf, &iid), S_OK);
  EXPECT_EQ(iid, CLSID_QeboTestCalc);
  EXPECT_EQ(IIDFromString(u"5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C11", &iid), CO_E_IIDSTRING);
  GUID a, b;
  ASSERT_EQ(CoCreateGuid(&a), S_OK);
  ASSERT_EQ(CoCreateGuid(&b), S_OK);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.Data3 >> 12, 4);
}

}  // namespace
