// The container template and the container XML form.
#include "StoreTestSupport.h"

using namespace storetest;

namespace {
std::u16string NameOf(IDispatch* d) {
  CComBSTR n;
  CComQIPtr<CLIItem>(d)->get_Name(&n);
  return std::u16string(BstrView(n));
}
std::u16string ItemName(CLIContainer* c, LONG i) {
  CComPtr<IDispatch> d;
  EXPECT_EQ(c->Item(i, &d), S_OK);
  return d ? NameOf(d) : u"";
}
}  // namespace

TEST(Container, OrderByCp932Bytes) {
  auto c = NewContainer(u"pfj.CLCReportManager.1");
  for (auto n : {u"B", u"A", u"10", u"9"}) AddItem(c, n);
  LONG count = 0;
  c->get_Count(&count);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(ItemName(c, 0), u"10");
  EXPECT_EQ(ItemName(c, 1), u"9");
  EXPECT_EQ(ItemName(c, 2), u"A");
  EXPECT_EQ(ItemName(c, 3), u"B");
  CComPtr<IDispatch> d;
  EXPECT_EQ(c->Item(-1, &d), E_INVALIDARG);
  EXPECT_EQ(c->Item(4, &d), E_INVALIDARG);
}

TEST(Container, CreateSelectDelete) {
  auto statements = NewContainer(u"pfj.CLCStatementManager.1");
  auto parent = AddItem(statements, u"S");  // given a parent, it attaches its containers
  auto c = Child<CLIContainer>(parent, u"帳票等管理");
  HRESULT hr;
  auto a = AddItem(c, u"A", &hr);
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(parent->IsDirty(), S_OK);  // a child was created
  parent->SetComplete();
  CComPtr<IDispatch> sel;
  EXPECT_EQ(c->GetSelectionItem(&sel), S_OK);
  EXPECT_EQ(NameOf(sel), u"A");
  AddItem(c, u"A", &hr);
  EXPECT_EQ(hr, E_INVALIDARG);
  EXPECT_EQ(c->GetSelectionItem(&sel), E_FAIL);
  AddItem(c, u"B");
  CComBSTR nameA = TextBstr(u"A"), nameB(u"B"), nameX(u"X");
  EXPECT_EQ(c->SelectItem(nameB), S_FALSE);
  EXPECT_EQ(c->SelectItem(nameA), S_OK);
  EXPECT_EQ(c->SelectItem(nameX), E_INVALIDARG);
  EXPECT_EQ(c->GetSelectionItem(&sel), E_FAIL);
  c->SelectItem(nameA);
  CComPtr<IUnknown> enumUnk;
  ASSERT_EQ(c->get__NewEnum(&enumUnk), S_OK);
  EXPECT_EQ(c->DeleteItem(nameA), S_OK);
  EXPECT_EQ(c->DeleteItem(nameA), E_INVALIDARG);
  LONG count = 0;
  c->get_Count(&count);
  EXPECT_EQ(count, 1);
  CComPtr<IDispatch> got;
  EXPECT_EQ(c->GetItem(nameA, &got), E_INVALIDARG);
  EXPECT_EQ(c->GetSelectionItem(&sel), S_OK);  // the deleted child stays selected
  EXPECT_EQ(NameOf(sel), u"A");
  // The enumeration taken before still yields the deleted child.
  auto e = CComQIPtr<IEnumVARIANT>(enumUnk);
  VARIANT v[3];
  ULONG fetched = 0;
  EXPECT_EQ(e->Next(3, v, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(NameOf(v[0].pdispVal), u"A");
  for (ULONG i = 0; i < fetched; ++i) VariantClear(&v[i]);
  EXPECT_EQ(e->Next(1, v, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(e->Skip(5), S_FALSE);
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(1), S_OK);
}

TEST(Container, EmptyAndParentAndDirty) {
  auto c = NewContainer(u"pfj.CLCTrashBox.1");
  LONG count = -1;
  c->get_Count(&count);
  EXPECT_EQ(count, 0);
  CComVariant dirty;
  EXPECT_EQ(c->IsDirty(&dirty), S_FALSE);
  EXPECT_EQ(dirty.vt, VT_I2);
  EXPECT_EQ(dirty.iVal, 0);
  EXPECT_EQ(c->SetComplete(), S_FALSE);
  EXPECT_EQ(c->SetAbort(), S_FALSE);
  CComPtr<IDispatch> p;
  EXPECT_EQ(c->get_Parent(&p), S_FALSE);
  EXPECT_EQ(c->put_Parent(nullptr), E_INVALIDARG);
  auto notItem = NewContainer(u"pfj.CLCSubFolder.1");
  EXPECT_EQ(c->put_Parent(CComQIPtr<IDispatch>(notItem)), S_OK);
  EXPECT_EQ(c->get_Parent(&p), S_FALSE);
  auto t = AddItem(c, u"T");
  SetText(t, u"アイテム名", u"x");
  EXPECT_EQ(c->IsDirty(&dirty), S_OK);
  EXPECT_EQ(dirty.iVal, -1);
  EXPECT_EQ(Utf8(ToXml(NewContainer(u"pfj.CLCTrashBox.1"))),
            "<container name=\"ゴミ箱\" progId=\"pfj.CLCTrashBox.1\"/>\n");
}

TEST(Container, MailBoxCannotCreate) {
  auto box = NewContainer(u"pfj.CLCMailBox.1");
  HRESULT hr;
  AddItem(box, u"M", &hr);
  EXPECT_EQ(hr, E_FAIL);
  LONG count = -1;
  box->get_Count(&count);
  EXPECT_EQ(count, 0);
}

TEST(Container, NamesXmlCannotCarryAreRefused) {
  auto c = NewContainer(u"pfj.CLCStatementManager.1");
  HRESULT hr;
  AddItem(c, u"a\x01", &hr);
  EXPECT_EQ(hr, E_INVALIDARG);
  AddItem(c, u"tab\tand <?x?> & \"q\"", &hr);
  EXPECT_EQ(hr, S_OK);
}

TEST(ContainerXml, ProfileManagerWithOwnFiles) {
  auto c = NewContainer(u"pfj.CLCProfileManager.1");
  CComBSTR base = TextBstr(u"D:\\data\\");
  c->put_BasePath(base);
  AddItem(c, u"P1");
  AddItem(c, u"P2");
  const std::string text =
      "<container name=\"納税者等情報管理\" progId=\"pfj.CLCProfileManager.1\">\n"
      "\t<item filename=\"D:\\data\\P1.xml\" key=\"\" keysave=\"false\" mode=\"0\" name=\"P1\"/>\n"
      "\t<item filename=\"D:\\data\\P2.xml\" key=\"\" keysave=\"false\" mode=\"0\" name=\"P2\"/>\n"
      "</container>\n";
  EXPECT_EQ(Utf8(ToXml(c)), text);
  CComBSTR p1 = TextBstr(u"P1");
  CComPtr<IDispatch> d;
  EXPECT_EQ(c->GetItem(p1, &d), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(c->SelectItem(p1), E_FAIL);

  // Read back: file-backed children stay unloaded until asked for.
  auto root = qebo::test::dataRoot();
  std::ofstream(root / "P1.xml", std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<itemclass><param "
         "name=\"利用者識別番号\">1234</param></itemclass>\n";
  std::string local = text;
  for (size_t at; (at = local.find("D:\\data\\")) != std::string::npos;)
    local.replace(at, 8, root.string() + "/");
  auto back = NewContainer(u"pfj.CLCProfileManager.1");
  ASSERT_EQ(FromXml(back, Wide(local)), S_OK);
  CComPtr<IDispatch> first;
  ASSERT_EQ(back->Item(0, &first), S_OK);
  EXPECT_EQ(CComQIPtr<CLIItem>(first)->IsLoaded(), S_FALSE);
  ASSERT_EQ(back->GetItem(p1, &d), S_OK);
  EXPECT_EQ(CComQIPtr<CLIItem>(d)->IsLoaded(), S_OK);
  EXPECT_EQ(GetText(CComQIPtr<CLIItem>(d), u"利用者識別番号"), u"1234");
}

TEST(ContainerXml, EntryAttributesRoundTrip) {
  auto c = NewContainer(u"pfj.CLCAttachedManager.1");
  auto a = AddItem(c, u"R&D <1>");
  a->put_KeySave(5);
  CComBSTR key = TextBstr(u"k\"ey");
  a->put_Key(key);
  a->put_Mode(CComVariant(static_cast<int>(3)));
  std::string xml = Utf8(ToXml(c));
  EXPECT_NE(
      xml.find(
          "<item filename=\"\" key=\"k&quot;ey\" keysave=\"true\" mode=\"3\" name=\"R&amp;D &lt;1&gt;\">"),
      std::string::npos);
  auto back = NewContainer(u"pfj.CLCAttachedManager.1");
  ASSERT_EQ(FromXml(back, Wide(xml)), S_OK);
  CComBSTR name = TextBstr(u"R&D <1>");
  CComPtr<IDispatch> d;
  ASSERT_EQ(back->GetItem(name, &d), S_OK);
  auto item = CComQIPtr<CLIItem>(d);
  LONG keySave = 0;
  item->get_KeySave(&keySave);
  EXPECT_EQ(keySave, 1);
  CComBSTR k;
  item->get_Key(&k);
  EXPECT_EQ(BstrView(k), u"k\"ey");
  CComVariant mode;
  item->get_Mode(&mode);
  EXPECT_EQ(mode.lVal, 3);
  EXPECT_EQ(Utf8(ToXml(back)), xml);
}

TEST(ContainerXml, DuplicateAndDamagedEntries) {
  auto c = NewContainer(u"pfj.CLCStatementManager.1");
  EXPECT_EQ(FromXml(c, u"<container><item name=\"A\"/><item name=\"A\"/></container>"), E_INVALIDARG);
  LONG count = 0;
  c->get_Count(&count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(FromXml(c, u"<container><item name=\"B\"/><item name=\"A\"/></container>"), E_INVALIDARG);
  c->get_Count(&count);
  EXPECT_EQ(count, 2);
  // An empty mode reads as 0; an entry without name is the empty name.
  auto d = NewContainer(u"pfj.CLCStatementManager.1");
  EXPECT_EQ(FromXml(d, u"<container name=\"他\" progId=\"pfj.X.1\"><item mode=\"\"/></container>"), S_OK);
  CComBSTR empty = TextBstr(u"");
  CComPtr<IDispatch> got;
  EXPECT_EQ(d->GetItem(empty, &got), S_OK);
  EXPECT_EQ(FromXml(d, u"<container><item name=\"X\" mode=\"abc\"/></container>"), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(FromXml(d, u"<container><item name=\"Y\">"), E_FAIL);
  EXPECT_EQ(d->ToXmlFile(), E_FAIL);
}
