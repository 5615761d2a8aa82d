// A text, numeric or long-text input item (kinds 0, 1 and 4).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CItemBase.h"
#include "CItemData.h"
#include "CItemFormat.h"

namespace qebo::kvsheet {

class CItem : public CItemBase {
 public:
  static constexpr int kTextLimit = 8192;
  static constexpr int kLongTextLimit = 131072;

  CItem();

  bool ParseLine(FieldReader& reader) override;
  int ResetValue(bool forced) override;
  void TakeSnapshot() override;
  void RestoreSnapshot() override;
  void DropSnapshot();

  std::u16string GetData() const;
  std::u16string GetInitialText() const;
  // Typed input with every check; throws CLocalException and keeps the old value on refusal.
  void InputData(std::u16string_view text);
  // A value set by program: only the length limits apply.
  void SetData(std::u16string_view text);
  std::u16string GetDisplayText(int width);
  int SetFormat(std::u16string_view format);
  void SetDataType(int type);
  const std::u16string& GetPrefixText() const { return prefix; }
  const std::u16string& GetSuffixText() const { return suffix; }
  void SetPrefixText(std::u16string_view text);
  void SetSuffixText(std::u16string_view text);
  void SetMask(bool on);
  int HasCode() const;
  int IsHyperlink() const;
  std::u16string GetAttributeText() const;
  void SetAttributeText(std::u16string_view text);

  void SaveAttributes();
  void RestoreAttributes();
  int GetSavedDataType() const;

  int32_t settingC = 0;
  uint8_t inputCode[6] = {};
  int32_t settingD = 0, settingE = 0;
  int32_t displayOnly = 0;
  CItemFormat format;
  int32_t hAlign = 0, vAlign = 0;
  int32_t vertical = 0;
  int32_t drawMode = 0;
  int32_t inputLength = 0;
  int32_t displayWidth = 0;
  int32_t hasMin = 0, hasMax = 0;
  int32_t pileMode = 0;
  int32_t settingF = 0;
  int32_t further[2] = {};
  CItemData initial, minimum, maximum;
  std::u16string pileText, prefix, suffix, hyperlink;
  CItemData snapshot, current;

 private:
  struct Saved {
    int32_t settingC;
    uint8_t inputCode[6];
    int32_t settingD, settingE, displayOnly;
    CItemFormat format;
    int32_t hAlign, vAlign, vertical, drawMode, inputLength, displayWidth, hasMin, hasMax, pileMode, settingF;
    int32_t further[2];
  };
  void store(const CItemData& value);
  void checkLength(std::u16string_view text) const;
  std::unique_ptr<Saved> saved_;
};

}  // namespace qebo::kvsheet
