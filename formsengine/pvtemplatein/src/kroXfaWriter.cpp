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

void kroXfaWriteNode(kroXfaNode& node, kroXmlWriterElement& out, bool full) {
  kroXfaNode* prototype = node.StoredPrototype();
  int32_t uses = node.UseCount();
  bool instance = !full && (prototype || uses > 1);
  if (full && uses > 1)
    out.Attribute(u"id", std::u16string_view(node.Use()).substr(1));
  else if (!node.Id().empty())
    out.Attribute(u"id", node.Id());
  if (instance) {
    kroXfaNode& target = prototype ? *prototype : node;
    // A prototype found through the node's own reference has none of its own to name.
    std::u16string_view use = !target.Use().empty() ? std::u16string_view(target.Use()) : node.Use();
    if (!use.empty()) out.Attribute(u"use", use);
    if (!prototype) return;
    bool characterData = ContentIsCharacterData(target);
    for (const kroXfaAttribute& a : node.Attributes()) {
      if (!a.PerInstance() || !a.Present()) continue;
      kroXfaAttribute* other = prototype->Find(a.Number());
      if (other && other->Text() == a.Text()) continue;
      if (a.Number() == -1)
        out.Text(a.Text(), characterData);
      else
        out.Attribute(kroXfaAttributeName(a.Number()), a.Text());
    }
    return;
  }
  // The definition of a shared prototype names no reference of its own.
  if (!node.Use().empty() && !(full && uses > 1)) out.Attribute(u"use", node.Use());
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
  if (node.ClassNumber() == kXfaProto) {
    // A prototype element holds the shared subtrees that automatic prototyping found.
    kroXfaDocument& document = *node.Document();
    for (size_t i = 0; i < document.NameCount(); ++i) {
      kroXfaNode* shared = document.NodeAt(i);
      if (shared->UseCount() <= 1 || shared->ClassNumber() < 0) continue;
      kroXmlWriterElement* e = OpenChild(out, shared->ClassNumber());
      kroXfaWriteNode(*shared, *e, true);
      e->End();
      e->Release();
    }
    return;
  }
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
