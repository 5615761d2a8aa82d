#pragma once
// The string XML writer of ToXmlString: line feeds only, the root in column 0, one tab per
// nesting level below the root; raw text (a child's own text) is inserted unchanged.
// A child writes itself into its parent's text through a nested writer (the same text as its
// own ToXmlString, inserted as raw text), so a tree is written in one pass over one string.
#include <string>
#include <string_view>

#include "qbresdefs.h"

namespace qebo::qbcabinet {

// Tabs before a line at nesting depth d: none for 0 and 1, d - 1 after that, at most 15.
inline size_t IndentOf(size_t depth) { return depth <= 1 ? 0 : (depth - 1 > 15 ? 15 : depth - 1); }

using qebo::qbresdefs::kMaxObjectNesting;

class CLCXmlWriter {
 public:
  CLCXmlWriter() : out_(own_) {}
  // A writer of one nested object whose text goes on as raw text inside `parent`'s open element.
  // Throws ComError when the nesting would pass kMaxObjectNesting.
  explicit CLCXmlWriter(CLCXmlWriter& parent);
  CLCXmlWriter(const CLCXmlWriter&) = delete;
  CLCXmlWriter& operator=(const CLCXmlWriter&) = delete;

  void StartElement(std::u16string_view name);
  // The value is written as given: callers escape it.
  void AddAttribute(std::u16string_view name, std::u16string_view value);
  void AppendRaw(std::u16string_view text);
  void EndElement(std::u16string_view name);
  // Ends a pending line and hands over the whole text (of the outermost writer).
  std::u16string GetXml();

 private:
  // Writes the indentation when the current line has no content yet.
  void BeginLine();
  void EndLine();

  std::u16string own_;
  std::u16string& out_;
  size_t depth_ = 0;
  size_t nesting_ = 1;     // objects from the outermost writer's, this one's included
  bool tagOpen_ = false;   // a start tag waits for ">" or "/>"
  bool lineOpen_ = false;  // the current line has content
};

}  // namespace qebo::qbcabinet
