// The entry control's window class: calls by dispatch id.
#include "Ckvsheet.h"

#include <oleauto.h>

#include <algorithm>
#include <vector>

namespace qebo::qbwizards {

namespace {

CComVariant boolArg(BOOL v) { return CComVariant(v != FALSE); }
CComVariant i4Arg(long v) { return CComVariant(v); }
CComVariant i2Arg(short v) { return CComVariant(v); }
CComVariant r8Arg(double v) { return CComVariant(v); }

// A string argument.
struct StrArg {
  explicit StrArg(const std::u16string& s) : v(s) {}
  CComVariant v;
};

std::u16string textOf(VARIANT& v) {
  std::u16string out;
  if (v.vt == VT_BSTR && v.bstrVal) out.assign(v.bstrVal, SysStringLen(v.bstrVal));
  VariantClear(&v);
  return out;
}

}  // namespace

BOOL Ckvsheet::Create(HWND parent, const RECT& rect, UINT id, DWORD style) {
  static const char16_t* kName = u"{CD07A162-7BC7-41FF-93DB-7836938E7427}";
  if (!CAxWindow::Create(parent, rect, nullptr, style, 0, id)) return FALSE;
  CComPtr<IUnknown> control;
  HRESULT hr = CreateControlEx(kName, nullptr, nullptr, &control);
  m_control.Release();
  if (SUCCEEDED(hr) && control)
    hr = control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_control));
  if (FAILED(hr) || !m_control) {
    m_lastError = FAILED(hr) ? hr : E_NOINTERFACE;
    DestroyWindow();
    m_hWnd = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL Ckvsheet::BindDlgItem(HWND dialog, int item) {
  m_hWnd = ::GetDlgItem(dialog, item);
  m_control.Release();
  if (!m_hWnd) return FALSE;
  return SUCCEEDED(QueryControl(IID_IDispatch, reinterpret_cast<void**>(&m_control))) && m_control;
}

HRESULT Ckvsheet::InvokeHelper(DISPID id, WORD flags, VARTYPE resultType, VARIANT* result,
                               std::initializer_list<VARIANT> args) {
  m_lastError = S_OK;
  m_lastErrorText.clear();
  if (result) VariantInit(result);
  if (!m_control) return m_lastError = E_POINTER;
  std::vector<VARIANT> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()),
                    0};
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  VARIANT out;
  VariantInit(&out);
  EXCEPINFO info{};
  HRESULT hr = m_control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                 resultType == VT_EMPTY ? nullptr : &out, &info, nullptr);
  if (hr == DISP_E_EXCEPTION && info.bstrDescription)
    m_lastErrorText.assign(info.bstrDescription, SysStringLen(info.bstrDescription));
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrHelpFile);
  if (SUCCEEDED(hr) && resultType != VT_EMPTY && out.vt != resultType)
    hr = VariantChangeType(&out, &out, 0, resultType);
  if (FAILED(hr)) {
    VariantClear(&out);
    return m_lastError = hr;
  }
  if (result)
    *result = out;
  else
    VariantClear(&out);
  return S_OK;
}

VARIANT Ckvsheet::call(DISPID id, WORD flags, VARTYPE resultType, std::initializer_list<VARIANT> args) {
  VARIANT r{};  // a failed call answers zeros
  InvokeHelper(id, flags, resultType, &r, args);
  return r;
}

BOOL Ckvsheet::KVLoadSheet(const std::u16string& fileName, long openMode) {
  StrArg file(fileName);
  return call(kvid::KVLoadSheet, DISPATCH_METHOD, VT_BOOL, {file.v, i4Arg(openMode)}).boolVal !=
         VARIANT_FALSE;
}
void Ckvsheet::KVUnloadSheet() { call(kvid::KVUnloadSheet, DISPATCH_METHOD, VT_EMPTY, {}); }
void Ckvsheet::KVPrint(const VARIANT& driverName, const VARIANT& portName) {
  call(kvid::KVPrint, DISPATCH_METHOD, VT_EMPTY, {driverName, portName});
}
void Ckvsheet::KVAdjustItem() { call(kvid::KVAdjustItem, DISPATCH_METHOD, VT_EMPTY, {}); }
void Ckvsheet::KVAdjustPaperWidth() { call(kvid::KVAdjustPaperWidth, DISPATCH_METHOD, VT_EMPTY, {}); }
void Ckvsheet::KVAdjustPaper() { call(kvid::KVAdjustPaper, DISPATCH_METHOD, VT_EMPTY, {}); }
void Ckvsheet::KVItemNoInput() { call(kvid::KVItemNoInput, DISPATCH_METHOD, VT_EMPTY, {}); }
void Ckvsheet::KVPrintMode(long mode) { call(kvid::KVPrintMode, DISPATCH_METHOD, VT_EMPTY, {i4Arg(mode)}); }
BOOL Ckvsheet::KVXMLNewRecord() {
  return call(kvid::KVXMLNewRecord, DISPATCH_METHOD, VT_BOOL, {}).boolVal != VARIANT_FALSE;
}
BOOL Ckvsheet::KVXMLOpenRecord(const std::u16string& recordPath, long openMode) {
  StrArg path(recordPath);
  return call(kvid::KVXMLOpenRecord, DISPATCH_METHOD, VT_BOOL, {path.v, i4Arg(openMode)}).boolVal !=
         VARIANT_FALSE;
}
long Ckvsheet::KVXMLSaveRecord() { return call(kvid::KVXMLSaveRecord, DISPATCH_METHOD, VT_I4, {}).lVal; }
BOOL Ckvsheet::KVXMLSaveAsRecord(const std::u16string& recordPath) {
  StrArg path(recordPath);
  return call(kvid::KVXMLSaveAsRecord, DISPATCH_METHOD, VT_BOOL, {path.v}).boolVal != VARIANT_FALSE;
}
long Ckvsheet::KVCheck() { return call(kvid::KVCheck, DISPATCH_METHOD, VT_I4, {}).lVal; }
BOOL Ckvsheet::KVCheckRequired() {
  return call(kvid::KVCheckRequired, DISPATCH_METHOD, VT_BOOL, {}).boolVal != VARIANT_FALSE;
}
void Ckvsheet::AboutBox() { call(kvid::KVAboutBox, DISPATCH_METHOD, VT_EMPTY, {}); }

void Ckvsheet::SetKVDrawMode(BOOL value) {
  call(kvid::KVDrawMode, DISPATCH_PROPERTYPUT, VT_EMPTY, {boolArg(value)});
}
short Ckvsheet::GetKVZoom() { return call(kvid::KVZoom, DISPATCH_PROPERTYGET, VT_I2, {}).iVal; }
void Ckvsheet::SetKVZoom(short value) { call(kvid::KVZoom, DISPATCH_PROPERTYPUT, VT_EMPTY, {i2Arg(value)}); }
void Ckvsheet::SetKVPaperSize(long value) {
  call(kvid::KVPaperSize, DISPATCH_PROPERTYPUT, VT_EMPTY, {i4Arg(value)});
}
void Ckvsheet::SetKVTopMargin(double value) {
  call(kvid::KVTopMargin, DISPATCH_PROPERTYPUT, VT_EMPTY, {r8Arg(value)});
}
void Ckvsheet::SetKVLeftMargin(double value) {
  call(kvid::KVLeftMargin, DISPATCH_PROPERTYPUT, VT_EMPTY, {r8Arg(value)});
}
void Ckvsheet::SetKVPrintZoom(short value) {
  call(kvid::KVPrintZoom, DISPATCH_PROPERTYPUT, VT_EMPTY, {i2Arg(value)});
}
void Ckvsheet::SetKVCopies(long value) {
  call(kvid::KVCopies, DISPATCH_PROPERTYPUT, VT_EMPTY, {i4Arg(value)});
}
void Ckvsheet::SetKVIndirectVisible(long value) {
  call(kvid::KVIndirectVisible, DISPATCH_PROPERTYPUT, VT_EMPTY, {i4Arg(value)});
}
void Ckvsheet::SetKVUseProxy(BOOL value) {
  call(kvid::KVUseProxy, DISPATCH_PROPERTYPUT, VT_EMPTY, {boolArg(value)});
}
void Ckvsheet::SetKVProxyType(long value) {
  call(kvid::KVProxyType, DISPATCH_PROPERTYPUT, VT_EMPTY, {i4Arg(value)});
}
void Ckvsheet::SetKVShowTabCtrl(BOOL value) {
  call(kvid::KVShowTabCtrl, DISPATCH_PROPERTYPUT, VT_EMPTY, {boolArg(value)});
}

std::u16string Ckvsheet::GetKVItemData(const std::u16string& item) {
  StrArg name(item);
  VARIANT r = call(kvid::KVItemData, DISPATCH_PROPERTYGET, VT_BSTR, {name.v});
  return textOf(r);
}
void Ckvsheet::SetKVItemData(const std::u16string& item, const std::u16string& value) {
  StrArg name(item), text(value);
  call(kvid::KVItemData, DISPATCH_PROPERTYPUT, VT_EMPTY, {name.v, text.v});
}
BOOL Ckvsheet::GetKVItemInputEnable(const std::u16string& item) {
  StrArg name(item);
  return call(kvid::KVItemInputEnable, DISPATCH_PROPERTYGET, VT_BOOL, {name.v}).boolVal != VARIANT_FALSE;
}
void Ckvsheet::SetKVItemInputEnable(const std::u16string& item, BOOL value) {
  StrArg name(item);
  call(kvid::KVItemInputEnable, DISPATCH_PROPERTYPUT, VT_EMPTY, {name.v, boolArg(value)});
}
std::u16string Ckvsheet::GetKVDriverName(long printer) {
  VARIANT r = call(kvid::KVDriverName, DISPATCH_PROPERTYGET, VT_BSTR, {i4Arg(printer)});
  return textOf(r);
}

}  // namespace qebo::qbwizards
