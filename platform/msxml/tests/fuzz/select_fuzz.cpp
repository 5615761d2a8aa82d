// Selection expressions in both languages against a small document with namespaces.
#include <cstddef>
#include <cstdint>
#include <string>

#include <winapi/winnls.h>

#include "Dom.h"

using namespace qebo::msxml;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kDoc[] =
      "<DATA xmlns='urn:r' xmlns:x='urn:x'><CONTENTS id='A-1'><IT>t</IT></CONTENTS>"
      "<x:e a='1'>v<![CDATA[c]]></x:e><!--c--><?p d?></DATA>";
  std::u16string expr = qebo::utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
  Document* d = Document::create();
  d->loadBytes(kDoc, true, u"");
  for (bool xpath : {false, true}) {
    d->settings.xpath = xpath;
    d->settings.selectionNamespaces = u"xmlns:r='urn:r' xmlns:x='urn:x'";
    try {
      for (xmlNodePtr n : selectNodes(*d, expr, false)) (void)domTypeOf(n);
    } catch (const qebo::com::ComError&) {
    }
  }
  d->Release();
  return 0;
}
