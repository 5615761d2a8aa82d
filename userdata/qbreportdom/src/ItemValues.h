#pragma once
// Reading and writing the values of a statement item and its taxpayer part (user-data items).
// Every failure raises a _com_error with the item's HRESULT.
#include <atlbase.h>

#include <string>
#include <string_view>

#include "TaxpayerBlock.h"
#include "qbcabinet.h"

namespace qebo::qbreportdom {

class ItemValues {
 public:
  // The item behind an automation object; raises E_POINTER for null and the failure of the
  // interface query.
  static CComPtr<CLIItem> Item(IDispatch* object);
  // The taxpayer part held under "納税者等情報内容部"; null when the object it holds is no item
  // (a read from it then raises E_POINTER).
  static CComPtr<CLIItem> TaxpayerPart(CLIItem* statement);
  // The value as text with the XML special characters written as entity references.
  static std::u16string Encoded(CLIItem* item, std::u16string_view name);
  // The statement's (S), the taxpayer part's (T), or the statement's when not empty and else the
  // taxpayer part's (both read, the part first).
  static std::u16string Read(CLIItem* s, CLIItem* t, From from, std::u16string_view name);
  // The value converted to text.
  static std::u16string Plain(CLIItem* item, std::u16string_view name);
  static void Set(CLIItem* item, std::u16string_view name, std::u16string_view value);
  // The text as it comes back from the system's ANSI code page.
  static std::u16string ThroughAnsi(std::u16string_view text);
};

}  // namespace qebo::qbreportdom
