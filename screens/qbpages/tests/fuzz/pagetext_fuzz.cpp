// The page control's readers of stored texts on arbitrary bytes (UTF-8): the first byte chooses
// the reader (string forms of each kind, report data elements, export data, creation dates), the
// rest is the text. Each reader's result is written back out so the writers run on what it kept.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <winapi/winnls.h>

#include "CLCMultiSideReport.h"
#include "CLCMultiSideReportNoId.h"
#include "CLCSingleSideReport.h"
#include "CLCSingleSideReportXBRL.h"
#include "PageText.h"

using namespace qebo::qbpages;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::u16string text =
      qebo::utf8ToWide(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::unique_ptr<CLCPageManager> kind;
  switch (data[0] % 4) {
    case 0:
      kind = std::make_unique<CLCMultiSideReport>();
      break;
    case 1:
      kind = std::make_unique<CLCSingleSideReport>();
      break;
    case 2:
      kind = std::make_unique<CLCMultiSideReportNoId>();
      break;
    default:
      kind = std::make_unique<CLCSingleSideReportXBRL>();
      break;
  }
  kind->Initialize(u"R", u"R-2", u"n", u"", 3, u"");
  kind->SetBlankPage((data[0] & 0x10) != 0);
  switch ((data[0] >> 2) % 4) {
    case 0:
      kind->FromString(text);
      break;
    case 1:
      kind->LoadFromMSXML(text);
      break;
    case 2:
      kind->LoadExportFromMSXML(text);
      break;
    default: {
      std::u16string out, why;
      CLCPageManager::NormaliseDateTime(text, out, why);
      UnescapeContent(text);
      EscapeContent(text);
      break;
    }
  }
  kind->SetOption((data[0] & 0x20) != 0);
  kind->ToString();
  kind->ToString2();
  return 0;
}
