#include "validator/CLCHSCsvValidRule.h"

#include <windows.h>
#include <winapi/qeboroot.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CLCHSCsvCommon.h"
#include "CLCHSCsvTaxOffices.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "Tables.h"

namespace qebo::qbrecordconv {

namespace {

using Wide = RuleKind::Wide;

[[noreturn]] void ParamError(const RuleParams& p) {
  OutputLog(__FILE__, __LINE__, p.label, "定義体パラメータ指定エラー。");
  throw -1;
}

// strtod over the whole text in the C locale, without a range error; "" counts as numeric.
bool Numeric(const std::string& text) {
  if (text.empty()) return true;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  std::strtod(begin, &end);
  return errno != ERANGE && end == begin + text.size();
}

// The filing data's character set.
bool EtxChar(char16_t c) {
  static constexpr std::pair<char16_t, char16_t> kRanges[] = {
      {0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x0370, 0x03FF}, {0x0400, 0x04FF}, {0x2000, 0x206F},
      {0x2150, 0x218F}, {0x2190, 0x21FF}, {0x2200, 0x22FF}, {0x2460, 0x24FF}, {0x2500, 0x257F},
      {0x25A0, 0x25FF}, {0x3000, 0x303F}, {0x3040, 0x309F}, {0x30A0, 0x30FF}, {0x3200, 0x32FF},
      {0x3300, 0x33FF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFF00, 0xFF65}, {0xFFA0, 0xFFEF}};
  if (c == 0x0009 || c == 0x000D) return true;
  for (auto [a, b] : kRanges)
    if (c >= a && c <= b) return true;
  return false;
}
int EtxWide(const RuleParams&, const std::u16string* v, int32_t d) {
  if (!v) return 0;
  for (char16_t c : *v)
    if (!EtxChar(c)) return d;
  return 0;
}

int Alnum(const RuleParams&, const std::string* v, int32_t d) {
  if (!v) return 0;
  for (char c : *v)
    if (!(c == ' ' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
      return d;
  return 0;
}

int CharData(const RuleParams& p, const std::string* v, int32_t d) {
  if (!v) return 0;
  std::string allowed;
  for (const auto& t : SplitWords(p.value)) allowed += t[0];
  for (char c : *v)
    if (allowed.find(c) == std::string::npos) return d;
  return 0;
}

int CompareLength(const RuleParams& p, size_t count, int32_t d) {
  if (!p.value.empty()) return static_cast<int64_t>(count) == ToInt(p.value) ? 0 : d;
  if (!p.max.empty()) return static_cast<int64_t>(count) <= ToInt(p.max) ? 0 : d;
  ParamError(p);
}
int CharLength(const RuleParams& p, const std::string* v, int32_t d) {
  return CompareLength(p, v ? CountMbChars(*v) : 0, d);
}
int CharLengthWide(const RuleParams& p, const std::u16string* v, int32_t d) {
  size_t n = 0;
  if (v)
    for (size_t i = 0; i < v->size(); ++i, ++n)
      if ((*v)[i] >= 0xD800 && (*v)[i] <= 0xDBFF && i + 1 < v->size()) ++i;
  return CompareLength(p, n, d);
}
int CharNumWide(const RuleParams& p, const std::u16string* v, int32_t d) {
  return CompareLength(p, v ? v->size() : 0, d);
}

int HankakuWide(const RuleParams&, const std::u16string* v, int32_t d) {
  if (!v) return 0;
  for (char16_t c : *v) {
    const bool range = (c >= 0x0001 && c <= 0x00FF) || (c >= 0xFF61 && c <= 0xFF9F);
    const bool excluded = c == 0x00A7 || c == 0x00A8 || c == 0x00B0 || c == 0x00B1 || c == 0x00B4 ||
                          c == 0x00B6 || c == 0x00D7 || c == 0x00F7;
    if (!range || excluded) return d;
  }
  return 0;
}
int Hankaku(const RuleParams& p, const std::string* v, int32_t d) {
  if (!v) return 0;
  const std::u16string w = acpToWide(*v);
  return HankakuWide(p, &w, d);
}

int Multibyte(const RuleParams&, const std::string* v, int32_t d) {
  if (!v) return 0;
  const int result = v->size() % 2 ? d : 0;
  for (size_t i = 0; i < v->size(); i += 2)
    if (!isAcpLeadByte(static_cast<unsigned char>((*v)[i])) || i + 1 >= v->size() || (*v)[i + 1] == 0)
      return d;
  return result;
}

int Multikana(const RuleParams&, const std::string* v, int32_t d) {
  if (!v) return 0;
  int result = v->size() % 2 ? d : 0;
  for (size_t i = 0; i + 1 < v->size(); i += 2) {
    const unsigned code =
        (static_cast<unsigned char>((*v)[i]) << 8) | static_cast<unsigned char>((*v)[i + 1]);
    const bool ok = code == 0x8140 || code == 0x814A || code == 0x814B || code == 0x815B ||
                    (code >= 0x8340 && code <= 0x837E) || (code >= 0x8380 && code <= 0x8396);
    if (!ok) return d;
  }
  return result;
}

int FuriganaWide(const RuleParams&, const std::u16string* v, int32_t d) {
  if (!v) return 0;
  int last = 0;  // 1 half-width, 2 full-width
  for (char16_t c : *v) {
    int cls = 0;
    if ((c >= 0xFF61 && c <= 0xFF9F) || c == 0x0020)
      cls = 1;
    else if ((c >= 0x3000 && c <= 0x3002) || c == 0x300C || c == 0x300D || c == 0x309B || c == 0x309C ||
             (c >= 0x30A1 && c <= 0x30F6) || c == 0x30FB || c == 0x30FC)
      cls = 2;
    if (cls == 0 || (last && cls != last)) return d;
    last = cls;
  }
  return 0;
}
int Furigana(const RuleParams& p, const std::string* v, int32_t d) {
  if (!v) return 0;
  const std::u16string w = acpToWide(*v);
  return FuriganaWide(p, &w, d);
}

int Etx(const RuleParams& p, const std::string* v, int32_t d) {
  if (!v) return 0;
  const std::u16string w = acpToWide(*v);
  return EtxWide(p, &w, d);
}
int ZEtx(const RuleParams& p, const std::string* v, int32_t d) {
  if (!v) return 0;
  const std::string full = ToFullWidth(*v);
  return Etx(p, &full, d);
}
int ZEtxWide(const RuleParams& p, const std::u16string*, int32_t) {
  OutputLog(__FILE__, __LINE__, p.label, "未サポート。");
  return 18;
}

int Telnum(const RuleParams& p, const std::string* v, int32_t d) {
  if (!v) {
    OutputLog(__FILE__, __LINE__, p.label, {});
    throw -1;
  }
  std::vector<std::string> groups;
  std::string current;
  for (char c : *v) {
    if (c >= '0' && c <= '9') {
      current += c;
    } else if (c == '(' || c == ')' || c == '-') {
      if (!current.empty()) groups.push_back(std::move(current));
      current.clear();
    } else {
      return d;
    }
  }
  if (!current.empty()) groups.push_back(std::move(current));
  return groups.size() == 3 && groups[0].size() <= 6 && groups[1].size() <= 4 && groups[2].size() <= 4 ? 0
                                                                                                       : d;
}

int Except(const RuleParams& p, const std::string* v, int32_t d) {
  if (p.value.empty()) ParamError(p);
  if (!v || v->empty()) return 0;
  for (const auto& t : SplitWords(p.value))
    if (*v == t) return d;
  return 0;
}

int Number(const RuleParams&, const std::string* v, int32_t d) {
  if (!v) return 0;
  return Numeric(*v) && v->find('.') == std::string::npos ? 0 : d;
}
int Numerical(const RuleParams&, const std::string* v, int32_t d) { return !v || Numeric(*v) ? 0 : d; }
int ZNumerical(const RuleParams&, const std::string* v, int32_t d) {
  return !v || Numeric(ToHalfWidthDigits(*v)) ? 0 : d;
}

int DigitText(const RuleParams& p, const std::string& text) {
  if (text.find_first_not_of("0123456789+-.") != std::string::npos) return 10;
  if (p.value.empty()) return 0;
  const size_t dot = p.value.find('.');
  const int32_t limitI = ToInt(p.value.substr(0, dot));
  const int32_t limitF = dot == std::string::npos ? 0 : ToInt(p.value.substr(dot + 1));
  const size_t point = text.find('.');
  const std::string integer = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  std::string significant;
  bool started = false;
  for (char c : integer) {
    if (!started && c >= '1' && c <= '9') started = true;
    if (started || c == '-') significant += c;
  }
  if (!started) significant += '0';
  if (limitI > 0 && static_cast<int64_t>(significant.size()) > limitI) return 9;
  if (limitF > 0 && static_cast<int64_t>(fraction.size()) > limitF) return 9;
  return 0;
}
int Digit(const RuleParams& p, const std::string* v, int32_t) { return v ? DigitText(p, *v) : 0; }
int ZDigit(const RuleParams& p, const std::string* v, int32_t) {
  return v ? DigitText(p, ToHalfWidthDigits(*v)) : 0;
}

int Length(const RuleParams& p, const std::string* v, int32_t d) {
  const size_t n = v ? v->size() : 0;
  if (!p.value.empty()) {
    for (const auto& t : SplitWords(p.value))
      if (static_cast<int64_t>(n) == ToInt(t)) return 0;
    return d;
  }
  if (!p.max.empty()) return static_cast<int64_t>(n) <= ToInt(p.max) ? 0 : d;
  ParamError(p);
}
int LengthWide(const RuleParams& p, const std::u16string* v, int32_t d) {
  const size_t n = v ? v->size() : 0;
  if (!p.value.empty()) return static_cast<int64_t>(n) == ToInt(p.value) ? 0 : d;
  if (!p.max.empty()) return static_cast<int64_t>(n) <= ToInt(p.max) ? 0 : d;
  ParamError(p);
}

// The variant conversion of a text to a double as the converter uses it: blanks around the
// number and thousands separators are accepted, nothing else.
bool VariantNumber(const std::string& text, double& out) {
  std::string s;
  for (char c : TrimString(text))
    if (c != ',') s += c;
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno != ERANGE && end == s.c_str() + s.size();
}
int Range(const RuleParams& p, const std::string* v, int32_t d) {
  if (!v || v->empty()) return d;
  double x = 0, lo = 0, hi = 0;
  if (!VariantNumber(*v, x)) return d;
  const bool hasMin = !p.min.empty(), hasMax = !p.max.empty();
  if ((hasMin && !VariantNumber(p.min, lo)) || (hasMax && !VariantNumber(p.max, hi))) ParamError(p);
  if (hasMin && hasMax) {
    if (lo > hi) ParamError(p);
    const bool inside = lo <= x && x <= hi;
    return (p.value == "else" ? !inside : inside) ? 0 : d;
  }
  if (hasMin) return x >= lo ? 0 : d;
  if (hasMax) return x <= hi ? 0 : d;
  ParamError(p);
}

int Contain(const RuleParams& p, const std::string* v, int32_t d) {
  if (p.value.empty()) ParamError(p);
  if (!v || v->empty()) return d;
  for (const auto& t : SplitWords(p.value))
    if (*v == t) return 0;
  return d;
}
int ContainWide(const RuleParams& p, const std::u16string* v, int32_t d) {
  if (p.value.empty()) ParamError(p);
  if (!v || v->empty()) return d;
  for (const auto& t : SplitWords(p.value))
    if (*v == acpToWide(t)) return 0;
  return d;
}

int DigitEquality(const RuleParams& p, const std::string* v, int32_t d) {
  if (p.value.empty()) ParamError(p);
  if (!v) return 0;
  for (const auto& t : SplitWords(p.value)) {
    const int32_t n = ToInt(t);
    if (n <= 0 || static_cast<int64_t>(v->size()) < n) return d;
    const char c = (*v)[n - 1];
    if (!p.max.empty()) {
      if (c != p.max[0]) return d;
    } else if (!p.min.empty()) {
      if (c == p.min[0]) return d;
    } else {
      ParamError(p);
    }
  }
  return 0;
}

int DigitEquality2(const RuleParams& p, const std::string* v, int32_t d) {
  if (!v || v->size() <= 2) return 0;
  if (v->size() == 3) return d;
  const auto positions = SplitWords(p.value);
  if (positions.empty() || (p.min.empty() && p.max.empty())) ParamError(p);
  auto matches = [&](const std::vector<std::string>& strings) {
    for (const auto& pos : positions) {
      const int32_t at = ToInt(pos);
      for (const auto& s : strings)
        if (at >= 0 && static_cast<size_t>(at) <= v->size() && v->compare(at, s.size(), s) == 0) return true;
    }
    return false;
  };
  if (!p.max.empty()) return matches(SplitWords(p.max)) ? 0 : d;
  return matches(SplitWords(p.min)) ? d : 0;
}

int Sum(const RuleParams& p, const std::string* v, int32_t) {
  if (p.value.empty()) {
    OutputLog(__FILE__, __LINE__, p.label, {});
    throw -1;
  }
  if (!v) return 0;
  const double x = ToDouble(*v);
  if (x != 0) CLCValidResult::GetInstance().AddSum(ToInt(p.value), x);
  return 0;
}

int Exist(const RuleParams&, const std::string* v, int32_t d) { return v && !v->empty() ? 0 : d; }
int ExistWide(const RuleParams&, const std::u16string* v, int32_t d) { return v && !v->empty() ? 0 : d; }
int Empty(const RuleParams&, const std::string* v, int32_t d) { return !v || v->empty() ? 0 : d; }

int ExistPath(const RuleParams& p, const std::string* v, int32_t) {
  namespace fs = std::filesystem;
  if (!v || v->empty()) return 1;
  std::error_code ec;
  if (p.value == "file") {
    const std::string path = nativePath(acpToWide(*v));
    if (!fs::exists(path, ec)) return 13;
    std::ifstream in(path, std::ios::binary);
    if (!in || fs::is_directory(path, ec)) return 14;
    return fs::file_size(path, ec) == 0 ? 24 : 0;
  }
  if (p.value == "dir") {
    const size_t cut = v->find_last_of("\\/");
    if (cut == std::string::npos) return 10;
    return fs::is_directory(nativePath(acpToWide(v->substr(0, cut + 1))), ec) ? 0 : 10;
  }
  ParamError(p);
}

int Extension(const RuleParams& p, const std::string* v, int32_t d) {
  const auto list = SplitWords(p.value);
  if (list.empty()) ParamError(p);
  if (!v) return d;
  const size_t sep = v->find_last_of("\\/");
  const size_t dot = v->rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return d;
  const std::string ext = v->substr(dot);
  for (const auto& e : list)
    if (ext == e) return 0;
  return d;
}

int TaxOffice(const RuleParams&, const std::string* v, int32_t d) {
  return v && CLCHSCsvTaxOffices::GetInstance().IsExistCode(*v) ? 0 : d;
}

// Kinds in the factory's order of names (the kinds with their own record handling are made
// elsewhere, see ItemFactory.cpp).
const RuleKind kKinds[] = {
    {"alnum", "CLCHSCsvValidAlnum::_validate", 6, Alnum, Wide::Accept, nullptr, false},
    {"charlength", "CLCHSCsvValidCharlength::_validate", 7, CharLength, Wide::Own, CharLengthWide, false},
    {"charnum", "CLCHSCsvValidCharNum::_validate", 7, CharLength, Wide::Own, CharNumWide, false},
    {"contain", "CLCHSCsvValidContain::_validate", 9, Contain, Wide::Own, ContainWide, true},
    {"empty", "CLCHSCsvValidEmpty::_validate", 5, Empty, Wide::Accept, nullptr, false},
    {"etxstring", "CLCHSCsvValidEtxstring::_validate", 6, Etx, Wide::Own, EtxWide, false},
    {"except", "CLCHSCsvValidExcept::_validate", 56, Except, Wide::Accept, nullptr, false},
    {"exist", "CLCHSCsvValidExist::_validate", 1, Exist, Wide::Own, ExistWide, false},
    {"existpath", "CLCHSCsvValidExistpath::_validate", 1, ExistPath, Wide::Convert, nullptr, false},
    {"extension", "CLCHSCsvValidExtension::_validate", 15, Extension, Wide::Convert, nullptr, false},
    {"hankaku", "CLCHSCsvValidHankaku::_validate", 27, Hankaku, Wide::Own, HankakuWide, false},
    {"length", "CLCHSCsvValidLength::_validate", 8, Length, Wide::Own, LengthWide, false},
    {"multibyte", "CLCHSCsvValidMultibyte::_validate", 56, Multibyte, Wide::Accept, nullptr, false},
    {"multikana", "CLCHSCsvValidMultikana::_validate", 3, Multikana, Wide::Accept, nullptr, false},
    {"number", "CLCHSCsvValidNumber::_validate", 4, Number, Wide::Convert, nullptr, false},
    {"range", "CLCHSCsvValidRange::_validate", 9, Range, Wide::Convert, nullptr, true},
    {"taxoffice", "CLCHSCsvValidTaxoffice::_validate", 11, TaxOffice, Wide::Convert, nullptr, false},
    {"sum", "CLCHSCsvValidSum::_validate", 0, Sum, Wide::Convert, nullptr, false},
    {"digit", "CLCHSCsvValidDigit::_validate", 10, Digit, Wide::Convert, nullptr, false},
    {"numerical", "CLCHSCsvValidNumerical::_validate", 4, Numerical, Wide::Accept, nullptr, false},
    {"digitequality", "CLCHSCsvValidDigitEquality::_validate", 10, DigitEquality, Wide::Accept, nullptr,
     true},
    {"chardata", "CLCHSCsvValidCharData::_validate", 6, CharData, Wide::Accept, nullptr, false},
    {"telnum", "CLCHSCsvValidTelnum::_validate", 65, Telnum, Wide::Convert, nullptr, false},
    {"ex_znumerlical", "CLCHSCsvValidZNumerical::_validate", 51, ZNumerical, Wide::Accept, nullptr, false},
    {"digitequality2", "CLCHSCsvValidDigitEquality2::_validate", 10, DigitEquality2, Wide::Accept, nullptr,
     false},
    {"zetxstring", "CLCHSCsvValidZEtxstring::_validate", 6, ZEtx, Wide::Own, ZEtxWide, false},
    {"zdigit", "CLCHSCsvValidZDigit::_validate", 10, ZDigit, Wide::Convert, nullptr, false},
    {"furigana", "CLCHSCsvValidFurigana::_validate", 6, Furigana, Wide::Own, FuriganaWide, false},
};

}  // namespace

const RuleKind* FindRuleKind(const std::string& name) {
  for (const auto& k : kKinds)
    if (name == k.name) return &k;
  return nullptr;
}

CLCHSCsvValidRule::CLCHSCsvValidRule(const RuleKind& kind, RuleParams params, int32_t messageIndex,
                                     int32_t column, int32_t valueColumn)
    : CLCHSCsvValidItem(messageIndex, column, kind.label), kind_(kind), params_(std::move(params)) {
  params_.label = kind.label;
  this->valueColumn = valueColumn;
}

int CLCHSCsvValidRule::_validate(const std::string* value) {
  return kind_.narrow(params_, value, kind_.defaultIndex);
}

int CLCHSCsvValidRule::_validate(const std::u16string* value) {
  switch (kind_.wide) {
    case Wide::Accept:
      return 0;
    case Wide::Own:
      return kind_.wideTest(params_, value, kind_.defaultIndex);
    case Wide::Convert:
      break;
  }
  if (!value) return kind_.narrow(params_, nullptr, kind_.defaultIndex);
  const std::string narrow = wideToAcp(*value);
  return kind_.narrow(params_, &narrow, kind_.defaultIndex);
}

}  // namespace qebo::qbrecordconv
