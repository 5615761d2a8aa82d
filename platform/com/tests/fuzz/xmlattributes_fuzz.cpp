// Attribute texts from a document read into a class through its property table, then written
// back. Input: lines "attribute=text" (UTF-8); unknown attributes are ignored.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "../kit_entry.h"
#include <com/kit.h>
#include <winapi/winnls.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (qebo::diag::SetLogSink([](const qebo::diag::LogRecord&) {}), true);
  (void)quiet;
  std::map<std::u16string, std::u16string, std::less<>> attributes;
  const std::u16string text = qebo::utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string line = text.substr(start, end - start);
    const size_t eq = line.find(u'=');
    if (eq != std::u16string::npos) attributes[line.substr(0, eq)] = line.substr(eq + 1);
    start = end + 1;
  }
  CComObject<CKitEntry>* object = nullptr;
  if (FAILED(CComObject<CKitEntry>::CreateInstance(&object))) return 0;
  CComPtr<IKitEntry> entry;
  object->QueryInterface(IID_IKitEntry, reinterpret_cast<void**>(&entry.p));
  qebo::com::ReadXmlAttributes<IKitEntry>(entry, [&](std::u16string_view name, std::u16string& value) {
    auto it = attributes.find(name);
    if (it == attributes.end()) return false;
    value = it->second;
    return true;
  });
  qebo::com::WriteXmlAttributes<IKitEntry>(entry,
                                           [](std::u16string_view, std::u16string_view) { return S_OK; });
  return 0;
}
