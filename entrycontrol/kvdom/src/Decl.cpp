#include <algorithm>
#include <functional>

#include "kvdom.h"

namespace qebo::kvdom {

namespace {
text Quoted(const text& s) { return u"\"" + s + u"\""; }

void Walk(CDOMModelGroup& g, const std::function<void(CDOMLeafContentToken&)>& f);
}  // namespace

void CDOMElementDecl::SetMixed(bool on) {
  mixed_ = on;
  CDOMLeafContentToken* first = model_->GetFirstLeaf();
  bool firstIsText = first && first->name == u"#text";
  if (on && !firstIsText)
    model_->InsertAt(0, std::make_unique<CDOMLeafContentToken>(u"#text"));
  else if (!on && firstIsText)
    model_->RemoveFirstLeaf();
}

namespace {
void Walk(CDOMModelGroup& g, const std::function<void(CDOMLeafContentToken&)>& f) {
  for (auto& m : g.members) {
    if (auto* sub = m->AsModelGroup())
      Walk(*sub, f);
    else if (auto* leaf = m->AsLeaf())
      f(*leaf);
  }
}
}  // namespace

const std::vector<text>& CDOMElementDecl::GetChildElementNames() {
  childNames_.clear();
  Walk(*model_, [this](CDOMLeafContentToken& leaf) {
    if (leaf.name != u"#text" &&
        std::find(childNames_.begin(), childNames_.end(), leaf.name) == childNames_.end())
      childNames_.push_back(leaf.name);
  });
  return childNames_;
}

void CDOMElementDecl::RenameElement(const text& from, const text& to) {
  Walk(*model_, [&](CDOMLeafContentToken& leaf) {
    if (leaf.name == from) leaf.name = to;
  });
}

void CDOMElementDecl::RemoveElementFromGroup(const text& name, CDOMModelGroup& group) {
  for (size_t i = 0; i < group.members.size();) {
    CDOMContentToken* m = group.members[i].get();
    if (auto* sub = m->AsModelGroup()) {
      RemoveElementFromGroup(name, *sub);
      if (sub->members.empty()) {
        group.RemoveAt(i);
        continue;
      }
    } else if (m->AsLeaf()->name == name) {
      group.RemoveAt(i);
      continue;
    }
    ++i;
  }
}

text CDOMElementDecl::GetContentModelText() const {
  if (empty_) return u"EMPTY";
  if (contentType_ != 0) return u"(#PCDATA)";
  text group = model_->GetGroupText();
  if (group == u"()" && mixed_) return u"(#PCDATA)";
  return group;
}

text CDOMElementDecl::GetText() const { return u"<!ELEMENT " + name_ + u" " + GetContentModelText() + u">"; }

text CDOMAttlistDecl::GetText() const {
  static const char16_t* const kDeclared[] = {u"CDATA",    u"NAME",     u"NUMBER", u"NMTOKEN", u"NUTOKEN",
                                              u"ENTITY",   u"IDREF",    u"NAMES",  u"NUMBERS", u"NMTOKENS",
                                              u"NUTOKENS", u"ENTITIES", u"IDREFS", u"ID"};
  text values;
  for (size_t i = 0; i < allowed_.size(); ++i) values += (i ? u"|" : u"") + allowed_[i];
  text declared;
  if (declared_ >= 0 && declared_ <= 13)
    declared = kDeclared[declared_];
  else if (declared_ == NOTATION)
    declared = u"NOTATION (" + values + u")";
  else if (declared_ == NAME_TOKEN_GROUP)
    declared = u"(" + values + u")";
  text def;
  switch (defaultType_) {
    case REQUIRED:
      def = u"#REQUIRED";
      break;
    case CURRENT:
      def = u"#CURRENT";
      break;
    case IMPLIED:
      def = u"#IMPLIED";
      break;
    case CONREF:
      def = u"#CONREF";
      break;
    case DEFAULTED:
      def = Quoted(defaultValue_);
      break;
    case FIXED:
      def = u"#FIXED " + Quoted(defaultValue_);
      break;
    default:
      break;
  }
  return name_ + u" " + declared + u" " + def;
}

text CDOMEntityDecl::GetText() const {
  text t = u"<!ENTITY ";
  if (parameter) t += u"% ";
  t += name_;
  if (external) {
    if (!publicId.empty()) {
      t += u" PUBLIC " + Quoted(publicId);
      if (!systemId.empty()) t += u" " + Quoted(systemId);
    } else {
      t += u" SYSTEM " + Quoted(systemId);
    }
    if (notation) t += u" NDATA " + notationName;
  } else {
    t += u" " + Quoted(replacement);
  }
  return t + u">";
}

text CDOMNotationDecl::GetText() const {
  text t = u"<!NOTATION " + name_;
  if (!systemId.empty())
    t += u" SYSTEM " + Quoted(systemId);
  else if (!publicId.empty())
    t += u" PUBLIC " + Quoted(publicId);
  return t + u">";
}

}  // namespace qebo::kvdom
