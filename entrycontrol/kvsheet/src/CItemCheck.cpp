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
  number = r.ReadInt();
  name = r.ReadField();
  r.ReadField();
  readRectangle(r);
  foreColour = r.ReadColour();
  backColour = r.ReadColour();
  font = r.ReadInt();
  separate = r.ReadInt();
  inputOrder = r.ReadInt();
  keepValue = r.ReadInt();
  settingA = r.ReadInt();
  settingB = r.ReadInt();
  visible = r.ReadInt();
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
  if (keepValue && !forced) return keepValue;
  SetCheck(InitialState());
  return keepValue;
}

void CItemCheck::TakeSnapshot() {
  savedState = state;
  savedModified = modified;
}

void CItemCheck::RestoreSnapshot() {
  state = savedState;
  modified = savedModified;
}

}  // namespace qebo::kvsheet
