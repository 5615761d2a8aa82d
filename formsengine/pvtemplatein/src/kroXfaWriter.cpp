#include "kroXfaWriter.h"

#include <pvcommon/kroString.h>

#include "kroXfaVocabulary.h"

namespace qebo::pvtemplatein {

namespace {

// Rich text of an exData element of content type text/html is written as markup.
bool ContentIsCharacterData(kroXfaNode& node) {
  if (node.ClassNumber() != kXfaExData) return true;
  kroXfaAttribute* type = node.Find(9);
  return !(type && pvcommon::kroString(type->Text()).CompareNoCase(u"text/html") == 0);
}

kroXmlWriterElement* OpenChild(kroXmlWriterElement& parent, int32_t classNumber) {
  kroXmlWriterElement* e = parent.AddChild(kroXfaElementName(classNumber));
  e->SetHolds(kroXfaElementHoldsText(classNumber));
  return e;
}

}  // namespace

void kroXfaWriteNode(kroXfaNode& node, kroXmlWriterElement& out) {
  if (!node.Id().empty()) out.Attribute(u"id", node.Id());
  if (!node.Use().empty()) out.Attribute(u"use", node.Use());
  bool characterData = ContentIsCharacterData(node);
  for (const kroXfaAttribute& a : node.Attributes()) {
    if (!a.Present() || a.Type() == XfaValueType::ChildText) continue;
    if (a.Number() == -1)
      out.Text(a.Text(), characterData);
    else
      out.Attribute(kroXfaAttributeName(a.Number()), a.Text());
  }
  // Integer and number content lives in the node's text until the node ends; a node built
  // without ending keeps it there.
  if (!node.Find(-1) && node.TextSet()) out.Text(node.OwnText(), true);
  for (kroXfaNode* child : node.Children()) {
    if (child->ClassNumber() < 0) {
      out.Text(child->OwnText(), true);
      continue;
    }
    kroXmlWriterElement* e = OpenChild(out, child->ClassNumber());
    kroXfaWriteNode(*child, *e);
    e->End();
    e->Release();
  }
}

void kroXfaWriteDocument(kroXfaDocument& document, kroXmlWriterDocument& out) {
  if (document.GeneratorCode() != 0)
    out.ProcessingInstruction(u"xfa", u"generator=\"" +
                                          std::u16string(kroXfaGeneratorName(document.GeneratorCode())) +
                                          u"\" APIVersion=\"" + std::u16string(kXfaModuleVersion) + u"\"");
  kroXmlWriterElement* root = out.AddChild(u"xfa");
  root->SetHolds(false);
  if (kroXfaNode* node = document.ExistingRoot()) kroXfaWriteNode(*node, *root);
  root->End();
  root->Release();
}

std::u16string kroXfaTemplateText(kroXfaDocument& document, bool formatted) {
  kroXmlWriterDocument out(u"UTF-8");
  kroXfaWriteDocument(document, out);
  return out.Serialize(formatted);
}

}  // namespace qebo::pvtemplatein
