#include <functional>

#include "kvdom.h"

namespace qebo::kvdom {

namespace {
constexpr int kMaxRepeats = 100000;
}

CAttributeDef::CAttributeDef(CDOMDocument* doc, CDTDInfo* info, CElementDef* owner, const text& name)
    : CDTDNode(doc, info, name, owner) {
  CDOMAttlistDecl* decl = doc ? doc->GetAttributeDecl(owner->GetName(), name) : nullptr;
  if (!decl) return;
  static const int kTypes[] = {0, 0, 0, 1, 0, 6, 4, 0, 0, 2, 0, 7, 5, 3, 8, 9};
  int declared = decl->GetDeclaredValue();
  type_ = declared >= 0 && declared < 16 ? kTypes[declared] : 0;
  if (declared == CDOMAttlistDecl::NAME_TOKEN_GROUP) values_ = decl->AllowedValues();
  int def = decl->GetDefaultType();
  defaultKind_ = def == CDOMAttlistDecl::REQUIRED ? 0 : def == CDOMAttlistDecl::FIXED ? 3 : 1;
}

text CDTDNode::GetXPath() const {
  text path;
  for (const CDTDNode* n = this; n; n = n->parent_) path = n->GetStep() + path;
  return path;
}

text CElementDef::GetXPath() const {
  text path = CDTDNode::GetXPath();
  if (HoldsText()) path += u"/text()[1]";
  return path;
}

text CElementDef::GetStep() const {
  if (!parent_) return u"/" + name_ + u"[1]";
  int n = 0;
  for (auto& sibling : static_cast<CElementDef*>(parent_)->children_) {
    if (sibling->name_ == name_) ++n;
    if (sibling.get() == this) {
      std::string digits = std::to_string(n);
      return u"/" + name_ + u"[" + text(digits.begin(), digits.end()) + u"]";
    }
  }
  return {};
}

const std::vector<std::unique_ptr<CElementDef>>& CElementDef::GetChildren() {
  if (childrenBuilt_) return children_;
  CDOMElementDecl* decl = doc_ ? doc_->GetElementDecl(name_) : nullptr;
  if (!decl) return children_;
  childrenBuilt_ = true;
  std::function<void(CDOMModelGroup&)> walk = [&](CDOMModelGroup& g) {
    for (auto& m : g.members) {
      if (auto* sub = m->AsModelGroup())
        walk(*sub);
      else if (m->AsLeaf()->name != u"#text")
        children_.push_back(
            std::make_unique<CElementDef>(doc_, info_, m->AsLeaf()->name, this, m->occurrence));
    }
  };
  walk(*decl->GetModelGroup());
  return children_;
}

const std::vector<std::unique_ptr<CAttributeDef>>& CElementDef::GetAttributes() {
  if (attributesBuilt_ || !doc_ || !doc_->GetElementDecl(name_)) return attributes_;
  auto* table = doc_->GetAttributeDecls(name_);
  if (!table) return attributes_;
  for (auto& [name, decl] : *table)  // the map is ordered by name
    if (decl) attributes_.push_back(std::make_unique<CAttributeDef>(doc_, info_, this, name));
  attributesBuilt_ = true;
  return attributes_;
}

CElementDef* CElementDef::GetNextSibling() const {
  if (!parent_) return nullptr;
  auto& list = static_cast<CElementDef*>(parent_)->children_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i + 1 < list.size() ? list[i + 1].get() : nullptr;
  return nullptr;
}

bool CElementDef::HoldsText() const {
  CDOMElementDecl* decl = doc_ ? doc_->GetElementDecl(name_) : nullptr;
  return decl && decl->IsMixed();
}

CElementDef* CElementDef::Repeat() {
  if (!parent_) return nullptr;
  auto& list = static_cast<CElementDef*>(parent_)->children_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) {
      auto copy = std::make_unique<CElementDef>(doc_, info_, name_, parent_, occurrence_);
      copy->repeatCopy_ = true;
      CElementDef* raw = copy.get();
      list.insert(list.begin() + long(i) + 1, std::move(copy));
      return raw;
    }
  return nullptr;
}

bool CDTDInfo::BuildTree(CDOMDocument* doc) {
  root_.reset();
  if (!doc || !doc->GetDoctype() || !doc->GetElementDecl(doc->GetDoctype()->GetNodeName())) return false;
  root_ = std::make_unique<CElementDef>(doc, this, doc->GetDoctype()->GetNodeName(), nullptr);
  return true;
}

CDTDNode* CDTDInfo::FindNode(const text& xpath, bool create) {
  CXPath path;
  if (!path.SetExpression(xpath) || !root_) return nullptr;
  CDTDNode* current = nullptr;
  const auto& steps = path.GetSteps();
  for (size_t i = 0; i < steps.size(); ++i) {
    const auto& step = *steps[i];
    bool last = i + 1 == steps.size();
    if (step.GetPredicateKind() == 2) return nullptr;
    int kind = 0, position = 0;
    text name;
    if (!step.Classify(kind, name, position)) return nullptr;
    if (kind == 1) {
      if (step.GetPredicateKind() != 1 || position < 1) return nullptr;
      if (!current) {
        if (position != 1 || name != root_->GetName()) return nullptr;
        current = root_.get();
        continue;
      }
      CElementDef* element = current->AsElement();
      if (!element) return nullptr;
      std::vector<CElementDef*> named;
      for (auto& c : element->GetChildren())
        if (c->GetName() == name) named.push_back(c.get());
      if (named.size() >= size_t(position)) {
        current = named[size_t(position) - 1];
        continue;
      }
      // Positions from outside data are bounded so that a path cannot grow the tree without end.
      if (!create || named.empty() || position > kMaxRepeats) return nullptr;
      CElementDef* tail = named.front();
      while (CElementDef* next = tail->GetNextSibling()) {
        if (next->GetName() != name || !next->IsRepeatCopy()) break;
        tail = next;
      }
      for (size_t k = named.size(); k < size_t(position); ++k) tail = tail->Repeat();
      current = tail;
    } else if (kind == 2) {
      if (!last || !current || !current->AsElement() || !current->AsElement()->HoldsText()) return nullptr;
    } else if (kind == 3) {
      if (!last || !current || !current->AsElement()) return nullptr;
      CDTDNode* found = nullptr;
      for (auto& a : current->AsElement()->GetAttributes())
        if (a->GetName() == name) found = a.get();
      return found;
    } else {
      return nullptr;
    }
  }
  return current;
}

}  // namespace qebo::kvdom
