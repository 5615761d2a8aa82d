#include "CLCHSCsvCommon.h"

#include <windows.h>
#include <winapi/qeboroot.h>

#include <cstdlib>
#include <filesystem>

#include "CLCValidResult.h"
#include "Log.h"

namespace qebo::qbrecordconv {

std::u16string CLCHSCsvCommon::MtoWString(std::string_view text) { return acpToWide(text); }
std::string CLCHSCsvCommon::WtoMString(std::u16string_view text) { return wideToAcp(text); }

void CLCHSCsvCommon::CheckFileNameLength(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\/");
  std::u16string_view name = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
  if (name.size() <= 125) return;
  QBRC_LOG("CLCHSCsvCommon::CheckFileNameLength", {});
  CLCValidResult::GetInstance().AddResult(43, CLCValidResult::kArgumentRecord, 1, -1);
}

namespace {

// Half-width katakana rows: first byte, last byte, full-width forms, voiced and semi-voiced
// forms (empty when the row has none).
struct KanaRow {
  unsigned char from, to;
  const char16_t* full;
  const char16_t* voiced;
  const char16_t* semi;
};
const KanaRow kKanaRows[] = {
    {0xA1, 0xB2, u"。「」、・ヲァィゥェォャュョッーアイ", nullptr, nullptr},
    {0xB3, 0xB3, u"ウ", u"ヴ", nullptr},
    {0xB4, 0xB5, u"エオ", nullptr, nullptr},
    {0xB6, 0xC4, u"カキクケコサシスセソタチツテト", u"ガギグゲゴザジズゼゾダヂヅデド", nullptr},
    {0xC5, 0xC9, u"ナニヌネノ", nullptr, nullptr},
    {0xCA, 0xCE, u"ハヒフヘホ", u"バビブベボ", u"パピプペポ"},
    {0xCF, 0xDD, u"マミムメモヤユヨラリルレロワン", nullptr, nullptr},
    {0xDE, 0xDF, u"゛゜", nullptr, nullptr},
    {0x20, 0x20, u"　", nullptr, nullptr},
};

}  // namespace

void CLCHSCsvCommon::Hankana2Zenkana(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (isAcpLeadByte(b)) {
      out.append(text.substr(i, 2));
      ++i;
      continue;
    }
    const KanaRow* row = nullptr;
    for (const auto& r : kKanaRows)
      if (b >= r.from && b <= r.to) {
        row = &r;
        break;
      }
    if (!row) {
      out += static_cast<char>(b);
      continue;
    }
    const size_t k = b - row->from;
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    const char16_t* form = &row->full[k];
    if (row->voiced && next == 0xDE) {
      form = &row->voiced[k];
      ++i;
    } else if (row->semi && next == 0xDF) {
      form = &row->semi[k];
      ++i;
    }
    out += wideToAcp(std::u16string_view(form, 1));
  }
}

std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (isAcpLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      ++i;
      continue;
    }
    switch (c) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::u16string EscapeXmlW(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'"':
        out += u"&quot;";
        break;
      case u'&':
        out += u"&amp;";
        break;
      case u'\'':
        out += u"&apos;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {
bool TrimW(char16_t c) {
  return c == u' ' || c == u'\u3000' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\v';
}
}  // namespace

std::u16string TrimWString(std::u16string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && TrimW(text[a])) ++a;
  while (b > a && TrimW(text[b - 1])) --b;
  return std::u16string(text.substr(a, b - a));
}

std::string TrimString(std::string_view text) {
  // Walk by characters so a trail byte is never taken for a blank.
  std::vector<std::pair<size_t, size_t>> chars;
  for (size_t i = 0; i < text.size();) {
    size_t n = isAcpLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    chars.push_back({i, n});
    i += n;
  }
  auto blank = [&](std::pair<size_t, size_t> ch) {
    std::string_view s = text.substr(ch.first, ch.second);
    return s == " " || s == "\x81\x40" || s == "\t" || s == "\n" || s == "\f" || s == "\v";
  };
  size_t a = 0, b = chars.size();
  while (a < b && blank(chars[a])) ++a;
  while (b > a && blank(chars[b - 1])) --b;
  if (a == b) return {};
  size_t from = chars[a].first, to = chars[b - 1].first + chars[b - 1].second;
  return std::string(text.substr(from, to - from));
}

std::vector<std::string> SplitString(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> out;
  if (delimiter.empty()) return {std::string(text)};
  for (;;) {
    size_t k = text.find(delimiter);
    if (k == std::string_view::npos) {
      out.emplace_back(text);
      return out;
    }
    out.emplace_back(text.substr(0, k));
    text.remove_prefix(k + delimiter.size());
  }
}

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> out;
  for (auto& piece : SplitString(text, " "))
    if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

int32_t ToInt(std::string_view text) { return static_cast<int32_t>(std::atol(std::string(text).c_str())); }
double ToDouble(std::string_view text) { return std::atof(std::string(text).c_str()); }

int CompareVersion(std::string_view a, std::string_view b) {
  auto pa = SplitString(a, "."), pb = SplitString(b, ".");
  const size_t n = std::max(pa.size(), pb.size());
  for (size_t i = 0; i < n; ++i) {
    int32_t x = i < pa.size() ? ToInt(pa[i]) : 0;
    int32_t y = i < pb.size() ? ToInt(pb[i]) : 0;
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

std::string NativeFolder(std::string_view folder) { return nativePath(acpToWide(folder)); }

std::string FindLatestPropertyFile(std::string_view folder, std::string_view formCode,
                                   std::string_view suffix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(NativeFolder(folder), ec);
  if (ec) return {};
  const std::string tail = "_" + std::string(suffix);
  std::string newest, newestVersion;
  for (const auto& entry : it) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (name.size() < tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    if (name.find(formCode) == std::string::npos) continue;
    auto parts = SplitString(name, "_");
    if (parts.size() != 3 || parts[0] != formCode) continue;
    if (newest.empty() || CompareVersion(newestVersion, parts[1]) == -1) {
      newest = name;
      newestVersion = parts[1];
    }
  }
  return newest;
}

namespace {

struct Range {
  const char* from;
  const char* to;
  const char* code;
};
const Range kYearMonth[] = {{"0101", "0104", "4"}, {"0105", "0812", "5"}, {"0901", "3203", "4"}};
const Range kShortDate[] = {{"010108", "010430", "4"}, {"010501", "081231", "5"}, {"090101", "320331", "4"}};
const Range kLongDate[] = {{"010108", "010430", "4"},
                           {"010501", "081231", "5"},
                           {"090101", "190430", "4"},
                           {"000101", "001231", "4"},
                           {"190501", "999999", "5"}};
const Range kReiwa[] = {{"010501", "991231", "5"}};
const Range kGregorian[] = {{"18680125", "19120729", "1"},
                            {"19120730", "19261224", "2"},
                            {"19261225", "19890107", "3"},
                            {"19890108", "20190430", "4"},
                            {"20190501", "99999999", "5"}};

template <size_t N>
const Range* FindRange(const Range (&table)[N], const std::string& key) {
  for (const auto& r : table)
    if (key.compare(r.from) >= 0 && key.compare(r.to) <= 0) return &r;
  return nullptr;
}
std::string Pad(std::string_view text, size_t width) {
  std::string s(text);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

std::string GetEraCodeOfYearMonth(int kind, std::string_view year, std::string_view month) {
  std::string key = Pad(year, 2) + Pad(month, 2);
  const Range* r = kind == 0   ? FindRange(kYearMonth, key)
                   : kind == 3 ? FindRange(kLongDate, key + "08")
                               : nullptr;
  return r ? r->code : "";
}

std::string GetEraCodeOfDate(int kind, std::string_view year, std::string_view month, std::string_view day) {
  std::string key = Pad(year, 2) + Pad(month, 2) + Pad(day, 2);
  const Range* r = kind == 1 ? FindRange(kShortDate, key) : kind == 2 ? FindRange(kLongDate, key) : nullptr;
  return r ? r->code : "";
}

std::string GetReiwaEraCodeOfDate(std::string_view year, std::string_view month, std::string_view day) {
  const Range* r = FindRange(kReiwa, Pad(year, 2) + Pad(month, 2) + Pad(day, 2));
  return r ? r->code : "";
}

std::string GetEraName(std::string_view code) {
  static const char16_t* names[] = {u"明治", u"大正", u"昭和", u"平成", u"令和"};
  if (code.size() != 1 || code[0] < '1' || code[0] > '5') return {};
  return wideToAcp(names[code[0] - '1']);
}

JapaneseEraDate ToJapaneseEra(std::string_view year, std::string_view month, std::string_view day) {
  const Range* r = FindRange(kGregorian, Pad(year, 4) + Pad(month, 2) + Pad(day, 2));
  if (!r) return {};
  return {r->code, ToInt(year) - ToInt(std::string_view(r->from).substr(0, 4)) + 1};
}

size_t CountMbChars(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i, ++n)
    if (isAcpLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() && text[i + 1] != 0) ++i;
  return n;
}

}  // namespace qebo::qbrecordconv
