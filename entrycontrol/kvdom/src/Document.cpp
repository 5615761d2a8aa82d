#include <set>

#include "kvdom.h"
#include "SpParserApp.h"

namespace qebo::kvdom {

CDOMDocument::CDOMDocument() : undo_(std::make_unique<UndoHistory>()) {}

CDOMDocument::~CDOMDocument() {
  Clear();
  undo_.reset();
}

template <class T, class... A>
T* CDOMDocument::Make(A&&... args) {
  auto node = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = node.get();
  raw->Fields().owner = this;
  nodes_.push_back(std::move(node));
  return raw;
}

CDOMElement* CDOMDocument::CreateElement(const text& name, bool withRequiredContent) {
  CDOMElement* element = Make<CDOMElement>(name);
  if (!withRequiredContent) return element;
  bool wasRecording = recording;
  int level = validationLevel;
  recording = false;
  validationLevel = 1;
  int ok = BuildRequiredContent(element);
  recording = wasRecording;
  validationLevel = level;
  return ok ? element : nullptr;
}

CDOMText* CDOMDocument::CreateTextNode(const text& value) { return Make<CDOMText>(value); }
CDOMComment* CDOMDocument::CreateComment(const text& value) { return Make<CDOMComment>(value); }
CDOMAttr* CDOMDocument::CreateAttribute(const text& name) { return Make<CDOMAttr>(name); }
CDOMCDATASection* CDOMDocument::CreateCDATASection(const text& value) {
  return Make<CDOMCDATASection>(value);
}
CDOMProcessingInstruction* CDOMDocument::CreateProcessingInstruction(const text& target, const text& data) {
  return Make<CDOMProcessingInstruction>(target, data);
}
CDOMDocumentType* CDOMDocument::CreateDocumentType(const text& name) { return Make<CDOMDocumentType>(name); }

void CDOMDocument::Clear() {
  root_ = nullptr;
  doctype_ = nullptr;
  publicId.clear();
  systemId.clear();
  fileName.clear();
  styleSheet.clear();
  // Undo items may still name the nodes; they are never replayed after a clear, so drop them.
  undo_ = std::make_unique<UndoHistory>();
  nodes_.clear();
  elementDecls_.clear();
  entityDecls_.clear();
  attributeDecls_.clear();
  notationDecls_.clear();
}

bool CDOMDocument::IsEmptyElement(const text& name) const {
  auto* d = GetElementDecl(name);
  return d && d->IsEmpty();
}

bool CDOMDocument::IsMixedElement(const text& name) const {
  auto* d = GetElementDecl(name);
  return d && d->IsMixed();
}

CDOMElementDecl* CDOMDocument::GetElementDecl(const text& name) const {
  auto it = elementDecls_.find(name);
  return it == elementDecls_.end() ? nullptr : it->second.get();
}

CDOMAttlistDecl* CDOMDocument::GetAttributeDecl(const text& element, const text& attribute) const {
  auto* map = GetAttributeDecls(element);
  if (!map) return nullptr;
  auto it = map->find(attribute);
  return it == map->end() ? nullptr : it->second.get();
}

const std::map<text, std::unique_ptr<CDOMAttlistDecl>>* CDOMDocument::GetAttributeDecls(
    const text& element) const {
  auto it = attributeDecls_.find(element);
  return it == attributeDecls_.end() ? nullptr : &it->second;
}

void CDOMDocument::AddAttributeDecl(const text& element, std::unique_ptr<CDOMAttlistDecl> decl) {
  auto& map = attributeDecls_[element];
  text name = decl->GetName();
  map.try_emplace(name, std::move(decl));
}

int CDOMDocument::RemoveAttributeDecls(const text& element) {
  attributeDecls_.erase(element);
  return 1;
}

void CDOMDocument::AddElementDecl(std::unique_ptr<CDOMElementDecl> decl) {
  text name = decl->GetName();
  elementDecls_[name] = std::move(decl);
}

void CDOMDocument::AddEntityDecl(std::unique_ptr<CDOMEntityDecl> decl) {
  text name = decl->GetName();
  entityDecls_.try_emplace(name, std::move(decl));
}

void CDOMDocument::AddNotationDecl(std::unique_ptr<CDOMNotationDecl> decl) {
  text name = decl->GetName();
  notationDecls_.try_emplace(name, std::move(decl));
}

CDOMEntityDecl* CDOMDocument::GetEntityDecl(const text& name) const {
  auto it = entityDecls_.find(name);
  return it == entityDecls_.end() ? nullptr : it->second.get();
}

CDOMNotationDecl* CDOMDocument::GetNotationDecl(const text& name) const {
  auto it = notationDecls_.find(name);
  return it == notationDecls_.end() ? nullptr : it->second.get();
}

int CDOMDocument::RemovePseudoRoot(const text& name) {
  if (!doctype_ || doctype_->GetNodeName() == name) return 0;
  if (!elementDecls_.count(name)) return 0;
  elementDecls_.erase(name);
  RemoveAttributeDecls(name);
  for (auto& [n, decl] : elementDecls_) decl->RemoveElement(name);
  PruneElementDecls();
  return 1;
}

void CDOMDocument::PruneElementDecls() {
  if (!doctype_ || !GetElementDecl(doctype_->GetNodeName())) return;
  std::set<text> reachable{doctype_->GetNodeName()};
  std::vector<text> todo{doctype_->GetNodeName()};
  while (!todo.empty()) {
    text name = todo.back();
    todo.pop_back();
    if (auto* decl = GetElementDecl(name))
      for (const text& child : decl->GetChildElementNames())
        if (reachable.insert(child).second) todo.push_back(child);
  }
  for (auto it = elementDecls_.begin(); it != elementDecls_.end();) {
    if (!it->first.empty() && !reachable.count(it->first)) {
      attributeDecls_.erase(it->first);
      it = elementDecls_.erase(it);
    } else {
      ++it;
    }
  }
}

bool CDOMDocument::Record(UndoItem::Kind kind, CDOMNode* node) {
  if (locked || !recording) return false;
  undo_->AddUndo(std::make_unique<UndoItem>(kind, node, *this));
  return true;
}

CDOMNode* CDOMDocument::InsertNode(CDOMNode* node) {
  locked = true;
  CDOMNode* result = nullptr;
  if (view_.parent) {
    if (node->GetNodeType() == kAttributeNode) {
      if (view_.parent->GetNodeType() == kElementNode)
        result = static_cast<CDOMElement*>(view_.parent)->SetAttributeNode(static_cast<CDOMAttr*>(node));
    } else {
      result = view_.parent->InsertBefore(node, view_.ref);
    }
  }
  locked = false;
  return result;
}

void CDOMDocument::RemoveNode(CDOMNode* node) {
  locked = true;
  if (view_.parent) {
    if (node->GetNodeType() == kAttributeNode) {
      if (view_.parent->GetNodeType() == kElementNode)
        static_cast<CDOMElement*>(view_.parent)->RemoveAttribute(node->GetNodeName());
    } else {
      view_.parent->RemoveChild(node);
    }
  }
  locked = false;
}

int CDOMDocument::ValidateChildren(const CDOMNode* element) {
  if (!element) return 0;
  CDOMElementDecl* decl = GetElementDecl(element->GetNodeName());
  if (!decl) return 0;
  switch (decl->GetContentType()) {
    case 1:
      return 1;
    case 2:
    case 3:
      for (auto* c : element->GetChildNodes())
        if (c->GetNodeType() == kElementNode) return 0;
      return 1;
    case 4:
      return element->GetChildCount() == 0;
    default: {
      if (!decl->GetModelGroup()) return 0;
      CNFATransitionTable nfa;
      nfa.Build(*decl->GetModelGroup());
      CDFATransitionTable dfa;
      dfa.Build(*decl->GetModelGroup(), nfa);
      return dfa.Accept(*element);
    }
  }
}

int CDOMDocument::BuildRequiredContent(CDOMNode* element) {
  if (!element || element->GetNodeType() != kElementNode) return 1;
  CDOMElementDecl* decl = GetElementDecl(element->GetNodeName());
  if (!decl) return 0;
  if (decl->GetContentType() != 0) return 1;
  bool wasRecording = recording;
  recording = false;
  int ok = BuildRequiredToken(decl->GetModelGroup(), element);
  recording = wasRecording;
  return ok;
}

int CDOMDocument::BuildRequiredToken(CDOMContentToken* token, CDOMNode* element) {
  if (!token || !element) return 0;
  for (CDOMNode* up = element->GetParentNode(); up; up = up->GetParentNode())
    if (up->GetNodeType() == kElementNode && up->GetNodeName() == element->GetNodeName()) return 0;
  if (token->occurrence == 1 || token->occurrence == 3) return 1;
  if (auto* leaf = token->AsLeaf()) {
    if (leaf->name == u"#text") return 1;
    CDOMElement* child = CreateElement(leaf->name, false);
    element->AppendChild(child);
    return BuildRequiredContent(child);
  }
  auto* group = token->AsModelGroup();
  if (group->connector == 0 || group->connector == 2) {
    for (auto& m : group->members)
      if (!BuildRequiredToken(m.get(), element)) return 0;
    return 1;
  }
  if (group->connector == 1) {
    if (group->members.empty()) return 1;
    for (auto& m : group->members)
      if (m->occurrence == 1 || m->occurrence == 3) return 1;
    return BuildRequiredToken(group->members.front().get(), element);
  }
  return 1;
}

namespace {

// Sets the level for its lifetime.
struct Level {
  CDOMDocument* doc;
  int saved;
  Level(CDOMDocument* d, int level) : doc(d), saved(d->validationLevel) { d->validationLevel = level; }
  ~Level() { doc->validationLevel = saved; }
};

std::vector<CDOMElement*> Named(CDOMElement* parent, const text& name) {
  std::vector<CDOMElement*> out;
  for (auto* c : parent->GetChildNodes())
    if (c->GetNodeType() == kElementNode && c->GetNodeName() == name)
      out.push_back(static_cast<CDOMElement*>(c));
  return out;
}

}  // namespace

CDOMElement* CDOMDocument::EnsureChildElement(CDOMDocument* doc, CDOMElement* parent, const text& name,
                                              int n) {
  if (!doc || !parent || n <= 0 || name.empty()) return nullptr;
  CDOMElementDecl* decl = doc->GetElementDecl(parent->GetNodeName());
  if (parent->GetChildCount() == 0 && decl && decl->GetModelGroup() &&
      decl->GetModelGroup()->connector == 2) {
    for (auto& m : decl->GetModelGroup()->members) {
      auto* leaf = m->AsLeaf();
      if (!leaf || leaf->name == u"#text" || leaf->occurrence == 1 || leaf->occurrence == 3) continue;
      Level level(doc, 2);
      CDOMElement* child = doc->CreateElement(leaf->name, true);
      if (!child) return nullptr;
      try {
        parent->AppendChild(child);
      } catch (const CDOMException&) {
      }
    }
  }
  auto found = Named(parent, name);
  if (found.size() >= size_t(n)) return found[size_t(n) - 1];
  size_t k = size_t(n) - found.size();
  CDOMElement* placed = nullptr;
  bool appendedToEmpty = false;
  {
    Level level(doc, 3);
    CDOMElement* first = doc->CreateElement(name, true);
    if (!first) return nullptr;
    if (parent->GetChildCount() == 0) {
      try {
        placed = static_cast<CDOMElement*>(parent->AppendChild(first));
        appendedToEmpty = true;
      } catch (const CDOMException&) {
      }
    } else {
      std::vector<CDOMNode*> elements;
      for (auto* c : parent->GetChildNodes())
        if (c->GetNodeType() == kElementNode) elements.push_back(c);
      for (auto it = elements.rbegin(); it != elements.rend() && !placed; ++it) {
        try {
          placed = static_cast<CDOMElement*>(parent->InsertAfter(first, *it));
        } catch (const CDOMException&) {
        }
      }
      if (!placed) {
        try {
          placed = static_cast<CDOMElement*>(parent->InsertBefore(first, parent->GetFirstChild()));
        } catch (const CDOMException&) {
        }
      }
    }
  }
  if (!placed) return nullptr;
  for (size_t i = 1; i < k; ++i) {
    CDOMElement* more = doc->CreateElement(name, true);
    if (!more) return nullptr;
    CDOMNode* ok = nullptr;
    try {
      ok = appendedToEmpty ? parent->AppendChild(more) : parent->InsertBefore(more, placed);
    } catch (const CDOMException&) {
    }
    if (!ok) return nullptr;
  }
  found = Named(parent, name);
  return found.size() >= size_t(n) ? found[size_t(n) - 1] : nullptr;
}

}  // namespace qebo::kvdom
