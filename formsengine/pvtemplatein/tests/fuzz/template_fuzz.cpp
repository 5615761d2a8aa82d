// Template text from outside read into the template tree, every node's attributes, text and
// children asked for (prototypes included), and the tree written out and read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <pvcommon/kroCodePage.h>

#include "kroXfaNode.h"
#include "kroXfaParseJob.h"
#include "kroXfaRichText.h"
#include "kroXfaTextStyle.h"
#include "kroXfaVocabulary.h"
#include "kroXfaWriter.h"

using namespace qebo::pvtemplatein;

namespace {

void Walk(kroXfaNode* node, int depth) {
  if (!node || depth > 600) return;
  for (int a = -1; a < kXfaAttributeCount; ++a) node->GetAttribute(a);
  node->GetText();
  kroXfaTextStyle style;
  if (node->ClassNumber() == 26) style.ReadFontElement(*node);
  style.ReadCss(node->GetAttribute(66));
  style.CssText();
  kroXfaStyledText collector;
  kroXfaXhtmlReader(*node).Read(collector);
  std::vector<kroXfaNode*> children;
  node->CollectChildren(-1, children);
  node->FirstChild(kXfaField);
  for (kroXfaNode* c : children) Walk(c, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::u16string text = qebo::pvcommon::kroCodePage::ForNumber(qebo::pvcommon::kCpUtf8)->ToWide(bytes);
  kroXfaDocument document;
  kroXfaParseJob job(document, text, data[0] & 1);
  job.Run();
  Walk(document.ExistingRoot(), 0);
  if (data[0] & 4) document.MakeAutomaticPrototypes();
  // What is written reads back.
  std::u16string written = kroXfaTemplateText(document, data[0] & 2);
  kroXfaDocument again;
  kroXfaParseJob reread(again, written, false);
  if (!reread.Run()) __builtin_trap();
  return 0;
}
