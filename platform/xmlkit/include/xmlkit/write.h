#pragma once
// Writing a DOM node (a document or any node under one) as text, as encoded bytes or to a file,
// through the library's serializer.
//
//   auto text = qebo::xml::writeText(*doc);                              // optional<u16string>
//   auto bytes = qebo::xml::writeBytes(*doc, {.encoding = u"Shift_JIS"});
//   bool ok = qebo::xml::writeFile(*doc, u"C:\\out\\x.xml");
#include <xercesc/dom/DOMNode.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qebo::xml {

struct WriteOptions {
  // The encoding of bytes and files, and the one the declaration names.
  std::u16string encoding = u"UTF-8";
  bool declaration = true;   // "<?xml ...?>" before a document
  bool prettyPrint = false;  // the serializer's indentation
  std::u16string newLine = u"\n";
};

// Each gives no value (false) when the serializer fails, with its text in *error when given.
std::optional<std::u16string> writeText(const xercesc::DOMNode& node, const WriteOptions& options = {},
                                        std::u16string* error = nullptr);
std::optional<std::string> writeBytes(const xercesc::DOMNode& node, const WriteOptions& options = {},
                                      std::u16string* error = nullptr);
// The file is named by a Windows-style path, mapped as every path of the client is.
bool writeFile(const xercesc::DOMNode& node, std::u16string_view path, const WriteOptions& options = {},
               std::u16string* error = nullptr);

}  // namespace qebo::xml
