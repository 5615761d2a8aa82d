#include "CItem.h"

#include <cstring>

#include "CCharConvertor.h"
#include "CLocalException.h"
#include "CMultPrec.h"
#include "FieldReader.h"
#include "PathUtil.h"

namespace qebo::kvsheet {

namespace {

std::u16string formatInt(const char16_t* pattern, int value) {
  std::u16string out;
  std::u16string_view p = pattern;
  size_t at = p.find(u"%d");
  std::string digits = std::to_string(value);
  out.append(p.substr(0, at));
  out.append(digits.begin(), digits.end());
  out.append(p.substr(at + 2));
  return out;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

CItem::CItem() {
  kind = kKindText;
  keepValue = 0;
  settingA = 0;
  settingB = 0;
  inputOrder = 0;
}

bool CItem::ParseLine(FieldReader& r) {
  readHead(r, true);
  readColours(r);
  settingC = r.ReadInt();
  font = r.ReadInt();
  separate = r.ReadInt();
  ReadCode(r, inputCode);
  settingD = r.ReadInt();
  settingE = r.ReadInt();
  inputOrder = r.ReadInt();
  displayOnly = r.ReadInt();
  visible = r.ReadInt();
  keepValue = r.ReadInt();
  settingA = r.ReadInt();
  int valueKind = 0;
  hAlign = vAlign = vertical = drawMode = 0;
  for (char16_t c : r.ReadField()) {
    switch (c) {
      case u'S':
        valueKind = 0;
        break;
      case u'N':
        valueKind = 1;
        break;
      case u'O':
        valueKind = 4;
        break;
      case u'L':
        hAlign = 0;
        break;
      case u'C':
        hAlign = 1;
        break;
      case u'R':
        hAlign = 2;
        break;
      case u'B':
        vAlign = 0;
        break;
      case u'M':
        vAlign = 1;
        break;
      case u'T':
        vAlign = 2;
        break;
      case u'H':
        vertical = 0;
        break;
      case u'V':
        vertical = 1;
        break;
      case u'E':
        settingB = 1;
        break;
      case u'X':
        settingB = 0;
        break;
      case u'P':
        drawMode = 2;
        break;
      default:
        break;
    }
  }
  if (valueKind == 4) vertical = 0;
  format.kind = uint8_t(valueKind);
  format.Parse(r.ReadField());
  kind = format.kind;
  inputLength = r.ReadInt();
  std::u16string initialText = r.ReadField();
  if (format.kind != 3) {
    if (initial.SetValue(initialText, format) != 0) return false;
    current.Assign(initial);
  }
  std::u16string maxText = r.ReadField(), minText = r.ReadField();
  if (kind == kKindNumber) {
    hasMax = !maxText.empty();
    hasMin = !minText.empty();
    if (hasMax && maximum.SetValue(maxText, format) != 0) return false;
    if (hasMin && minimum.SetValue(minText, format) != 0) return false;
  }
  readEventBlock(r);
  pileText = r.ReadField();
  comment = r.ReadField();
  std::u16string widthText = r.ReadField();
  displayWidth = widthText.empty() ? inputLength : WToI(widthText);
  pileMode = r.ReadInt();
  settingF = r.ReadInt();
  prefix = r.ReadField();
  if (prefix.empty() && format.further1) prefix = std::u16string(1, format.further1);
  suffix = r.ReadField();
  if (suffix.empty() && format.further2) suffix = std::u16string(1, format.further2);
  hyperlink = r.ReadField();
  readEventTail(r);
  for (char16_t c : r.ReadField()) {
    switch (c) {
      case u'D':
        format.checkFlags |= kCheckNoDecimals;
        break;
      case u'H':
        format.checkFlags |= kCheckHiraganaOnly;
        break;
      case u'K':
        format.checkFlags |= kCheckKatakanaOnly;
        break;
      case u'R':
        format.checkFlags |= kCheckRequired;
        break;
      case u'S':
        format.checkFlags |= kCheckNoVendor;
        break;
      case u'U':
        format.checkFlags |= kCheckNoUserDefined;
        break;
      case u'g':
        format.checkFlags |= kCheckMinExclusive;
        break;
      case u'k':
        format.checkFlags |= kCheckNoHalfKatakana;
        break;
      case u's':
        format.checkFlags |= kCheckMaxExclusive;
        break;
      default:
        break;
    }
  }
  format.lengthCheck = uint8_t(r.ReadInt());
  format.checkLength = r.ReadInt();
  format.maxDecimals = r.ReadInt();
  return true;
}

std::u16string CItem::GetData() const {
  std::u16string out;
  if (!displayOnly) current.GetValue(out, format);
  return out;
}

std::u16string CItem::GetInitialText() const {
  std::u16string out;
  initial.GetValue(out, format);
  return out;
}

void CItem::store(const CItemData& value) {
  if (value.Differs(current)) {
    modified = 1;
    current.Assign(value);
  }
}

void CItem::checkLength(std::u16string_view text) const {
  if (kind == kKindText && text.size() > size_t(kTextLimit)) {
    throw CLocalException(-29580, formatInt(u"入力文字数が%d", kTextLimit));
  }
  if (kind == kKindLongText && text.size() > size_t(kLongTextLimit)) {
    throw CLocalException(-29580, formatInt(u"入力文字数が%d", kLongTextLimit));
  }
}

void CItem::InputData(std::u16string_view text) {
  if (displayOnly) return;
  if (kind == kKindNumber) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  }
  CItemData value;
  int rc = value.SetValueChecked(text, format);
  if (rc != 0) throw CLocalException(rc);
  if (kind != kKindNumber) {
    checkLength(text);
    if (!text.empty()) {
      int count = CountChars(text, true);
      if (format.lengthCheck == 1 && format.checkLength != 0 && count != format.checkLength) {
        throw CLocalException(-29581, formatInt(u"入力文字数が%d", format.checkLength));
      }
      if (format.lengthCheck == 2 && format.checkLength != 0 && count > format.checkLength) {
        throw CLocalException(-29580, formatInt(u"入力文字数が%d", format.checkLength));
      }
      uint32_t f = format.checkFlags;
      if ((f & kCheckNoHalfKatakana) && ContainsHalfwidthKatakana(text)) throw CLocalException(-29579);
      if ((f & kCheckKatakanaOnly) && !IsAllKatakana(text)) throw CLocalException(-29578);
      if ((f & kCheckHiraganaOnly) && !IsAllHiragana(text)) throw CLocalException(-29577);
      if ((f & kCheckNoUserDefined) && ContainsUserDefinedChar(text)) throw CLocalException(-29575);
      if ((f & kCheckNoVendor) && ContainsVendorChar(text)) throw CLocalException(-29576);
    }
  } else if (!text.empty()) {
    std::u16string plain;
    value.GetValue(plain, format);
    CMultPrec number;
    number.SetString(plain);
    auto bound = [&](const CItemData& limit, bool exclusive, bool upper) {
      std::u16string limitText;
      limit.GetValue(limitText, format);
      if (limitText.empty()) return;
      CMultPrec b;
      b.SetString(limitText);
      std::u16string detail = u"入力数値が" + limitText;
      if (upper) {
        if (exclusive ? number.IsGreaterEqual(b) : number.IsGreater(b)) {
          throw CLocalException(exclusive ? -29590 : -29589, detail);
        }
      } else if (exclusive ? number.IsLessEqual(b) : number.IsLess(b)) {
        throw CLocalException(exclusive ? -29588 : -29587, detail);
      }
    };
    if (hasMax) bound(maximum, format.checkFlags & kCheckMaxExclusive, true);
    if (hasMin) bound(minimum, format.checkFlags & kCheckMinExclusive, false);
    if ((format.checkFlags & kCheckNoDecimals) && value.DecimalDigits() > 0) throw CLocalException(-29583);
    if (format.maxDecimals != 0 && value.DecimalDigits() > format.maxDecimals) {
      throw CLocalException(-29582, formatInt(u"入力数値の小数桁数が%d", format.maxDecimals));
    }
    int len = int(plain.size());
    if (format.lengthCheck == 1 && format.checkLength != 0 && len != format.checkLength) {
      throw CLocalException(-29581, formatInt(u"入力文字数が%d", format.checkLength));
    }
    if (format.lengthCheck == 2 && format.checkLength != 0 && len > format.checkLength) {
      throw CLocalException(-29580, formatInt(u"入力文字数が%d", format.checkLength));
    }
  }
  store(value);
}

void CItem::SetData(std::u16string_view text) {
  if (displayOnly) return;
  if (kind == kKindNumber) {
    auto trim = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!text.empty() && trim(text.front())) text.remove_prefix(1);
    while (!text.empty() && trim(text.back())) text.remove_suffix(1);
  }
  checkLength(text);
  CItemData value;
  int rc = value.SetValue(text, format);
  if (rc != 0) throw CLocalException(rc);
  store(value);
}

std::u16string CItem::GetDisplayText(int w) {
  format.prefix = prefix;
  format.suffix = suffix;
  std::u16string out;
  (displayOnly ? initial : current).Format(out, format, displayWidth, w);
  return out;
}

int CItem::SetFormat(std::u16string_view text) {
  int rc = format.Parse(text);
  kind = format.kind;
  return rc;
}

void CItem::SetDataType(int type) {
  format.kind = uint8_t(type);
  kind = type;
}

void CItem::SetPrefixText(std::u16string_view text) {
  prefix = text;
  format.further1 = text.empty() ? 0 : text.front();
}

void CItem::SetSuffixText(std::u16string_view text) {
  suffix = text;
  format.further2 = text.empty() ? 0 : text.front();
}

void CItem::SetMask(bool on) {
  if (on) {
    format.mask |= 1;
  } else {
    format.mask &= uint8_t(~1u);
  }
}

int CItem::HasCode() const {
  for (uint8_t b : inputCode) {
    if (b) return 1;
  }
  return 0;
}

int CItem::IsHyperlink() const { return settingB == 0 && !hyperlink.empty() ? 1 : 0; }

int CItem::ResetValue(bool forced) {
  if (displayOnly || (keepValue && !forced)) return 0;
  store(initial);
  return 0;
}

void CItem::TakeSnapshot() {
  if (displayOnly) return;
  snapshot.Assign(current);
  savedModified = modified;
}

void CItem::RestoreSnapshot() {
  if (displayOnly) return;
  current.Assign(snapshot);
  modified = savedModified;
}

void CItem::DropSnapshot() { snapshot.Clear(); }

std::u16string CItem::GetAttributeText() const {
  std::u16string out;
  auto put = [&](char16_t letter, int value, int hi) {
    if (value >= 0 && value <= hi) {
      out.push_back(letter);
      std::string d = std::to_string(value);
      out.append(d.begin(), d.end());
    }
  };
  put(u'S', format.signStyle, 2);
  put(u'P', format.signPosition, 2);
  put(u'K', format.fill, 2);
  put(u'E', format.decimalFill, 2);
  put(u'B', format.rounding, 3);
  out.push_back(u'D');
  std::string d = std::to_string(format.decimals >= 99 ? 0 : format.decimals);
  out.append(d.begin(), d.end());
  if (format.zeroText) {
    out.push_back(u'Z');
    out.push_back(format.zeroText);
  }
  put(u'Y', format.currency, 1);
  put(u'C', format.grouping, 1);
  out += format.hidePoint ? u"V1" : u"V0";
  put(u'H', hAlign, 2);
  put(u'W', vAlign, 2);
  return out;
}

void CItem::SetAttributeText(std::u16string_view text) {
  static constexpr std::u16string_view kLetters = u"HWSPKEBDZYCV";
  auto apply = [&](char16_t letter, std::u16string_view valueText) {
    if (valueText.empty()) return;
    int v = WToI(valueText);
    auto inRange = [&](int hi) { return v >= 0 && v <= hi; };
    switch (letter) {
      case u'H':
        if (inRange(2)) hAlign = v;
        break;
      case u'W':
        if (inRange(2)) vAlign = v;
        break;
      case u'S':
        if (inRange(2)) format.signStyle = uint8_t(v);
        break;
      case u'P':
        if (inRange(2)) format.signPosition = uint8_t(v);
        break;
      case u'K':
        if (inRange(2)) format.fill = uint8_t(v);
        break;
      case u'E':
        if (inRange(2)) format.decimalFill = uint8_t(v);
        break;
      case u'B':
        if (inRange(3)) format.rounding = uint8_t(v);
        break;
      case u'D':
        format.decimals = uint8_t(v);
        break;
      case u'Y':
        if (inRange(1)) format.currency = uint8_t(v);
        break;
      case u'C':
        if (inRange(1)) format.grouping = uint8_t(v);
        break;
      case u'V':
        if (inRange(1)) format.hidePoint = uint8_t(v);
        break;
      default:
        break;
    }
  };
  char16_t letter = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    bool end = i == text.size();
    if (!end && kLetters.find(text[i]) == std::u16string_view::npos) continue;
    if (letter) apply(letter, text.substr(start, i - start));
    letter = 0;
    if (end) break;
    if (text[i] == u'Z') {
      format.zeroText = i + 1 < text.size() ? text[i + 1] : 0;
      ++i;
      start = i + 1;
      continue;
    }
    letter = text[i];
    start = i + 1;
  }
}

void CItem::SaveAttributes() {
  if (saved_) return;
  saved_ = std::make_unique<Saved>(Saved{settingC,
                                         {},
                                         settingD,
                                         settingE,
                                         displayOnly,
                                         format,
                                         hAlign,
                                         vAlign,
                                         vertical,
                                         drawMode,
                                         inputLength,
                                         displayWidth,
                                         hasMin,
                                         hasMax,
                                         pileMode,
                                         settingF,
                                         {further[0], further[1]}});
  std::memcpy(saved_->inputCode, inputCode, sizeof inputCode);
}

void CItem::RestoreAttributes() {
  if (!saved_) return;
  const Saved& s = *saved_;
  settingC = s.settingC;
  std::memcpy(inputCode, s.inputCode, sizeof inputCode);
  settingD = s.settingD;
  settingE = s.settingE;
  displayOnly = s.displayOnly;
  format.CopyFrom(s.format);
  hAlign = s.hAlign;
  vAlign = s.vAlign;
  vertical = s.vertical;
  drawMode = s.drawMode;
  inputLength = s.inputLength;
  displayWidth = s.displayWidth;
  hasMin = s.hasMin;
  hasMax = s.hasMax;
  pileMode = s.pileMode;
  settingF = s.settingF;
  further[0] = s.further[0];
  further[1] = s.further[1];
  kind = format.kind;
}

int CItem::GetSavedDataType() const { return saved_ ? saved_->format.kind : -1; }

}  // namespace qebo::kvsheet
