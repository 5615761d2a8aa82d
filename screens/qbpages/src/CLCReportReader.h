#pragma once
// How a report of one node kind is addressed in the filing data: the XPath of one report element
// and the form id of the element the document stands on.
#include <string>
#include <string_view>

#include "Filing.h"

namespace qebo::qbpages {

class CLCReportReader {
 public:
  explicit CLCReportReader(int kind) : kind_(kind) {}
  virtual ~CLCReportReader() = default;
  int Kind() const { return kind_; }

  // The parts are joined as they are (no escaping); kind 5 gives an empty text.
  std::u16string GetReportExpression(std::u16string_view formId, std::u16string_view id,
                                     std::u16string_view prefix) const;
  // The form id of the element at which the document is positioned.
  std::u16string GetNodeReportId(Filing& doc) const;
  // The same, except that kind 4 reads the node name.
  std::u16string GetImportNodeReportId(Filing& doc) const;

 private:
  std::u16string ReportIdOf(Filing& doc, bool import) const;
  int kind_;
};

}  // namespace qebo::qbpages
