#include "CItemOption.h"

#include "FieldReader.h"

namespace qebo::kvsheet {

CItemOption::CItemOption() {
  kind = kKindOption;
  keepValue = 0;
  number = -1;
  settingA = 0;
  inputOrder = 0;
}

bool CItemOption::ParseLine(FieldReader& r) {
  readHead(r, false);
  readColours(r);
  font = r.ReadInt();
  separate = r.ReadInt();
  inputOrder = r.ReadInt();
  settingB = r.ReadInt();
  visible = r.ReadInt();
  groupName = r.ReadField();
  for (int32_t& v : integers) v = r.ReadInt();
  text1 = r.ReadField();
  text2 = r.ReadField();
  comment = r.ReadField();
  text3 = r.ReadField();
  return true;
}

}  // namespace qebo::kvsheet
