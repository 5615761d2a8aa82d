// The date-time normaliser of report creation dates.
#include <cstdio>
#include <cstring>
#include <ctime>

#include <qbcommon.h>

#include "CLCPageManager.h"

namespace qebo::qbpages {

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\u3000' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\v' || c == u'\b';
}
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int DaysIn(long long year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return days[month - 1];
}

std::u16string Ascii(const char* s) { return std::u16string(s, s + std::strlen(s)); }

}  // namespace

bool CLCPageManager::NormaliseDateTime(std::u16string_view input, std::u16string& out, std::u16string& why) {
  out.clear();
  if (input.empty()) {
    why = u"入力文字列が空";
    return false;
  }
  size_t b = 0, e = input.size();
  while (b < e && IsBlank(input[b])) ++b;
  while (e > b && IsBlank(input[e - 1])) --e;
  const std::u16string s(input.substr(b, e - b));
  if (s.empty()) {
    why = u"入力文字列が空白のみ";
    return false;
  }
  auto refuse = [&](const char16_t* text, size_t pos) {
    // The text is shown as a C string shows it: up to a NUL inside it.
    why = text + (u"[pos=" + Ascii(std::to_string(pos).c_str()) + u"], str=" + s.substr(0, s.find(u'\0')));
    if (why.size() > 254) why.resize(254);  // the message is kept to its buffer's length
    return false;
  };

  enum Field { kNone, kYear, kMonth, kDay, kZoneHours, kZoneMinutes };
  long long year = 0;
  int month = 0, day = 0, zoneHours = 0, zoneMinutes = 0, digits = 0, zoneSign = 1;
  bool zone = false;
  int sign = 1;
  size_t pos = 0;
  if (s[0] == u'-') {
    sign = -1;
    pos = 1;
  } else if (s[0] == u'+') {
    pos = 1;
  } else if (!IsDigit(s[0])) {
    return refuse(u"１文字目または２文字目が不正です。", 0);
  }
  Field current = kNone, next = kYear;
  for (; pos < s.size(); ++pos) {
    const char16_t c = s[pos];
    const bool last = pos + 1 == s.size();
    const bool digitFollows = !last && IsDigit(s[pos + 1]);
    if (c == u'\0') {
      if (current == kYear || current == kMonth) return refuse(u"フィールドが不足しています。", pos);
      break;
    }
    if (IsDigit(c)) {
      const int d = c - u'0';
      if (current == kNone) {
        current = next;
        digits = 0;
      }
      switch (current) {
        case kYear:
          if (year <= 999999999LL)
            year = year * 10 + d;
          else
            year = 10000000000LL;  // beyond any year a date can carry; refused below
          break;
        case kMonth:
          if (digits == 2) return refuse(u"「月」の桁があふれました。", pos);
          month = month * 10 + d;
          break;
        case kDay:
          if (digits == 2) return refuse(u"「日」の桁があふれました。", pos);
          day = day * 10 + d;
          break;
        case kZoneHours:
          if (digits < 2 && zoneHours * 10 + d <= 14) {
            zoneHours = zoneHours * 10 + d;
          } else {
            current = kZoneMinutes;
            digits = 0;
            zoneMinutes = d;
          }
          break;
        case kZoneMinutes:
          if (digits == 2) return refuse(u"「タイムゾーン設定（分）」の桁があふれました。", pos);
          zoneMinutes = zoneMinutes * 10 + d;
          break;
        case kNone:
          break;
      }
      ++digits;
      continue;
    }
    switch (c) {
      case u'-':
        switch (current) {
          case kNone:
            return refuse(u"区切り文字が続きました。", pos);
          case kYear:
            if (digits < 4) return refuse(u"西暦／年の桁が足りません（４桁以上）。", pos);
            next = kMonth;
            break;
          case kMonth:
            next = kDay;
            break;
          case kDay:
            if (last) return refuse(u"'-'は最後の文字にはなれません。", pos);
            if (!digitFollows) return refuse(u"'-'のあとは数字でなければなりません。", pos);
            zone = true;
            zoneSign = -1;
            next = kZoneHours;
            break;
          case kZoneHours:
            return refuse(u"タイムゾーン設定（時）のあとに'-'を記述することはできません。", pos);
          case kZoneMinutes:
            return refuse(u"タイムゾーン設定（分）のあとに'-'を記述することはできません。", pos);
        }
        current = kNone;
        break;
      case u'+':
        if (last) return refuse(u"'+'は最後の文字にはなれません。", pos);
        if (!digitFollows) return refuse(u"'+'のあとは数字でなければなりません。", pos);
        if (current != kDay)
          return refuse(u"先頭かタイムゾーン設定の先頭以外に'+'を記述することはできません。", pos);
        zone = true;
        zoneSign = 1;
        current = kNone;
        next = kZoneHours;
        break;
      case u'Z':
        if (!last) return refuse(u"'Z'は最後の文字でなければなりません。", pos);
        if (current != kDay) return refuse(u"'Z'は「日」のフィールドのあとでなければなりません。", pos);
        zone = true;
        current = kNone;
        break;
      case u':':
        if (current != kZoneHours)
          return refuse(u"':'はタイムゾーン設定（時）のあとでなければなりません。", pos);
        if (last) return refuse(u"':'は最後の文字にはなれません。", pos);
        if (!digitFollows) return refuse(u"':'のあとは数字でなければなりません。", pos);
        current = kNone;
        next = kZoneMinutes;
        break;
      default:
        return refuse(u"不正な文字を検出しました。", pos);
    }
  }

  if (year == 0 || year > 2147483647LL || day < 1 || month < 1 || month > 12 || day > DaysIn(year, month)) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%lld-%d-%d", year * sign, month, day);
    why = u"日付が不正です。" + Ascii(buf);
    return false;
  }
  long long y = year * sign;
  int mo = month, d = day, h = 0, mi = 0, se = 0;
  if (zone) {
    std::tm t{};
    t.tm_year = static_cast<int>(y - 1900);
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    errno = 0;
    std::time_t instant = timegm(&t);
    std::tm local{};
    if ((instant == static_cast<std::time_t>(-1) && errno != 0) ||
        !localtime_r(
            &(instant = instant - static_cast<std::time_t>(zoneSign) * (zoneHours * 60 + zoneMinutes) * 60),
            &local)) {
      QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, errno, std::string_view(std::strerror(errno ? errno : EOVERFLOW)));
    } else {
      y = local.tm_year + 1900LL;
      mo = local.tm_mon + 1;
      d = local.tm_mday;
      h = local.tm_hour;
      mi = local.tm_min;
      se = local.tm_sec;
    }
  }
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
  out = Ascii(buf);
  return true;
}

std::u16string CLCPageManager::GetDateTimeString(std::u16string_view input) {
  std::u16string out, why;
  if (!NormaliseDateTime(input, out, why)) QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0, why);
  return out;
}

}  // namespace qebo::qbpages
