#include "kroCalcScanner.h"

#include <charconv>
#include <string>

#include "kroCalcTexts.h"
#include "kroCalcValue.h"

namespace qebo::pvformulas {

namespace {

constexpr kroCalcOp kOperatorTable[] = {
    kOpMultiply,  kOpSubtract,  kOpAdd,
    kOpDivide,    kOpOpen,      kOpComma,
    kOpClose,     kOpEq,        kOpEqEq,
    kOpAssign,    kOpNe,        kOpNotEq,
    kOpTildeEq,   kOpGt,        kOpGreater,
    kOpLt,        kOpLess,      kOpGe,
    kOpGreaterEq, kOpLe,        kOpLessEq,
    kOpOr,        kOpBar,       kOpAnd,
    kOpAndSymbol, kOpCloseThen, kOpCloseThenTight,
    kOpElse,      kOpEndIf,     kOpSubscript,
};

char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

}  // namespace

bool kroCalcScanner::IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

bool kroCalcScanner::IsAlnum(char16_t c) {
  if (c < 0x80) return kroCalcScanner::IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  // Letters of other scripts count as letters, as the wide-character classes have them.
  return !kroCalcScanner::IsBlank(c) && c != 0x3000 && c != 0x00A0;
}

size_t kroCalcSkipBlanks(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    char16_t c = text[i];
    if (kroCalcScanner::IsBlank(c)) {
      ++i;
    } else if (c == u'\'' || (c == u'/' && i + 1 < text.size() && text[i + 1] == u'/')) {
      while (i < text.size() && text[i] != u'\r' && text[i] != u'\n') ++i;
    } else {
      break;
    }
  }
  return i;
}

bool kroCalcScanLiteral(std::u16string_view text, pvcommon::kroCComVariant& value, size_t& length) {
  value.Clear();
  length = 0;
  if (text.empty()) return false;
  if (text[0] == u'"') {
    size_t end = text.find(u'"', 1);
    std::u16string_view inner = text.substr(1, end == text.npos ? text.npos : end - 1);
    length = end == text.npos ? text.size() : end + 1;
    kroCalcValue::SetText(value, inner);
    return true;
  }
  size_t i = 0;
  if (text[0] == u'+' || text[0] == u'-') ++i;
  size_t digits = i;
  while (i < text.size() && kroCalcScanner::IsDigit(text[i])) ++i;
  bool point = i < text.size() && text[i] == u'.';
  if (!point) {
    if (i == 0) return false;
    length = i;
    std::string ascii(text.begin(), text.begin() + static_cast<ptrdiff_t>(i));
    long v = 0;
    const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    auto [end, ec] = std::from_chars(first, ascii.data() + ascii.size(), v);
    if (i > digits && ec == std::errc() && end == ascii.data() + ascii.size() && v >= INT32_MIN &&
        v <= INT32_MAX)
      value = static_cast<int32_t>(v);
    else
      kroCalcValue::SetText(value, text.substr(0, i));
    return false;
  }
  ++i;
  while (i < text.size() && kroCalcScanner::IsDigit(text[i])) ++i;
  length = i;
  std::string ascii(text.begin(), text.begin() + static_cast<ptrdiff_t>(i));
  const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
  double d = 0;
  auto [end, ec] = std::from_chars(first, ascii.data() + ascii.size(), d, std::chars_format::fixed);
  if (ec == std::errc() && end == ascii.data() + ascii.size()) value = d;
  return false;
}

kroCalcOp kroCalcMatchOperator(bool keywords, std::u16string_view text, size_t& length) {
  kroCalcOp best = kOpNone;
  length = 0;
  for (kroCalcOp op : kOperatorTable) {
    std::u16string_view spelling = kroCalcText(op);
    if (spelling.empty() || spelling.size() > text.size() || spelling.size() <= length) continue;
    bool word = true;
    for (char16_t c : spelling) word = word && kroCalcScanner::IsAlnum(c);
    if (word &&
        (!keywords || (spelling.size() < text.size() && kroCalcScanner::IsAlnum(text[spelling.size()]))))
      continue;
    bool equal = true;
    for (size_t i = 0; equal && i < spelling.size(); ++i)
      equal = FoldAscii(text[i]) == FoldAscii(spelling[i]);
    if (equal) {
      best = op;
      length = spelling.size();
    }
  }
  return best;
}

HRESULT kroCalcParseReference(std::u16string_view text, kroCalcReference& out) {
  out = {};
  size_t i = 0;
  while (i < text.size() && kroCalcScanner::IsBlank(text[i])) ++i;
  size_t open = text.find(u'[', i);
  std::u16string_view name = text.substr(i, open == text.npos ? text.npos : open - i);
  while (!name.empty() && kroCalcScanner::IsBlank(name.back())) name.remove_suffix(1);
  out.name = name;
  if (open == text.npos) return S_OK;
  i = open + 1;
  while (i < text.size() && kroCalcScanner::IsBlank(text[i])) ++i;
  int sign = 1;
  out.relative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    sign = text[i] == u'-' ? -1 : 1;
    out.relative = true;
    ++i;
  }
  if (i < text.size() && text[i] == u'*') {
    out.all = true;
    ++i;
  } else {
    uint32_t number = 0;
    while (i < text.size() && kroCalcScanner::IsDigit(text[i]))
      number = number * 10 + static_cast<uint32_t>(text[i++] - u'0');
    out.occurrence = static_cast<int32_t>(number);
  }
  while (i < text.size() && kroCalcScanner::IsBlank(text[i])) ++i;
  if (i >= text.size() || text[i] != u']') return E_FAIL;
  out.occurrence = static_cast<int32_t>(static_cast<uint32_t>(out.occurrence) * static_cast<uint32_t>(sign));
  return S_OK;
}

}  // namespace qebo::pvformulas
