// The compiler COM support classes: smart pointer rules, _com_error, _bstr_t, _variant_t.
#include <gtest/gtest.h>

#include <comdef.h>

#include "server_support.h"

_COM_SMARTPTR_TYPEDEF(ITestCalc, __uuidof(ITestCalc));
_COM_SMARTPTR_TYPEDEF(ITestCounter, __uuidof(ITestCounter));

namespace {

// An object whose queries fail with a chosen HRESULT, counting them.
struct Stubborn : IUnknown {
  HRESULT answer = E_UNEXPECTED;
  int queries = 0;
  ULONG refs = 1;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    ++queries;
    *ppv = nullptr;
    if (riid == IID_IUnknown) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return answer;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
};

TEST(ComPtr, CallingThroughAnEmptyPointerRaisesEPointer) {
  IDispatchPtr empty;
  try {
    UINT n;
    empty->GetTypeInfoCount(&n);
    FAIL() << "no exception";
  } catch (_com_error e) {  // handlers take it by value
    EXPECT_EQ(e.Error(), E_POINTER);
  }
  EXPECT_THROW(empty.Release(), _com_error);
}

TEST(ComPtr, QueryConstructionRaisesOnAnythingButNoInterface) {
  Stubborn s;
  s.answer = E_NOINTERFACE;
  IDispatchPtr quiet(static_cast<IUnknown*>(&s));
  EXPECT_FALSE(quiet);
  EXPECT_EQ(s.queries, 1);

  s.answer = E_UNEXPECTED;
  try {
    IDispatchPtr loud(static_cast<IUnknown*>(&s));
    FAIL() << "no exception";
  } catch (_com_error e) {
    EXPECT_EQ(e.Error(), E_UNEXPECTED);
  }
  // Assignment from another interface type follows the same rule.
  IDispatchPtr assigned;
  EXPECT_THROW(assigned = static_cast<IUnknown*>(&s), _com_error);
  EXPECT_EQ(s.refs, 1u);

  // An empty source gives an empty pointer without a call.
  IUnknownPtr none;
  ITestCalcPtr fromNone(none);
  EXPECT_FALSE(fromNone);
}

TEST(ComPtr, WorksWithARealObject) {
  ITestCalcPtr calc;
  ASSERT_EQ(calc.CreateInstance(u"QeboTest.Calc"), S_OK);
  LONG sum = 0;
  calc->Add(1, 2, &sum);
  EXPECT_EQ(sum, 3);
  IDispatchPtr disp(calc);
  EXPECT_TRUE(disp);
  ITestCounterPtr counter(calc);  // not supported: empty, no exception
  EXPECT_FALSE(counter);
  IUnknownPtr a(calc), b(disp);
  EXPECT_TRUE(a == b.GetInterfacePtr());

  ITestCalcPtr none;
  EXPECT_EQ(none.CreateInstance(u"QeboTest.Nothing"), CO_E_CLASSSTRING);
  const CLSID missing = qebo_guid("5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9CFE");
  EXPECT_THROW(ITestCalcPtr{missing}, _com_error);  // not registered
}

TEST(ComError, CarriesTheErrorInformation) {
  ITestCalcPtr calc;
  ASSERT_EQ(calc.CreateInstance(CLSID_QeboTestCalc), S_OK);
  HRESULT hr = calc->Fail(0);
  try {
    _com_issue_errorex(hr, calc, __uuidof(ITestCalc));
  } catch (_com_error e) {
    EXPECT_EQ(e.Error(), E_FAIL);
    EXPECT_EQ(e.Description().text(), u"計算に失敗しました");
    EXPECT_EQ(e.Source().text(), u"QeboTest.Calc.1");
    EXPECT_EQ(std::u16string(e.ErrorMessage()), u"エラーを特定できません");
    _com_error copy = e;
    EXPECT_EQ(copy.Description().text(), u"計算に失敗しました");
  }
  _com_error unknown(static_cast<HRESULT>(0x80041234));
  EXPECT_EQ(std::u16string(unknown.ErrorMessage()), u"不明なエラー 0x80041234");
  EXPECT_TRUE(!unknown.Description());
}

TEST(BstrT, NullAndEmptyAndConversions) {
  _bstr_t null;
  _bstr_t empty(u"");
  EXPECT_TRUE(!null);
  EXPECT_FALSE(!empty);
  EXPECT_EQ(empty.length(), 0u);
  _bstr_t ab = _bstr_t(u"a") + _bstr_t(u"b");
  EXPECT_EQ(ab.text(), u"ab");
  _bstr_t narrow("abc");
  EXPECT_EQ(narrow.text(), u"abc");
  _bstr_t jp(u"日本");
  EXPECT_EQ(std::string(static_cast<const char*>(jp)), std::string("\x93\xfa\x96\x7b"));  // code page 932
  _bstr_t shared = jp;
  EXPECT_EQ(static_cast<const OLECHAR*>(shared), static_cast<const OLECHAR*>(jp));
}

TEST(VariantT, ExtractionConvertsOrRaises) {
  _variant_t n(42);
  EXPECT_EQ(n.vt, VT_I4);
  EXPECT_EQ(static_cast<_bstr_t>(n).text(), u"42");
  _variant_t text(u"12.5");
  EXPECT_EQ(static_cast<double>(text), 12.5);
  _variant_t word(u"abc");
  EXPECT_THROW((void)static_cast<long>(word), _com_error);
  _variant_t flag(true);
  EXPECT_EQ(flag.vt, VT_BOOL);
  EXPECT_EQ(static_cast<long>(flag), -1);
  _variant_t date(45296.0, VT_DATE);
  EXPECT_EQ(static_cast<_bstr_t>(date).text(), u"2024/01/05");
  _variant_t copy = text;
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  copy.ChangeType(VT_R8);
  EXPECT_EQ(copy.vt, VT_R8);
}

}  // namespace
