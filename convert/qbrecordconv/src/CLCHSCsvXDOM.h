#pragma once
// The converter's XML document object: parses a file or a text (never fetching anything and
// refusing a DOCTYPE), walks the elements with one cursor, reads attributes as CP932 text and
// writes the document as UTF-8.
#include <xercesc/dom/DOMElement.hpp>

#include <memory>
#include <string>
#include <string_view>

#include <xmlkit/parse.h>
#include <xmlkit/platform.h>

namespace qebo::qbrecordconv {

class CLCHSCsvXDOM {
 public:
  CLCHSCsvXDOM();
  ~CLCHSCsvXDOM();

  // 0, or -1 when the XML library cannot start.
  int Initialize();
  // 0 on success (the cursor on the root element), -1 otherwise. A file declaring Shift_JIS is
  // decoded as CP932 by the platform's converter.
  int LoadFile(std::string_view path);
  int LoadBytes(std::string_view bytes);
  int ParseString(std::u16string_view text);
  // The document as UTF-8 with its declaration; false when it cannot be written.
  bool SaveXml(std::string& out) const;

  std::string GetNodeName() const;
  std::string GetAttribute(std::u16string_view name) const;
  bool HasAttribute(std::u16string_view name) const;
  int MoveFirstChild();
  int MoveNextSibling();
  int MoveParent();
  bool HasChildNodes() const;

  const std::u16string& LastError() const { return error_; }

 private:
  std::unique_ptr<xml::Platform> platform_;
  xml::DocumentPtr doc_;
  xercesc::DOMElement* cursor_ = nullptr;
  std::u16string error_;
};

}  // namespace qebo::qbrecordconv
