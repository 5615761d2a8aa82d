#pragma once
// The well-formedness check of a file before it is loaded: the whole file is read as UTF-8
// whatever it declares, a document type declaration is refused, and only fatal errors count.
#include <string>

namespace qebo::qbstatements {

class CLCXercesSAXUtility {
 public:
  // True when the file is well-formed; otherwise LastError() tells why.
  bool ParseFile(const std::u16string& path);
  const std::u16string& LastError() const { return lastError_; }

 private:
  std::u16string lastError_;
};

}  // namespace qebo::qbstatements
