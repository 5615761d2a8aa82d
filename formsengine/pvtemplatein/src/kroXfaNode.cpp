#include "kroXfaNode.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "kroXfaVocabulary.h"

namespace qebo::pvtemplatein {

namespace {

enum class Content : uint8_t { None, Text, Integer, Number, Runs };

constexpr int kMaxPrototypeChain = 64;

struct ClassRow {
  const char16_t* attributes;  // "name:type" in list order after name and useType; '*' per instance
  Content content;
  const char16_t* children;  // admitted besides "extras"
};

constexpr const char16_t* kValueContent =
    u"arc boolean date dateTime decimal exData exObject float integer image line rectangle sigData text time "
    u"xhtml";
constexpr const char16_t* kPlacement = u"memberOf:s presence:e y:m* x:m* w:m* h:m*";

// The element classes by class number.
const ClassRow kClasses[kXfaElementCount] = {
    {u"vAlign:e hAlign:e", Content::None, u""},
    {u"hand:e sweepAngle:n startAngle:n circular:e", Content::None, u"edge fill"},
    {kPlacement, Content::None,
     u"align area border caption desc draw exclGroup exObject field font layout margin subform value"},
    {u"", Content::Integer, u""},
    {u"hand:e", Content::None, u"corner edge fill"},
    {u"", Content::None, u""},
    {u"override:e", Content::None, u"message script"},
    {u"", Content::None, u"align font margin value"},
    {u"size:m shape:e allowNeutral:e", Content::None, u"border"},
    {u"textEntry:e open:e", Content::None, u""},
    {u"value:s", Content::None, u""},
    {u"thickness:m radius:m join:e", Content::None, u"color"},
    {u"", Content::Text, u""},
    {u"", Content::Text, u""},
    {u"fracDigits:i leadDigits:i", Content::Text, u""},
    {u"", Content::None, u""},
    {u"", Content::None, kValueContent},
    {kPlacement, Content::None, u"align border caption desc font items margin ui value"},
    {u"thickness:m stroke:e", Content::None, u"color"},
    {u"memberOf:s access:e", Content::None,
     u"area desc draw exclGroup exObject field subform traversal validate value"},
    {u"transferEncoding:e contentType:s", Content::Text, u"link"},
    {u"codeType:s codeBase:s classId:s archive:s", Content::None, kValueContent},
    {u"type:s", Content::None, kValueContent},
    {u"memberOf:s presence:e y:m* x:m* w:m* h:m* access:e", Content::None,
     u"align border calculate caption desc font format items margin signature traversal ui validate value"},
    {u"presence:e", Content::None, u"color linear pattern solid stipple"},
    {u"", Content::Number, u""},
    {u"hand:e encoding:s overline:e lineThrough:e underlinePeriod:e underline:e weight:e posture:e size:m "
     u"typeface:s",
     Content::None, u"edge fill"},
    {u"", Content::None, u"picture"},
    {u"", Content::Integer, u""},
    {u"transferEncoding:e contentType:s", Content::Text, u"link"},
    {u"", Content::None, kValueContent},
    {u"", Content::None, u"layoutStrategy page"},
    {u"", Content::None, u"vertical"},
    {u"hand:e slope:e", Content::None, u"edge"},
    {u"type:e", Content::None, u"color"},
    {u"href:s", Content::None, u""},
    {u"sign:e", Content::None, u"link ref"},
    {u"topInset:m rightInset:m leftInset:m bottomInset:m", Content::None, u""},
    {u"", Content::None, kValueContent},
    {u"", Content::None, u""},
    {u"previousSibling:e", Content::None, u""},
    {u"type:e", Content::None, u"color"},
    {u"", Content::Text, u""},
    {u"", Content::None, u""},  // proto: every class 0..62 but template (below)
    {u"hand:e", Content::None, u"corner edge fill"},
    {u"", Content::Text, u""},
    {u"contentType:s binding:s", Content::Text, u""},
    {u"transferEncoding:e contentType:s", Content::Text, u""},
    {u"unsigner:e", Content::None, u"manifest"},
    {u"", Content::None, u""},
    {u"rate:n", Content::None, u"color"},
    {u"memberOf:s presence:e y:m* x:m* w:m* h:m* access:e", Content::None,
     u"align area border caption desc draw exclGroup exObject field font layout margin subform traversal "
     u"validate "
     u"value"},
    {u"", Content::None, u"desc exObject layout proto subform"},
    {u"maxChars:i", Content::Text, u""},
    {u"multiLine:e", Content::None, u""},
    {u"", Content::Text, u""},
    {u"", Content::None, u""},
    {u"passThrough:e", Content::None, u"traverse"},
    {u"operation:e", Content::None, u"link ref"},
    {u"", Content::None,
     u"button checkButton choiceList defaultUi exObject numericEdit textEdit dateTimeEdit"},
    {u"scriptTest:e formatTest:e nullTest:e", Content::None, u"message script"},
    {u"", Content::None, kValueContent},
    {u"", Content::None, u""},
    {u"", Content::None, u"proto template"},
    {u"", Content::None, u"p"},
    {u"", Content::None, u""},
    {u"style:s", Content::Runs, u"br span"},
    {u"style:s", Content::Runs, u"br span"},
    {u"", Content::Text, u"body"},
};

struct AttributeDef {
  int32_t number;
  XfaValueType type;
  bool perInstance;
};

struct ClassInfo {
  std::vector<AttributeDef> attributes;  // list order, name first
  std::vector<bool> admits;              // by class number
  bool runs = false;
};

// The exact table number of an attribute name on a class (the names of the class table are
// spelled as the vocabulary spells them, whatever the case setting).
int32_t TableAttribute(std::u16string_view name, int cls) {
  for (int i = kXfaAttributeCount - 1; i >= 0; --i) {
    if (kroXfaAttributeName(i) != name) continue;
    if (i == 51 && cls != kXfaLinear) continue;
    if (i == 52 && cls != kXfaPattern) continue;
    if (i == 50 && (cls == kXfaLinear || cls == kXfaPattern)) continue;
    return i;
  }
  return -1;
}

int32_t TableElement(std::u16string_view name) {
  for (int i = 0; i < kXfaElementCount; ++i)
    if (kroXfaElementName(i) == name) return i;
  return -1;
}

bool NoUseType(int c) {
  return c == 43 || c == 52 || c == 63 || c == 64 || c == 65 || c == 66 || c == 67 || c == 68;
}

const std::vector<ClassInfo>& Classes() {
  static const std::vector<ClassInfo> classes = [] {
    std::vector<ClassInfo> all(kXfaElementCount);
    for (int c = 0; c < kXfaElementCount; ++c) {
      ClassInfo& info = all[c];
      info.admits.assign(kXfaElementCount, false);
      info.attributes.push_back({25, XfaValueType::String, true});
      if (!NoUseType(c)) info.attributes.push_back({58, XfaValueType::Enum, false});
      std::u16string_view list = kClasses[c].attributes;
      for (size_t i = 0; i < list.size();) {
        size_t end = list.find(u' ', i);
        if (end == std::u16string_view::npos) end = list.size();
        std::u16string_view word = list.substr(i, end - i);
        i = end + 1;
        size_t colon = word.find(u':');
        char16_t t = word[colon + 1];
        XfaValueType type = t == u's'   ? XfaValueType::String
                            : t == u'e' ? XfaValueType::Enum
                            : t == u'm' ? XfaValueType::Measurement
                            : t == u'n' ? XfaValueType::Number
                                        : XfaValueType::Integer;
        info.attributes.push_back({TableAttribute(word.substr(0, colon), c), type, word.back() == u'*'});
      }
      switch (kClasses[c].content) {
        case Content::Text:
          info.attributes.push_back({-1, XfaValueType::ContentText, false});
          break;
        case Content::Integer:
          info.attributes.push_back({-1, XfaValueType::Integer, false});
          break;
        case Content::Number:
          info.attributes.push_back({-1, XfaValueType::Number, false});
          break;
        case Content::Runs:
          info.attributes.push_back({-1, XfaValueType::ChildText, false});
          info.runs = true;
          break;
        case Content::None:
          break;
      }
      info.admits[kXfaExtras] = true;
      std::u16string_view children = kClasses[c].children;
      for (size_t i = 0; i < children.size();) {
        size_t end = children.find(u' ', i);
        if (end == std::u16string_view::npos) end = children.size();
        int32_t child = TableElement(children.substr(i, end - i));
        if (child >= 0) info.admits[child] = true;
        i = end + 1;
      }
      if (c == kXfaProto)
        for (int k = 0; k <= 62; ++k) info.admits[k] = k != kXfaTemplate;
    }
    return all;
  }();
  return classes;
}

int32_t LeadingLong(std::u16string_view text) {
  std::string s;
  for (char16_t ch : text) s += ch < 128 ? static_cast<char>(ch) : '?';
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- attribute values ----------------------------------------------------------------------------

void kroXfaAttribute::SetState(int32_t state, std::u16string_view text) {
  state_ = state;
  text_ = state == 2 ? std::u16string(text) : std::u16string();
}

void kroXfaAttribute::SetInteger(int32_t value) {
  integer_ = value;
  SetState(2, kroXfaIntegerToText(value));
}

void kroXfaAttribute::SetNumber(double value) {
  value_ = value;
  SetState(2, kroXfaNumberToText(value));
}

void kroXfaAttribute::SetText(std::u16string_view text) {
  switch (type_) {
    case XfaValueType::String:
      SetState(2, text);
      break;
    case XfaValueType::Integer:
      SetInteger(LeadingLong(text));
      break;
    case XfaValueType::Number:
      SetNumber(kroXfaNumberFromText(text));
      break;
    case XfaValueType::Enum:
      code_ = kroXfaEnumCode(number_, text);
      if (code_ == 0)
        SetState(0, u"");
      else
        SetState(2, kroXfaEnumText(number_, code_));
      break;
    case XfaValueType::Measurement:
      measurement_.Parse(text);
      SetState(2, measurement_.ToText());
      break;
    case XfaValueType::ContentText:
    case XfaValueType::ChildText:
      SetState(2, text);
      break;
  }
}

bool kroXfaAttribute::Equals(const kroXfaAttribute& other) const {
  if (perInstance_) return true;
  if (state_ != other.state_) return false;
  return state_ != 2 || text_ == other.text_;
}

void kroXfaAttribute::FeedIfShared(uint32_t& hash) const {
  if (perInstance_ || state_ != 2) return;
  if (type_ == XfaValueType::Integer) {
    kroXfaHashStep(hash, static_cast<uint32_t>(integer_));
  } else if (type_ == XfaValueType::Enum) {
    kroXfaHashStep(hash, static_cast<uint32_t>(code_));
  } else {
    for (char16_t c : text_) kroXfaHashStep(hash, c);
  }
}

// ---- nodes ---------------------------------------------------------------------------------------

kroXfaNode::kroXfaNode(kroXfaDocument* document, kroXfaNode* parent, int32_t classNumber)
    : document_(document), parent_(parent), class_(classNumber) {
  if (classNumber < 0) {
    attributes_.push_back({-1, XfaValueType::ContentText, false});
    return;
  }
  for (const AttributeDef& a : Classes()[static_cast<size_t>(classNumber)].attributes)
    attributes_.emplace_back(a.number, a.type, a.perInstance);
  isPrototype_ = classNumber == kXfaProto;
  if (NoUseType(classNumber)) factorable_ = false;
}

std::u16string_view kroXfaNode::ElementName() const { return kroXfaElementName(class_); }

kroXfaAttribute* kroXfaNode::Find(int32_t number) {
  for (kroXfaAttribute& a : attributes_)
    if (a.Number() == number) return &a;
  return nullptr;
}

kroXfaNode* kroXfaNode::Prototype() {
  if (lookedUp_) return prototype_;
  lookedUp_ = true;
  // Chains longer than this are cut, so that every lookup ends soon.
  static int depth = 0;
  if (depth >= kMaxPrototypeChain) return nullptr;
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } guard;
  if (use_.empty()) return nullptr;
  kroXfaNode* found = nullptr;
  if (use_[0] == u'#')
    found = document_->Find(std::u16string_view(use_).substr(1));
  else if (document_->GeneratorCode() == 1)
    found = document_->Find(use_);
  // A chain of prototypes that comes back to this node is cut here: it would never end.
  for (kroXfaNode* p = found; p; p = p->lookedUp_ ? p->prototype_ : nullptr)
    if (p == this) found = nullptr;
  if (found) {
    for (kroXfaNode* p = found->Prototype(); p; p = p->prototype_)
      if (p == this) {
        found = nullptr;
        break;
      }
  }
  prototype_ = found;
  return prototype_;
}

std::u16string kroXfaNode::GetAttributeByName(std::u16string_view name) {
  int32_t n = kroXfaAttributeIndex(name, class_);
  return n < 0 ? std::u16string() : GetAttribute(n);
}

std::u16string kroXfaNode::GetAttribute(int32_t number) {
  if (number == 17) return id_;
  if (number == 57) return use_;
  kroXfaAttribute* a = Find(number);
  if (a && a->Present()) return a->Text();
  if (!a && number == -1) return GetText();
  if (kroXfaNode* p = Prototype()) return p->GetAttribute(number);
  return {};
}

void kroXfaNode::SetAttributeByName(std::u16string_view name, std::u16string_view text) {
  int32_t n = kroXfaAttributeIndex(name, class_);
  if (n >= 0) SetAttribute(n, text);
}

void kroXfaNode::SetAttribute(int32_t number, std::u16string_view text) {
  if (number == 17) {
    id_ = text;
  } else if (number == 57) {
    use_ = text;
    factorable_ = false;
  } else if (kroXfaAttribute* a = Find(number)) {
    if (a->TakesContent())
      AddText(text);
    else
      a->SetText(text);
  } else if (number == -1) {
    AddText(text);
  }
}

std::u16string kroXfaNode::GetText() {
  if (kroXfaNode* p = Prototype()) return p->GetText();
  return text_;
}

void kroXfaNode::AddText(std::u16string_view text) {
  kroXfaAttribute* content = Find(-1);
  if (content && content->Type() == XfaValueType::ChildText) {
    if (text.empty()) return;
    kroXfaNode* run = CreateTextChild();
    run->AddText(text);
    run->End();
    text_ += text;
    textSet_ = true;
    content->SetState(2, text_);
    return;
  }
  text_ += text;
  textSet_ = true;
  if (content && content->Type() == XfaValueType::ContentText) content->SetState(2, text_);
}

void kroXfaNode::SetContent(std::u16string_view text) {
  kroXfaAttribute* content = Find(-1);
  if (content && content->Type() == XfaValueType::ChildText) return AddText(text);
  text_ = text;
  textSet_ = true;
  if (content && content->Type() == XfaValueType::ContentText) content->SetState(2, text_);
}

bool kroXfaNode::Admits(int32_t classNumber) const {
  if (class_ < 0) return false;
  if (classNumber < 0) return Classes()[static_cast<size_t>(class_)].runs;
  return classNumber < kXfaElementCount &&
         Classes()[static_cast<size_t>(class_)].admits[static_cast<size_t>(classNumber)];
}

kroXfaNode* kroXfaNode::CreateChildByName(std::u16string_view name) {
  return CreateChild(kroXfaElementIndex(name));
}

kroXfaNode* kroXfaNode::CreateChild(int32_t classNumber) {
  if (!Admits(classNumber)) return nullptr;
  return document_->NewNode(this, classNumber);
}

kroXfaNode* kroXfaNode::CreateTextChild() { return Admits(-1) ? document_->NewNode(this, -1) : nullptr; }

void kroXfaNode::CollectChildren(int32_t classNumber, std::vector<kroXfaNode*>& out) {
  if (kroXfaNode* p = Prototype()) return p->CollectChildren(classNumber, out);
  for (kroXfaNode* c : children_)
    if (classNumber == -1 || c->class_ == classNumber) out.push_back(c);
}

kroXfaNode* kroXfaNode::FirstChild(int32_t classNumber) {
  if (kroXfaNode* p = Prototype()) return p->FirstChild(classNumber);
  for (kroXfaNode* c : children_)
    if (c->class_ == classNumber) return c;
  return nullptr;
}

void kroXfaNode::End() {
  if (ended_) return;  // ending twice would link the node twice
  ended_ = true;
  if (class_ == 3 || class_ == 25 || class_ == 28) {
    kroXfaAttribute* content = Find(-1);
    if (content && textSet_ && !text_.empty()) {
      content->SetText(text_);
      if (class_ == 3) content->SetInteger(content->Integer() != 0 ? 1 : 0);
    }
  }
  if (parent_) {
    auto& siblings = parent_->children_;
    if (isPrototype_)
      siblings.insert(siblings.begin(), this);
    else
      siblings.push_back(this);
  }
  if (!id_.empty()) document_->Add(id_, this);
  if (class_ == kXfaXfa) document_->RegisterProtoNames();
}

bool kroXfaNode::IsFactorable() const {
  if (class_ == 14) {
    const kroXfaAttribute* lead = nullptr;
    const kroXfaAttribute* frac = nullptr;
    for (const kroXfaAttribute& a : attributes_) {
      if (a.Number() == 19) lead = &a;
      if (a.Number() == 12) frac = &a;
    }
    return lead && frac && lead->Present() && frac->Present();
  }
  if (class_ == 53) {
    if (!textSet_ || text_.empty()) return false;
    if (text_.size() >= 17) return true;
    return !attributes_.empty() && attributes_[0].Present() && !attributes_[0].Text().empty();
  }
  return factorable_;
}

uint32_t kroXfaNode::Hash() {
  kroXfaHashStep(hash_, static_cast<uint32_t>(class_));
  for (const kroXfaAttribute& a : attributes_) a.FeedIfShared(hash_);
  for (kroXfaNode* child : children_) kroXfaHashStep(hash_, child->Hash());
  return hash_;
}

namespace {

bool SameSubtree(kroXfaNode& a, kroXfaNode& b) {
  if (a.StoredHash() != b.StoredHash() || a.ClassNumber() != b.ClassNumber()) return false;
  if (a.Attributes().size() != b.Attributes().size() || a.Children().size() != b.Children().size())
    return false;
  for (size_t i = 0; i < a.Attributes().size(); ++i)
    if (!a.Attributes()[i].Equals(b.Attributes()[i])) return false;
  for (size_t i = 0; i < a.Children().size(); ++i)
    if (!SameSubtree(*a.Children()[i], *b.Children()[i])) return false;
  return true;
}

struct SharedSearch {
  std::vector<kroXfaNode*> list;
  std::unordered_map<uint32_t, std::vector<kroXfaNode*>> byHash;  // the list, grouped by hash
};

void FindSharedSubtrees(kroXfaNode& node, SharedSearch& search) {
  if (node.IsFactorable()) {
    kroXfaNode* equal = nullptr;
    auto& candidates = search.byHash[node.StoredHash()];
    for (kroXfaNode* candidate : candidates)
      if (SameSubtree(*candidate, node)) {
        equal = candidate;
        break;
      }
    if (equal) {
      node.SetSharedPrototype(equal);
      equal->SetUseCount(equal->UseCount() + 1);
    } else {
      node.SetUseCount(1);
      search.list.push_back(&node);
      candidates.push_back(&node);
    }
  }
  for (kroXfaNode* child : node.Children()) FindSharedSubtrees(*child, search);
}

void SubtractFromDescendants(kroXfaNode& node, int32_t amount) {
  for (kroXfaNode* child : node.Children()) {
    child->SetUseCount(child->UseCount() - amount);
    SubtractFromDescendants(*child, amount);
  }
}

void NameShared(kroXfaNode& node, kroXfaDocument& document, int digits) {
  for (kroXfaNode* child : node.Children()) NameShared(*child, document, digits);
  if (node.UseCount() < 2) return;
  std::u16string name = document.GeneratedName(digits);
  document.Add(name, &node);
  node.SetReference(u"#" + name);
}

}  // namespace

// ---- the document --------------------------------------------------------------------------------

kroXfaNode* kroXfaDocument::NewNode(kroXfaNode* parent, int32_t classNumber) {
  nodes_.push_back(std::make_unique<kroXfaNode>(this, parent, classNumber));
  return nodes_.back().get();
}

kroXfaNode* kroXfaDocument::Root() {
  if (!root_) root_ = NewNode(nullptr, kXfaXfa);
  return root_;
}

kroXfaNode* kroXfaDocument::Find(std::u16string_view name) const {
  auto it = std::lower_bound(names_.begin(), names_.end(), name, [](const Entry& e, std::u16string_view n) {
    return std::u16string_view(e.name) < n;
  });
  return it != names_.end() && it->name == name ? it->node : nullptr;
}

void kroXfaDocument::Add(std::u16string_view name, kroXfaNode* node) {
  auto it = std::upper_bound(names_.begin(), names_.end(), name, [](std::u16string_view n, const Entry& e) {
    return n < std::u16string_view(e.name);
  });
  names_.insert(it, Entry{std::u16string(name), node});
}

void kroXfaDocument::RegisterProtoNames() {
  if (generator_ != 1 || !root_) return;
  kroXfaNode* templ = root_->FirstChild(kXfaTemplate);
  kroXfaNode* proto = templ ? templ->FirstChild(kXfaProto) : nullptr;
  if (!proto) return;
  std::vector<kroXfaNode*> children;
  proto->CollectChildren(-1, children);
  for (kroXfaNode* child : children) {
    std::u16string name = child->GetAttribute(25);
    if (!name.empty()) Add(name, child);
  }
}

void kroXfaDocument::MakeAutomaticPrototypes() {
  if (!root_) return;
  root_->Hash();
  kroXfaNode* templ = nullptr;
  for (kroXfaNode* c : root_->Children())
    if (c->ClassNumber() == kXfaTemplate) templ = c;
  if (!templ) return;
  SharedSearch search;
  FindSharedSubtrees(*root_, search);
  for (kroXfaNode* node : search.list)
    if (node->IsFactorable() && node->UseCount() >= 2) SubtractFromDescendants(*node, node->UseCount() - 1);
  int32_t count = 0;
  for (kroXfaNode* node : search.list)
    if (node->UseCount() > 1) ++count;
  if (count == 0) return;
  bool hasProto = false;
  for (kroXfaNode* c : templ->Children())
    if (c->ClassNumber() == kXfaProto) hasProto = true;
  if (!hasProto) {
    if (kroXfaNode* proto = templ->CreateChild(kXfaProto)) proto->End();
  }
  int digits = static_cast<int>(kroXfaIntegerToText(counter_ + count).size());
  NameShared(*root_, *this, digits);
}

std::u16string kroXfaDocument::GeneratedName(int digits) {
  ++counter_;
  std::u16string number = kroXfaIntegerToText(counter_);
  while (static_cast<int>(number.size()) < digits) number.insert(number.begin(), u'0');
  return u"xfa_" + number;
}

}  // namespace qebo::pvtemplatein
