// The object templates, IDispatch from member tables, type information, error information,
// connection points, singletons and aggregation, through the test server.
#include <gtest/gtest.h>

#include <thread>

#include "server_support.h"

using qebo::test::Args;
using qebo::test::idOf;
using qebo::test::TestServer;
using qebo::test::text;

namespace {

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestServer::get().create(CLSID_QeboTestCalc, &calc_), S_OK);
    ASSERT_EQ(calc_->QueryInterface(&disp_), S_OK);
  }
  HRESULT call(const char16_t* name, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* ei = nullptr,
               UINT* argErr = nullptr) {
    DISPID id = idOf(disp_, name);
    if (result) VariantClear(result);  // Invoke treats the result as output only
    return disp_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, dp, result, ei, argErr);
  }
  CComPtr<ITestCalc> calc_;
  CComPtr<IDispatch> disp_;
};

TEST_F(Dispatch, NamesAreFoundCaseInsensitively) {
  EXPECT_EQ(idOf(disp_, u"add"), 2);
  EXPECT_EQ(idOf(disp_, u"DESCRIBE"), 3);
  DISPID id;
  LPOLESTR name = const_cast<LPOLESTR>(u"Nothing");
  EXPECT_EQ(disp_->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);
  CComVariant r;
  EXPECT_EQ(disp_->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, Args().params(), &r, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  // A property that has no put.
  EXPECT_EQ(call(u"Self", DISPATCH_PROPERTYPUT, Args{CComVariant(1)}.putParams(), nullptr),
            DISP_E_MEMBERNOTFOUND);
}

TEST_F(Dispatch, ArgumentsConvertAndRetvalComesBack) {
  CComVariant r;
  Args add{CComVariant(3), CComVariant(u"4")};
  ASSERT_EQ(call(u"Add", DISPATCH_METHOD, add.params(), &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 7);

  // Scripts call with METHOD|PROPERTYGET.
  Args add2{CComVariant(2.5), CComVariant(true)};
  ASSERT_EQ(call(u"Add", DISPATCH_METHOD | DISPATCH_PROPERTYGET, add2.params(), &r), S_OK);
  EXPECT_EQ(r.lVal, 1);  // 2.5 rounds to 2, true is -1

  ASSERT_EQ(call(u"Name", DISPATCH_PROPERTYPUT, Args{CComVariant(12)}.putParams(), nullptr), S_OK);
  ASSERT_EQ(call(u"Name", DISPATCH_PROPERTYGET, Args().params(), &r), S_OK);
  EXPECT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(text(r.bstrVal), u"12");

  ASSERT_EQ(call(u"Enabled", DISPATCH_PROPERTYPUT, Args{CComVariant(u"True")}.putParams(), nullptr), S_OK);
  ASSERT_EQ(call(u"Enabled", DISPATCH_PROPERTYGET, Args().params(), &r), S_OK);
  EXPECT_EQ(r.vt, VT_BOOL);
  EXPECT_EQ(r.boolVal, VARIANT_TRUE);
  ASSERT_EQ(call(u"Enabled", DISPATCH_PROPERTYPUT, Args{CComVariant(5)}.putParams(), nullptr), S_OK);
  VARIANT_BOOL b;
  calc_->get_Enabled(&b);
  EXPECT_EQ(b, VARIANT_TRUE);

  ASSERT_EQ(call(u"When", DISPATCH_PROPERTYPUT, Args{CComVariant(u"2024/01/05 12:00")}.putParams(), nullptr),
            S_OK);
  ASSERT_EQ(call(u"When", DISPATCH_PROPERTYGET, Args().params(), &r), S_OK);
  EXPECT_EQ(r.vt, VT_DATE);
  EXPECT_EQ(r.date, 45296.5);

  ASSERT_EQ(call(u"Bytes", DISPATCH_METHOD, Args{CComVariant(3)}.params(), &r), S_OK);
  ASSERT_EQ(r.vt, VT_ARRAY | VT_UI1);
  EXPECT_EQ(r.parray->rgsabound[0].cElements, 3u);
  EXPECT_EQ(static_cast<BYTE*>(r.parray->pvData)[2], 2);

  ASSERT_EQ(call(u"Self", DISPATCH_PROPERTYGET, Args().params(), &r), S_OK);
  ASSERT_EQ(r.vt, VT_DISPATCH);
  EXPECT_TRUE(CComPtr<IUnknown>(calc_).IsEqualObject(r.pdispVal));
}

TEST_F(Dispatch, ObjectsConvertThroughTheirValueProperty) {
  calc_->put_Name(CComBSTR(u"123"));
  CComVariant object(disp_.p), out;
  ASSERT_EQ(VariantChangeType(&out, &object, 0, VT_I4), S_OK);
  EXPECT_EQ(out.lVal, 123);
  ASSERT_EQ(VariantChangeType(&out, &object, 0, VT_BSTR), S_OK);
  EXPECT_EQ(text(out.bstrVal), u"123");
  EXPECT_EQ(VariantChangeType(&out, &object, VARIANT_NOVALUEPROP, VT_BSTR), DISP_E_TYPEMISMATCH);
}

TEST_F(Dispatch, OptionalArgumentsArriveAsParamNotFound) {
  CComVariant r;
  ASSERT_EQ(call(u"Describe", DISPATCH_METHOD, Args{CComVariant(u"ab")}.params(), &r), S_OK);
  EXPECT_EQ(text(r.bstrVal), u"ab");
  ASSERT_EQ(call(u"Describe", DISPATCH_METHOD, Args{CComVariant(u"ab"), CComVariant(u"3")}.params(), &r),
            S_OK);
  EXPECT_EQ(text(r.bstrVal), u"ababab");
  // An explicitly missing argument as well.
  CComVariant missing;
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  ASSERT_EQ(call(u"Describe", DISPATCH_METHOD, Args{CComVariant(u"x"), missing}.params(), &r), S_OK);
  EXPECT_EQ(text(r.bstrVal), u"x");
}

TEST_F(Dispatch, CountAndTypeErrors) {
  CComVariant r;
  UINT argErr = 99;
  EXPECT_EQ(call(u"Add", DISPATCH_METHOD, Args{CComVariant(1)}.params(), &r), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(call(u"Add", DISPATCH_METHOD, Args{CComVariant(1), CComVariant(2), CComVariant(3)}.params(), &r),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(
      call(u"Add", DISPATCH_METHOD, Args{CComVariant(1), CComVariant(u"x")}.params(), &r, nullptr, &argErr),
      DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);  // the second argument is rgvarg[0]
  EXPECT_EQ(
      call(u"Add", DISPATCH_METHOD, Args{CComVariant(u"x"), CComVariant(1)}.params(), &r, nullptr, &argErr),
      DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 1u);
  EXPECT_EQ(call(u"Add", DISPATCH_METHOD, Args{CComVariant(1), CComVariant(u"99999999999")}.params(), &r),
            DISP_E_OVERFLOW);
  EXPECT_EQ(r.vt, VT_EMPTY);
}

TEST_F(Dispatch, OutParametersByReference) {
  CComBSTR a(u"left"), b(u"right");
  VARIANT args[2];
  args[1].vt = VT_BYREF | VT_BSTR;  // first argument
  args[1].pbstrVal = &a.m_str;
  CComVariant holder(u"right");
  args[0].vt = VT_BYREF | VT_VARIANT;
  args[0].pvarVal = &holder;
  DISPPARAMS dp{args, nullptr, 2, 0};
  ASSERT_EQ(call(u"Swap", DISPATCH_METHOD, &dp, nullptr), S_OK);
  EXPECT_EQ(a.str(), u"right");
  ASSERT_EQ(holder.vt, VT_BSTR);
  EXPECT_EQ(text(holder.bstrVal), u"left");

  // A VARIANT parameter follows a reference to a VARIANT.
  CComVariant inner(42);
  VARIANT ref;
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &inner;
  DISPPARAMS one{&ref, nullptr, 1, 0};
  CComVariant r;
  ASSERT_EQ(call(u"Echo", DISPATCH_METHOD, &one, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 42);
}

TEST_F(Dispatch, FailingMemberFillsExcepInfo) {
  CComVariant r;
  EXCEPINFO ei{};
  ASSERT_EQ(call(u"Fail", DISPATCH_METHOD, Args{CComVariant(0)}.params(), &r, &ei), DISP_E_EXCEPTION);
  EXPECT_EQ(ei.scode, E_FAIL);
  EXPECT_EQ(text(ei.bstrDescription), u"計算に失敗しました");
  EXPECT_EQ(text(ei.bstrSource), u"QeboTest.Calc.1");
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrSource);
  SysFreeString(ei.bstrHelpFile);

  // Without an EXCEPINFO the member's HRESULT comes back and the error information stays.
  EXPECT_EQ(call(u"Fail", DISPATCH_METHOD, Args{CComVariant(static_cast<int>(E_ACCESSDENIED))}.params(), &r),
            E_ACCESSDENIED);
  CComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  CComBSTR desc;
  info->GetDescription(&desc);
  EXPECT_EQ(desc.str(), u"計算に失敗しました");
}

TEST_F(Dispatch, ErrorInfoThroughTheVtable) {
  CComPtr<ISupportErrorInfo> sei;
  ASSERT_EQ(calc_->QueryInterface(&sei), S_OK);
  EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_ITestCalc), S_OK);
  EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);

  EXPECT_EQ(calc_->Fail(0), E_FAIL);
  CComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  GUID g;
  info->GetGUID(&g);
  EXPECT_EQ(g, IID_ITestCalc);
  CComBSTR source;
  info->GetSource(&source);
  EXPECT_EQ(source.str(), u"QeboTest.Calc.1");
}

TEST_F(Dispatch, TypeInformationFromTheTable) {
  UINT count = 0;
  disp_->GetTypeInfoCount(&count);
  EXPECT_EQ(count, 1u);
  CComPtr<ITypeInfo> ti;
  ASSERT_EQ(disp_->GetTypeInfo(0, 0, &ti), S_OK);
  TYPEATTR* attr;
  ASSERT_EQ(ti->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, IID_ITestCalc);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_EQ(attr->cFuncs, 15);
  ti->ReleaseTypeAttr(attr);

  FUNCDESC* fd;
  ASSERT_EQ(ti->GetFuncDesc(3, &fd), S_OK);  // Describe(text, [optional] count, [retval])
  EXPECT_EQ(fd->memid, 3);
  EXPECT_EQ(fd->invkind, INVOKE_FUNC);
  EXPECT_EQ(fd->cParams, 2);
  EXPECT_EQ(fd->cParamsOpt, 1);
  EXPECT_EQ(fd->lprgelemdescParam[0].tdesc.vt, VT_BSTR);
  EXPECT_EQ(fd->elemdescFunc.tdesc.vt, VT_BSTR);
  ti->ReleaseFuncDesc(fd);

  CComBSTR name;
  ASSERT_EQ(ti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(name.str(), u"ITestCalc");
  BSTR names[2];
  UINT got;
  ASSERT_EQ(ti->GetNames(2, names, 2, &got), S_OK);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(text(names[0]), u"Add");
  SysFreeString(names[0]);

  // Invoke through the type information.
  CComVariant r;
  ASSERT_EQ(ti->Invoke(static_cast<IDispatch*>(calc_.p), 2, DISPATCH_METHOD,
                       Args{CComVariant(5), CComVariant(6)}.params(), &r, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(r.lVal, 11);

  CComPtr<ITypeLib> lib;
  UINT index;
  ASSERT_EQ(ti->GetContainingTypeLib(&lib, &index), S_OK);
  TLIBATTR* la;
  lib->GetLibAttr(&la);
  EXPECT_EQ(la->guid, LIBID_QeboTestLib);
  lib->ReleaseTLibAttr(la);
}

TEST_F(Dispatch, ClassInformationNamesTheSourceInterface) {
  CComPtr<IProvideClassInfo2> pci;
  ASSERT_EQ(calc_->QueryInterface(&pci), S_OK);
  GUID source;
  ASSERT_EQ(pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_EQ(source, IID__ITestCalcEvents);
  CComPtr<ITypeInfo> cls;
  ASSERT_EQ(pci->GetClassInfo(&cls), S_OK);
  TYPEATTR* attr;
  cls->GetTypeAttr(&attr);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  EXPECT_EQ(attr->guid, CLSID_QeboTestCalc);
  ASSERT_EQ(attr->cImplTypes, 2);
  cls->ReleaseTypeAttr(attr);
  INT flags;
  ASSERT_EQ(cls->GetImplTypeFlags(1, &flags), S_OK);
  EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
  HREFTYPE ref;
  ASSERT_EQ(cls->GetRefTypeOfImplType(1, &ref), S_OK);
  CComPtr<ITypeInfo> events;
  ASSERT_EQ(cls->GetRefTypeInfo(ref, &events), S_OK);
  MEMBERID id;
  LPOLESTR name = const_cast<LPOLESTR>(u"onnotify");
  ASSERT_EQ(events->GetIDsOfNames(&name, 1, &id), S_OK);
  EXPECT_EQ(id, 1);
}

// A sink that records the events it receives through IDispatch.
class ATL_NO_VTABLE EventSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  BEGIN_COM_MAP(EventSink)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_IID(IID__ITestCalcEvents, IDispatch)
  END_COM_MAP()
  STDMETHODIMP GetTypeInfoCount(UINT* p) override {
    *p = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO*, UINT*) override {
    ids.push_back(id);
    args.push_back(dp->cArgs == 1 && dp->rgvarg[0].vt == VT_BSTR ? text(dp->rgvarg[0].bstrVal) : u"?");
    return S_OK;
  }
  std::vector<DISPID> ids;
  std::vector<std::u16string> args;
};

TEST_F(Dispatch, EventsReachAdvisedSinks) {
  CComPtr<IConnectionPointContainer> cpc;
  ASSERT_EQ(calc_->QueryInterface(&cpc), S_OK);
  CComPtr<IConnectionPoint> cp;
  EXPECT_EQ(cpc->FindConnectionPoint(IID_IDispatch, &cp), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(cpc->FindConnectionPoint(IID__ITestCalcEvents, &cp), S_OK);
  IID iid;
  cp->GetConnectionInterface(&iid);
  EXPECT_EQ(iid, IID__ITestCalcEvents);

  CComObject<EventSink>* sink;
  ASSERT_EQ(CComObject<EventSink>::CreateInstance(&sink), S_OK);
  CComPtr<IUnknown> hold(sink->GetUnknown());
  DWORD cookie = 0;
  ASSERT_EQ(cp->Advise(hold, &cookie), S_OK);
  EXPECT_NE(cookie, 0u);

  CComPtr<IEnumConnections> en;
  ASSERT_EQ(cp->EnumConnections(&en), S_OK);
  CONNECTDATA cd[2];
  ULONG fetched = 0;
  EXPECT_EQ(en->Next(2, cd, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(cd[0].dwCookie, cookie);
  cd[0].pUnk->Release();

  ASSERT_EQ(calc_->Notify(CComBSTR(u"届きました")), S_OK);
  ASSERT_EQ(sink->ids.size(), 1u);
  EXPECT_EQ(sink->ids[0], 1);
  EXPECT_EQ(sink->args[0], u"届きました");

  ASSERT_EQ(cp->Unadvise(cookie), S_OK);
  EXPECT_EQ(cp->Unadvise(cookie), CONNECT_E_NOCONNECTION);
  calc_->Notify(CComBSTR(u"again"));
  EXPECT_EQ(sink->ids.size(), 1u);

  // An object that is not a sink of this interface cannot connect.
  CComPtr<IUnknown> notASink;
  ASSERT_EQ(TestServer::get().create(CLSID_QeboTestAggregatable, &notASink), S_OK);
  EXPECT_EQ(cp->Advise(notASink, &cookie), CONNECT_E_CANNOTCONNECT);
}

TEST(Singleton, EveryCreationIsTheSameObject) {
  CComPtr<ITestCounter> a, b;
  ASSERT_EQ(TestServer::get().create(CLSID_QeboTestSingleton, &a), S_OK);
  ASSERT_EQ(TestServer::get().create(CLSID_QeboTestSingleton, &b), S_OK);
  EXPECT_TRUE(a.IsEqualObject(b));
  LONG n;
  a->Next(&n);
  b->Next(&n);
  EXPECT_EQ(n, 2);
  CComPtr<IUnknown> outer;
  CComPtr<IUnknown> aggregated;
  EXPECT_EQ(TestServer::get().create(CLSID_QeboTestSingleton, &aggregated, a), CLASS_E_NOAGGREGATION);
}

TEST(Singleton, AFailedConstructionFailsAgainWithoutRetrying) {
  CComPtr<ITestCounter> a;
  EXPECT_EQ(TestServer::get().create(CLSID_QeboTestBroken, &a), E_ACCESSDENIED);
  EXPECT_EQ(TestServer::get().create(CLSID_QeboTestBroken, &a), E_ACCESSDENIED);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(TestServer::get().brokenConstructions(), 1);
}

TEST(Singleton, ConcurrentFirstCreationsMakeOneObject) {
  // A fresh factory per thread would make several; the class keeps one.
  std::vector<std::thread> threads;
  std::vector<IUnknown*> got(8, nullptr);
  for (int k = 0; k < 8; ++k)
    threads.emplace_back([&, k] { TestServer::get().create(CLSID_QeboTestSingleton, &got[k]); });
  for (auto& t : threads) t.join();
  for (auto* p : got) {
    EXPECT_EQ(p, got[0]);
    if (p) p->Release();
  }
}

// An object that aggregates the test server's counter.
class ATL_NO_VTABLE Outer : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  BEGIN_COM_MAP(Outer)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_AGGREGATE(IID_ITestCounter, inner_.p)
  END_COM_MAP()
  HRESULT FinalConstruct() {
    return TestServer::get().create(CLSID_QeboTestAggregatable, &inner_, GetUnknown());
  }
  STDMETHODIMP GetTypeInfoCount(UINT* p) override {
    *p = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  CComPtr<IUnknown> inner_;
};

TEST(Aggregation, InnerInterfacesShareTheOuterIdentity) {
  CComObject<Outer>* outer;
  ASSERT_EQ(CComObject<Outer>::CreateInstance(&outer), S_OK);
  CComPtr<IUnknown> hold(outer->GetUnknown());
  ASSERT_NE(outer->inner_, nullptr);
  CComPtr<ITestCounter> counter;
  ASSERT_EQ(hold->QueryInterface(&counter), S_OK);
  LONG n;
  counter->Next(&n);
  EXPECT_EQ(n, 1);
  // Back from the inner interface to the outer object.
  CComPtr<IUnknown> identity;
  ASSERT_EQ(counter->QueryInterface(&identity), S_OK);
  EXPECT_EQ(identity.p, hold.p);
  CComPtr<IDispatch> outerDispatch;
  EXPECT_EQ(counter->QueryInterface(&outerDispatch), S_OK);

  // Aggregation must ask for IUnknown; the calculator refuses it altogether.
  CComPtr<ITestCounter> wrong;
  EXPECT_EQ(TestServer::get().create(CLSID_QeboTestAggregatable, &wrong, hold), CLASS_E_NOAGGREGATION);
  CComPtr<IUnknown> refused;
  EXPECT_EQ(TestServer::get().create(CLSID_QeboTestCalc, &refused, hold), CLASS_E_NOAGGREGATION);
}

TEST(Module, CanUnloadOnlyWhenNothingLives) {
  ASSERT_EQ(TestServer::get().canUnloadNow(), S_OK) << "an earlier test kept an object";
  {
    CComPtr<ITestCalc> calc;
    ASSERT_EQ(TestServer::get().create(CLSID_QeboTestCalc, &calc), S_OK);
    EXPECT_EQ(TestServer::get().canUnloadNow(), S_FALSE);
  }
  EXPECT_EQ(TestServer::get().canUnloadNow(), S_OK);
  {
    CComPtr<ITestCounter> single;
    ASSERT_EQ(TestServer::get().create(CLSID_QeboTestSingleton, &single), S_OK);
    EXPECT_EQ(TestServer::get().canUnloadNow(), S_FALSE);
  }
  EXPECT_EQ(TestServer::get().canUnloadNow(), S_OK);
  CComPtr<IClassFactory> cf;
  ASSERT_EQ(TestServer::get().classObject(CLSID_QeboTestCalc, &cf), S_OK);
  cf->LockServer(TRUE);
  EXPECT_EQ(TestServer::get().canUnloadNow(), S_FALSE);
  cf->LockServer(FALSE);
  EXPECT_EQ(TestServer::get().canUnloadNow(), S_OK);
  CComPtr<IClassFactory> none;
  EXPECT_EQ(TestServer::get().classObject(CLSID_NULL, &none), REGDB_E_CLASSNOTREG);
}

TEST(VariantEnum, EnumeratesCopies) {
  CComVariant items[3] = {CComVariant(1), CComVariant(u"二"), CComVariant(3.5)};
  CComPtr<IEnumVARIANT> en;
  ASSERT_EQ(qebo::com::CreateVariantEnum(items, 3, &en), S_OK);
  VARIANT out[2];
  ULONG got;
  ASSERT_EQ(en->Next(2, out, &got), S_OK);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(text(out[1].bstrVal), u"二");
  EXPECT_NE(out[1].bstrVal, items[1].bstrVal);
  VariantClear(&out[0]);
  VariantClear(&out[1]);
  CComPtr<IEnumVARIANT> clone;
  ASSERT_EQ(en->Clone(&clone), S_OK);
  EXPECT_EQ(en->Next(2, out, &got), S_FALSE);
  EXPECT_EQ(got, 1u);
  VariantClear(&out[0]);
  EXPECT_EQ(clone->Skip(5), S_FALSE);
  clone->Reset();
  ASSERT_EQ(clone->Next(1, out, nullptr), S_OK);
  EXPECT_EQ(out[0].lVal, 1);
}

}  // namespace
