#include "kroCalcWordNum.h"

#include <cmath>
#include <string>

#include "kroCalcTexts.h"

namespace qebo::pvformulas {

namespace {

constexpr std::u16string_view kStars = u"*********";

std::u16string_view Ones(int64_t n) { return kroCalcText(static_cast<int32_t>(230 + n)); }
std::u16string_view Teens(int64_t u) { return kroCalcText(static_cast<int32_t>(240 + u)); }
std::u16string_view Tens(int64_t t) { return kroCalcText(static_cast<int32_t>(248 + t)); }

void Append(std::u16string& text, std::u16string_view word) {
  if (!text.empty()) text.push_back(u' ');
  text.append(word);
}

// The minor units of a fraction: whole hundredths, one more when the rest is above a half.
int64_t MinorUnits(double rest) {
  double scaled = rest * 100;
  double whole = std::floor(scaled);
  return static_cast<int64_t>(whole) + (scaled - whole > 0.5 ? 1 : 0);
}

}  // namespace

HRESULT kroCalcWordNum(kroCComVariant& result, double amount, int32_t format, uint32_t codePage) {
  if (format >= 3 && format <= 5) {
    if (codePage == 932 || codePage == 949) return kroCalcWordNumKanji(result, amount, format, codePage);
    if (codePage == 936 || codePage == 950) return kroCalcWordNumChinese(result, amount, format, codePage);
  }
  return kroCalcWordNumEnglish(result, amount, format == 1 || format == 2 ? format : 0);
}

HRESULT kroCalcWordNumEnglish(kroCComVariant& result, double amount, int32_t format) {
  if (!(amount <= 2147483647.0) || amount < 0) {
    kroCalcValue::SetText(result, kStars);
    return S_OK;
  }
  std::u16string text;
  double rest = amount;
  constexpr int64_t kDivisors[] = {1000000000, 1000000, 1000, 1};
  constexpr int32_t kGroups[] = {261, 260, 259, 0};
  for (int g = 0; g < 4; ++g) {
    int64_t q = static_cast<int64_t>(std::floor(rest)) / kDivisors[g];
    rest -= static_cast<double>(q * kDivisors[g]);
    if (q == 0) continue;
    int64_t h = q / 100, t = (q % 100) / 10, u = q % 10;
    if (h > 0) {
      Append(text, Ones(h));
      text += u" ";
      text += kroCalcText(258);
    }
    if (t == 1)
      Append(text, Teens(u));
    else if (t >= 2)
      Append(text, Tens(t));
    if (u > 0 && t != 1) {
      if (t > 0 || h > 0) {
        text += u"-";
        text += Ones(u);
      } else {
        Append(text, Ones(u));
      }
    }
    if (kGroups[g]) Append(text, kroCalcText(kGroups[g]));
  }
  if (text.empty()) text = kroCalcText(264);
  auto dollars = [&]() {
    Append(text,
           kroCalcValue::CompareNoCase(text, kroCalcText(231)) == 0 ? kroCalcText(262) : kroCalcText(228));
  };
  if (format == 1) dollars();
  if (format == 2) {
    int64_t c = MinorUnits(rest);
    if (c > 99) return E_FAIL;
    std::u16string cents;
    if (c == 0)
      cents = kroCalcText(264);
    else if (c >= 10 && c <= 19)
      cents = Teens(c - 10);
    else if (c >= 20) {
      cents = Tens(c / 10);
      if (c % 10) {
        cents += u"-";
        cents += Ones(c % 10);
      }
    } else
      cents = Ones(c);
    dollars();
    Append(text, kroCalcText(229));
    Append(text, cents);
    Append(text, cents == kroCalcText(231) ? kroCalcText(263) : kroCalcText(230));
  }
  kroCalcValue::SetText(result, text);
  return S_OK;
}

HRESULT kroCalcWordNumKanji(kroCComVariant& result, double amount, int32_t format, uint32_t codePage) {
  bool japanese = codePage == 932;
  std::u16string_view digits = japanese ? u"零壱弐参四五六七八九" : u"영일이삼사오육칠팔구";
  std::u16string_view units = japanese ? u"拾百千萬億兆" : u"십백천만억\uC1B6";
  std::u16string_view currency = japanese ? u"銭2円" : u"전2원";
  if (!(amount < 1e16) || amount <= 0) {
    kroCalcValue::SetText(result, kStars);
    return S_OK;
  }
  std::u16string text;
  double rest = amount;
  for (int g = 3; g >= 0; --g) {
    double q = std::floor(rest * std::pow(0.0001, g));
    if (q <= 0) continue;
    rest -= q * std::pow(10000.0, g);
    int64_t n = static_cast<int64_t>(q) % 10000;
    int64_t place[] = {n / 1000, n / 100 % 10, n / 10 % 10};
    for (int k = 0; k < 3; ++k)
      if (place[k]) {
        text += digits[static_cast<size_t>(place[k])];
        text += units[static_cast<size_t>(2 - k)];
      }
    if (n % 10) text += digits[static_cast<size_t>(n % 10)];
    if (g > 0) text += units[static_cast<size_t>(2 + g)];
  }
  std::u16string minor;
  if (format == 5 && rest > 0 && rest < 1) {
    int64_t c = MinorUnits(rest);
    if (c > 99) return E_FAIL;
    if (c / 10 > 0) {
      minor += digits[static_cast<size_t>(c / 10)];
      minor += units[0];
    }
    if (c % 10) minor += digits[static_cast<size_t>(c % 10)];
  }
  if (text.empty()) text = digits[0];
  if (format >= 4) text += currency[2];
  if (format == 5) {
    text += minor.empty() ? std::u16string(1, digits[0]) : minor;
    text += currency[0];
  }
  kroCalcValue::SetText(result, text);
  return S_OK;
}

HRESULT kroCalcWordNumChinese(kroCComVariant& result, double amount, int32_t format, uint32_t codePage) {
  bool simplified = codePage == 936;
  std::u16string_view digits = simplified ? u"零壹贰叁肆伍陆柒捌玖" : u"零壹貳參肆伍陸柒捌玖";
  std::u16string_view units = simplified ? u"拾佰仟万亿兆" : u"拾佰仟萬億兆";
  std::u16string_view currency = simplified ? u"分角元" : u"分角圓";
  if (!(amount < 1e13) || amount <= 0) {
    kroCalcValue::SetText(result, kStars);
    return S_OK;
  }
  std::u16string text;
  double rest = amount;
  bool written = false, zeroPending = false, tenThousand = false, hundredMillion = false;
  for (int p = 12; p >= 0; --p) {
    double scale = std::pow(10.0, p);
    int64_t d = static_cast<int64_t>(std::floor(rest / scale));
    rest -= static_cast<double>(d) * scale;
    if (d > 0) {
      if (zeroPending) text += digits[0];
      zeroPending = false;
      text += digits[static_cast<size_t>(d % 10)];
      int within = p % 4;
      if (p == 12)
        text += units[5];
      else if (within > 0)
        text += units[static_cast<size_t>(within - 1)];
      if (p >= 4 && p <= 7) tenThousand = true;
      if (p >= 8 && p <= 11) hundredMillion = true;
      written = true;
    } else if (written) {
      zeroPending = true;
    }
    if (p == 4 && tenThousand) text += units[3];
    if (p == 8 && hundredMillion) text += units[4];
  }
  if (!written) text += digits[0];
  int64_t c = static_cast<int64_t>((amount - std::floor(amount)) * 100);
  if (format >= 4) text += currency[2];
  if (format == 5) {
    if (c == 0) {
      text += digits[0];
      text += currency[1];
      text += digits[0];
      text += currency[0];
    } else {
      if (c / 10 > 0) {
        text += digits[static_cast<size_t>(c / 10)];
        text += currency[1];
      } else {
        text += digits[0];
      }
      if (c % 10 > 0) {
        text += digits[static_cast<size_t>(c % 10)];
        text += currency[0];
      }
    }
  }
  kroCalcValue::SetText(result, text);
  return S_OK;
}

}  // namespace qebo::pvformulas
