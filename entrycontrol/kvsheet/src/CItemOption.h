// An option button (kind 7), a member of an option group.
#pragma once

#include <string>

#include "CItemBase.h"

namespace qebo::kvsheet {

class COptionGroup;

class CItemOption : public CItemBase {
 public:
  CItemOption();
  bool ParseLine(FieldReader& reader) override;

  int32_t integers[10] = {};  // the sixth and seventh are the alignments
  std::u16string groupName;
  std::u16string text1, text2;
  COptionGroup* group = nullptr;
  std::u16string text3;
};

}  // namespace qebo::kvsheet
