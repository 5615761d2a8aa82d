#include "ItemValues.h"

#include <comdef.h>

#include <com/text.h>
#include <winapi/winnls.h>

#include <vector>

namespace qebo::qbreportdom {

namespace {

CComBSTR Name(std::u16string_view name) {
  CComBSTR b;
  b.Attach(com::MakeBstr(name));
  if (!b) _com_issue_error(E_OUTOFMEMORY);
  return b;
}

std::u16string AsText(CComVariant& v) {
  if (v.vt != VT_BSTR) {
    HRESULT hr = v.ChangeType(VT_BSTR);
    if (FAILED(hr)) _com_issue_error(hr);
  }
  return com::BstrText(v.bstrVal);
}

}  // namespace

CComPtr<CLIItem> ItemValues::Item(IDispatch* object) {
  if (!object) _com_issue_error(E_POINTER);
  CComPtr<CLIItem> item;
  HRESULT hr = object->QueryInterface(IID_CLIItem, reinterpret_cast<void**>(&item));
  if (FAILED(hr)) _com_issue_error(hr);
  return item;
}

CComPtr<CLIItem> ItemValues::TaxpayerPart(CLIItem* statement) {
  if (!statement) _com_issue_error(E_POINTER);
  CComVariant v;
  HRESULT hr = statement->GetValue(Name(u"納税者等情報内容部"), &v);
  if (FAILED(hr)) _com_issue_error(hr);
  if (FAILED(hr = v.ChangeType(VT_DISPATCH))) _com_issue_error(hr);
  CComPtr<CLIItem> part;
  if (v.pdispVal) v.pdispVal->QueryInterface(IID_CLIItem, reinterpret_cast<void**>(&part));
  return part;
}

std::u16string ItemValues::Encoded(CLIItem* item, std::u16string_view name) {
  if (!item) _com_issue_error(E_POINTER);
  CComVariant v;
  HRESULT hr = item->GetValueSpecialEncoding(Name(name), &v);
  if (FAILED(hr)) _com_issue_error(hr);
  return AsText(v);
}

std::u16string ItemValues::Read(CLIItem* s, CLIItem* t, From from, std::u16string_view name) {
  if (from == From::S) return Encoded(s, name);
  if (from == From::T) return Encoded(t, name);
  std::u16string fromT = Encoded(t, name);
  std::u16string fromS = Encoded(s, name);
  return fromS.empty() ? fromT : fromS;
}

std::u16string ItemValues::Plain(CLIItem* item, std::u16string_view name) {
  if (!item) _com_issue_error(E_POINTER);
  CComVariant v;
  HRESULT hr = item->GetValue(Name(name), &v);
  if (FAILED(hr)) _com_issue_error(hr);
  return AsText(v);
}

void ItemValues::Set(CLIItem* item, std::u16string_view name, std::u16string_view value) {
  if (!item) _com_issue_error(E_POINTER);
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = com::MakeBstr(value);
  if (!v.bstrVal) _com_issue_error(E_OUTOFMEMORY);
  HRESULT hr = item->SetValue(Name(name), v);
  if (FAILED(hr)) _com_issue_error(hr);
}

std::u16string ItemValues::ThroughAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const int n = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(text.data()), n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) _com_issue_error(HRESULT_FROM_WIN32(GetLastError()));
  std::vector<char> ansi(static_cast<size_t>(bytes));
  WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(text.data()), n, ansi.data(), bytes, nullptr,
                      nullptr);
  const int chars = MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, nullptr, 0);
  if (chars <= 0) _com_issue_error(HRESULT_FROM_WIN32(GetLastError()));
  std::u16string back(static_cast<size_t>(chars), u'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, reinterpret_cast<LPWSTR>(back.data()), chars);
  return back;
}

}  // namespace qebo::qbreportdom
