#include "kroXOObject.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "XoMessages.h"
#include "kroXOArrayProperty.h"
#include "kroXOObjectReference.h"
#include "kroXOScalarProperties.h"
#include "kroXOValueFormat.h"

namespace qebo::pvobjmodel {

namespace {

constexpr std::u16string_view kQuotedText = u"\"%s\"";

struct Registry {
  std::vector<kroXOObject*> objects;
  std::unordered_map<const kroXOObject*, uint64_t> live;
  int32_t counter = 0;
  uint64_t serial = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

int32_t FreshId(std::u16string_view typeName) {
  Registry& r = TheRegistry();
  do {
    r.counter = r.counter == std::numeric_limits<int32_t>::max() ? 1 : r.counter + 1;
  } while (kroXOFindRegistered(typeName, r.counter));
  return r.counter;
}

void Rebind(kroXOProperty* property, std::u16string_view typeName, kroXOObject* target, int32_t b) {
  if (property->IsReference()) {
    auto* ref = static_cast<kroXOObjectReference*>(property);
    if (ref->TargetId() == b && XoCompareNoCase(ref->TargetType(), typeName) == 0) {
      if (target)
        ref->SetTarget(target);
      else
        ref->SetTarget(nullptr);
    }
  } else if (property->IsArray()) {
    for (size_t i = 0; i < property->ElementCount(); ++i) {
      kroXOProperty* e = property->Element(i);
      if (e->IsReference()) Rebind(e, typeName, target, b);
    }
  }
}

}  // namespace

void kroXORegisterObject(kroXOObject* object) { TheRegistry().objects.push_back(object); }

kroXOObject* kroXOFindRegistered(std::u16string_view typeName, int32_t id) {
  for (kroXOObject* o : TheRegistry().objects)
    if (o->CurrentId() == id && XoCompareNoCase(o->ObjectType(), typeName) == 0) return o;
  return nullptr;
}

bool kroXOUnregisterObject(kroXOObject* object) {
  auto& list = TheRegistry().objects;
  auto it = std::find(list.begin(), list.end(), object);
  if (it == list.end()) return false;
  list.erase(it);
  object->registered_ = false;
  return true;
}

void kroXORebindReferences(std::u16string_view typeName, int32_t a, int32_t b) {
  kroXOObject* target = kroXOFindRegistered(typeName, a);
  std::vector<kroXOObject*> objects = TheRegistry().objects;
  for (kroXOObject* o : objects)
    for (size_t i = 0; i < o->PropertyCount(); ++i) Rebind(o->PropertyAt(i), typeName, target, b);
}

kroXOObject::kroXOObject() : serial_(++TheRegistry().serial) { TheRegistry().live[this] = serial_; }

kroXOObject::~kroXOObject() {
  kroXOUnregisterObject(this);
  TheRegistry().live.erase(this);
}

bool kroXOObject::IsAlive(const kroXOObject* object, uint64_t serial) {
  auto& live = TheRegistry().live;
  auto it = live.find(object);
  return it != live.end() && it->second == serial;
}

size_t kroXOObject::Locate(std::u16string_view name, bool& found) const {
  auto it = std::lower_bound(properties_.begin(), properties_.end(), name,
                             [](const std::unique_ptr<kroXOProperty>& p, std::u16string_view n) {
                               return XoCompareNoCase(p->Name(), n) < 0;
                             });
  found = it != properties_.end() && XoCompareNoCase((*it)->Name(), name) == 0;
  return static_cast<size_t>(it - properties_.begin());
}

kroXOProperty* kroXOObject::FindProperty(std::u16string_view name) const {
  bool found = false;
  size_t at = Locate(name, found);
  return found ? properties_[at].get() : nullptr;
}

kroXOProperty* kroXOObject::AddProperty(std::unique_ptr<kroXOProperty> property) {
  bool found = false;
  size_t at = Locate(property->Name(), found);
  if (found) return properties_[at].get();
  property->SetOwner(this);
  kroXOProperty* raw = property.get();
  properties_.insert(properties_.begin() + static_cast<ptrdiff_t>(at), std::move(property));
  return raw;
}

kroXOProperty* kroXOObject::LookupProperty(std::u16string_view name) {
  kroXOProperty* p = FindProperty(name);
  if (!p) XoThrow(kXoNoProperty, {name});
  return p;
}

void kroXOObject::CollectProperties(const std::function<void(kroXOProperty*)>& collector) {
  for (auto& p : properties_) collector(p.get());
}

void kroXOObject::SetId(int32_t id) {
  id_ = id;
  // Registered once, whatever identifiers follow (a text may even give -1).
  if (!registered_) {
    kroXORegisterObject(this);
    registered_ = true;
  }
}

int32_t kroXOObject::Id() {
  if (id_ == -1) SetId(FreshId(typeName_));
  return id_;
}

void kroXOObject::ChangeId(int32_t id) {
  if (id == id_) return;
  kroXOObject* other = kroXOFindRegistered(typeName_, id);
  if (other && other != this) {
    other->id_ = FreshId(typeName_);
    kroXORebindReferences(typeName_, other->id_, id);
  }
  int32_t former = id_;
  SetId(id);
  if (former != -1) kroXORebindReferences(typeName_, id, former);
}

kroXOObject::Placeholder kroXOObject::ReadPlaceholder(std::u16string_view templ, size_t& g) const {
  Placeholder ph;
  ++g;  // '<'
  if (g < templ.size() && templ[g] == u'(') {
    size_t close = templ.find(u')', g);
    if (close == std::u16string_view::npos) close = templ.size();
    ph.format = kroString(templ.substr(g + 1, close - g - 1));
    g = std::min(close + 1, templ.size());
  }
  while (g < templ.size() && templ[g] != u'>' && templ[g] != u'.') ph.name += templ[g++];
  if (g < templ.size() && templ[g] == u'.') {
    ++g;
    while (g < templ.size() && templ[g] != u'>') ph.subName += templ[g++];
    ph.subName = XoUpper(ph.subName);
  }
  if (g < templ.size()) ++g;  // '>'
  return ph;
}

kroString kroXOObject::LiteralBehind(std::u16string_view templ, size_t g) const {
  kroString out;
  while (g < templ.size() && templ[g] != u'<' && templ[g] != u'\n') {
    if (templ[g] == u'\\' && g + 1 < templ.size()) ++g;
    out += templ[g++];
  }
  if (g < templ.size() && templ[g] == u'\n') out += u'\n';
  return out;
}

kroString kroXOObject::ExpandTemplate(std::u16string_view templ) {
  kroString out;
  size_t i = 0;
  while (i < templ.size()) {
    char16_t c = templ[i];
    if (c == u'\\' && i + 1 < templ.size()) {
      out += templ[i + 1];
      i += 2;
      continue;
    }
    if (c != u'<') {
      out += c;
      ++i;
      continue;
    }
    size_t start = i;
    Placeholder ph = ReadPlaceholder(templ, i);
    kroString upper = XoUpper(ph.name);
    if (!upper.empty() && upper[0] == u'#') {
      if (upper == u"#ID")
        out += kroXOFormatLong(ph.format.empty() ? u"%d" : std::u16string_view(ph.format), Id());
      else if (upper == u"#IDENTIFIER")
        out += Identifier();
      else if (upper == u"#WIDGET")
        out += WidgetText();
      else
        XoThrow(kXoBadSpecialName, {ph.name});
      continue;
    }
    kroXOProperty* p = FindProperty(ph.name);
    if (!p) {
      out += templ.substr(start, i - start);
      continue;
    }
    if (!ph.format.empty() && ph.subName.empty()) p->SetFormat(ph.format);
    out += p->Text(ph.subName, ph.format);
  }
  return out;
}

kroString kroXOObject::Identifier() {
  // An identifier template that names the identifier itself would never end.
  if (identifierTemplate_.find(u'<') == kroString::npos) return identifierTemplate_;
  kroString templ = identifierTemplate_;
  identifierTemplate_.clear();
  kroString out;
  try {
    out = ExpandTemplate(templ);
  } catch (...) {
    identifierTemplate_ = templ;
    throw;
  }
  identifierTemplate_ = templ;
  return out;
}

kroString kroXOObject::Text(std::u16string_view subName, std::u16string_view) {
  if (subName.empty()) return text_ = defined_ ? ExpandTemplate(format_) : kroString();
  if (XoUpper(subName) == u"#IDENTIFIER") return defined_ ? Identifier() : kroString();
  // A path: a property name and what it is asked for; a bare name asks the property itself,
  // as reading does.
  size_t dot = subName.find(u'.');
  kroXOProperty* p = FindProperty(subName.substr(0, dot));
  if (!p) XoThrow(kXoBadSpecialName, {subName});
  return p->Text(dot == std::u16string_view::npos ? std::u16string_view() : subName.substr(dot + 1));
}

int kroXOObject::Parse(std::u16string_view text, std::u16string_view format, std::u16string_view subName,
                       std::u16string_view terminator, int& state, size_t& count) {
  count = 0;
  if (state == 0 && !subName.empty()) {
    ParseSpecialPlaceholder(text, format, subName, count);
    return 0;
  }
  if (state == 0) {
    templatePos_ = 0;
    continuing_ = 0;
    current_ = nullptr;
    widgetMode_ = false;
    pending_.reset();
    pendingText_ = nullptr;
    pendingArrayMore_ = false;
    defined_ = false;
  }
  state = MatchTemplate(text, format_, terminator, state, count);
  return state;
}

void kroXOObject::ParseSpecialPlaceholder(std::u16string_view text, std::u16string_view format,
                                          std::u16string_view name, size_t& count) {
  kroString upper = XoUpper(name);
  if (upper == u"#IDENTIFIER") {
    kroString identifier = Identifier();
    if (text.substr(0, identifier.size()) == identifier) count += identifier.size();
    return;
  }
  if (upper == u"#ID") {
    int32_t v = 0;
    size_t taken = kroXOScanInteger(format.empty() ? u"%d" : format, text, v);
    if (taken == 0) XoThrow(kXoIdentifierExpected, {text});
    count += taken;
    current_ = nullptr;
    if (IsWidget())
      SetId(v);
    else
      ChangeId(v);
    return;
  }
  if (!upper.empty() && upper[0] == u'#') XoThrow(kXoBadSpecialName, {name});
  size_t dot = name.find(u'.');
  kroXOProperty* p = FindProperty(name.substr(0, dot));
  if (!p) XoThrow(kXoBadPath, {name});
  int state = 0;
  size_t taken = 0;
  p->Parse(text, format, dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot + 1), {},
           state, taken);
  if (taken == 0) XoThrow(kXoBadPath, {name});
  count += taken;
}

int kroXOObject::MatchTemplate(std::u16string_view text, std::u16string_view templ, std::u16string_view, int&,
                               size_t& count) {
  count = 0;
  if (widgetMode_) {
    int more = ParseWidgetLine(text, count);
    if (count > 0) SetDefined(true);
    return moreLines_ = more;
  }
  size_t g = templatePos_;
  bool stopped = false;
  while (g < templ.size() && !stopped) {
    bool textUsedUp = false;
    if (!continuing_) {
      current_ = nullptr;
      if (templ[g] == u'<') {
        Placeholder ph = ReadPlaceholder(templ, g);
        kroString upper = XoUpper(ph.name);
        currentFormat_ = ph.format;
        currentSubName_ = ph.subName;
        if (upper == u"#WIDGET") {
          widgetMode_ = true;
          templatePos_ = g;
          size_t taken = 0;
          int more = ParseWidgetLine(text.substr(count), taken);
          count += taken;
          if (count > 0) SetDefined(true);
          return moreLines_ = more;
        }
        if (!upper.empty() && upper[0] == u'#') {
          kroString path = ph.subName.empty() ? ph.name : ph.name + u"." + ph.subName;
          size_t taken = 0;
          ParseSpecialPlaceholder(text.substr(count), ph.format, path, taken);
          count += taken;
          if (count == 0) g = templ.size();
        } else {
          kroXOProperty* p = FindProperty(ph.name);
          if (!p) XoThrow(kXoNoProperty, {ph.name});
          if (!ph.format.empty() && ph.subName.empty()) p->SetFormat(ph.format);
          current_ = p;
          terminator_ = LiteralBehind(templ, g);
          if (terminator_ == u"\n") terminator_.clear();
        }
      } else if (count < text.size() && IsSpace(templ[g])) {
        while (g < templ.size() && IsSpace(templ[g])) ++g;
        while (count < text.size() && IsSpace(text[count])) ++count;
      } else if (count < text.size()) {
        if (templ[g] == u'\\' && g + 1 < templ.size()) ++g;
        if (templ[g] != text[count]) {
          count = 0;
          templatePos_ = g;
          return moreLines_ = 0;
        }
        ++g;
        ++count;
      } else {
        textUsedUp = true;
      }
    }
    if (!textUsedUp && current_) {
      int state = continuing_;
      size_t taken = 0;
      int more =
          current_->Parse(text.substr(count), currentFormat_, currentSubName_, terminator_, state, taken);
      count += taken;
      continuing_ = more;
      if (more) {
        templatePos_ = g;
        if (count > 0) SetDefined(true);
        return moreLines_ = 1;
      }
      current_ = nullptr;
    }
    if (count < text.size()) continue;
    // The text is used up.
    if (!currentFormat_.empty() && currentFormat_.back() == u'\n') break;
    if (g < templ.size() && templ[g] != u'<') {
      size_t lf = templ.find(u'\n', g);
      g = lf == std::u16string_view::npos ? templ.size() : lf + 1;
      stopped = true;
    }
  }
  templatePos_ = g;
  if (count > 0) SetDefined(true);
  return moreLines_ = (continuing_ || g < templ.size()) ? 1 : 0;
}

bool kroXOObject::MatchIdentifier(std::u16string_view text, size_t& count) {
  size_t savedPos = templatePos_;
  int savedCont = continuing_, savedMore = moreLines_;
  bool savedWidget = widgetMode_, savedDefined = defined_;
  kroXOProperty* savedCurrent = current_;
  int32_t savedId = id_;
  bool savedRegistered = registered_;
  templatePos_ = 0;
  continuing_ = 0;
  widgetMode_ = false;
  current_ = nullptr;
  count = 0;
  bool complete = false;
  try {
    int state = 0;
    MatchTemplate(text, identifierTemplate_, {}, state, count);
    // Only a template matched to its end counts, not one whose rest was skipped for want of text.
    complete = templatePos_ >= identifierTemplate_.size() && count > 0;
    if (complete && identifierTemplate_.find(u'<') == kroString::npos)
      complete = text.substr(0, count) == identifierTemplate_;
  } catch (const pvcommon::kroExFull&) {
    complete = false;
  }
  if (id_ != savedId) {
    if (!savedRegistered) kroXOUnregisterObject(this);
    id_ = savedId;
  }
  templatePos_ = savedPos;
  continuing_ = savedCont;
  moreLines_ = savedMore;
  widgetMode_ = savedWidget;
  defined_ = savedDefined;
  current_ = savedCurrent;
  if (!complete || (count < text.size() && !IsSpace(text[count]))) count = 0;
  return count > 0;
}

void kroXOObject::CopyFrom(const kroXOObject& other) {
  kroXOProperty::CopyFrom(other);
  continuing_ = other.continuing_;
  terminator_ = other.terminator_;
  templatePos_ = other.templatePos_;
  kroXOUnregisterObject(this);
  id_ = -1;
  properties_.clear();
  for (const auto& p : other.properties_) {
    auto copy = p->Clone();
    AddProperty(std::move(copy));
  }
  identifierTemplate_ = other.identifierTemplate_;
  typeName_ = other.typeName_;
}

std::unique_ptr<kroXOProperty> kroXOObject::Clone() const {
  auto copy = std::make_unique<kroXOObject>();
  copy->CopyFrom(*this);
  return copy;
}

void kroXOObject::Refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  for (auto& p : properties_) p->Refresh();
  refreshing_ = false;
}

bool kroXOObject::Equals(const kroXOProperty& other) const {
  auto* o = dynamic_cast<const kroXOObject*>(&other);
  if (!o || !kroXOProperty::Equals(other) || o->properties_.size() != properties_.size()) return false;
  for (size_t i = 0; i < properties_.size(); ++i)
    if (!properties_[i]->Equals(*o->properties_[i])) return false;
  return true;
}

void kroXOObject::SetDefinition(kroXODefinition* definition) {
  definition_ = definition;
  for (auto& p : properties_) p->SetDefinition(definition);
}

kroString kroXOObject::WriteDynamicProperty(kroXOProperty& property) {
  kroString out;
  if (property.IsString()) {
    property.SetFormat(kQuotedText);
    out = kroString(u"S ") + property.Name() + u"=" + property.Text();
  } else if (property.IsArray()) {
    out = kroString(u"A ") + property.Name() + u"=";
    for (size_t i = 0; i < property.ElementCount(); ++i) {
      if (i) out += u"\\\r\n";
      out += WriteDynamicProperty(*property.Element(i));
    }
  } else {
    std::u16string_view type = property.TypeName();
    out += type.empty() ? u'?' : type[0];
    out += u' ';
    out += property.Name() + u"=" + property.Text();
  }
  return out;
}

kroString kroXOObject::WidgetText() {
  kroString out;
  for (auto& p : properties_) out += WriteDynamicProperty(*p) + u"\r\n";
  return out;
}

std::unique_ptr<kroXOProperty> kroXOObject::ParseDynamicValue(std::u16string_view text, size_t& i,
                                                              bool& continues) {
  continues = false;
  pendingText_ = nullptr;
  size_t at = i;
  while (at < text.size() && IsSpace(text[at])) ++at;
  if (at >= text.size()) return nullptr;
  char16_t kind = text[at];
  if (std::u16string_view(u"SNFRA").find(kind) == std::u16string_view::npos) return nullptr;
  ++at;
  while (at < text.size() && IsSpace(text[at])) ++at;
  size_t nameStart = at;
  while (at < text.size() && !IsSpace(text[at]) && text[at] != u'=') ++at;
  std::u16string_view name = text.substr(nameStart, at - nameStart);
  while (at < text.size() && IsSpace(text[at])) ++at;
  if (name.empty() || at >= text.size() || text[at] != u'=') return nullptr;
  ++at;
  i = at;
  std::unique_ptr<kroXOProperty> p;
  switch (kind) {
    case u'S':
      p = std::make_unique<kroXOStringProperty>();
      p->SetFormat(kQuotedText);
      break;
    case u'N':
      p = std::make_unique<kroXONumberProperty>();
      break;
    case u'F':
      p = std::make_unique<kroXOFloatProperty>();
      break;
    case u'R':
      p = std::make_unique<kroXOObjectReference>(u"WIDGET");
      break;
    default: {
      auto array = std::make_unique<kroXOArrayProperty>();
      array->SetName(name);
      array->SetDefinition(definition_);
      bool elementContinues = false;
      auto element = kind == u'A' ? ParseDynamicValue(text, i, elementContinues) : nullptr;
      if (element && !element->IsArray()) {
        kroXOStringProperty* elementText = pendingText_;
        array->AddElement(std::move(element));
        array->SetDefined(true);
        pendingText_ = elementText;
        if (elementContinues) {
          continues = true;
        } else if (i < text.size() && text[i] == u'\\') {
          ++i;
          pendingArrayMore_ = true;
          continues = true;
        }
      }
      return array;
    }
  }
  p->SetName(name);
  p->SetDefinition(definition_);
  int state = 0;
  size_t taken = 0;
  p->Parse(text.substr(i), {}, {}, kind == u'S' ? u"\\\n" : u"", state, taken);
  i += taken;
  if (kind == u'S' && taken >= 2 && text[i - 1] == u'"' && text[i - 2] == u'~') {
    pendingText_ = static_cast<kroXOStringProperty*>(p.get());
    continues = true;
  }
  return p;
}

size_t kroXOObject::ParseDynamicProperty(std::u16string_view text) {
  size_t i = 0;
  bool more = false;
  if (pendingText_) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    int state = 1;
    size_t taken = 0;
    pendingText_->Parse(text.substr(i), kQuotedText, {}, u"\\\n", state, taken);
    i += taken;
    if (taken >= 2 && text[i - 1] == u'"' && text[i - 2] == u'~') return std::max<size_t>(i, 1);
    pendingText_ = nullptr;
    if (pending_ && pending_->IsArray() && i < text.size() && text[i] == u'\\') {
      ++i;
      pendingArrayMore_ = true;
      return i;
    }
    more = false;
  } else if (pending_ && pendingArrayMore_) {
    pendingArrayMore_ = false;
    bool elementContinues = false;
    auto element = ParseDynamicValue(text, i, elementContinues);
    if (element && !element->IsArray()) {
      kroXOStringProperty* elementText = pendingText_;
      static_cast<kroXOArrayProperty*>(pending_.get())->AddElement(std::move(element));
      pendingText_ = elementText;
      if (elementContinues) return i;
      if (i < text.size() && text[i] == u'\\') {
        pendingArrayMore_ = true;
        return i + 1;
      }
    } else {
      i = text.size();
    }
  } else {
    auto property = ParseDynamicValue(text, i, more);
    if (!property) return text.size();
    if (more) {
      pending_ = std::move(property);
      return std::max<size_t>(i, 1);
    }
    AddProperty(std::move(property));
    return std::max<size_t>(i, 1);
  }
  if (pending_) AddProperty(std::move(pending_));
  pending_.reset();
  return std::max<size_t>(i, 1);
}

int kroXOObject::ParseWidgetLine(std::u16string_view text, size_t& count) {
  count = 0;
  if (text.find(identifierTemplate_) != std::u16string_view::npos || text.empty()) {
    if (!text.empty() || !pending_) {
      if (text.empty()) return moreLines_ = 1;
      if (pending_) AddProperty(std::move(pending_));
      pending_.reset();
      pendingText_ = nullptr;
      pendingArrayMore_ = false;
      widgetMode_ = false;
      return moreLines_ = 0;
    }
    return moreLines_ = 1;
  }
  count = std::min(ParseDynamicProperty(text), text.size());
  return moreLines_ = 1;
}

}  // namespace qebo::pvobjmodel
