#pragma once
// One page of a report, and one attachment record that goes with an attachment report.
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

class CLCAttachPage {
 public:
  virtual ~CLCAttachPage() = default;
  std::u16string id, version, page, sakuseiDay, sakuseiNM, softNM, text;
};

}  // namespace qebo::qbpages
