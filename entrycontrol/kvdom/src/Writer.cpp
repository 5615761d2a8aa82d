#include <winapi/winnls.h>

#include "Codec.h"
#include "kvdom.h"

namespace qebo::kvdom {

namespace {

void ReplaceAll(text& s, const text& from, const text& to) {
  for (size_t at = 0; (at = s.find(from, at)) != text::npos; at += to.size()) s.replace(at, from.size(), to);
}

// CR LF and lone CR become LF, then every LF becomes CR LF.
text CrLf(text s) {
  ReplaceAll(s, u"\r\n", u"\n");
  ReplaceAll(s, u"\r", u"\n");
  ReplaceAll(s, u"\n", u"\r\n");
  return s;
}

text EscapeMarkup(text s) {
  ReplaceAll(s, u"&", u"&amp;");
  ReplaceAll(s, u"<", u"&lt;");
  ReplaceAll(s, u">", u"&gt;");
  return s;
}

const char16_t* const kDeclarations[] = {u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>",
                                         u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                         u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"};

}  // namespace

bool CDOMWriter::InCharacterContent() const { return !open_.empty() && doc_->IsMixedElement(open_.back()); }

void CDOMWriter::Indent(text& out) const {
  if (!InCharacterContent()) out.append(size_t(depth_), u'\t');
}

void CDOMWriter::Line(text& out) const {
  if (!InCharacterContent()) out += u"\r\n";
}

text CDOMWriter::AttributeList(const CDOMNode* element) const {
  text list;
  for (auto& [name, attr] : element->GetAttributes()) {
    text value = EscapeMarkup(attr->GetNodeValue());
    char16_t quote = u'"';
    if (value.find(u'"') != text::npos) {
      if (value.find(u'\'') == text::npos) {
        quote = u'\'';
      } else {
        ReplaceAll(value, u"\"", u"&quot;");
        ReplaceAll(value, u"'", u"&apos;");
      }
    }
    if (encoding_ == 0) EscapeUnmappableChars(value);
    list += u" " + name + u"=" + quote + value + quote;
  }
  return list;
}

void CDOMWriter::WriteNode(text& out, const CDOMNode* node) {
  if (!node) return;
  switch (node->GetNodeType()) {
    case kElementNode: {
      const text& name = node->GetNodeName();
      if (doc_->IsEmptyElement(name)) {
        Indent(out);
        out += u"<" + name + AttributeList(node) + (xml_ ? u"/>" : u">");
        Line(out);
        return;
      }
      Indent(out);
      open_.push_back(name);
      out += u"<" + name + AttributeList(node) + u">";
      Line(out);
      if (doc_->indent) ++depth_;
      for (const CDOMNode* child : node->GetChildNodes()) {
        switch (child->GetNodeType()) {
          case kElementNode:
          case kTextNode:
            WriteNode(out, child);
            break;
          case kCDATASectionNode:
            Indent(out);
            out += u"<![CDATA[" + child->GetNodeValue() + u"]]>";
            Line(out);
            break;
          case kProcessingInstructionNode:
            Indent(out);
            out += u"<?" + child->GetNodeValue() + (xml_ ? u"?>" : u">");
            Line(out);
            break;
          case kCommentNode:
            Indent(out);
            out += u"<!--" + child->GetNodeValue() + u"-->";
            Line(out);
            break;
          default:
            break;
        }
      }
      if (doc_->indent) --depth_;
      Indent(out);
      open_.pop_back();
      out += u"</" + name + u">";
      Line(out);
      return;
    }
    case kTextNode: {
      Indent(out);
      text value = node->GetNodeValue();
      if (doc_->replaceLineBreaks) {
        ReplaceAll(value, u"\r\n", doc_->lineBreakText);
        ReplaceAll(value, u"\n", doc_->lineBreakText);
        ReplaceAll(value, u"\r", doc_->lineBreakText);
      }
      if (doc_->replaceTabs) ReplaceAll(value, u"\t", doc_->tabText);
      if (!doc_->replaceLineBreaks && !doc_->replaceTabs) value = CrLf(value);
      value = EscapeMarkup(value);
      if (encoding_ == 0) EscapeUnmappableChars(value);
      out += value;
      Line(out);
      return;
    }
    default:
      return;
  }
}

bool CDOMWriter::WriteUtf16(text& out, int kind) {
  if (kind < 0 || kind > 2 || encoding_ < 0 || encoding_ > 2) return false;
  xml_ = kind != 0;
  depth_ = 0;
  open_.clear();
  out = u"\xFEFF";
  if (xml_) {
    out += kDeclarations[encoding_];
    out += u"\r\n";
    if (!doc_->styleSheet.empty()) out += u"<?" + doc_->styleSheet + u"?>\r\n";
  }
  if (kind != 2 && doc_->GetDoctype()) {
    text decl = CrLf(doc_->GetDoctype()->GetNodeValue());
    if (decl.size() < 2 || decl.compare(decl.size() - 2, 2, u"\r\n") != 0) decl += u"\r\n";
    out += decl;
  }
  WriteNode(out, doc_->GetDocumentElement());
  return true;
}

int CDOMWriter::Write(const std::string& path, int kind) {
  text out;
  if (!WriteUtf16(out, kind)) return 0;
  std::string bytes;
  if (encoding_ == 2)
    bytes = ToUtf16Bytes(out.substr(1), true);
  else
    bytes = ToCodePage(out.substr(1), encoding_ == 0 ? 932 : CP_UTF8, nullptr);
  return WriteFileBytes(path, bytes) ? 1 : 0;
}

}  // namespace qebo::kvdom
