#pragma once
// The string XML writer of ToXmlString: line feeds only, the root in column 0, one tab per
// nesting level below the root; raw text (a child's own text) is inserted unchanged.
#include <string>
#include <string_view>

namespace qebo::qbcabinet {

// Tabs before a line at nesting depth d: none for 0 and 1, d - 1 after that, at most 15.
inline size_t IndentOf(size_t depth) { return depth <= 1 ? 0 : (depth - 1 > 15 ? 15 : depth - 1); }

class CLCXmlWriter {
 public:
  void StartElement(std::u16string_view name);
  // The value is written as given: callers escape it.
  void AddAttribute(std::u16string_view name, std::u16string_view value);
  void AppendRaw(std::u16string_view text);
  void EndElement(std::u16string_view name);
  // Emits a pending line and hands over the whole text.
  std::u16string GetXml();

 private:
  void EmitLine();

  std::u16string text_;
  std::u16string line_;
  size_t depth_ = 0;
  bool tagOpen_ = false;
};

}  // namespace qebo::qbcabinet
