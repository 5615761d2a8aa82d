#include <algorithm>

#include "kvdom.h"

namespace qebo::kvdom {

namespace {
const text kContentModelBroken = u"内容モデルが不正です。";

text Fill(text templ, const text& a, const text& b) {
  for (const text* arg : {&a, &b}) {
    auto at = templ.find(u"%s");
    if (at != text::npos) templ.replace(at, 2, *arg);
  }
  return templ;
}

long IndexOf(const std::vector<CDOMNode*>& v, const CDOMNode* n) {
  auto it = std::find(v.begin(), v.end(), n);
  return it == v.end() ? -1 : long(it - v.begin());
}
}  // namespace

CDOMNode* CDOMNode::GetPreviousSibling() const {
  if (!f_.parent) return nullptr;
  long i = IndexOf(f_.parent->f_.children, this);
  return i > 0 ? f_.parent->f_.children[size_t(i) - 1] : nullptr;
}

CDOMNode* CDOMNode::GetNextSibling() const {
  if (!f_.parent) return nullptr;
  long i = IndexOf(f_.parent->f_.children, this);
  return i >= 0 && size_t(i) + 1 < f_.parent->f_.children.size() ? f_.parent->f_.children[size_t(i) + 1]
                                                                 : nullptr;
}

bool CDOMNode::CanContain(const CDOMNode* candidate) const {
  if (!f_.owner || f_.type != kElementNode || !candidate) return false;
  CDOMElementDecl* decl = f_.owner->GetElementDecl(f_.name);
  if (!decl) return false;
  const text& name = candidate->GetNodeName();
  if (name == u"#text" || name == u"#cdata-section") return decl->IsMixed();
  if (name == u"#comment") return true;
  const auto& names = decl->GetChildElementNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The permission check of the strictest level: code 12 naming parent and child.
void CDOMNode::CheckPermission(const CDOMNode* child) const {
  const CDOMDocument* doc = f_.owner;
  if (doc && doc->validationLevel >= 3 && !doc->locked && !CanContain(child))
    throw CDOMException(12, Fill(CDOMException(12).GetMessageTemplate(), f_.name, child->GetNodeName()));
}

// Inserts at index (the end for npos) with the checks of the validation level; contextRef is
// where the child stands before, for the undo record.
CDOMNode* CDOMNode::Insert(CDOMNode* child, size_t index, CDOMNode* contextRef) {
  CDOMDocument* doc = f_.owner;
  bool recorded = false;
  if (doc) {
    doc->SetViewContext(this, contextRef);
    recorded = doc->Record(UndoItem::Insert, child);
  }
  child->f_.parent = this;
  if (index >= f_.children.size())
    f_.children.push_back(child);
  else
    f_.children.insert(f_.children.begin() + long(index), child);
  if (doc && doc->validationLevel == 3 && !doc->locked && !doc->ValidateChildren(this)) {
    if (recorded) {
      doc->History().Rollback(*doc);
    } else {
      // Nothing was recorded (recording off): take the child out directly, so that an older
      // edit is never undone in its place.
      f_.children.erase(std::find(f_.children.begin(), f_.children.end(), child));
    }
    throw CDOMException(13, kContentModelBroken);
  }
  return child;
}

CDOMNode* CDOMNode::InsertBefore(CDOMNode* child, CDOMNode* ref) {
  if (!child) return nullptr;
  CheckPermission(child);
  if (!ref) return Insert(child, text::npos, nullptr);
  long i = IndexOf(f_.children, ref);
  if (i < 0) return nullptr;
  return Insert(child, size_t(i), ref);
}

CDOMNode* CDOMNode::InsertAfter(CDOMNode* child, CDOMNode* ref) {
  if (!child) return nullptr;
  CheckPermission(child);
  long i = ref ? IndexOf(f_.children, ref) : -1;
  if (i < 0) return nullptr;
  size_t at = size_t(i) + 1;
  return Insert(child, at, at < f_.children.size() ? f_.children[at] : nullptr);
}

CDOMNode* CDOMNode::AppendChild(CDOMNode* child) { return InsertBefore(child, nullptr); }

CDOMNode* CDOMNode::RemoveChild(CDOMNode* old) {
  long i = IndexOf(f_.children, old);
  if (i < 0 || !old) return nullptr;
  CDOMDocument* doc = f_.owner;
  bool recorded = false;
  if (doc) {
    size_t next = size_t(i) + 1;
    doc->SetViewContext(this, next < f_.children.size() ? f_.children[next] : nullptr);
    recorded = doc->Record(UndoItem::Delete, old);
  }
  f_.children.erase(f_.children.begin() + i);
  if (doc && doc->validationLevel == 3 && !doc->locked && !doc->ValidateChildren(this)) {
    if (recorded)
      doc->History().Rollback(*doc);
    else
      f_.children.insert(f_.children.begin() + i, old);
    throw CDOMException(13, kContentModelBroken);
  }
  return old;
}

void CDOMNode::SetNodeValue(const text& value) { CheckedValueAssign(value); }

void CDOMNode::CheckedValueAssign(const text& value) {
  CDOMDocument* doc = f_.owner;
  if (doc && !doc->locked && doc->validationLevel >= 1) {
    if (f_.type == kCommentNode && value.find(u"--") != text::npos)
      throw CDOMException(5, u"文字列に、不正な文字列が含まれています(\"--\")。");
    if (f_.type == kProcessingInstructionNode && value.find(u'>') != text::npos)
      throw CDOMException(5, u"文字列に、不正な文字が含まれています(\">\")。");
    if (f_.type != kCommentNode && f_.type != kProcessingInstructionNode && f_.type != kDocumentTypeNode &&
        f_.type != kAttributeNode && f_.type != kTextNode && f_.type != kCDATASectionNode)
      return;  // an element holds no value
  }
  if (doc) {
    doc->SetViewContext(f_.parent, GetNextSibling());
    doc->Record(UndoItem::Replace, this);
  }
  f_.value = value;
}

}  // namespace qebo::kvdom
