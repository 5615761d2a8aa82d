// Items and containers called through IDispatch run the same members as through the vtable.
#include "StoreTestSupport.h"

using namespace storetest;

namespace {

DISPID IdOf(IDispatch* d, const char16_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(name))};
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  return id;
}

HRESULT Call(IDispatch* d, const char16_t* name, WORD flags, std::vector<Variant> args, Variant* result) {
  std::vector<VARIANT> reversed;
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(it->get());
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                    static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  EXCEPINFO excep{};
  return d->Invoke(IdOf(d, name), IID_NULL, 0, flags, &params, result ? result->out() : nullptr, &excep,
                   nullptr);
}

}  // namespace

TEST(Dispatch, ItemMembers) {
  auto d = Create(u"pfj.CLCSignature.1");
  EXPECT_EQ(IdOf(d.get(), u"GetValue"), 1);
  EXPECT_EQ(IdOf(d.get(), u"tOxMLfILE"), 20);
  EXPECT_EQ(IdOf(d.get(), u"KeySave"), 7);
  EXPECT_EQ(
      Call(d.get(), u"SetValue", DISPATCH_METHOD, {Variant::Text(u"署名者名"), Variant::Text(u"A")}, nullptr),
      S_OK);
  Variant r;
  EXPECT_EQ(Call(d.get(), u"GetValue", DISPATCH_METHOD, {Variant::Text(u"署名者名")}, &r), S_OK);
  EXPECT_EQ(View(r.get().bstrVal), u"A");
  EXPECT_EQ(Call(d.get(), u"GetValue", DISPATCH_METHOD, {Variant::Text(u"x")}, &r), DISP_E_EXCEPTION);
  EXPECT_EQ(Call(d.get(), u"KeySave", DISPATCH_PROPERTYPUT, {Variant::Text(u"3")}, nullptr), S_OK);
  EXPECT_EQ(Call(d.get(), u"KeySave", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.get().vt, VT_I4);
  EXPECT_EQ(r.get().lVal, 1);
  EXPECT_EQ(Call(d.get(), u"IsDirty", DISPATCH_METHOD, {}, nullptr), S_OK);
  EXPECT_EQ(Call(d.get(), u"ToXmlString", DISPATCH_METHOD, {}, &r), S_OK);
  EXPECT_NE(View(r.get().bstrVal).find(u"署名者名\">A<"), std::u16string_view::npos);
  EXPECT_EQ(Call(d.get(), u"GetValue", DISPATCH_METHOD, {}, &r), DISP_E_BADPARAMCOUNT);
}

TEST(Dispatch, ContainerMembers) {
  auto d = Create(u"pfj.CLCStatementManager.1");
  EXPECT_EQ(IdOf(d.get(), u"_NewEnum"), DISPID_NEWENUM);
  Variant r;
  ASSERT_EQ(Call(d.get(), u"CreateItem", DISPATCH_METHOD, {Variant::Text(u"R1")}, &r), S_OK);
  EXPECT_EQ(r.get().vt, VT_DISPATCH);
  EXPECT_EQ(Call(d.get(), u"Count", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.get().lVal, 1);
  EXPECT_EQ(Call(d.get(), u"Item", DISPATCH_METHOD, {Variant::Number(0)}, &r), S_OK);
  auto item = Ptr<IDispatch>(r.get().pdispVal).As<CLIItem>();
  Bstr name;
  item->get_Name(name.out());
  EXPECT_EQ(name.view(), u"R1");
  EXPECT_EQ(Call(d.get(), u"Name", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(View(r.get().bstrVal), u"申告等管理");
  EXPECT_EQ(Call(d.get(), u"CreateItem", DISPATCH_METHOD, {Variant::Text(u"R1")}, &r), DISP_E_EXCEPTION);
}
