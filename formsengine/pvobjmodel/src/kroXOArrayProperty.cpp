#include "kroXOArrayProperty.h"

#include "XoMessages.h"
#include "kroXOValueFormat.h"

namespace qebo::pvobjmodel {

namespace {
// Arrays grown from a count read from a file stop here.
constexpr size_t kMaxElements = 100000;
}  // namespace

void kroXOArrayProperty::SetFormat(std::u16string_view format) {
  format_ = kroString(format);
  elementFormat_.clear();
  separator_.clear();
  size_t i = 0;
  for (; i < format.size(); ++i) {
    char16_t c = format[i];
    if (c == u'|') break;
    if (c == u'\\' && i + 1 < format.size() && (format[i + 1] == u'\\' || format[i + 1] == u'|'))
      c = format[++i];
    if (elementFormat_.size() < 159) elementFormat_ += c;
  }
  if (i < format.size()) separator_ = kroString(format.substr(i + 1));
  if (!elementFormat_.empty())
    for (auto& e : elements_) e->SetFormat(elementFormat_);
}

void kroXOArrayProperty::AddElement(std::unique_ptr<kroXOProperty> element) {
  element->SetOwner(this);
  if (!prototype_) prototype_ = element->Clone();
  elements_.push_back(std::move(element));
}

std::unique_ptr<kroXOProperty> kroXOArrayProperty::NewElement() const {
  if (!prototype_) return nullptr;
  auto element = prototype_->Clone();
  element->SetOwner(const_cast<kroXOArrayProperty*>(this));
  return element;
}

void kroXOArrayProperty::SetElementCount(size_t count) {
  if (count > kMaxElements) count = kMaxElements;
  while (elements_.size() < count) {
    auto element = NewElement();
    if (!element) return;
    elements_.push_back(std::move(element));
  }
}

kroXOProperty* kroXOArrayProperty::Element(size_t index) {
  if (index >= elements_.size())
    XoThrow(kXoIndex, {XoNumber(static_cast<long long>(index)), XoNumber(elements_.size())});
  return elements_[index].get();
}

std::u16string_view kroXOArrayProperty::ArrayType() const {
  return prototype_ ? prototype_->TypeName() : u"";
}

kroString kroXOArrayProperty::Text(std::u16string_view subName, std::u16string_view format) {
  if (!subName.empty()) {
    if (subName != u"#COUNT") XoThrow(kXoBadSpecialName, {subName});
    return text_ = kroString(
               kroXOFormatLong(format.empty() ? u"%d" : format, static_cast<long>(elements_.size())));
  }
  kroString out;
  if (defined_) {
    for (size_t i = 0; i < elements_.size(); ++i) {
      if (!elements_[i]->IsDefined()) continue;
      if (i != 0) out += separator_;
      kroString t = elements_[i]->Text();
      if (elements_[i]->IsString()) {
        kroString replaced;
        for (char16_t c : t) {
          if (c == u'\n')
            replaced += separator_;
          else
            replaced += c;
        }
        t = replaced;
      }
      out += t;
    }
  }
  return text_ = out;
}

int kroXOArrayProperty::Parse(std::u16string_view text, std::u16string_view format,
                              std::u16string_view subName, std::u16string_view terminator, int& state,
                              size_t& count) {
  count = 0;
  if (state == 0 && !subName.empty()) {
    if (subName != u"#COUNT") XoThrow(kXoBadSpecialName, {subName});
    int32_t n = 0;
    count = kroXOScanInteger(format.empty() ? u"%d" : format, text, n);
    if (count > 0) {
      SetElementCount(n < 0 ? 0 : static_cast<size_t>(n));
      fixedCount_ = true;
    }
    return 0;
  }
  if (state == 0) {
    index_ = 0;
    continuation_ = 0;
    defined_ = false;
  }
  std::u16string_view available = text;
  if (!terminator.empty()) {
    if (terminator[0] == u'\n') {
      std::u16string_view rest =
          terminator.substr(terminator.find_first_not_of(u'\n') == std::u16string_view::npos
                                ? terminator.size()
                                : terminator.find_first_not_of(u'\n'));
      if (!rest.empty() && text.substr(0, rest.size()) == rest) {
        available = {};
        state = 0;
      }
    } else {
      size_t at = text.find(terminator);
      if (at != std::u16string_view::npos) available = text.substr(0, at);
      if (at == 0) state = 0;
    }
  }
  bool took = false;
  while (count < available.size() || (available.empty() && state && count == 0 && !took)) {
    kroXOProperty* element = index_ < elements_.size() ? elements_[index_].get() : nullptr;
    std::unique_ptr<kroXOProperty> fresh;
    if (!element) {
      if (fixedCount_) {
        state = 0;
        break;
      }
      fresh = NewElement();
      if (!fresh) {
        state = 0;
        break;
      }
      element = fresh.get();
    }
    if (!elementFormat_.empty()) element->SetFormat(elementFormat_);
    size_t taken = 0;
    int elementState = continuation_;
    int more = element->Parse(available.substr(count), elementFormat_, {}, separator_, elementState, taken);
    continuation_ = more;
    if (!element->IsDefined()) {
      state = 0;
      break;
    }
    if (fresh) elements_.push_back(std::move(fresh));
    count += taken;
    if (taken > 0) took = true;
    if (more) {
      state = 1;
      break;
    }
    ++index_;
    if (fixedCount_ && index_ >= elements_.size()) {
      state = 0;
      break;
    }
    if (taken == 0) {
      state = 0;
      break;
    }
    if (!separator_.empty()) {
      std::u16string_view rest = available.substr(count);
      if (rest.substr(0, separator_.size()) == separator_) {
        count += separator_.size();
        continue;
      }
      if (separator_.back() == u'\n' &&
          rest == std::u16string_view(separator_).substr(0, separator_.size() - 1)) {
        count += rest.size();
        state = 1;
        break;
      }
      state = 0;
      break;
    }
    while (count < available.size() && kroString::IsWhiteSpace(available[count])) ++count;
  }
  if (took) SetDefined(true);
  if (!available.empty() && !took) state = 0;
  return state;
}

std::unique_ptr<kroXOProperty> kroXOArrayProperty::Clone() const {
  auto copy = std::make_unique<kroXOArrayProperty>();
  copy->CopyFrom(*this);
  copy->prototype_ = prototype_;
  copy->elementFormat_ = elementFormat_;
  copy->separator_ = separator_;
  copy->fixedCount_ = fixedCount_;
  for (const auto& e : elements_) {
    auto c = e->Clone();
    c->SetOwner(copy.get());
    copy->elements_.push_back(std::move(c));
  }
  return copy;
}

void kroXOArrayProperty::AssignText(std::u16string_view text) {
  if (!PrototypeIsString()) kroXOProperty::AssignText(text);
  elements_.clear();
  SetElementCount(1);
  if (!elementFormat_.empty()) elements_[0]->SetFormat(elementFormat_);
  size_t written = elements_[0]->Text().size();
  size_t chunk = 128 > separator_.size() + written ? 128 - separator_.size() - written : 1;
  SetElementCount(text.size() / chunk + 1);
  for (size_t i = 0; i < elements_.size(); ++i) {
    if (!elementFormat_.empty()) elements_[i]->SetFormat(elementFormat_);
    elements_[i]->AssignText(i * chunk < text.size() ? text.substr(i * chunk, chunk) : std::u16string_view());
  }
  SetDefined(true);
}

void kroXOArrayProperty::Assign(const kroXOQualifiedValue& value) {
  if (!PrototypeIsString()) kroXOProperty::Assign(value);
  auto copy = prototype_->Clone();
  copy->Assign(value);
  AssignText(copy->AsText());
}

kroString kroXOArrayProperty::AsText() {
  if (!PrototypeIsString()) return kroXOProperty::AsText();
  kroString out;
  for (auto& e : elements_) out += e->AsText();
  return out;
}

kroXOQualifiedValue kroXOArrayProperty::QualifiedValue() {
  if (!PrototypeIsString()) return kroXOProperty::QualifiedValue();
  return kroXOQualifiedValue(AsText(), u"");
}

bool kroXOArrayProperty::Equals(const kroXOProperty& other) const {
  auto* o = dynamic_cast<const kroXOArrayProperty*>(&other);
  if (!o || !kroXOProperty::Equals(other) || o->elements_.size() != elements_.size()) return false;
  for (size_t i = 0; i < elements_.size(); ++i)
    if (!elements_[i]->Equals(*o->elements_[i])) return false;
  return true;
}

void kroXOArrayProperty::SetDefinition(kroXODefinition* definition) {
  definition_ = definition;
  if (prototype_) prototype_->SetDefinition(definition);
  for (auto& e : elements_) e->SetDefinition(definition);
}

void kroXOArrayProperty::Reset() {
  elements_.clear();
  separator_.clear();
  prototype_.reset();
  fixedCount_ = false;
  index_ = 0;
  continuation_ = 0;
}

}  // namespace qebo::pvobjmodel
