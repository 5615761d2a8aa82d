#include <algorithm>
#include <cctype>
#include <mutex>

#include <pvcommon/kroCodePage.h>
#include <pvcommon/kroLibraryVariant.h>
#include <winapi/winnls.h>

namespace qebo::pvcommon {

void kroUtf8Encode(char16_t unit, std::string& out) {
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | (unit >> 6));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

std::string kroWideToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) kroUtf8Encode(c, out);
  return out;
}

Utf8Sequence kroUtf8Decode(std::string_view bytes, size_t at) {
  static constexpr struct {
    unsigned char mask, value;
    int32_t minimum;
  } kLead[] = {{0x80, 0x00, 0},       {0xE0, 0xC0, 0x80},     {0xF0, 0xE0, 0x800},
               {0xF8, 0xF0, 0x10000}, {0xFC, 0xF8, 0x200000}, {0xFE, 0xFC, 0x4000000}};
  if (at >= bytes.size()) return {-1, 0};
  auto lead = static_cast<unsigned char>(bytes[at]);
  for (size_t n = 0; n < std::size(kLead); ++n) {
    if ((lead & kLead[n].mask) != kLead[n].value) continue;
    int32_t value = lead & static_cast<unsigned char>(~kLead[n].mask);
    for (size_t k = 1; k <= n; ++k) {
      if (at + k >= bytes.size()) return {-1, k};
      auto b = static_cast<unsigned char>(bytes[at + k]);
      if ((b & 0xC0) != 0x80) return {-1, k};
      value = static_cast<int32_t>((static_cast<uint32_t>(value) << 6) | (b & 0x3F));
    }
    if (value < kLead[n].minimum) return {-1, n + 1};
    return {value, n + 1};
  }
  return {-1, 1};
}

bool kroUtf8HasMark(std::string_view b) { return b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF"; }

std::u16string_view kroDetectEncodingName(std::string_view b) {
  if (kroUtf8HasMark(b)) return u"UTF-8";
  if (b.size() >= 2 && b[0] == '\xFF' && b[1] == '\xFE') return u"UTF-16LE";
  if (b.size() >= 2 && b[0] == '\xFE' && b[1] == '\xFF') return u"UTF-16BE";
  return u"";
}

namespace {

// Punctuation, blanks and '_' dropped, upper case, the first "ISO" removed.
std::string Normalise(std::u16string_view name) {
  std::string n;
  for (char16_t c : name) {
    if (c >= 0x80) {
      n += '?';
      continue;
    }
    auto a = static_cast<unsigned char>(c);
    if (std::ispunct(a) || std::isspace(a) || a == '_') continue;
    n += static_cast<char>(std::toupper(a));
  }
  if (auto at = n.find("ISO"); at != std::string::npos) n.erase(at, 3);
  return n;
}

// The decimal number right after the last `key` in `n`; -1 when there is none.
long NumberAfter(const std::string& n, std::string_view key) {
  size_t at = n.rfind(key);
  if (at == std::string::npos) return -1;
  at += key.size();
  size_t end = at;
  while (end < n.size() && std::isdigit(static_cast<unsigned char>(n[end]))) ++end;
  if (end == at || end - at > 9) return -1;
  return std::stol(n.substr(at, end - at));
}

bool Accepted(int32_t cp) {
  return cp == 646 || cp == 850 || cp == 932 || cp == 936 || cp == 949 || cp == 950 ||
         (cp >= 1250 && cp <= 1257) || cp == 50220 || cp == 50222 || cp == 50225 || cp == 65000 ||
         cp == 65001;
}

struct NameRow {
  int32_t number;
  const char16_t* own;
  const char16_t* standard;
};
constexpr NameRow kNames[] = {
    {646, u"ACP_646", u"ISO-646"},
    {850, u"OEMCP_850", u"IBM850"},
    {932, u"ACP_932", u"Shift_JIS"},
    {936, u"ACP_936", u"GB2312"},
    {949, u"ACP_949", u"KS_C_5601-1987"},
    {950, u"ACP_950", u"Big5"},
    {1250, u"ACP_1250", u"windows-1250"},
    {1251, u"ACP_1251", u"windows-1251"},
    {1252, u"ACP_1252", u"ISO-8859-1"},
    {1253, u"ACP_1253", u"windows-1253"},
    {1254, u"ACP_1254", u"windows-1254"},
    {1255, u"ACP_1255", u"ISO_8859-8:1988"},
    {1256, u"ACP_1256", u"windows-1256"},
    {1257, u"ACP_1257", u"windows-1257"},
    {1265, u"", u"ISO-Unicode-IBM-1265"},
    {1968, u"", u"ANSI_X3.4-1968"},
    {50220, u"ISO-2022-JP", u"ISO-2022-JP"},
    {50222, u"ISO-2022-JP-2", u"ISO-2022-JP-2"},
    {50225, u"ISO-2022-KR", u"ISO-2022-KR"},
    {65000, u"UTF-7", u"UTF-7"},
    {65001, u"UTF-8", u"UTF-8"},
    {65002, u"UTF-16", u"UTF-16"},
    {65003, u"UTF-16BE", u"UTF-16BE"},
    {65004, u"UTF-16LE", u"UTF-16LE"},
};

const NameRow* RowOf(int32_t number) {
  auto it = std::find_if(std::begin(kNames), std::end(kNames),
                         [&](const NameRow& r) { return r.number == number; });
  return it == std::end(kNames) ? nullptr : it;
}

std::mutex gDefaultLock;
std::unique_ptr<kroCodePage> gReplacement;

}  // namespace

int32_t kroCodePageFromName(std::u16string_view name) {
  std::string n = Normalise(name);
  auto contains = [&](std::string_view s) { return n.find(s) != std::string::npos; };
  if (n == "IBM850" || n == "PC850") return 850;
  if (n == "SHIFTJIS") return 932;
  if (n == "GB2312" || n == "GBK") return 936;
  if (n == "KSC5601") return 949;
  if (n == "BIGFIVE") return 950;
  if (n == "ANSI" || n == "LATIN1" || n == "USASCII") return 1252;
  if (n == "ANSIX341968") return 1968;
  if (contains("2022JP2")) return 50222;
  if (contains("2022JP")) return 50220;
  if (contains("2022KR")) return 50225;
  if (contains("UTF7")) return 65000;
  if (contains("UTF8") || n == "FSSUTF") return 65001;
  if (contains("UTF16BE")) return 65003;
  if (contains("UTF16LE")) return 65004;
  if (contains("UTF16")) return 65002;
  if (n == "ROMAN8") return kCpRoman8;
  size_t acp = n.rfind("ACP"), oem = n.rfind("OEMCP");
  // "OEMCP" holds "CP" but not "ACP"; when both occur the later one decides.
  if (acp != std::string::npos && (oem == std::string::npos || acp > oem))
    return static_cast<int32_t>(std::max(0L, NumberAfter(n, "ACP")));
  if (oem != std::string::npos) return static_cast<int32_t>(std::max(0L, NumberAfter(n, "OEMCP")));
  return 0;
}

namespace {

// A bare number read as a code page (ISO 8859 part numbers and old short forms). ISO 8859-6
// maps to 1265 (then refused) in the shared form and to its Windows code page in the older ones.
int32_t NumberAsCodePage(long v, kroLibraryVariant variant) {
  static constexpr struct {
    long number;
    int32_t cp;
  } kNumbers[] = {{2, 850},      {5, 1252},     {88591, 1252}, {10, 932},     {20, 949},
                  {30, 950},     {37, 950},     {35, 936},     {36, 936},     {88592, 1250},
                  {88595, 1251}, {88596, 1265}, {88597, 1253}, {88598, 1255}, {88599, 1254}};
  if (v == 88596 && variant != kroLibraryVariant::Common) return 1256;
  for (const auto& n : kNumbers)
    if (n.number == v) return n.cp;
  return static_cast<int32_t>(v);
}

long WholeNumber(const std::string& n) {
  if (n.empty() || n.size() > 9 ||
      !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stol(n);
}

// The object model's older lookup: names of the ANSI and OEM code pages, UTF-8 and a few short
// forms only ("Big5", "windows-1250" and the UTF-16 names are not known to it).
int32_t ObjectModelNumberForName(std::u16string_view name) {
  static constexpr int32_t kKnown[] = {
      932, 936, 949, 950, 1200, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1361, 65000, 65001, 437, 708,
      709, 710, 720, 737, 775,  850,  852,  855,  857,  860,  861,  862,  863,  864,  865,   866,   869, 874};
  auto known = [&](long cp) {
    return std::find(std::begin(kKnown), std::end(kKnown), cp) != std::end(kKnown);
  };
  std::string n = Normalise(name);
  if (n == "IBM850") return 850;
  if (n.find("UTF8") != std::string::npos || n == "FSSUTF") return 65001;
  for (std::string_view prefix : {std::string_view("ACP"), std::string_view("OEMCP")}) {
    if (n.compare(0, prefix.size(), prefix) == 0) {
      long v = NumberAfter(n, prefix);
      return v > 0 && known(v) ? static_cast<int32_t>(v) : 0;
    }
  }
  if (long v = WholeNumber(n); v >= 0) {
    int32_t cp = NumberAsCodePage(v, kroLibraryVariant::ObjectModel);
    return known(cp) ? cp : 0;
  }
  static constexpr struct {
    std::string_view word;
    int32_t cp;
  } kWords[] = {{"PC850", 850},   {"ANSI", 1252},   {"LATIN1", 1252}, {"USASCII", 1252}, {"SHIFTJIS", 932},
                {"KSC5601", 949}, {"BIGFIVE", 950}, {"GB2312", 936},  {"GBK", 936}};
  for (const auto& w : kWords)
    if (n == w.word) return w.cp;
  return 0;
}

}  // namespace

int32_t kroCodePage::NumberForName(std::u16string_view name) {
  kroLibraryVariant variant = kroGetLibraryVariant();
  if (variant == kroLibraryVariant::ObjectModel) return ObjectModelNumberForName(name);
  int32_t cp = kroCodePageFromName(name);
  if (cp >= kCpUtf16 && cp <= kCpUtf16LE) return cp;
  if (!cp) {
    long v = WholeNumber(Normalise(name));
    if (v > 0) cp = NumberAsCodePage(v, variant);
  }
  return Accepted(cp) ? cp : 0;
}

std::unique_ptr<kroCodePage> kroCodePage::ForNumber(int32_t number) {
  if (number == kCpShiftJis || number == kCpUtf8 || (number >= kCpUtf16 && number <= kCpUtf16LE))
    return std::unique_ptr<kroCodePage>(new kroCodePage(number));
  return nullptr;
}

std::unique_ptr<kroCodePage> kroCodePage::CreateByName(std::u16string_view name) {
  return ForNumber(NumberForName(name));
}

std::u16string_view kroCodePage::NameOf(int32_t number) {
  const NameRow* r = RowOf(number);
  return r ? r->own : u"";
}

std::u16string_view kroCodePage::StandardName(int32_t number) {
  const NameRow* r = RowOf(number);
  return r ? r->standard : NameOf(number);
}

const kroCodePage& kroCodePage::Default() {
  static const kroCodePage ansi(kCpShiftJis);
  std::lock_guard lock(gDefaultLock);
  return gReplacement ? *gReplacement : ansi;
}

void kroCodePage::SetDefault(const kroCodePage* converter) {
  std::lock_guard lock(gDefaultLock);
  gReplacement.reset(converter ? new kroCodePage(converter->number_) : nullptr);
}

int kroCodePage::ByteOrder() const {
  if (number_ == kCpUtf16BE) return 0;
  if (number_ == kCpUtf16LE) return 1;
  return 2;
}

std::u16string kroCodePage::ToWide(std::string_view bytes) const {
  std::u16string out;
  if (IsUtf16()) {
    int order = ByteOrder();
    size_t at = 0;
    if (bytes.size() >= 2) {
      auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
      if (b0 == 0xFE && b1 == 0xFF) order = 0, at = 2;
      if (b0 == 0xFF && b1 == 0xFE) order = 1, at = 2;
    }
    for (; at + 1 < bytes.size(); at += 2) {
      auto b0 = static_cast<unsigned char>(bytes[at]), b1 = static_cast<unsigned char>(bytes[at + 1]);
      out += static_cast<char16_t>(order == 1 ? (b1 << 8 | b0) : (b0 << 8 | b1));
    }
    return out;
  }
  if (number_ == kCpUtf8) {
    size_t at = kroUtf8HasMark(bytes) ? 3 : 0;
    // A bad sequence or a zero byte ends the conversion.
    while (at < bytes.size() && bytes[at] != 0) {
      Utf8Sequence s = kroUtf8Decode(bytes, at);
      if (s.value < 0) break;
      out += static_cast<char16_t>(s.value & 0xFFFF);
      at += s.length;
    }
    return out;
  }
  return acpToWide(bytes);
}

std::string kroCodePage::ToMultiByte(std::u16string_view text) const {
  if (IsUtf16()) {
    std::string out;
    out.reserve(text.size() * 2);
    bool little = ByteOrder() == 1;
    for (char16_t c : text) {
      char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
      out += little ? lo : hi;
      out += little ? hi : lo;
    }
    return out;
  }
  if (number_ == kCpUtf8) return kroWideToUtf8(text);
  return wideToAcp(text);
}

bool kroCodePage::IsLeadByte(unsigned char b) const { return number_ == kCpShiftJis && isAcpLeadByte(b); }

}  // namespace qebo::pvcommon
