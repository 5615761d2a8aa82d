#pragma once
// What the resource manager's members share: the filing document and other components made by
// ProgID, and reading values of the user file's items. Failures throw ComError.
#include <string>
#include <string_view>

#include <qbfiling.h>

#include "StoreSupport.h"

namespace qebo::qbcabinet {

// A new object of another component by its ProgID, as the interface I.
template <class I>
CComPtr<I> CreateByProgId(std::u16string_view progId, const IID& iid) {
  CLSID clsid;
  std::u16string id(progId);
  HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(id.c_str()), &clsid);
  CComPtr<I> object;
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, reinterpret_cast<void**>(&object.p));
  if (FAILED(hr) || !object) ThrowError(FAILED(hr) ? hr : E_NOINTERFACE);
  return object;
}

// A new, initialised filing document ("pfj.CLCXTX.1"), with the schema path when one is given.
CComPtr<CLIXTX> NewFilingDocument(std::u16string_view schemaPath = {});

// A value of an item as text (an item that is not one throws E_NOINTERFACE).
std::u16string ItemText(IDispatch* item, std::u16string_view name);
// A value of an item as a number: VT_I4 or its decimal text; anything else gives 0.
LONG ItemNumber(IDispatch* item, std::u16string_view name);
void SetItemValue(IDispatch* item, std::u16string_view name, const VARIANT& value);

}  // namespace qebo::qbcabinet
