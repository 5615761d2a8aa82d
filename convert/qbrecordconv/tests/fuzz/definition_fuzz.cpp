// A property folder's template on arbitrary bytes: the definition tree built from it, then a
// small file checked and written through it, as the converter does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "CLCHSCsvFile.h"
#include "CLCHSCsvITData.h"
#include "CLCHSCsvTaxOffices.h"
#include "CLCValidResult.h"
#include "definition/CLCHSCsvDefinition.h"

using namespace qebo::qbrecordconv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("qbrc-fuzz-def-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  std::ofstream(dir / "HSZ610_1.0_tpl.xml", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CLCHSCsvTaxOffices::GetInstance().Initialize();
  CLCHSCsvDefinition definition;
  if (definition.CreateExpansionDefinition("309", dir.string(), "tpl.xml", 2) != 0) {
    CLCValidResult::GetInstance().Clear();
    return 0;
  }
  CLCHSCsvFile csv;
  csv.records = {{"309", "0", "05", "A&B", "000120", "03-1234-5678", "05", "04", "01", "123456789012"},
                 {"309", "1", "31", "", "-.5", "(0120)1-2", "1", "", "x", ""},
                 {""}};
  CLCHSCsvITData it;
  it.Initialize(1);
  it.SetItem(4, u"name");
  it.SetItem(12, u"<NENBUN ID=\"NENBUN\">05</NENBUN>");
  try {
    definition.ValidateCsv(&csv);
  } catch (int) {
  }
  try {
    definition.MakeReportToCsv(&csv, &it);
  } catch (int) {
  }
  try {
    if (definition.report) {
      definition.report->reportStep = "2";
      definition.MakeReportToCsvStepRow(&csv, &it);
    }
  } catch (int) {
  }
  CLCValidResult::GetInstance().Clear();
  return 0;
}
