#pragma once
// The reading half of the user file's XML: a SAX2 parse that fills an item or a container
// event by event through a stack of element handlers. The text is never held as a tree.
// No DTD is read and no entity is fetched: a DOCTYPE ends the parse as damaged input.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ReaderTarget.h"

namespace qebo::qbresdefs {

// The object a load fills, taken as the kind its text's root element names.
class ReaderResource {
 public:
  virtual ~ReaderResource() = default;
  virtual HRESULT AsItem(std::unique_ptr<ReaderItem>& item) = 0;
  virtual HRESULT AsContainer(std::unique_ptr<ReaderContainer>& container) = 0;
};

struct ParseResult {
  HRESULT hr = S_OK;
  std::optional<std::u16string> progId;  // of the root element, when it was a container or itemclass
  std::string error;                     // the parser's message when the text was damaged
};

// The text up to its first NUL, read as UTF-16 whatever its declaration names.
ParseResult ParseResourceString(std::u16string_view xml, ReaderResource& resource);
// A file, decoded as it declares itself.
ParseResult ParseResourceFile(const std::string& path, ReaderResource& resource);

}  // namespace qebo::qbresdefs
