#include "CItemEx.h"

#include "BitmapfileClass.h"
#include "FieldReader.h"

namespace qebo::kvsheet {

CItemEx::CItemEx() {
  kind = kKindFixed;
  keepValue = 0;
  settingA = 0;
  settingB = 0;
  inputOrder = 0;
}

CItemEx::~CItemEx() = default;

bool CItemEx::ParseLine(FieldReader& r) {
  readHead(r, false);
  readColours(r);
  for (int i = 0; i < 6; ++i) e[i] = r.ReadInt();
  kind = e[2] < 0 ? kKindFixed : e[3] < 0 ? kKindFixedPicture : kKindPicture;
  if (kind != kKindFixed) e[0] = 0;
  return true;
}

}  // namespace qebo::kvsheet
