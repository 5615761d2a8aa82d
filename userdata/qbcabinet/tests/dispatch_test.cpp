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

HRESULT Call(IDispatch* d, const char16_t* name, WORD flags, std::vector<CComVariant> args,
             CComVariant* result) {
  std::vector<VARIANT> reversed;
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back((*it));
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                    static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  EXCEPINFO excep{};
  HRESULT hr =
      d->Invoke(IdOf(d, name), IID_NULL, 0, flags, &params,
                result ? (result->Clear(), static_cast<VARIANT*>(result)) : nullptr, &excep, nullptr);
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  return hr;
}

}  // namespace

TEST(Dispatch, ItemMembers) {
  auto d = Create(u"pfj.CLCSignature.1");
  EXPECT_EQ(IdOf(d, u"GetValue"), 1);
  EXPECT_EQ(IdOf(d, u"tOxMLfILE"), 20);
  EXPECT_EQ(IdOf(d, u"KeySave"), 7);
  EXPECT_EQ(Call(d, u"SetValue", DISPATCH_METHOD, {TextVariant(u"署名者名"), TextVariant(u"A")}, nullptr),
            S_OK);
  CComVariant r;
  EXPECT_EQ(Call(d, u"GetValue", DISPATCH_METHOD, {TextVariant(u"署名者名")}, &r), S_OK);
  EXPECT_EQ(BstrView(r.bstrVal), u"A");
  EXPECT_EQ(Call(d, u"GetValue", DISPATCH_METHOD, {TextVariant(u"x")}, &r), DISP_E_EXCEPTION);
  EXPECT_EQ(Call(d, u"KeySave", DISPATCH_PROPERTYPUT, {TextVariant(u"3")}, nullptr), S_OK);
  EXPECT_EQ(Call(d, u"KeySave", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 1);
  EXPECT_EQ(Call(d, u"IsDirty", DISPATCH_METHOD, {}, nullptr), S_OK);
  EXPECT_EQ(Call(d, u"ToXmlString", DISPATCH_METHOD, {}, &r), S_OK);
  EXPECT_NE(BstrView(r.bstrVal).find(u"署名者名\">A<"), std::u16string_view::npos);
  EXPECT_EQ(Call(d, u"GetValue", DISPATCH_METHOD, {}, &r), DISP_E_BADPARAMCOUNT);
}

TEST(Dispatch, ContainerMembers) {
  auto d = Create(u"pfj.CLCStatementManager.1");
  EXPECT_EQ(IdOf(d, u"_NewEnum"), DISPID_NEWENUM);
  CComVariant r;
  ASSERT_EQ(Call(d, u"CreateItem", DISPATCH_METHOD, {TextVariant(u"R1")}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_DISPATCH);
  EXPECT_EQ(Call(d, u"Count", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.lVal, 1);
  EXPECT_EQ(Call(d, u"Item", DISPATCH_METHOD, {CComVariant(static_cast<int>(0))}, &r), S_OK);
  auto item = CComQIPtr<CLIItem>(r.pdispVal);
  CComBSTR name;
  item->get_Name(&name);
  EXPECT_EQ(BstrView(name), u"R1");
  EXPECT_EQ(Call(d, u"Name", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(BstrView(r.bstrVal), u"申告等管理");
  EXPECT_EQ(Call(d, u"CreateItem", DISPATCH_METHOD, {TextVariant(u"R1")}, &r), DISP_E_EXCEPTION);
}
