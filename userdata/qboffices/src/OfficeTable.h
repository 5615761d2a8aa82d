#pragma once
// The data file "TaxOffices.xml" read into a document. Only the elements named "TaxOffice"
// matter, wherever they stand, in document order; each carries its data in five attributes (an
// absent one reads as empty). The file never carries a DOCTYPE: one is refused.
#include <string>
#include <string_view>
#include <vector>

#include <xmlkit/parse.h>
#include <xmlkit/platform.h>

namespace qebo::qboffices {

struct Office {
  std::u16string type;      // "OfficeType"
  std::u16string code;      // "OfficeCode"
  std::u16string prefCode;  // "PrefectureCode"
  std::u16string prefName;  // "PrefectureName"
  std::u16string name;      // "OfficeName"
};

class OfficeTable {
 public:
  // False (with the error text) when the XML library could not start.
  bool Start();
  const std::u16string& StartError() const { return platform_.error(); }

  // Reads the file (a Windows-style path) or the bytes; the table read before is dropped
  // either way. False with the error text set when the document cannot be read.
  bool Load(std::u16string_view path);
  bool LoadBytes(std::string_view bytes);
  bool Loaded() const { return doc_ != nullptr; }
  // The parser's reason for the last failure, or a general text when it gave none.
  const std::u16string& ErrorText() const { return errorText_; }
  const xml::ParseError& Error() const { return error_; }

  // Every office in document order (none when nothing is loaded).
  std::vector<Office> Offices() const;
  // The attribute of the first office whose "OfficeCode" is exactly `code`; empty when none.
  std::u16string Lookup(std::u16string_view code, const char16_t* attribute) const;

 private:
  bool Finish(xml::DocumentPtr doc);

  xml::Platform platform_;
  xml::DocumentPtr doc_;
  xml::ParseError error_;
  std::u16string errorText_;
};

}  // namespace qebo::qboffices
