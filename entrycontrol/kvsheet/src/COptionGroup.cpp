#include "COptionGroup.h"

#include "CItemOption.h"
#include "FieldReader.h"

namespace qebo::kvsheet {

COptionGroup::COptionGroup() {
  kind = kKindOptionGroup;
  setHiddenDefaults();
}

bool COptionGroup::ParseLine(FieldReader& r) {
  readHead(r, true);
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

int COptionGroup::ResetValue(bool forced) { return resetValue(forced, currentOption, initialOption); }
void COptionGroup::TakeSnapshot() { takeSnapshot(savedOption, currentOption); }
void COptionGroup::RestoreSnapshot() { restoreSnapshot(currentOption, savedOption); }

}  // namespace qebo::kvsheet
