#include "CItemData.h"

#include <algorithm>
#include <cstddef>

#include "kvsheet.h"

namespace qebo::kvsheet {

namespace {

constexpr char16_t kTriangle = 0x25B2;
constexpr char16_t kYen = u'\\';

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The characters of text that fit in width columns.
std::u16string cutToWidth(std::u16string_view text, int width) {
  std::u16string out;
  int used = 0;
  for (char16_t c : text) {
    if (used + CharColumns(c) > width) break;
    used += CharColumns(c);
    out.push_back(c);
  }
  return out;
}

std::u16string stars(std::u16string_view text, int limit) {
  int n = TextColumns(text);
  if (limit > 0) n = std::min(n, limit);
  return std::u16string(size_t(n), u'*');
}

}  // namespace

void CItemData::Clear() {
  bytes_.clear();
  length_ = 0;
  negative_ = false;
  intDigits_ = decDigits_ = 0;
  display_.clear();
}

void CItemData::Assign(const CItemData& other) {
  if (this == &other) return;
  bytes_ = other.bytes_;
  length_ = other.length_;
  negative_ = other.negative_;
  intDigits_ = other.intDigits_;
  decDigits_ = other.decDigits_;
  display_.clear();
}

int CItemData::Differs(const CItemData& other) const {
  if (length_ != other.length_) return 1;
  if (length_ == 0) return 0;
  return bytes_ != other.bytes_ || negative_ != other.negative_ ? 1 : 0;
}

int CItemData::SetValue(std::u16string_view text, const CItemFormat& format) {
  Clear();
  switch (format.kind) {
    case 0:
    case 4:
      if (!text.empty()) {
        bytes_.resize((text.size() + 1) * 2);
        for (size_t i = 0; i < text.size(); ++i) {
          bytes_[2 * i] = uint8_t(text[i]);
          bytes_[2 * i + 1] = uint8_t(text[i] >> 8);
        }
        length_ = int32_t(text.size() * 2);
      }
      return 0;
    case 1:
      return parseNumber(text, format, false);
    default:
      return -3;
  }
}

int CItemData::SetValueChecked(std::u16string_view text, const CItemFormat& format) {
  if (format.kind != 1) return SetValue(text, format);
  Clear();
  return parseNumber(text, format, true);
}

int CItemData::parseNumber(std::u16string_view text, const CItemFormat& format, bool checked) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return 0;
  std::u16string digits;  // digits and point, commas dropped
  bool negative = false;
  if (format.zeroText &&
      std::all_of(text.begin(), text.end(), [&](char16_t c) { return c == format.zeroText; })) {
    digits = u"0";
  } else {
    bool sign = false, leadingSign = false, started = false, digit = false, point = false, yen = false;
    size_t numberEnd = text.size();
    std::vector<size_t> commas;
    size_t pointAt = std::u16string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
      char16_t c = text[i];
      if (isBlank(c)) {
        if (started) return kErrInvalidNumber;
      } else if (c == u'+' || c == u'-' || c == kTriangle) {
        if (sign) return kErrInvalidNumber;
        sign = true;
        if (!started) {
          leadingSign = true;
        } else if (i + 1 == text.size()) {
          numberEnd = i;
        } else {
          return kErrInvalidNumber;
        }
        negative = c != u'+';
      } else if (c == u',') {
        if (!digit || point) return kErrInvalidNumber;
        commas.push_back(i);
      } else if (c == u'.') {
        if (point) return kErrInvalidNumber;
        point = started = true;
        pointAt = i;
        digits.push_back(c);
      } else if (isDigit(c)) {
        started = digit = true;
        digits.push_back(c);
      } else if (c == kYen) {
        bool first = i == 0 || (i == 1 && leadingSign);
        if (yen || !first) return kErrInvalidNumber;
        yen = true;
      } else {
        return kErrInvalidNumber;
      }
    }
    size_t intEnd = pointAt != std::u16string_view::npos ? pointAt : numberEnd;
    for (size_t at : commas) {
      if ((intEnd - at) % 4 != 0) return kErrInvalidNumber;
    }
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == u'0') ++lead;
    digits.erase(0, lead);
    if (digits.find(u'.') != std::u16string::npos) {
      while (!digits.empty() && digits.back() == u'0') digits.pop_back();
      if (!digits.empty() && digits.back() == u'.') digits.pop_back();
    }
    if (digits.empty()) digits = u"0";
    if (digits.front() == u'.') digits.insert(digits.begin(), u'0');
  }
  size_t p = digits.find(u'.');
  int32_t intDigits = int32_t(p == std::u16string::npos ? digits.size() : p);
  int32_t decDigits = int32_t(p == std::u16string::npos ? 0 : digits.size() - p - 1);
  if (checked && (intDigits >= 64 || decDigits >= 100)) return kErrTooManyDigits;
  bytes_.assign((digits.size() + 1) / 2, 0);
  for (size_t k = 0; k < digits.size(); ++k) {
    uint8_t sym = digits[k] == u'.' ? 11 : uint8_t(digits[k] - u'0' + 1);
    bytes_[k / 2] |= k % 2 == 0 ? uint8_t(sym << 4) : sym;
  }
  length_ = int32_t(digits.size());
  negative_ = negative && digits != u"0";
  intDigits_ = intDigits;
  decDigits_ = decDigits;
  return 0;
}

std::u16string CItemData::symbols() const {
  std::u16string out;
  for (int k = 0; k < length_; ++k) {
    uint8_t sym = k % 2 == 0 ? bytes_[k / 2] >> 4 : bytes_[k / 2] & 0x0F;
    out.push_back(sym == 11 ? u'.' : char16_t(u'0' + sym - 1));
  }
  return out;
}

int CItemData::GetValue(std::u16string& out, const CItemFormat& format) const {
  if (format.kind == 0 || format.kind == 4) {
    out.clear();
    for (int i = 0; i + 1 < length_; i += 2) out.push_back(char16_t(bytes_[i] | (bytes_[i + 1] << 8)));
  } else if (format.kind == 1) {
    out = length_ == 0 ? u"" : (negative_ ? u"-" : u"") + symbols();
  }
  return 0;
}

int CItemData::Format(std::u16string& out, const CItemFormat& format, int width, int secondWidth) {
  std::u16string text;
  int fillWidth = width > 0 ? width : secondWidth;
  switch (format.kind) {
    case 0: {
      GetValue(text, format);
      int w = width != 0 ? width : secondWidth;
      if (w >= 1) text = cutToWidth(text, w);
      if (format.mask & 1) text = stars(text, 0);
      display_ = format.prefix + text + format.suffix;
      break;
    }
    case 4: {
      GetValue(text, format);
      int w = width != 0 ? width : secondWidth;
      display_ = w >= 1 ? cutToWidth(text, w) : text;
      break;
    }
    case 1:
      if (length_ == 0) {
        display_ = format.prefix;
        if (format.fill && fillWidth > 0) display_.append(size_t(fillWidth), format.mask & 1 ? u'*' : u' ');
        display_ += format.suffix;
      } else {
        display_ = format.prefix + formatNumber(format, width, secondWidth) + format.suffix;
      }
      break;
    default:
      return 0;
  }
  out = display_;
  return 0;
}

std::u16string CItemData::formatNumber(const CItemFormat& f, int width, int secondWidth) const {
  std::u16string sym = symbols();
  size_t p = sym.find(u'.');
  std::u16string intPart = p == std::u16string::npos ? sym : sym.substr(0, p);
  std::u16string decPart = p == std::u16string::npos ? u"" : sym.substr(p + 1);
  const size_t places = f.decimals;

  // 1. Rounding at the last kept decimal.
  if (decPart.size() > places && (f.rounding == 1 || (f.rounding == 3 && decPart[places] >= u'5'))) {
    std::u16string kept = intPart + decPart.substr(0, places);
    int i = int(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[size_t(i)] == u'9') {
        kept[size_t(i)] = u'0';
      } else {
        ++kept[size_t(i)];
        break;
      }
    }
    size_t intLen = intPart.size();
    if (i < 0) {
      kept.insert(kept.begin(), u'1');
      ++intLen;
    }
    intPart = kept.substr(0, intLen);
    decPart = kept.substr(intLen);
  }

  // 2. Decimals.
  std::u16string s = intPart;
  if (places > 0) {
    bool hadDecimals = !decPart.empty();
    if (decPart.size() > places) decPart.resize(places);
    if (f.decimalFill == 1 || f.decimalFill == 2) {
      char16_t pad = f.decimalFill == 1 ? u'0' : u' ';
      if (!f.hidePoint) s.push_back(hadDecimals || f.decimalFill == 1 ? u'.' : u' ');
      decPart.append(places - decPart.size(), pad);
      s += decPart;
    } else if (hadDecimals) {
      if (!f.hidePoint) s.push_back(u'.');
      s += decPart;
    }
  }
  size_t intLen = intPart.size();

  // 3. Zero.
  bool zero = std::all_of(s.begin(), s.end(), [](char16_t c) { return c == u'0' || c == u'.' || c == u' '; });
  if (zero && f.zeroText && intLen > 0) s[intLen - 1] = f.zeroText;

  // 4. Grouping.
  if (f.grouping) {
    std::u16string grouped;
    for (size_t i = 0; i < intLen; ++i) {
      if (i > 0 && (intLen - i) % 3 == 0) grouped.push_back(u',');
      grouped.push_back(s[i]);
    }
    s = grouped + s.substr(intLen);
    intLen = grouped.size();
  }

  // 5. Fill.
  int fillWidth = width > 0 ? width : secondWidth;
  if (f.fill && fillWidth > 0) {
    int signCols = 0;
    if (!zero) {
      if (f.signStyle == 0 && negative_) signCols = 1;
      if (f.signStyle == 1 && negative_) signCols = 2;
      if (f.signStyle == 2) signCols = 1;
    }
    int count = fillWidth - int(s.size()) - (f.currency ? 1 : 0) - signCols;
    if (count >= 1) {
      std::u16string pad;
      if (f.fill == 1 && f.grouping) {
        for (int k = count; k >= 1; --k) {
          size_t pos = intLen + size_t(k);  // position counted from the end of the integer part
          char16_t ch = pos % 4 == 0 ? u',' : u'0';
          if (k == count && ch == u',') ch = u' ';
          pad.push_back(ch);
        }
      } else {
        pad.assign(size_t(count), f.fill == 1 ? u'0' : u' ');
      }
      s = pad + s;
    }
  }

  // 6. Currency mark; 7. sign.
  if (f.currency) s.insert(s.begin(), kYen);
  if (!zero) {
    char16_t sign = 0;
    if (negative_)
      sign = f.signStyle == 1 ? kTriangle : u'-';
    else if (f.signStyle == 2)
      sign = u'+';
    if (sign) {
      if (f.signPosition == 1) {
        s.push_back(sign);
      } else if (f.signPosition == 2) {
        size_t at = 0;
        while (at < s.size() && (s[at] == kYen || s[at] == u' ')) ++at;
        s.insert(s.begin() + std::ptrdiff_t(at), sign);
      } else {
        s.insert(s.begin(), sign);
      }
    }
  }

  // 8. Width.
  int cols = TextColumns(s);
  if (f.mask & 1) return stars(s, width);
  if (width > 0 && cols > width)
    return f.overflowMode ? cutToWidth(s, secondWidth) : std::u16string(size_t(width), u'*');
  if (secondWidth > 0 && secondWidth < cols && !f.overflowMode)
    return std::u16string(size_t(secondWidth), u'*');
  return s;
}

}  // namespace qebo::kvsheet
