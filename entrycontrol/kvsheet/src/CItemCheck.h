// A check box (kind 6).
#pragma once

#include <string>

#include "CItemBase.h"

namespace qebo::kvsheet {

class CItemCheck : public CItemBase {
 public:
  CItemCheck();
  bool ParseLine(FieldReader& reader) override;
  int ResetValue(bool forced) override;
  void TakeSnapshot() override;
  void RestoreSnapshot() override;
  int SetCheck(int state);
  int InitialState() const { return integers[10]; }

  int32_t integers[11] = {};  // the sixth and seventh are the alignments, the eleventh the initial state
  std::u16string caption;
  int32_t state = 0;
  int32_t savedState = 0;
  std::u16string text;
};

}  // namespace qebo::kvsheet
