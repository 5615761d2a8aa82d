// What the sheet table reads of a record document: the document element, child elements by
// name and position, text children and attributes. The control's DOM provides it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qebo::kvsheet {

class SheetTableDocument {
 public:
  using Element = const void*;
  virtual ~SheetTableDocument() = default;
  virtual Element DocumentElement() const = 0;
  virtual std::u16string Name(Element element) const = 0;
  // The position-th (from 1) child element of the name, or null.
  virtual Element ChildElement(Element element, std::u16string_view name, int position) const = 0;
  // The value of the position-th (from 1) text child, or none.
  virtual std::optional<std::u16string> TextChild(Element element, int position) const = 0;
  virtual std::optional<std::u16string> Attribute(Element element, std::u16string_view name) const = 0;
};

}  // namespace qebo::kvsheet
