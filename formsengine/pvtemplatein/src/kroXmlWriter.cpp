#include "kroXmlWriter.h"

namespace qebo::pvtemplatein {

void kroXmlEscape(std::u16string& out, std::u16string_view text, bool attribute) {
  bool afterCr = false;
  for (char16_t c : text) {
    switch (c) {
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'&':
        out += u"&amp;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'\r':
        out += u"&#x000d;";
        break;
      case u'\n':
        if (attribute || afterCr)
          out += u"&#x000a;";
        else
          out += u'\n';
        break;
      default:
        out += c;
    }
    afterCr = c == u'\r';
  }
}

kroXmlWriterElement::kroXmlWriterElement(kroXmlWriterElement* parent, std::u16string_view name)
    : parent_(parent), name_(name) {
  SetHoldsText(true);
  if (parent) {
    level_ = parent->inner_ < 0 ? -1 : !parent->parent_ ? 0 : parent->inner_ + 1;
    inner_ = level_;
  }
}

kroXmlWriterElement::~kroXmlWriterElement() {
  for (kroXmlWriterElement* c = first_; c;) {
    kroXmlWriterElement* next = c->next_;
    c->Release();
    c = next;
  }
}

kroXmlElement* kroXmlWriterElement::StartChild(std::u16string_view name) { return AddChild(name); }

kroXmlWriterElement* kroXmlWriterElement::AddChild(std::u16string_view name) {
  return new kroXmlWriterElement(this, name);
}

void kroXmlWriterElement::End() {
  if (!parent_) return;
  AddRef();
  if (parent_->last_)
    parent_->last_->next_ = this;
  else
    parent_->first_ = this;
  parent_->last_ = this;
}

void kroXmlWriterElement::Attribute(std::u16string_view name, std::u16string_view value) {
  text_ += u" ";
  text_ += name;
  text_ += u"=\"";
  kroXmlEscape(text_, value, true);
  text_ += u"\"";
}

void kroXmlWriterElement::Text(std::u16string_view text, bool isCharacterData) {
  if (text.empty()) return;
  auto* piece = new kroXmlWriterElement(this, u"");
  piece->level_ = piece->inner_ = -1;
  if (isCharacterData)
    kroXmlEscape(piece->text_, text, false);
  else
    piece->text_ = text;
  piece->End();
  piece->Release();
}

void kroXmlWriterElement::ProcessingInstruction(std::u16string_view target, std::u16string_view data) {
  text_ += u"<?";
  text_ += target;
  text_ += u" ";
  text_ += data;
  text_ += u"?>\n";
}

void kroXmlWriterElement::SetHolds(bool holds) {
  SetHoldsText(holds);
  if (holds) inner_ = -1;
}

void kroXmlWriterElement::Serialize(std::u16string& out, bool formatted) const {
  if (name_.empty()) {
    out += text_;
    for (const kroXmlWriterElement* c = first_; c; c = c->next_) c->Serialize(out, formatted);
    return;
  }
  if (formatted && level_ > 0) out.append(static_cast<size_t>(level_), u' ');
  out += u"<" + name_ + text_;
  if (first_) {
    out += u">";
    if (formatted && inner_ >= 0) out += u"\n";
    for (const kroXmlWriterElement* c = first_; c; c = c->next_) c->Serialize(out, formatted);
    if (formatted && inner_ > 0) out.append(static_cast<size_t>(inner_), u' ');
    out += u"</" + name_ + u">";
  } else {
    out += u"/>";
  }
  if (formatted && level_ > 0) out += u"\n";
}

kroXmlWriterDocument::kroXmlWriterDocument(std::u16string_view encoding)
    : node_(new kroXmlWriterElement(nullptr, u"")) {
  std::u16string declaration = u"<?xml version=\"1.0\"";
  if (!encoding.empty()) declaration += u" encoding=\"" + std::u16string(encoding) + u"\"";
  node_->AppendRaw(declaration + u"?>\n");
}

kroXmlWriterDocument::~kroXmlWriterDocument() { node_->Release(); }

void kroXmlWriterDocument::ProcessingInstruction(std::u16string_view target, std::u16string_view data) {
  node_->ProcessingInstruction(target, data);
}

void kroXmlWriterDocument::DocType(std::u16string_view name) {
  node_->AppendRaw(u"<!DOCTYPE " + std::u16string(name) + u">\n");
}

kroXmlElement* kroXmlWriterDocument::StartChild(std::u16string_view name) { return AddChild(name); }

kroXmlWriterElement* kroXmlWriterDocument::AddChild(std::u16string_view name) {
  return node_->AddChild(name);
}

std::u16string kroXmlWriterDocument::Serialize(bool formatted) const {
  std::u16string out;
  node_->Serialize(out, formatted);
  return out;
}

}  // namespace qebo::pvtemplatein
