// A group of option buttons (kind 8): its value is the selected option.
#pragma once

#include <string>

#include "CItemBase.h"

namespace qebo::kvsheet {

class CItemOption;

class COptionGroup : public CItemBase {
 public:
  COptionGroup();
  bool ParseLine(FieldReader& reader) override;
  int ResetValue(bool forced) override;
  void TakeSnapshot() override;
  void RestoreSnapshot() override;
  void SetInitialOption(CItemOption* option);
  void Select(CItemOption* option);

  std::u16string initialName;
  CItemOption* initialOption = nullptr;
  CItemOption* currentOption = nullptr;
  CItemOption* savedOption = nullptr;
  int32_t required = 0;
};

}  // namespace qebo::kvsheet
