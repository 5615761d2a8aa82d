// The naming manager's sequences and name tables, and the settings object.
#include "StoreTestSupport.h"

using namespace storetest;

namespace {

struct Naming {
  CComPtr<CLINamingManager> nm = CComQIPtr<CLINamingManager>(Create(u"pfj.NamingManager.1").p);
  std::u16string Make(std::u16string_view wished, CLIContainer* c, LONG type, HRESULT* hr = nullptr) {
    CComBSTR n = TextBstr(wished);
    CComPtr<IDispatch> item;
    HRESULT r = nm->CreateNamedItem(n, c, type, &item);
    if (hr) *hr = r;
    if (!item) return u"<none>";
    CComBSTR name;
    CComQIPtr<CLIItem>(item)->get_Name(&name);
    return std::u16string(BstrView(name));
  }
};

}  // namespace

TEST(NamingManager, WithoutTables) {
  Naming n;
  auto c = NewContainer(u"pfj.CLCReportManager.1");
  EXPECT_EQ(n.Make(u"N", c, CL_CONTAINER_UNKNOWN), u"N");
  EXPECT_EQ(n.Make(u"N", c, CL_CONTAINER_UNKNOWN), u"N(2)");
  EXPECT_EQ(n.Make(u"N", c, CL_CONTAINER_UNKNOWN), u"N(3)");
  auto only2 = NewContainer(u"pfj.CLCReportManager.1");
  AddItem(only2, u"N(2)");
  EXPECT_EQ(n.Make(u"N", only2, CL_CONTAINER_REPORT), u"N");  // not initialised: no tables
  EXPECT_EQ(n.Make(u"", only2, CL_CONTAINER_REPORT), u"");
  EXPECT_EQ(n.Make(u"", only2, CL_CONTAINER_REPORT), u"(2)");
  HRESULT hr;
  n.Make(u"N", nullptr, 1, &hr);
  EXPECT_EQ(hr, E_INVALIDARG);
  auto notContainer = NewItem(u"pfj.CLCReport.1");
  CComBSTR name = TextBstr(u"N");
  CComPtr<IDispatch> out;
  EXPECT_EQ(n.nm->CreateNamedItem(name, CComQIPtr<IDispatch>(notContainer), 1, &out), E_NOINTERFACE);
  // A very long wished name keeps its number.
  std::u16string longName(1500, u'名');
  EXPECT_EQ(n.Make(longName, c, CL_CONTAINER_UNKNOWN), longName);
  EXPECT_EQ(n.Make(longName, c, CL_CONTAINER_UNKNOWN), longName + u"(2)");
}

TEST(NamingManager, TablesKeepNumbersRising) {
  auto cab = NewItem(u"pfj.CLCCabinet.1");
  Naming n;
  CComBSTR rev = TextBstr(u"2.12.0.0");
  ASSERT_EQ(n.nm->Initialize(rev, CComQIPtr<IDispatch>(cab)), S_OK);
  auto statements = Child<CLIContainer>(cab, u"申告等管理");
  statements->put_Parent(CComQIPtr<IDispatch>(cab));
  EXPECT_EQ(n.Make(u"申告", statements, CL_CONTAINER_STATEMENT), u"申告");
  auto table = Child<CLIContainer>(cab, u"申告等名称管理");
  CComBSTR key = TextBstr(u"申告");
  CComPtr<IDispatch> entry;
  ASSERT_EQ(table->GetItem(key, &entry), S_OK);
  EXPECT_EQ(Get(CComQIPtr<CLIItem>(entry), u"個数").lVal, 1);
  statements->DeleteItem(key);
  EXPECT_EQ(n.Make(u"申告", statements, CL_CONTAINER_STATEMENT), u"申告(2)");  // even after deletion
  // A reloaded table holds text; an entry at 4 with N(5) taken gives N(6) and records 6.
  SetText(CComQIPtr<CLIItem>(entry), u"個数", u"4");
  AddItem(statements, u"申告(5)");
  EXPECT_EQ(n.Make(u"申告", statements, CL_CONTAINER_STATEMENT), u"申告(6)");
  EXPECT_EQ(Get(CComQIPtr<CLIItem>(entry), u"個数").lVal, 6);
  // Every candidate up to the old bound taken: the next free one is used.
  SetText(CComQIPtr<CLIItem>(entry), u"個数", u"4");
  AddItem(statements, u"申告(7)");
  EXPECT_EQ(n.Make(u"申告", statements, CL_CONTAINER_STATEMENT), u"申告(8)");
  EXPECT_EQ(Get(CComQIPtr<CLIItem>(entry), u"個数").lVal, 8);
  // A count that is no number fails the call with a code.
  SetText(CComQIPtr<CLIItem>(entry), u"個数", u"x");
  HRESULT hr;
  n.Make(u"申告", statements, CL_CONTAINER_STATEMENT, &hr);
  EXPECT_TRUE(FAILED(hr));
  // Type 16 and old revisions switch tables off.
  EXPECT_EQ(n.Make(u"申告", statements, CL_CONTAINER_STATEMENT | CL_CONTAINER_UNKNOWN), u"申告");
  Naming old;
  CComBSTR oldRev = TextBstr(u"1.0.0.1");
  old.nm->Initialize(oldRev, CComQIPtr<IDispatch>(cab));
  EXPECT_EQ(old.Make(u"別", statements, CL_CONTAINER_STATEMENT), u"別");
  CComBSTR other = TextBstr(u"別");
  EXPECT_EQ(table->GetItem(other, &entry), E_INVALIDARG);
}

TEST(AppIni, Lookups) {
  auto ini = NewItem(u"pfj.CLCAppIni.1");
  auto ini2 = CComQIPtr<CLIItem2>(ini);
  ASSERT_TRUE(ini2);
  CComBSTR key = TextBstr(u"メインHTMLファイル名");
  CComVariant v;
  EXPECT_EQ(ini->GetValue(key, &v), S_OK);  // no document yet
  EXPECT_EQ(v.vt, VT_EMPTY);
  ASSERT_EQ(FromXml(ini,
                    u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><root>"
                    u"<param name=\"メインHTMLファイル名\">main.html</param>"
                    u"<g><param name=\"メインHTMLファイル名\">second.html</param></g>"
                    u"<param name=\"送付書法人\" VR=\"2.0\">a2</param>"
                    u"<param name=\"送付書法人\" VR=\"3.0\">a3</param>"
                    u"<param name=\"送付書法人\">none</param>"
                    u"<param name=\"空\"/><param name=\"絵\">\U0001F600</param></root>"),
            S_OK);
  struct Case {
    const char16_t* name;
    const char16_t* version;  // null: the unversioned lookup
    HRESULT hr;
    const char16_t* value;
  } cases[] = {
      {u"メインHTMLファイル名", nullptr, S_OK, u"main.html"},
      {u"送付書法人", u"3.0", S_OK, u"a3"},
      {u"送付書法人", u"", S_OK, u"none"},
      {u"送付書法人", u"4.0", E_INVALIDARG, nullptr},
      {u"空", nullptr, S_OK, u""},
      {u"絵", nullptr, S_OK, u"\U0001F600"},
      {u"めいんHTMLファイル名", nullptr, E_INVALIDARG, nullptr},
  };
  for (const auto& c : cases) {
    CComBSTR n = TextBstr(c.name);
    CComVariant r;
    HRESULT hr;
    if (c.version) {
      CComBSTR ver = TextBstr(c.version);
      hr = ini2->GetValue(n, ver, &r);
    } else {
      hr = ini->GetValue(n, &r);
    }
    EXPECT_EQ(hr, c.hr) << Utf8(c.name);
    if (c.value) {
      EXPECT_EQ(BstrView(r.bstrVal), c.value) << Utf8(c.name);
    }
  }
  EXPECT_EQ(ini->GetValue(key, nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(ini->SetValue(key, v), E_NOTIMPL);
  EXPECT_EQ(ini->ToXmlFile(), E_NOTIMPL);
  // A damaged text or a DOCTYPE leaves no document.
  EXPECT_EQ(FromXml(ini, u"<root><param name=\"a\">"), S_FALSE);
  EXPECT_EQ(ini->GetValue(key, &v), S_OK);
  EXPECT_EQ(FromXml(ini, u"<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\"><r/>"), S_FALSE);
}
