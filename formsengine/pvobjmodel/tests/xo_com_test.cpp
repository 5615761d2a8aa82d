#include <gtest/gtest.h>

#include <atlbase.h>
#include <objbase.h>
#include <oleauto.h>

#include <com/text.h>
#include <testsupport/testroot.h>

#include "pvobjmodel.h"
#include "xo_support.h"

namespace {

CComBSTR B(std::u16string_view t) {
  CComBSTR b;
  b.Attach(qebo::com::MakeBstr(t));
  return b;
}

std::u16string T(BSTR b) { return std::u16string(qebo::com::BstrView(b)); }

struct ErrorText {
  std::u16string description, source;
  GUID guid{};
};

ErrorText LastError() {
  ErrorText e;
  CComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK || !info) return e;
  CComBSTR d, s;
  info->GetDescription(&d);
  info->GetSource(&s);
  info->GetGUID(&e.guid);
  e.description = d ? T(d) : u"";
  e.source = s ? T(s) : u"";
  return e;
}

VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

class XoCom : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_EQ(container_.CoCreateInstance(CLSID_XoContainer, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  }
  void TearDown() override {
    container_.Release();
    CoUninitialize();
  }
  CComPtr<IPropertyObject> Open(std::u16string_view text) {
    EXPECT_EQ(container_->OpenString(B(text), Missing()), S_OK);
    CComPtr<IPropertyObject> root;
    container_->get_RootObject(&root);
    return root;
  }
  CComPtr<IProperty> Lookup(IPropertyObject* o, std::u16string_view name) {
    CComPtr<IProperty> p;
    EXPECT_EQ(o->LookupProperty(B(name), &p), S_OK);
    return p;
  }
  std::u16string Saved() {
    CComBSTR text;
    EXPECT_EQ(container_->SaveString(&text), S_OK);
    return T(text);
  }
  CComPtr<IXOContainer2> container_;
};

std::u16string Fixture(const char* name) {
  return (qebo::test::sourceDir() / "testdata/forms" / name).u16string();
}

}  // namespace

TEST_F(XoCom, RootObjectAsPropertyBag) {
  CComPtr<IPropertyObject> root = Open(u"!Widget Id=301\r\nN width=100\r\nS caption=\"Hello\"\r\n");
  ASSERT_TRUE(root);
  CComPtr<IPropertyBag> bag;
  ASSERT_EQ(root->QueryInterface(__uuidof(IPropertyBag), reinterpret_cast<void**>(&bag)), S_OK);
  CComVariant v;
  ASSERT_EQ(bag->Read(u"WIDTH", &v, nullptr), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 100);
  CComVariant text(VT_BSTR);
  text.vt = VT_I4;  // the caller's type is the one given back
  ASSERT_EQ(bag->Read(u"width", &text, nullptr), S_OK);
  EXPECT_EQ(text.vt, VT_I4);
  CComVariant none;
  EXPECT_EQ(bag->Read(u"height", &none, nullptr), E_INVALIDARG);
  long id = 0;
  root->get_Id(&id);
  EXPECT_EQ(id, 301);
  EXPECT_EQ(Saved(), u"!Widget Id=301\r\nS caption=\"Hello\"\r\nN width=100\r\n");
}

TEST_F(XoCom, RootObjectNeedsExactlyOneWidget) {
  for (const char16_t* text : {u"", u"!Widget Id=1\n!Widget Id=2\n"}) {
    Open(text);
    CComPtr<IPropertyObject> root;
    EXPECT_EQ(container_->get_RootObject(&root), S_FALSE) << U8(text);
    EXPECT_FALSE(root);
  }
  CComVariant count;
  container_->get_Count(&count);
  EXPECT_EQ(count.vt, VT_I4);
  EXPECT_EQ(count.lVal, 2);
  container_->OpenString(B(u""), Missing());
  CComVariant objects;
  ASSERT_EQ(container_->get_Objects(&objects), S_OK);
  EXPECT_EQ(objects.vt, VT_ARRAY | VT_VARIANT);
}

TEST_F(XoCom, NewPropertyBagBecomesTheRoot) {
  CComPtr<IPropertyBag> bag;
  ASSERT_EQ(bag.CoCreateInstance(CLSID_XoProperty, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  CComVariant yes(true);
  ASSERT_EQ(bag->Write(u"Visible", &yes), S_OK);
  CComVariant name(u"Box");
  ASSERT_EQ(bag->Write(u"Name", &name), S_OK);
  CComVariant back;
  back.vt = VT_BOOL;
  ASSERT_EQ(bag->Read(u"Visible", &back, nullptr), S_OK);
  EXPECT_EQ(back.vt, VT_BOOL);
  EXPECT_EQ(back.boolVal, VARIANT_TRUE);

  CComPtr<IPropertyObject> object;
  ASSERT_EQ(bag->QueryInterface(__uuidof(IPropertyObject), reinterpret_cast<void**>(&object)), S_OK);
  ASSERT_EQ(object->put_Id(777), S_OK);
  Open(u"!Widget Id=5\nN old=1");
  ASSERT_EQ(container_->put_RootObject(object), S_OK);
  EXPECT_EQ(Saved(), u"!Widget Id=777\r\nS Name=\"Box\"\r\nN Visible=-1\r\n");
}

TEST_F(XoCom, ValuesAndTheirErrors) {
  CComPtr<IPropertyObject> root = Open(u"!Widget Id=310\nN n=1\nA list=N list=1\nS s=\"x\"");
  CComPtr<IProperty> n = Lookup(root, u"n");
  EXPECT_EQ(n->put_Value(CComVariant(u"12")), S_OK);
  CComVariant v;
  n->get_Value(&v);
  EXPECT_EQ(v.lVal, 12);
  EXPECT_EQ(n->put_Value(CComVariant(u"abc")), DISP_E_EXCEPTION);
  ErrorText e = LastError();
  EXPECT_EQ(e.description, u"ｴﾗｰ: 無効な引数の型が渡されました。");
  EXPECT_EQ(e.source, u"Palvex.XoProperty.1");
  EXPECT_EQ(e.guid, __uuidof(IProperty));
  v.Clear();
  n->get_Value(&v);
  EXPECT_EQ(v.lVal, 12);

  CComVariant defined;
  n->get_Defined(&defined);
  EXPECT_EQ(defined.vt, VT_I2);
  EXPECT_EQ(defined.iVal, 1);

  EXPECT_EQ(n->SetQualifiedValue(CComVariant(5), B(u""), AND_OPERATOR), DISP_E_EXCEPTION);
  EXPECT_EQ(LastError().description, u"Server : Property n, Bad Operation 2");
  EXPECT_EQ(n->SetQualifiedValue(CComVariant(5), B(u""), SET_OPERATOR), S_OK);
  CComVariant q;
  ASSERT_EQ(n->GetQualifiedValue(B(u""), &q), S_OK);
  EXPECT_EQ(q.lVal, 5);

  CComPtr<IProperty> list = Lookup(root, u"list");
  SAFEARRAY* items = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  LONG i = 0;
  CComVariant first(7), second(u"seven");
  SafeArrayPutElement(items, &i, &first);
  i = 1;
  SafeArrayPutElement(items, &i, &second);
  VARIANT array;
  array.vt = VT_ARRAY | VT_VARIANT;
  array.parray = items;
  ASSERT_EQ(list->put_Value(array), S_OK);
  SafeArrayDestroy(items);
  CComPtr<IPropertyArray> elements;
  ASSERT_EQ(list->get_Array(&elements), S_OK);
  long count = 0;
  elements->get_Count(&count);
  EXPECT_EQ(count, 2);
  CComPtr<IProperty> element;
  ASSERT_EQ(elements->Item(1, &element), S_OK);
  CComBSTR type;
  element->get_Type(&type);
  EXPECT_EQ(T(type), u"STRING");
  element.Release();
  EXPECT_EQ(elements->Item(2, &element), DISP_E_EXCEPTION);
  EXPECT_EQ(LastError().description, u"Index 2 is not below the element count 2\n");

  SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 1);
  VARIANT typed;
  typed.vt = VT_ARRAY | VT_I4;
  typed.parray = numbers;
  EXPECT_EQ(list->put_Value(typed), DISP_E_EXCEPTION);
  SafeArrayDestroy(numbers);

  CComPtr<IPropertyArray> notArray;
  EXPECT_EQ(n->get_Array(&notArray), E_NOINTERFACE);
  CComPtr<IProperty> missing;
  EXPECT_EQ(root->LookupProperty(B(u"nope"), &missing), DISP_E_EXCEPTION);
  EXPECT_EQ(LastError().description, u"The object has no property named nope\n");
}

TEST_F(XoCom, LateBoundDefaultMember) {
  CComPtr<IPropertyObject> root =
      Open(u"!Widget Id=320\nA list=N list=4\\\nN list=5\\\nN list=6\nS Name=\"n\"");
  CComPtr<IDispatch> object(root);
  DISPPARAMS args{};
  CComVariant arg(u"Name");
  args.rgvarg = &arg;
  args.cArgs = 1;
  CComVariant result;
  ASSERT_EQ(object->Invoke(0, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &args, &result, nullptr,
                           nullptr),
            S_OK);
  ASSERT_EQ(result.vt, VT_DISPATCH);
  CComQIPtr<IProperty> name(result.pdispVal);
  CComBSTR text;
  name->get_Text(&text);
  EXPECT_EQ(T(text), u"\"n\"");  // a widget text keeps its quoted format

  CComPtr<IDispatch> list(Lookup(root, u"list"));
  CComVariant index(2);
  args.rgvarg = &index;
  result.Clear();
  ASSERT_EQ(
      list->Invoke(0, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &args, &result, nullptr, nullptr),
      S_OK);
  CComQIPtr<IProperty> element(result.pdispVal);
  CComVariant value;
  element->get_Value(&value);
  EXPECT_EQ(value.lVal, 6);
}

TEST_F(XoCom, ParseErrorsReachTheCaller) {
  EXPECT_EQ(container_->Open(B(u"/nonexistent/form.xo"), Missing()), DISP_E_EXCEPTION);
  ErrorText e = LastError();
  EXPECT_EQ(e.description.rfind(u"Error Parsing Input File /nonexistent/form.xo\nLine Number 0: ", 0), 0u)
      << U8(e.description);
  EXPECT_EQ(e.source, u"Palvex.XoContainer.1");
  CComQIPtr<ISupportErrorInfo> support(container_);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(__uuidof(IXOContainer)), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(__uuidof(IXOContainer2)), S_FALSE);
}

TEST_F(XoCom, DefinitionAndQualifiers) {
  CComPtr<IDefinition> definition;
  ASSERT_EQ(container_->OpenDefinition(B(Fixture("xo-definition.txt")), &definition), S_OK);
  CComPtr<IQualifier> q;
  EXPECT_EQ(definition->LookUpQualifier(B(u"align"), &q), DISP_E_EXCEPTION);
  ErrorText e = LastError();
  EXPECT_EQ(e.description, u"Server: Qualifier align lookup failed");
  EXPECT_EQ(e.source, u"");
  ASSERT_EQ(definition->LookUpQualifier(B(u"Align"), &q), S_OK);
  CComVariant out;
  ASSERT_EQ(q->Convert(CComVariant(u"center"), B(u"Align"), &out), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 6);
  EXPECT_EQ(q->Convert(CComVariant(true), B(u"Align"), &out), DISP_E_EXCEPTION);
  EXPECT_EQ(LastError().description, u"ｴﾗｰ: 無効な引数の型が渡されました。");
  EXPECT_EQ(q->Convert(CComVariant(u"middle"), B(u"Align"), &out), DISP_E_EXCEPTION);
  EXPECT_EQ(LastError().description, u"Server count not convert from Qualifier Align to Qualifier Align");
  q.Release();
  ASSERT_EQ(definition->LookUpQualifier(B(u"Flags"), &q), S_OK);
  VARIANT small;
  small.vt = VT_I2;
  small.iVal = 0x35;
  out.Clear();
  ASSERT_EQ(q->Convert(small, B(u"B"), &out), S_OK);
  EXPECT_EQ(out.lVal, 3);

  CComPtr<IProperty> box;
  ASSERT_EQ(definition->New(B(u"BOX"), &box), S_OK);
  CComPtr<IProperty> widget;
  EXPECT_EQ(definition->New(B(u"WIDGET"), &widget), DISP_E_EXCEPTION);  // the file replaced it
  EXPECT_EQ(LastError().description, u"No object definition of type WIDGET\n");
  definition.Release();
  container_.Release();
  // The object made by the definition outlives the caller's container reference.
  CComPtr<IPropertyObject> object;
  ASSERT_EQ(box->get_Object(&object), S_OK);
  CComPtr<IProperty> width = Lookup(object, u"width");
  EXPECT_EQ(width->put_Value(CComVariant(3)), S_OK);
  CComBSTR qualifier;
  width->get_QualifierName(&qualifier);
  EXPECT_EQ(T(qualifier), u"INCHES");
}

TEST_F(XoCom, ClassesOfTheServer) {
  CComPtr<IPropertyObject> object;
  ASSERT_EQ(object.CoCreateInstance(CLSID_XoObject, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  CComQIPtr<IProperty> asProperty(object);
  CComQIPtr<IPropertyBag> asBag(object);
  EXPECT_TRUE(asProperty);
  EXPECT_TRUE(asBag);
  long id = 0;
  EXPECT_EQ(object->get_Id(&id), DISP_E_EXCEPTION);  // no object until something is written
  EXPECT_EQ(LastError().description, u"ｵﾌﾞｼﾞｪｸﾄが無効です。");
  ASSERT_EQ(object->put_Id(12), S_OK);
  object->get_Id(&id);
  EXPECT_EQ(id, 12);
  for (const CLSID* clsid : {&CLSID_XoQualifier, &CLSID_XoDefinition}) {
    CComPtr<IUnknown> none;
    EXPECT_TRUE(FAILED(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                        reinterpret_cast<void**>(&none))));
  }
}
