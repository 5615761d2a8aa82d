// The tax-office table's reader on arbitrary bytes: load, then walk and look up every office.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "OfficeTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* table = new qebo::qboffices::OfficeTable;  // the XML library stays up between runs
  if (table->LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size))) {
    for (const auto& office : table->Offices()) table->Lookup(office.code, u"OfficeName");
  }
  return 0;
}
