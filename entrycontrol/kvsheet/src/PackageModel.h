// What the sheet package needs of the record document model: loading the document entity with
// its DTD, the element-definition tree, the root element, and finding definition nodes by XPath.
// The control's DOM provides it; until a factory is installed a package cannot build its
// record document.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qebo::kvsheet {

class PackageModel {
 public:
  virtual ~PackageModel() = default;
  // Loads the document entity file (its DTD lies beside it) as a package record; the document
  // load result, where 0, 3, 5 and 8 are failures (a package record that loads gives 1).
  virtual int LoadDocument(std::u16string_view dclPath) = 0;
  // The element-definition tree from the document type's root declaration; false when none.
  virtual bool BuildTree() = 0;
  // The root element with its required content, and the text and attribute positions.
  virtual bool CreateRoot() = 0;
  // The XPath of the definition node the path names (created on demand), or none.
  virtual std::optional<std::u16string> FindNode(std::u16string_view xpath) = 0;
  // Whether the node is an element definition whose element holds no text.
  virtual bool IsElementWithoutText(std::u16string_view nodeXPath) = 0;
};

using PackageModelFactory = std::unique_ptr<PackageModel> (*)();

}  // namespace qebo::kvsheet
