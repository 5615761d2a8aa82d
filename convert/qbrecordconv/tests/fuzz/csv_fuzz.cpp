// The CSV reader on arbitrary bytes: records split and checked against the built-in definition
// (first byte even) or against the fixture's property folder (odd), then every cell read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "CLCConvertInfo.h"
#include "CLCHSCsvFile.h"
#include "CLCValidResult.h"

using namespace qebo::qbrecordconv;

namespace {

// A property folder with a validation file of kind 309, made once.
const std::string& Folder() {
  static const std::string folder = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("qbrc-fuzz-csv-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "HSZ610_1.0_vld.xml")
        << R"(<HSCsvDefine><report columnNum="10" submitter="10" checkycolumn="3" checkScolumn="2"/></HSCsvDefine>)";
    return dir.string();
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool expansion = data[0] & 1;
  CLCHSCsvFile::ScreenValues screen;
  screen.teishutsuKbn = "0";
  screen.nenbun = "05";
  screen.shikibetsuCD = (data[0] & 2) ? "375" : "309";
  screen.bundle = (data[0] & 4) ? "2" : "1";
  screen.kyoutuuID = (data[0] & 8) ? "123456789012" : "";
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  CLCConvertInfo::Release();
  CLCHSCsvFile* csv = CLCConvertInfo::GetInstance().GetFile(1);
  csv->Prepare(screen);
  try {
    csv->Parse(text, expansion ? &Folder() : nullptr);
  } catch (int) {
  }
  size_t total = 0;
  for (int32_t r = 0; r < csv->GetRecordCount(); ++r)
    for (int32_t c = 0; c < static_cast<int32_t>(csv->records[r].size()); ++c) total += csv->GetCell(r, c).size();
  if (total > text.size()) __builtin_trap();
  CLCValidResult::GetInstance().GetErrorList();
  return 0;
}
