#pragma once
// One element around an error: its local name and the attributes that identify a form and page
// (each empty when the element has none).
#include <string>

namespace qebo::qbschemacheck {

struct CLCElementInfo {
  std::u16string element, fid, id, FORM, page;
  bool operator==(const CLCElementInfo&) const = default;
};

}  // namespace qebo::qbschemacheck
