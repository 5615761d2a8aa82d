#include "ResourceSupport.h"

namespace qebo::qbcabinet {

CComPtr<CLIXTX> NewFilingDocument(std::u16string_view schemaPath) {
  auto doc = CreateByProgId<CLIXTX>(QBFILING_PROGID_CLCXTX, IID_CLIXTX);
  ThrowIfFailed(doc->Initialize());
  if (!schemaPath.empty()) ThrowIfFailed(doc->put_SchemaPath(TextBstr(schemaPath)));
  return doc;
}

namespace {
CComPtr<CLIItem> AsItem(IDispatch* item) {
  CComQIPtr<CLIItem> i(item);
  if (!i) ThrowError(item ? E_NOINTERFACE : E_POINTER);
  return CComPtr<CLIItem>(i);
}
}  // namespace

std::u16string ItemText(IDispatch* item, std::u16string_view name) {
  CComVariant v;
  ThrowIfFailed(AsItem(item)->GetValue(TextBstr(name), &v));
  std::u16string text;
  if (v.vt != VT_EMPTY && v.vt != VT_NULL) ThrowIfFailed(VariantToText(v, text));
  return text;
}

LONG ItemNumber(IDispatch* item, std::u16string_view name) {
  CComVariant v;
  ThrowIfFailed(AsItem(item)->GetValue(TextBstr(name), &v));
  if (v.vt == VT_I4) return v.lVal;
  CComVariant n;
  if (v.vt == VT_EMPTY || FAILED(VariantChangeType(&n, &v, 0, VT_I4))) return 0;
  return n.lVal;
}

void SetItemValue(IDispatch* item, std::u16string_view name, const VARIANT& value) {
  ThrowIfFailed(AsItem(item)->SetValue(TextBstr(name), value));
}

}  // namespace qebo::qbcabinet
