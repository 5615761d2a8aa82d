#pragma once
// One attachment record that goes with an attachment report.
#include <string>

namespace qebo::qbpages {

class CLCAttachPage {
 public:
  virtual ~CLCAttachPage() = default;
  std::u16string id, version, page, sakuseiDay, sakuseiNM, softNM, text;
};

}  // namespace qebo::qbpages
