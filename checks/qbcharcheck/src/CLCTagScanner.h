#pragma once
// A small scanner that finds, by byte offset, where wanted elements start and end in UTF-8
// data. It skips comments, CDATA sections, processing instructions and a document type
// declaration, does not interpret entities or attributes, and keeps a tree of the wanted
// elements only. Malformed data throws TagScanError ("XML error" or "XML error.").
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "CLCUTF8Holder.h"

namespace qebo::qbcharcheck {

struct TagScanError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One wanted element: its tags' offsets (the end tag's are 0 for an empty element or one left
// open at the end of the data) and its nearest wanted descendants.
struct CLCTagNode {
  std::u16string name;
  size_t startLt = 0, startGt = 0, endLt = 0, endGt = 0;
  std::vector<CLCTagNode> children;
};

class CLCTagScanner {
 public:
  // An empty list wants every element.
  explicit CLCTagScanner(const std::vector<std::u16string>& wanted);
  // The outermost wanted elements of the data, in document order.
  std::vector<CLCTagNode> Scan(const uint8_t* data, size_t size) const;

 private:
  bool Wanted(const std::u16string& name) const { return all_ || wanted_.count(name) != 0; }

  std::unordered_set<std::u16string> wanted_;
  bool all_;
};

}  // namespace qebo::qbcharcheck
