// A combo box (kind 9): a text chosen from a list given in the line, a list file or a string table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CItemBase.h"

namespace qebo::kvsheet {

class CItemStrTable;

class CItemCombo : public CItemBase {
 public:
  struct tag_LISTELEMENT {
    std::u16string display;
    std::u16string data;
  };

  CItemCombo();
  // withEventTail: false for sheets whose VERSION line starts with 1, 0 or 6, 0.
  bool ParseLine(FieldReader& reader) override;
  bool ParseLine(FieldReader& reader, bool withEventTail);
  int ResetValue(bool forced) override;
  void TakeSnapshot() override;
  void RestoreSnapshot() override;
  void RestoreText() { currentText = savedText; }

  int GetCount() const;
  const tag_LISTELEMENT* GetListElement(int index) const;
  void SetText(std::u16string_view text);
  void AddListElement(std::u16string_view display, std::u16string_view data);
  int RemoveListElement(std::u16string_view display);
  void ClearList();
  void Sort(int order);
  // Reads the list file (list source 1): one element per line.
  void LoadListFile();
  int HasCode() const;
  bool IsListInput() const { return flags & (1 << 1); }
  int GetMatchMode() const { return flags & (1 << 4) ? 1 : flags & (1 << 5) ? 2 : 0; }
  bool IsAutoDrop() const { return !(flags & (1 << 6)); }
  bool IsFreeText() const { return flags & (1 << 7); }

  int32_t pileMode = 0;
  int32_t settingC = 0;
  int32_t hAlign = 0, vAlign = 0;
  int32_t settingD = 0, settingE = 0;
  uint8_t inputCode[6] = {};
  int32_t flags = 1;
  int32_t integers[3] = {};
  int32_t sortOrder = 0;
  int32_t listSource = 0;  // 0 the line, 1 a list file, 17 a string table
  int32_t elementCount = 0;
  int32_t integer = 0;
  int32_t required = 0;
  std::u16string listReference;
  CItemStrTable* table = nullptr;
  std::u16string initialText, secondText, currentText, savedText;
  std::vector<tag_LISTELEMENT> list;
};

}  // namespace qebo::kvsheet
