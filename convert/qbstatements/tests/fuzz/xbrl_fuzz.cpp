// The XBRL import's readers on arbitrary bytes: the well-formedness check, the DOM load, the
// generation test, reference rewriting, schema-location removal, both writers and the escape.
#include <unistd.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "CLCXercesSAXUtility.h"
#include "XDomWorker.h"
#include "XmlTextEscape.h"

using namespace qebo::qbstatements;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/qbstatements_fuzz_" + std::to_string(getpid()) + ".xml";
  static const std::u16string widePath = qebo::utf8ToWide(path);
  static auto* dom = [] {
    auto* d = new pfj::XDomWorker(u"/nonexistent/qbstatements.INI");  // the XML library stays up
    d->SetReplaceName(u"tx.xsd", u"P-taxonomy-1");
    d->SetReplaceName(u"lb.xml", u"P-linkbase-1");
    return d;
  }();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  CLCXercesSAXUtility sax;
  sax.ParseFile(widePath);
  for (auto kind : {pfj::XDOM_INSTANCE, pfj::XDOM_TAXONOMY}) {
    dom->SetKind(kind);
    if (!dom->LoadXmlFile(widePath, u"instance")) continue;
    dom->GetXbrlVersion();
    dom->ReplaceReferences();
    std::u16string text = qebo::acpToWide(dom->GetXmlShiftJis());
    EscapeXmlText(text);
    dom->DeleteSchemaLocation();
    dom->GetXml();
  }
  return 0;
}
