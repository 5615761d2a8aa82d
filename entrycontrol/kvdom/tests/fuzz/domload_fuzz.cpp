// The DOM loader on arbitrary bytes: the first byte picks the load kind (detected, XML with and
// without validation, SGML, the package record); then the document is saved and its element
// definitions walked. The folder holds the DTD of our fixture, so documents naming it validate.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzzdir.h"
#include "kvdom.h"

using namespace qebo::kvdom;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int kKinds[] = {0, 1, 2, 3, 6};
  static const bool once = [] {
    const char dtd[] =
        "<!ELEMENT r (a*,b?)><!ATTLIST r id ID #IMPLIED t (x|y) \"x\"><!ELEMENT a (#PCDATA|b)*>"
        "<!ELEMENT b EMPTY>";
    fuzz::Put("r.dtd", reinterpret_cast<const uint8_t*>(dtd), std::strlen(dtd));
    return true;
  }();
  (void)once;
  int kind = size ? kKinds[data[0] % 5] : 0;
  std::string path = fuzz::Put("input.xml", size ? data + 1 : data, size ? size - 1 : 0);
  CDOMDocument doc;
  int result = doc.LoadFile(path, kind);
  if (result < 0 || result > 10) __builtin_trap();
  CDOMWriter writer(&doc, 0);
  text out;
  writer.WriteUtf16(out, 1);
  CDTDInfo info;
  if (info.BuildTree(&doc))
    for (auto& child : info.GetRoot()->GetChildren()) (void)child->GetXPath();
  if (CDOMElement* root = doc.GetDocumentElement()) {
    doc.validationLevel = 3;
    try {
      root->AppendChild(doc.CreateElement(u"a", true));
    } catch (const CDOMException&) {
    }
    doc.History().Undo(doc);
  }
  return 0;
}
