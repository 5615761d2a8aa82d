// Amount, era-date and replacement texts for the screens.
#include "screenkit/TextFormat.h"

#include <winapi/qeboroot.h>

namespace qebo::screenkit {

std::u16string FormatAmountWithSeparate(std::u16string_view amount) {
  bool negative = false, zeroSeen = false, significant = false;
  std::u16string digits;
  for (char16_t c : amount) {
    if (c == u'-' && !negative) {
      negative = true;
      continue;
    }
    if (c >= u'0' && c <= u'9') {
      if (c == u'0' && !significant) {
        zeroSeen = true;
        continue;
      }
      significant = true;
      digits.push_back(c);
      continue;
    }
    if (significant) break;  // a blank or any other character ends the number
  }
  std::u16string out = negative ? u"△" : u"";
  if (digits.empty()) return zeroSeen ? out + u"0円" : std::u16string();
  size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out += digits.substr(0, first);
  for (size_t i = first; i < digits.size(); i += 3) out += u"," + digits.substr(i, 3);
  return out + u"円";
}

namespace {
std::u16string part(std::u16string_view v, bool pad) {
  if (v.empty() || v == u" ") return u"  ";
  if (pad && v.size() == 1) return u"0" + std::u16string(v);
  return std::u16string(v);
}
}  // namespace

std::u16string MakeDateString(std::u16string_view era, std::u16string_view year, std::u16string_view month,
                              std::u16string_view day) {
  static const char16_t* const kEras[] = {u"明治", u"大正", u"昭和", u"平成", u"令和"};
  int code = 0;
  bool number = !era.empty();
  for (char16_t c : era) {
    if (c < u'0' || c > u'9' || code > 100) {
      number = false;
      break;
    }
    code = code * 10 + (c - u'0');
  }
  std::u16string out = (number && code >= 1 && code <= 5) ? kEras[code - 1] : u"\x3000\x3000";
  out += part(year, false) + u"年";
  out += part(month, true) + u"月";
  out += part(day, true) + u"日";
  return out;
}

std::u16string ReplaceString(std::u16string_view source, std::u16string_view from, std::u16string_view to) {
  std::u16string out(source);
  if (from.empty()) return out;
  size_t at = 0;
  while ((at = out.find(from, at)) != std::u16string::npos) {
    out.replace(at, from.size(), to);
    at += to.size();
  }
  return out;
}

std::u16string ProgramFolder() { return qebo::programFolder(); }

}  // namespace qebo::screenkit
