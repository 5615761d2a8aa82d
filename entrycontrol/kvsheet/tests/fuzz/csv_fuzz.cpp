// Splits arbitrary bytes as CSV lines, the way the control reads a CSV file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CCharConvertor.h"
#include "CStdioCSVFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  qebo::kvsheet::CCharConvertor conv;
  qebo::kvsheet::CStdioCSVFile csv;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    csv.SetLine(conv.ToWide(std::string_view(bytes).substr(start, end - start)));
    for (int i = 0; i < 8; ++i) csv.NextField();
    csv.AppendField(csv.NextField());
    start = end + 1;
  }
  return 0;
}
