// The entry control's window class: each member calls the control by its dispatch id with the
// argument types the control takes.
#include <gtest/gtest.h>
#include <windows.h>

#include <oleauto.h>

#include <functional>
#include <string>
#include <vector>

#include "Ckvsheet.h"

using namespace qebo::qbwizards;

namespace {

// A stand-in control that records each call and answers a set result.
class RecordingControl : public IDispatch {
 public:
  struct Call {
    DISPID id;
    WORD flags;
    std::vector<VARTYPE> types;  // in the member's order
    std::vector<std::u16string> texts;
    bool namedPut;
  };
  std::vector<Call> calls;
  VARIANT answer{};
  HRESULT failure = S_OK;

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD(GetTypeInfoCount)(UINT*) override { return E_NOTIMPL; }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHOD(Invoke)
  (DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
   UINT*) override {
    Call c{id, flags, {}, {}, params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT};
    for (UINT i = params->cArgs; i-- > 0;) {
      c.types.push_back(params->rgvarg[i].vt);
      const VARIANT& a = params->rgvarg[i];
      c.texts.push_back(a.vt == VT_BSTR ? std::u16string(a.bstrVal, SysStringLen(a.bstrVal)) : u"");
    }
    calls.push_back(c);
    if (failure != S_OK) {
      if (info) info->bstrDescription = SysAllocString(u"シートを開けません");
      return failure;
    }
    if (result) VariantCopy(result, &answer);
    return S_OK;
  }
  ULONG refs = 1;
};

VARIANT text(const char16_t* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(s);
  return v;
}

TEST(EntryControlWrapper, MembersCallByDispatchId) {
  RecordingControl control;
  Ckvsheet sheet;
  sheet.SetControl(&control);
  VARIANT driver = text(u"Qebo PDF"), port = text(u"FILE:");
  struct {
    std::function<void()> call;
    DISPID id;
    WORD flags;
    std::vector<VARTYPE> types;
  } cases[] = {
      {[&] { sheet.KVLoadSheet(u"a.kvs", 2); }, 62, DISPATCH_METHOD, {VT_BSTR, VT_I4}},
      {[&] { sheet.KVUnloadSheet(); }, 63, DISPATCH_METHOD, {}},
      {[&] { sheet.KVPrint(driver, port); }, 69, DISPATCH_METHOD, {VT_BSTR, VT_BSTR}},
      {[&] { sheet.KVAdjustItem(); }, 80, DISPATCH_METHOD, {}},
      {[&] { sheet.KVAdjustPaperWidth(); }, 81, DISPATCH_METHOD, {}},
      {[&] { sheet.KVAdjustPaper(); }, 82, DISPATCH_METHOD, {}},
      {[&] { sheet.KVItemNoInput(); }, 84, DISPATCH_METHOD, {}},
      {[&] { sheet.KVPrintMode(1); }, 104, DISPATCH_METHOD, {VT_I4}},
      {[&] { sheet.KVXMLOpenRecord(u"r.xml", 0); }, 65, DISPATCH_METHOD, {VT_BSTR, VT_I4}},
      {[&] { sheet.KVXMLSaveRecord(); }, 66, DISPATCH_METHOD, {}},
      {[&] { sheet.KVCheckRequired(); }, 160, DISPATCH_METHOD, {}},
      {[&] { sheet.AboutBox(); }, -552, DISPATCH_METHOD, {}},
      {[&] { sheet.SetKVDrawMode(TRUE); }, 15, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {[&] { sheet.GetKVZoom(); }, 18, DISPATCH_PROPERTYGET, {}},
      {[&] { sheet.SetKVZoom(100); }, 18, DISPATCH_PROPERTYPUT, {VT_I2}},
      {[&] { sheet.SetKVPaperSize(9); }, 20, DISPATCH_PROPERTYPUT, {VT_I4}},
      {[&] { sheet.SetKVTopMargin(1.5); }, 24, DISPATCH_PROPERTYPUT, {VT_R8}},
      {[&] { sheet.SetKVLeftMargin(2.5); }, 25, DISPATCH_PROPERTYPUT, {VT_R8}},
      {[&] { sheet.SetKVPrintZoom(90); }, 26, DISPATCH_PROPERTYPUT, {VT_I2}},
      {[&] { sheet.SetKVCopies(2); }, 27, DISPATCH_PROPERTYPUT, {VT_I4}},
      {[&] { sheet.SetKVIndirectVisible(1); }, 32, DISPATCH_PROPERTYPUT, {VT_I4}},
      {[&] { sheet.SetKVUseProxy(FALSE); }, 48, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {[&] { sheet.SetKVProxyType(3); }, 51, DISPATCH_PROPERTYPUT, {VT_I4}},
      {[&] { sheet.SetKVShowTabCtrl(TRUE); }, 57, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {[&] { sheet.GetKVItemData(u"氏名"); }, 131, DISPATCH_PROPERTYGET, {VT_BSTR}},
      {[&] { sheet.SetKVItemData(u"氏名", u"山田"); }, 131, DISPATCH_PROPERTYPUT, {VT_BSTR, VT_BSTR}},
      {[&] { sheet.SetKVItemInputEnable(u"氏名", FALSE); }, 137, DISPATCH_PROPERTYPUT, {VT_BSTR, VT_BOOL}},
      {[&] { sheet.GetKVDriverName(0); }, 139, DISPATCH_PROPERTYGET, {VT_I4}},
  };
  for (const auto& c : cases) {
    control.calls.clear();
    c.call();
    ASSERT_EQ(control.calls.size(), 1u) << c.id;
    EXPECT_EQ(control.calls[0].id, c.id);
    EXPECT_EQ(control.calls[0].flags, c.flags) << c.id;
    EXPECT_EQ(control.calls[0].types, c.types) << c.id;
    EXPECT_EQ(control.calls[0].namedPut, c.flags == DISPATCH_PROPERTYPUT) << c.id;
  }
  VariantClear(&driver);
  VariantClear(&port);

  // The item name goes first, the value after it.
  control.calls.clear();
  sheet.SetKVItemData(u"氏名", u"山田");
  EXPECT_EQ(control.calls[0].texts, (std::vector<std::u16string>{u"氏名", u"山田"}));
}

TEST(EntryControlWrapper, ResultsAndFailures) {
  RecordingControl control;
  Ckvsheet sheet;
  sheet.SetControl(&control);
  control.answer.vt = VT_BOOL;
  control.answer.boolVal = VARIANT_TRUE;
  EXPECT_TRUE(sheet.KVLoadSheet(u"a.kvs", 0));
  control.answer.vt = VT_I4;  // converted to the member's type
  control.answer.lVal = 150;
  EXPECT_EQ(sheet.GetKVZoom(), 150);
  VariantClear(&control.answer);
  control.answer = text(u"申告者");
  EXPECT_EQ(sheet.GetKVItemData(u"氏名"), u"申告者");

  control.failure = DISP_E_EXCEPTION;
  EXPECT_FALSE(sheet.KVLoadSheet(u"missing.kvs", 0));
  EXPECT_EQ(sheet.LastError(), DISP_E_EXCEPTION);
  EXPECT_EQ(sheet.LastErrorText(), u"シートを開けません");
  EXPECT_EQ(sheet.GetKVItemData(u"氏名"), u"");
  control.failure = S_OK;
  sheet.KVUnloadSheet();
  EXPECT_EQ(sheet.LastError(), S_OK);
  VariantClear(&control.answer);

  Ckvsheet none;  // no control: nothing to call
  EXPECT_FALSE(none.KVLoadSheet(u"a.kvs", 0));
  EXPECT_EQ(none.LastError(), E_POINTER);
}

TEST(EntryControlWrapper, CreateFailsWithoutTheControl) {
  HWND parent =
      CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  Ckvsheet sheet;
  RECT r{0, 0, 50, 50};
  EXPECT_FALSE(sheet.Create(parent, r, 272));  // the entry control is not installed here
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_EQ(GetDlgItem(parent, 272), nullptr);
  EXPECT_FALSE(sheet.BindDlgItem(parent, 272));
  DestroyWindow(parent);
}

}  // namespace
