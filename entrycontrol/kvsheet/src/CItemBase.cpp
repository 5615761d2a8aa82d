#include "CItemBase.h"

#include "FieldReader.h"

namespace qebo::kvsheet {

void CItemBase::setHiddenDefaults() {
  backColour = 17;
  foreColour = 0;
  visible = 0;
  settingB = 0;
  number = -1;
  settingA = 0;
  inputOrder = 0;
}

void CItemBase::readHead(FieldReader& r, bool withNumber) {
  if (withNumber) number = r.ReadInt();
  name = r.ReadField();
  r.ReadField();
  readRectangle(r);
}

void CItemBase::readColours(FieldReader& r) {
  foreColour = r.ReadColour();
  backColour = r.ReadColour();
}

void CItemBase::readPlacement(FieldReader& r) {
  font = r.ReadInt();
  separate = r.ReadInt();
  inputOrder = r.ReadInt();
  keepValue = r.ReadInt();
  settingA = r.ReadInt();
  settingB = r.ReadInt();
  visible = r.ReadInt();
}

void CItemBase::readRectangle(FieldReader& r) {
  left = r.ReadInt();
  top = r.ReadInt();
  width = r.ReadInt();
  height = r.ReadInt();
}

void CItemBase::readEventBlock(FieldReader& r) {
  for (int i = 0; i < 3; ++i) {
    events_[i].value = r.ReadInt();
    events_[i].extra = r.ReadInt();
    events_[i].offset = r.ReadInt();
    events_[i].mark = r.ReadInt();
  }
}

void CItemBase::readEventTail(FieldReader& r) {
  events_[1].text = r.ReadField();
  events_[0].text = r.ReadField();
  events_[2].text = r.ReadField();
  events_[3].offset = r.ReadInt();
  events_[3].mark = r.ReadInt();
  events_[3].text = r.ReadField();
}

void ReadCode(FieldReader& r, uint8_t code[6]) {
  std::u16string text = r.ReadField();
  for (int i = 0; i < 6; ++i) {
    int hi = 2 * size_t(i) < text.size() ? text[2 * size_t(i)] - u'0' : 0;
    int lo = 2 * size_t(i) + 1 < text.size() ? text[2 * size_t(i) + 1] - u'0' : 0;
    code[i] = uint8_t(hi * 10 + lo);
  }
}

}  // namespace qebo::kvsheet
