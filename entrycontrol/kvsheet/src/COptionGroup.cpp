#include "COptionGroup.h"

#include "CItemOption.h"
#include "FieldReader.h"

namespace qebo::kvsheet {

COptionGroup::COptionGroup() {
  kind = kKindOptionGroup;
  backColour = 17;
  foreColour = 0;
  visible = 0;
  settingB = 0;
  number = -1;
  settingA = 0;
  inputOrder = 0;
}

bool COptionGroup::ParseLine(FieldReader& r) {
  number = r.ReadInt();
  name = r.ReadField();
  r.ReadField();
  readRectangle(r);
  keepValue = r.ReadInt();
  settingA = r.ReadInt();
  initialName = r.ReadField();
  readEventBlock(r);
  comment = r.ReadField();
  readEventTail(r);
  for (char16_t c : r.ReadField()) {
    if (c == u'R') required = 1;
  }
  return true;
}

void COptionGroup::SetInitialOption(CItemOption* option) {
  initialOption = currentOption = option;
  initialName = option ? option->name : std::u16string();
}

void COptionGroup::Select(CItemOption* option) {
  if (option != currentOption) {
    modified = 1;
    currentOption = option;
  }
}

int COptionGroup::ResetValue(bool forced) {
  if (keepValue && !forced) return keepValue;
  Select(initialOption);
  return keepValue;
}

void COptionGroup::TakeSnapshot() {
  savedOption = currentOption;
  savedModified = modified;
}

void COptionGroup::RestoreSnapshot() {
  currentOption = savedOption;
  modified = savedModified;
}

}  // namespace qebo::kvsheet
