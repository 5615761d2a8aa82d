// Number checks, the Japanese era calendar and version texts.
#include <array>
#include <cstring>

#include "qbcommon.h"

namespace {

bool allDigits(const WCHAR* text, size_t length) {
  if (!text) return false;
  size_t n = 0;
  for (; text[n]; ++n) {
    if (n >= length || text[n] < u'0' || text[n] > u'9') return false;
  }
  return n == length;
}

// The eras and their first days (Gregorian), as the Japanese calendar of the system has them.
struct Era {
  int year, month, day;
};
constexpr std::array<Era, 5> kEras = {{
    {1868, 1, 1},    // 明治
    {1912, 7, 30},   // 大正
    {1926, 12, 25},  // 昭和
    {1989, 1, 8},    // 平成
    {2019, 5, 1},    // 令和
}};

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

bool gregorianExists(int y, int m, int d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

// A date as one comparable number.
long long dateKey(int y, int m, int d) { return (long long)y * 10000 + m * 100 + d; }

long long eraStartKey(int index) { return dateKey(kEras[index].year, kEras[index].month, kEras[index].day); }

// The Gregorian date of an era date, or false when that day does not exist in the era.
bool eraToGregorian(int era, int year, int month, int day, long long* key) {
  if (era < 1 || era > (int)kEras.size() || year < 1 || year > 9999) return false;
  int gy = kEras[era - 1].year + year - 1;
  if (!gregorianExists(gy, month, day)) return false;
  long long k = dateKey(gy, month, day);
  if (k < eraStartKey(era - 1)) return false;
  if (era < (int)kEras.size() && k >= eraStartKey(era)) return false;
  *key = k;
  return true;
}

}  // namespace

bool CLCUtil::IsValidKojinNumber(const WCHAR* number) {
  if (!allDigits(number, 12)) return false;
  // Weights from the digit next to the check digit leftwards: 2..7, then 2..6.
  int sum = 0;
  for (int n = 1; n <= 11; ++n) {
    int p = number[11 - n] - u'0';
    int q = n <= 6 ? n + 1 : n - 5;
    sum += p * q;
  }
  int r = sum % 11;
  int check = r <= 1 ? 0 : 11 - r;
  return check == number[11] - u'0';
}

bool CLCUtil::IsValidHoujinNumber(const WCHAR* number) {
  if (!allDigits(number, 13)) return false;
  // The first digit checks the other twelve: weights 1 and 2 alternating from the right.
  int sum = 0;
  for (int n = 1; n <= 12; ++n) {
    int p = number[13 - n] - u'0';
    sum += p * (n % 2 == 1 ? 1 : 2);
  }
  return 9 - sum % 9 == number[0] - u'0';
}

namespace {
std::u16string groupText(const WCHAR* number, int flag, std::initializer_list<size_t> groups, size_t length) {
  std::u16string text = number ? number : u"";
  if (flag != 1 || text.size() != length) return text;
  std::u16string out;
  size_t pos = 0;
  for (size_t g : groups) {
    if (!out.empty()) out += u' ';
    out += text.substr(pos, g);
    pos += g;
  }
  return out;
}
}  // namespace

std::u16string CLCUtil::GetKojinNumberWithSeparate(const WCHAR* number, int flag) {
  return groupText(number, flag, {4, 4, 4}, 12);
}

std::u16string CLCUtil::GetHojinNumberWithSeparate(const WCHAR* number, int flag) {
  return groupText(number, flag, {1, 4, 4, 4}, 13);
}

bool CLCUtil::IsValidDate(int era, int year, int month, int day) {
  long long key;
  return eraToGregorian(era, year, month, day, &key);
}

bool CLCUtil::CompareDate(int era1, int year1, int month1, int day1, int era2, int year2, int month2,
                          int day2, int* order) {
  long long a, b;
  if (!order || !eraToGregorian(era1, year1, month1, day1, &a) ||
      !eraToGregorian(era2, year2, month2, day2, &b))
    return false;
  *order = a < b ? -1 : a > b ? 1 : 0;
  return true;
}

bool CLCUtil::ConvertAD(int year, int month, int day, int* era, int* eraYear, int* eraMonth, int* eraDay) {
  if (!era || !eraYear || !eraMonth || !eraDay || !gregorianExists(year, month, day)) return false;
  long long key = dateKey(year, month, day);
  for (int i = (int)kEras.size() - 1; i >= 0; --i) {
    if (key >= eraStartKey(i)) {
      *era = i + 1;
      *eraYear = year - kEras[i].year + 1;
      *eraMonth = month;
      *eraDay = day;
      return true;
    }
  }
  return false;
}

namespace {
template <class Char>
bool convertADText(const Char* text, int* era, int* eraYear, int* eraMonth, int* eraDay) {
  if (!text) return false;
  int v[3] = {0, 0, 0};
  static constexpr int kWidth[3] = {4, 2, 2};
  int pos = 0;
  for (int f = 0; f < 3; ++f) {
    for (int i = 0; i < kWidth[f]; ++i, ++pos) {
      Char c = text[pos];
      if (c < '0' || c > '9') return false;
      v[f] = v[f] * 10 + (c - '0');
    }
  }
  if (text[pos] != 0) return false;
  return CLCUtil::ConvertAD(v[0], v[1], v[2], era, eraYear, eraMonth, eraDay);
}
}  // namespace

bool CLCUtil::ConvertAD(const char* yyyymmdd, int* era, int* eraYear, int* eraMonth, int* eraDay) {
  return convertADText(yyyymmdd, era, eraYear, eraMonth, eraDay);
}

bool CLCUtil::ConvertAD(const WCHAR* yyyymmdd, int* era, int* eraYear, int* eraMonth, int* eraDay) {
  return convertADText(yyyymmdd, era, eraYear, eraMonth, eraDay);
}

namespace {
// Versions keep one form inside and outside: the "VR" text itself, which callers compare by
// its major and minor numbers. The copy is bounded by the 10-byte buffer.
bool copyVersion(const char* from, char* to) {
  if (!to) return false;
  if (!from) {
    to[0] = 0;
    return false;
  }
  size_t n = strnlen(from, 10);
  if (n > 9) {
    memcpy(to, from, 9);
    to[9] = 0;
    return false;
  }
  memcpy(to, from, n);
  to[n] = 0;
  return n > 0;
}
}  // namespace

bool CLCUtil::ConvertExtVerToIntVer(const char* external, char* internal) {
  return copyVersion(external, internal);
}

bool CLCUtil::ConvertIntVerToExtVer(const char* internal, char* external) {
  return copyVersion(internal, external);
}
