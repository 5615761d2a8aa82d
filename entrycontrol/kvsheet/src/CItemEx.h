// A fixed item (kinds 11 and 12; kind 13 until the loader replaces it by a picture item).
#pragma once

#include <cstdint>
#include <memory>

#include "CItemBase.h"

namespace qebo::kvsheet {

class BitmapfileClass;

class CItemEx : public CItemBase {
 public:
  CItemEx();
  ~CItemEx() override;
  bool ParseLine(FieldReader& reader) override;

  int32_t e[8] = {};  // e1 to e6 from the line: e4 picture offset, e5 length, e6 a picture integer
  std::unique_ptr<BitmapfileClass> bitmap;
};

}  // namespace qebo::kvsheet
