// The DCL section: the record document's document entity.
#pragma once

#include <string>

#include "CSerializable.h"

namespace qebo::kvsheet {

class CDclInfo : public CSerializable {
 public:
  using CSerializable::CSerializable;
  bool Read(CStdioFileEx& file) override;
  const std::u16string& GetText() const { return text_; }
  // The DTD's file name: the first quoted text after "<!DOCTYPE" and then "SYSTEM", or empty.
  std::u16string GetSystemId() const;

 private:
  std::u16string text_;
};

}  // namespace qebo::kvsheet
