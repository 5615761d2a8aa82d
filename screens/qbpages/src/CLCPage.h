#pragma once
// One page of a report.
#include <string>

namespace qebo::qbpages {

class CLCPage {
 public:
  virtual ~CLCPage() = default;
  std::u16string ownId;     // the id of the page's report element in the filing data
  std::u16string reportId;  // the form (or side) id of the page
  std::u16string reportName;
  long status = 1;
  std::u16string content;  // the page's data as XML
  std::u16string csvFileName;
};

}  // namespace qebo::qbpages
