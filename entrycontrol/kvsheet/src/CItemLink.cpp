#include "CItemLink.h"

#include "BitmapfileClass.h"
#include "CImage.h"
#include "FieldReader.h"

namespace qebo::kvsheet {

CItemLink::CItemLink() { kind = kKindPicture; }
CItemLink::~CItemLink() = default;

bool CItemLink::ParseLine(FieldReader& r) {
  readHead(r, false);
  pictureOffset = r.ReadInt();
  pictureLength = r.ReadInt();
  integer = r.ReadInt();
  pictureType = r.ReadInt();
  pictureSource = r.ReadInt();
  picturePath = r.ReadField();
  return true;
}

}  // namespace qebo::kvsheet
