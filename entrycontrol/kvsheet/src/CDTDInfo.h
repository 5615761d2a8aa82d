// The DTD section: the record document's DTD text.
#pragma once

#include <string>

#include "CSerializable.h"

namespace qebo::kvsheet {

class CDTDInfo : public CSerializable {
 public:
  using CSerializable::CSerializable;
  bool Read(CStdioFileEx& file) override;
  const std::u16string& GetText() const { return text_; }

 private:
  std::u16string text_;
};

}  // namespace qebo::kvsheet
