#include "CLCXmlWriter.h"

#include <com/guard.h>

namespace qebo::qbcabinet {

CLCXmlWriter::CLCXmlWriter(CLCXmlWriter& parent) : out_(parent.out_), nesting_(parent.nesting_ + 1) {
  if (nesting_ > kMaxObjectNesting)
    qebo::com::ThrowError(E_FAIL, u"フォルダなどの階層が深すぎるため、書き出せません。");
  // The parent's element takes the nested text as content.
  if (parent.tagOpen_) {
    out_ += u'>';
    parent.tagOpen_ = false;
  }
  parent.BeginLine();
}

void CLCXmlWriter::BeginLine() {
  if (lineOpen_) return;
  out_.append(IndentOf(depth_), u'\t');
  lineOpen_ = true;
}

void CLCXmlWriter::EndLine() {
  out_ += u'\n';
  lineOpen_ = false;
}

void CLCXmlWriter::StartElement(std::u16string_view name) {
  if (lineOpen_) {
    if (tagOpen_) out_ += u'>';
    EndLine();
  }
  ++depth_;
  BeginLine();
  out_ += u'<';
  out_ += name;
  tagOpen_ = true;
}

void CLCXmlWriter::AddAttribute(std::u16string_view name, std::u16string_view value) {
  out_ += u' ';
  out_ += name;
  out_ += u"=\"";
  out_ += value;
  out_ += u'"';
}

void CLCXmlWriter::AppendRaw(std::u16string_view text) {
  if (tagOpen_) {
    out_ += u'>';
    tagOpen_ = false;
  }
  if (text.empty()) return;
  BeginLine();
  out_ += text;
}

void CLCXmlWriter::EndElement(std::u16string_view name) {
  BeginLine();
  if (tagOpen_) {
    out_ += u"/>";
  } else {
    out_ += u"</";
    out_ += name;
    out_ += u'>';
  }
  tagOpen_ = false;
  EndLine();
  if (depth_ > 0) --depth_;
}

std::u16string CLCXmlWriter::GetXml() {
  if (lineOpen_) EndLine();
  return &out_ == &own_ ? std::move(own_) : out_;
}

}  // namespace qebo::qbcabinet
