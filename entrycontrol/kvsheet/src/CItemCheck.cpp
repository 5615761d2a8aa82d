#include "CItemCheck.h"

#include "FieldReader.h"

namespace qebo::kvsheet {

CItemCheck::CItemCheck() {
  kind = kKindCheck;
  number = -1;
  settingA = 0;
  inputOrder = 0;
}

bool CItemCheck::ParseLine(FieldReader& r) {
  readHead(r, true);
  readColours(r);
  readPlacement(r);
  for (int32_t& v : integers) v = r.ReadInt();
  state = integers[10] ? 1 : 0;
  caption = r.ReadField();
  readEventBlock(r);
  comment = r.ReadField();
  readEventTail(r);
  text = r.ReadField();
  return true;
}

int CItemCheck::SetCheck(int s) {
  s = s ? 1 : 0;
  if (s != state) {
    modified = 1;
    state = s;
  }
  return s;
}

int CItemCheck::ResetValue(bool forced) {
  int initial = InitialState() ? 1 : 0;
  return resetValue(forced, state, initial);
}

void CItemCheck::TakeSnapshot() { takeSnapshot(savedState, state); }
void CItemCheck::RestoreSnapshot() { restoreSnapshot(state, savedState); }

}  // namespace qebo::kvsheet
