#include "kroXODefinition.h"

#include <pvcommon/kroBufferedStream.h>
#include <pvcommon/kroException.h>

#include "XoMessages.h"
#include "kroXOArrayProperty.h"
#include "kroXOLines.h"
#include "kroXOObjectReference.h"
#include "kroXOScalarProperties.h"

namespace qebo::pvobjmodel {

namespace {

constexpr size_t kMaxWord = 1025;
constexpr size_t kMaxFormat = 511;
// A conversion chain never needs more steps than there are qualifiers; this bounds the search
// of a definition with very many of them.
constexpr int kMaxChain = 16;

kroString ResolveEscapes(std::u16string_view word) {
  kroString out;
  for (size_t i = 0; i < word.size() && out.size() < kMaxFormat; ++i) {
    char16_t c = word[i];
    if (c == u'"' && i + 1 < word.size() && word[i + 1] == u'"') {
      ++i;
    } else if (c == u'\\' && i + 1 < word.size()) {
      char16_t n = word[i + 1];
      if (n == u'n' || n == u'r' || n == u't') {
        c = n == u'n' ? u'\n' : n == u'r' ? u'\r' : u'\t';
        ++i;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace

std::vector<kroString> kroXOTokenize(std::u16string_view line) {
  std::vector<kroString> words;
  size_t i = 0;
  auto delimiter = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; };
  while (true) {
    while (i < line.size() && delimiter(line[i])) ++i;
    if (i >= line.size()) break;
    kroString word;
    bool quoted = false;
    while (i < line.size() && (quoted || !delimiter(line[i]))) {
      char16_t c = line[i++];
      if (c == u'"') {
        if (quoted && i < line.size() && line[i] == u'"') {
          ++i;
        } else {
          quoted = !quoted;
          continue;
        }
      }
      if (word.size() < kMaxWord) word += c;
    }
    words.push_back(std::move(word));
  }
  return words;
}

kroXODefinition::kroXODefinition() {
  auto widget = std::make_unique<kroXOObject>();
  widget->SetObjectType(u"WIDGET");
  widget->SetIdentifierTemplate(u"!Widget");
  widget->SetFormat(u"Id=<#id>\r\n<#Widget>");
  AddObjectDefinition(std::move(widget));
}

kroXODefinition::~kroXODefinition() = default;

void kroXODefinition::Clear() {
  objects_.clear();
  qualifiers_.clear();
}

kroXOObject* kroXODefinition::FindObjectDefinition(std::u16string_view typeName) const {
  for (const auto& o : objects_)
    if (o->ObjectType() == typeName) return o.get();
  return nullptr;
}

std::unique_ptr<kroXOObject> kroXODefinition::NewObject(std::u16string_view typeName) {
  kroXOObject* definition = FindObjectDefinition(typeName);
  if (!definition) XoThrow(kXoNoObjectDefinition, {typeName});
  auto object = std::make_unique<kroXOObject>();
  object->CopyFrom(*definition);
  return object;
}

std::unique_ptr<kroXOObject> kroXODefinition::CreateObjectForLine(std::u16string_view text, size_t& count) {
  count = 0;
  for (const auto& o : objects_) {
    size_t n = 0;
    if (o->MatchIdentifier(text, n)) {
      count = n;
      auto object = std::make_unique<kroXOObject>();
      object->CopyFrom(*o);
      return object;
    }
  }
  return nullptr;
}

void kroXODefinition::AddObjectDefinition(std::unique_ptr<kroXOObject> object) {
  object->SetDefinition(this);
  objects_.push_back(std::move(object));
}

kroXOQualifier* kroXODefinition::LookUpQualifier(std::u16string_view name) const {
  for (const auto& q : qualifiers_)
    if (q->Name() == name) return q.get();
  return nullptr;
}

void kroXODefinition::AddQualifier(std::unique_ptr<kroXOQualifier> qualifier) {
  qualifier->SetId(static_cast<int32_t>(qualifiers_.size()));
  qualifier->SetDefinition(this);
  qualifiers_.push_back(std::move(qualifier));
}

std::unique_ptr<kroXOProperty> kroXODefinition::CreateProperty(std::u16string_view typeWord) {
  kroString word = XoUpper(typeWord);
  std::unique_ptr<kroXOProperty> p;
  if (word == u"NUMBER") {
    p = std::make_unique<kroXONumberProperty>();
  } else if (word == u"FLOAT") {
    p = std::make_unique<kroXOFloatProperty>();
  } else if (word == u"STRING") {
    p = std::make_unique<kroXOStringProperty>();
  } else if (word == u"ARRAY") {
    p = std::make_unique<kroXOArrayProperty>();
  } else if (!word.empty() && word.back() == u'^') {
    kroXOObject* target = FindObjectDefinition(std::u16string_view(word).substr(0, word.size() - 1));
    if (!target) return nullptr;
    p = std::make_unique<kroXOObjectReference>(target->ObjectType());
  } else {
    p = NewObject(word);
  }
  p->SetDefinition(this);
  return p;
}

bool kroXODefinition::ConvertValue(kroXOQualifier& target, const kroXOQualifiedValue& in,
                                   kroXOQualifiedValue& out) {
  std::vector<int32_t> used;
  return FindConversionPath(in.qualifier, target.Name(), in, out, used, 0);
}

bool kroXODefinition::FindConversionPath(std::u16string_view from, std::u16string_view to,
                                         const kroXOQualifiedValue& in, kroXOQualifiedValue& out,
                                         std::vector<int32_t>& used, int depth) {
  if (depth >= kMaxChain) return false;
  bool found = false;
  std::vector<int32_t> best;
  kroXOQualifiedValue result;
  kroXOQualifiedValue s;  // shared by every qualifier tried at this level
  for (const auto& q : qualifiers_) {
    if (std::find(used.begin(), used.end(), q->Id()) != used.end() || q->Name() == from) continue;
    std::vector<int32_t> path = used;
    path.push_back(q->Id());
    if (!q->Convert(in, s)) continue;
    if (s.qualifier != to) {
      kroXOQualifiedValue deeper = s;
      if (!FindConversionPath(from, to, deeper, s, path, depth + 1)) continue;
    }
    if (found && path.size() >= best.size()) continue;
    best = path;
    result = s;
    found = true;
    if (!q->IsNumber()) break;
  }
  if (!found) return false;
  used = best;
  out = result;
  return true;
}

class kroXODefinition::Parser {
 public:
  explicit Parser(kroXODefinition& d) : d_(d) {}

  void Line(std::u16string_view line) {
    for (const kroString& word : kroXOTokenize(line)) Word(word);
    if (state_ == QualifierName) state_ = ObjectBody;
  }

  void End() {
    if (state_ != Top) XoThrow(kXoDefinitionEnd);
  }

 private:
  enum State {
    Top,
    ObjectType,
    ObjectBody,
    ElementType,
    ArrayName,
    PropertyName,
    QualifierName,
    IdentifierTemplate,
    FormatTemplate,
    QualifierKind,
    QualifierNameDef,
    Clauses
  };

  static bool Is(std::u16string_view word, std::u16string_view keyword) {
    return XoCompareNoCase(word, keyword) == 0;
  }

  std::unique_ptr<kroXOProperty> Create(std::u16string_view word) {
    auto p = d_.CreateProperty(word);
    if (!p) XoThrow(kXoUnknownType, {XoUpper(word)});
    return p;
  }

  // The property's name and default; a pending property joins the object once it has a name
  // (the object keeps its properties sorted by name).
  void Name(std::u16string_view word) {
    size_t eq = word.find(u'=');
    property_->SetName(word.substr(0, eq));
    if (eq != std::u16string_view::npos) property_->SetText(word.substr(eq + 1));
    if (pending_) property_ = object_->AddProperty(std::move(pending_));
    state_ = QualifierName;
  }

  void Word(const kroString& word) {
    switch (state_) {
      case Top:
        if (Is(word, u"OBJECT")) {
          object_ = std::make_unique<kroXOObject>();
          object_->SetDefinition(&d_);
          state_ = ObjectType;
        } else if (Is(word, u"QUALIFIER")) {
          state_ = QualifierKind;
        }
        return;
      case ObjectType:
        object_->SetObjectType(word);
        state_ = ObjectBody;
        return;
      case ObjectBody:
        if (Is(word, u"END")) {
          d_.AddObjectDefinition(std::move(object_));
          state_ = Top;
        } else if (Is(word, u"FORMAT")) {
          state_ = IdentifierTemplate;
        } else if (Is(word, u"ARRAY")) {
          pendingArray_ = std::make_unique<kroXOArrayProperty>();
          pendingArray_->SetDefinition(&d_);
          array_ = pendingArray_.get();
          state_ = ElementType;
        } else {
          pending_ = Create(word);
          property_ = pending_.get();
          state_ = PropertyName;
        }
        return;
      case ElementType:
        if (Is(word, u"ARRAY")) {
          auto nested = std::make_shared<kroXOArrayProperty>();
          nested->SetDefinition(&d_);
          array_->SetPrototype(nested);
          array_ = nested.get();
        } else {
          std::shared_ptr<kroXOProperty> prototype = Create(word);
          array_->SetPrototype(prototype);
          property_ = prototype.get();
          prototype_ = prototype;
          state_ = ArrayName;
        }
        return;
      case ArrayName:
        array_->SetName(word);
        if (pendingArray_) pendingArray_->SetName(word);
        Name(word);
        // A second property of the same name leaves the first in place; the element prototype
        // stays with the parser until the declaration is complete.
        if (pendingArray_) object_->AddProperty(std::move(pendingArray_));
        return;
      case PropertyName:
        Name(word);
        return;
      case QualifierName: {
        kroXOQualifier* q = d_.LookUpQualifier(word);
        if (!q) XoThrow(kXoNoQualifier, {word});
        property_->SetQualifier(q);
        state_ = ObjectBody;
        return;
      }
      case IdentifierTemplate:
        object_->SetIdentifierTemplate(word);
        state_ = FormatTemplate;
        return;
      case FormatTemplate:
        object_->SetFormat(ResolveEscapes(word));
        state_ = ObjectBody;
        return;
      case QualifierKind:
        qualifier_ = kroXOQualifier::Create(word);
        if (!qualifier_) XoThrow(kXoBadQualifierKind, {word});
        qualifier_->SetDefinition(&d_);
        state_ = QualifierNameDef;
        return;
      case QualifierNameDef:
        if (kroXOQualifier* existing = d_.LookUpQualifier(word)) {
          clauseTarget_ = existing;
          qualifier_.reset();
        } else {
          qualifier_->SetName(word);
          clauseTarget_ = qualifier_.get();
          d_.AddQualifier(std::move(qualifier_));
        }
        state_ = Clauses;
        return;
      case Clauses:
        if (Is(word, u"END"))
          state_ = Top;
        else
          clauseTarget_->AddClause(word);
        return;
    }
  }

  kroXODefinition& d_;
  State state_ = Top;
  std::unique_ptr<kroXOObject> object_;
  kroXOProperty* property_ = nullptr;
  std::unique_ptr<kroXOProperty> pending_;
  std::unique_ptr<kroXOArrayProperty> pendingArray_;
  std::shared_ptr<kroXOProperty> prototype_;
  kroXOArrayProperty* array_ = nullptr;
  std::unique_ptr<kroXOQualifier> qualifier_;
  kroXOQualifier* clauseTarget_ = nullptr;
};

void kroXODefinition::ParseText(std::u16string_view text, std::u16string_view name) {
  Clear();
  line_ = 0;
  try {
    Parser parser(*this);
    kroXOStringLineReader reader(text);
    kroString line;
    while (reader.Next(line)) {
      ++line_;
      parser.Line(line);
    }
    parser.End();
  } catch (pvcommon::kroExFull& e) {
    XoThrow(kXoDefinitionFile, {name, XoNumber(line_), e.FullText()});
  }
}

bool kroXODefinition::Open(std::u16string_view fileName) {
  Clear();
  line_ = 0;
  try {
    pvcommon::kroBufferedStream stream;
    stream.Open(fileName, {.access = 0, .binary = 0});
    Parser parser(*this);
    kroString line;
    while (kroXOReadStreamLine(stream, line)) {
      ++line_;
      parser.Line(line);
    }
    parser.End();
  } catch (pvcommon::kroExFull& e) {
    XoThrow(kXoDefinitionFile, {fileName, XoNumber(line_), e.FullText()});
  }
  return true;
}

}  // namespace qebo::pvobjmodel
