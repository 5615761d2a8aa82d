#include "XoMessages.h"
#include "kroXOScalarProperties.h"
#include "kroXOValueFormat.h"

namespace qebo::pvobjmodel {

kroString kroXOStringProperty::Text(std::u16string_view subName, std::u16string_view format) {
  if (!subName.empty()) {
    if (subName != u"#CHARCOUNT") XoThrow(kXoBadSpecialName, {subName});
    size_t length = Text().size();
    text_ = kroString(kroXOFormatLong(format.empty() ? u"%d" : format, static_cast<long>(length)));
    return text_;
  }
  std::u16string_view f = format.empty() ? std::u16string_view(format_) : format;
  if (limited_ && limit_ == 0) return text_ = kroString();
  kroXOFormatSpec fmt = kroXOParseFormatSpec(f);
  char16_t quote = fmt.prefix.size() == 1 && fmt.prefix == fmt.suffix ? fmt.prefix[0] : 0;
  std::u16string value = defined_ ? value_ : kroString();
  if (quote) {
    std::u16string doubled;
    for (char16_t c : value) {
      doubled += c;
      if (c == quote) doubled += c;
    }
    value = doubled;
  }
  std::u16string out;
  size_t start = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != u'\r' && value[i] != u'\n') continue;
    out += kroXOFormatText(f, value.substr(start, i - start) + u"~");
    out += u'\n';
    if (value[i] == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  out += kroXOFormatText(f, value.substr(start));
  return text_ = kroString(out);
}

int kroXOStringProperty::Parse(std::u16string_view text, std::u16string_view format,
                               std::u16string_view subName, std::u16string_view terminator, int& state,
                               size_t& count) {
  count = 0;
  if (!subName.empty()) {
    if (subName != u"#CHARCOUNT") XoThrow(kXoBadSpecialName, {subName});
    int32_t n = 0;
    count = kroXOScanInteger(format.empty() ? u"%d" : format, text, n);
    if (count > 0) {
      limited_ = true;
      limit_ = n < 0 ? 0 : static_cast<size_t>(n);
    }
    return 0;
  }
  if (state == 0) {
    value_.clear();
    defined_ = false;
  }
  if (limited_ && limit_ == 0) return state = 0;
  std::u16string read;
  count = kroXOScanString(format.empty() ? std::u16string_view(format_) : format, text, terminator, read);
  if (limited_ && limit_ < read.size()) {
    count -= read.size() - limit_;
    read.resize(limit_);
  }
  if (count > 0) {
    SetDefined(true);
    if (!read.empty() && read.back() == u'~') {
      read.pop_back();
      read += u"\r\n";
    }
    value_ += read;
  }
  return state = 0;
}

std::unique_ptr<kroXOProperty> kroXOStringProperty::Clone() const {
  auto copy = std::make_unique<kroXOStringProperty>();
  copy->CopyFrom(*this);
  copy->value_ = value_;
  copy->limited_ = limited_;
  copy->limit_ = limit_;
  return copy;
}

void kroXOStringProperty::Assign(const kroXOQualifiedValue& value) {
  if (!value.qualifier.empty()) {
    kroXOQualifiedValue out;
    ConvertToQualifier(value, out);
    value_ = out.AsString();
  } else {
    if (value.kind != kXoString) XoThrow(kXoCannotGive, {name_, value.TypeName(), u"String"});
    value_ = value.text;
  }
  SetDefined(true);
}

void kroXOStringProperty::AssignText(std::u16string_view text) {
  value_ = kroString(text);
  SetDefined(true);
}

kroXOQualifiedValue kroXOStringProperty::QualifiedValue() {
  kroXOQualifiedValue v(AsText(), QualifierName());
  return v;
}

bool kroXOStringProperty::Equals(const kroXOProperty& other) const {
  auto* o = dynamic_cast<const kroXOStringProperty*>(&other);
  return o && kroXOProperty::Equals(other) && o->value_ == value_;
}

}  // namespace qebo::pvobjmodel
