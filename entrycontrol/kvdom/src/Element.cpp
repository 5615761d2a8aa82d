#include "kvdom.h"

namespace qebo::kvdom {

text CDOMElement::GetAttribute(const text& name) const {
  auto it = f_.attributes.find(name);
  return it == f_.attributes.end() ? text() : it->second->GetNodeValue();
}

CDOMAttr* CDOMElement::GetAttributeNode(const text& name) const {
  auto it = f_.attributes.find(name);
  return it == f_.attributes.end() ? nullptr : static_cast<CDOMAttr*>(it->second);
}

void CDOMElement::SetAttribute(const text& name, const text& value) {
  if (CDOMAttr* attr = GetAttributeNode(name)) {
    if (value.empty())
      RemoveAttributeNode(attr);
    else
      attr->SetNodeValue(value);
    return;
  }
  if (value.empty() || !f_.owner) return;
  CDOMAttr* attr = f_.owner->CreateAttribute(name);
  attr->Fields().parent = this;
  attr->SetNodeValue(value);
  SetAttributeNode(attr);
}

CDOMAttr* CDOMElement::SetAttributeNode(CDOMAttr* attr) {
  if (!attr) return nullptr;
  f_.attributes[attr->GetNodeName()] = attr;
  attr->Fields().parent = this;
  if (f_.owner) {
    f_.owner->SetViewContext(this, nullptr);
    f_.owner->Record(UndoItem::Insert, attr);
  }
  return attr;
}

CDOMAttr* CDOMElement::RemoveAttribute(const text& name) {
  CDOMAttr* attr = GetAttributeNode(name);
  if (!attr) return nullptr;
  if (f_.owner) {
    f_.owner->SetViewContext(this, nullptr);
    f_.owner->Record(UndoItem::Delete, attr);
  }
  f_.attributes.erase(name);
  return attr;
}

CDOMAttr* CDOMElement::RemoveAttributeNode(CDOMAttr* attr) {
  if (!attr) return nullptr;
  auto it = f_.attributes.find(attr->GetNodeName());
  if (it == f_.attributes.end()) return nullptr;
  if (f_.owner) {
    f_.owner->SetViewContext(this, nullptr);
    f_.owner->Record(UndoItem::Delete, attr);
  }
  f_.attributes.erase(it);
  return attr;
}

}  // namespace qebo::kvdom
