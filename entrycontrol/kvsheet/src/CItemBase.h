// The base of every sheet item: number, kind, colours, rectangle, font and region, flags, names
// and the four event script slots.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qebo::kvsheet {

class FieldReader;

// Item kinds.
enum ItemKind : int {
  kKindText = 0,
  kKindNumber = 1,
  kKindLongText = 4,
  kKindCheck = 6,
  kKindOption = 7,
  kKindOptionGroup = 8,
  kKindCombo = 9,
  kKindFixed = 11,
  kKindFixedPicture = 12,
  kKindPicture = 13,
  kKindStrTable = 14,
};

struct EventSlot {
  std::u16string name;  // set only at run time
  std::u16string text;
  int32_t mark = 0;  // above 0: the item has a compiled script for the event
  int32_t offset = 0;
  int32_t extra = 0;
  int32_t value = 0;
};

#define QEBO_KV_EVENT_ACCESSORS(n)                                                             \
  const std::u16string& GetEvent##n##Name() const { return events_[n - 1].name; }              \
  const std::u16string& GetEvent##n##Text() const { return events_[n - 1].text; }              \
  std::u16string& SetEvent##n##Text(std::u16string_view t) { return events_[n - 1].text = t; } \
  std::u16string& SetEvent##n##Name(std::u16string_view t) { return events_[n - 1].name = t; } \
  void SetEvent##n##Value(int32_t v) { events_[n - 1].value = v; }                             \
  int32_t GetEvent##n##Value() const { return events_[n - 1].value; }                          \
  void SetEvent##n##Offset(int32_t v) { events_[n - 1].offset = v; }                           \
  int32_t GetEvent##n##Offset() const { return events_[n - 1].offset; }                        \
  int32_t GetEvent##n##Extra() const { return events_[n - 1].extra; }                          \
  void SetEvent##n##Mark(int32_t v) { events_[n - 1].mark = v; }                               \
  int32_t GetEvent##n##Mark() const { return events_[n - 1].mark; }

class CItemBase {
 public:
  virtual ~CItemBase() = default;

  QEBO_KV_EVENT_ACCESSORS(1)
  QEBO_KV_EVENT_ACCESSORS(2)
  QEBO_KV_EVENT_ACCESSORS(3)
  QEBO_KV_EVENT_ACCESSORS(4)

  // Reads the fields after the keyword; false refuses the line.
  virtual bool ParseLine(FieldReader& reader) = 0;
  // Back to the initial value; without force an item whose value belongs to the record stays.
  // Returns the keep-value field for the kinds that report it.
  virtual int ResetValue(bool forced) { return (void)forced, 0; }
  virtual void TakeSnapshot() {}
  virtual void RestoreSnapshot() {}

  std::u16string GetName() const { return name; }
  const EventSlot& Event(int slot) const { return events_[slot - 1]; }

  int32_t number = 0;
  int32_t kind = 0;
  int32_t backColour = 0;
  int32_t foreColour = 0;
  int32_t height = 0, width = 0, top = 0, left = 0;
  int32_t font = 0;
  int32_t separate = 0;
  int32_t visible = 1;
  int32_t keepValue = 1;
  int32_t settingA = 0;
  int32_t settingB = 1;
  int32_t inputOrder = 0;
  std::u16string name;
  std::u16string secondName;
  std::u16string comment;
  int32_t serial = 0;
  int32_t modified = 0;
  int32_t savedModified = 0;

 protected:
  // Defaults of the items that are not drawn (string tables, option groups).
  void setHiddenDefaults();
  // Parts shared by the line parsers: the item number (when the line has one), the name, an
  // ignored text and the rectangle; the two colours; font, region, input order, keep value,
  // settings A and B and visibility.
  void readHead(FieldReader& r, bool withNumber);
  void readColours(FieldReader& r);
  void readPlacement(FieldReader& r);
  void readRectangle(FieldReader& r);
  void readEventBlock(FieldReader& r);  // value, extra, offset, mark of slots 1 to 3
  void readEventTail(FieldReader& r);   // texts of slots 2, 1, 3; offset, mark and text of slot 4

  // A value's reset, snapshot and roll-back with the modified flag.
  template <typename V>
  int resetValue(bool forced, V& current, const V& initial) {
    if (keepValue && !forced) return keepValue;
    if (!(current == initial)) {
      modified = 1;
      current = initial;
    }
    return keepValue;
  }
  template <typename V>
  void takeSnapshot(V& saved, const V& current) {
    saved = current;
    savedModified = modified;
  }
  template <typename V>
  void restoreSnapshot(V& current, const V& saved) {
    current = saved;
    modified = savedModified;
  }

  EventSlot events_[4];
};

#undef QEBO_KV_EVENT_ACCESSORS

// Reads a code field: twelve decimal digits giving six bytes.
void ReadCode(FieldReader& r, uint8_t code[6]);

}  // namespace qebo::kvsheet
