#include "CLCXmlWriter.h"

namespace qebo::qbcabinet {

void CLCXmlWriter::EmitLine() {
  text_.append(IndentOf(depth_), u'\t');
  text_ += line_;
  text_ += u'\n';
  line_.clear();
}

void CLCXmlWriter::StartElement(std::u16string_view name) {
  if (!line_.empty()) {
    if (tagOpen_) line_ += u'>';
    EmitLine();
  }
  line_ += u'<';
  line_ += name;
  ++depth_;
  tagOpen_ = true;
}

void CLCXmlWriter::AddAttribute(std::u16string_view name, std::u16string_view value) {
  line_ += u' ';
  line_ += name;
  line_ += u"=\"";
  line_ += value;
  line_ += u'"';
}

void CLCXmlWriter::AppendRaw(std::u16string_view text) {
  if (tagOpen_) {
    line_ += u'>';
    tagOpen_ = false;
  }
  line_ += text;
}

void CLCXmlWriter::EndElement(std::u16string_view name) {
  if (tagOpen_) {
    line_ += u"/>";
  } else {
    line_ += u"</";
    line_ += name;
    line_ += u'>';
  }
  tagOpen_ = false;
  EmitLine();
  if (depth_ > 0) --depth_;
}

std::u16string CLCXmlWriter::GetXml() {
  if (!line_.empty()) EmitLine();
  return text_;
}

}  // namespace qebo::qbcabinet
