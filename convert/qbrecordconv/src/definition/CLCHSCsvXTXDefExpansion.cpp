#include "definition/CLCHSCsvXTXDefExpansion.h"

#include <windows.h>

#include <cstdio>

#include "CLCHSCsvCommon.h"
#include "CLCHSCsvFile.h"
#include "Log.h"
#include "Tables.h"

namespace qebo::qbrecordconv {

namespace {

std::string MakeElement(const std::string& name, const std::string& text) {
  return "<" + name + ">" + text + "</" + name + ">";
}
std::string MakeElementWithUnit(const std::string& name, const std::string& text, const std::string& unit) {
  return "<" + name + " unit=\"" + unit + "\">" + text + "</" + name + ">";
}
std::string Pad2(long n) {
  char text[24];
  std::snprintf(text, sizeof text, "%02ld", n);
  return text;
}

std::string TelElements(const std::string& text) {
  if (text.empty()) return {};
  std::vector<std::string> groups;
  std::string current;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      current += c;
    } else if (c == '(' || c == ')' || c == '-') {
      if (!current.empty()) groups.push_back(std::move(current));
      current.clear();
    } else {
      return {};
    }
  }
  if (!current.empty()) groups.push_back(std::move(current));
  if (groups.size() != 3) return {};
  if (groups[0] == "0120") {
    if (groups[1].size() > 4 || groups[2].size() > 4) return {};
  } else if (groups[0].size() > 6 || groups[1].size() > 4 || groups[2].size() != 4) {
    return {};
  }
  return MakeElement("gen:tel1", groups[0]) + MakeElement("gen:tel2", groups[1]) +
         MakeElement("gen:tel3", groups[2]);
}

std::string ForeignAmount(const std::string& integer, std::string fraction) {
  if (integer.empty() && fraction.empty()) return {};
  if (fraction.size() < 2) fraction.append(2 - fraction.size(), '0');
  return (integer.empty() ? "0" : integer) + "." + fraction;
}
std::string FormatDecimal(const std::string& integer, const std::string& fraction) {
  if (integer.empty() && fraction.empty()) return {};
  if (fraction.empty()) return integer;
  return (integer.empty() ? "0" : integer) + "." + fraction;
}

// The year of "ex_yymmdd3" and "ex_yymmdd4".
std::string ConvertYear(const std::string& yearCell, const std::string& monthCell) {
  const long n = ToInt(yearCell), m = ToInt(monthCell);
  if (n >= 20) return Pad2(n - 18);
  if (n == 19) return Pad2(m < 5 ? n + 12 : n - 18);
  if (n == 0 || (n >= 9 && n <= 18)) return Pad2(n + 12);
  return yearCell;
}

}  // namespace

bool CLCHSCsvXTXDefExpansion::RowPasses(int32_t record) const {
  if (stepRow <= 0) return true;
  return record == 0 && (record + 1) % stepRow == 1;
}

std::string CLCHSCsvXTXDefExpansion::EditValue(std::string text) const {
  if (zeroSuppress && !merge) {
    const size_t k = text.find_first_not_of('0');
    text.erase(0, k == std::string::npos ? text.size() : k);
  }
  if (!maxLengthH.empty()) text = EditMaxLengthH(text, maxLengthH);
  if (!maxLengthL.empty()) text = EditMaxLengthL(text, maxLengthL);
  if (!maxLengthN.empty()) text = EditMaxLengthN(text, maxLengthN);
  if (!maxValue.empty()) text = EditMaxValue(text, maxValue);
  if (!replace.empty()) text = EditReplace(text, replace);
  if (!choice.empty()) text = EditChoice(text, choice);
  if (!decimal.empty()) text = EditDecimal(text, decimal);
  if (!defaultValue.empty() && text.empty()) text = defaultValue;
  return EscapeXml(text);
}

std::string CLCHSCsvXTXDefExpansion::EraYearElements(int32_t n) const {
  std::string eraCode;
  if (n >= 1 && n <= 8)
    eraCode = "5";
  else if (n >= 9 && n <= 31)
    eraCode = "4";
  else
    return {};
  return MakeElement("gen:era", EditValue(eraCode)) + MakeElement("gen:yy", Pad2(n));
}

std::string CLCHSCsvXTXDefExpansion::NumberElement(std::string text) const {
  if (text.size() == 13 && text[0] == '0') text = text.substr(1);
  if (text.size() == 12) return MakeElement("gen:kojinbango", EditValue(text));
  if (text.size() == 13) return MakeElement("gen:hojinbango", EditValue(text));
  return {};
}

std::string CLCHSCsvXTXDefExpansion::MakeNodeValue(const CLCHSCsvFile* csv, int32_t record,
                                                   std::vector<int32_t>& positions) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvXTXDefExpansion::MakeNodeValue", {});
    throw -1;
  }
  if (!hasValue) return {};
  const std::string raw = column >= 0 ? csv->GetCell(record, column) : std::string();
  if (stepRow > 0 && !RowPasses(record)) return raw;
  positions.clear();
  if (!columnList.empty() && columnList.find(' ') != std::string::npos)
    for (const auto& piece : SplitWords(columnList)) positions.push_back(ToInt(piece) - 1);
  auto cell = [&](size_t k) -> const std::string& { return csv->GetCell(record, positions.at(k)); };
  auto dateElements = [&](const std::string& eraCode, const std::string& yy, const std::string& mm,
                          const std::string& dd) {
    return MakeElement("gen:era", eraCode) + MakeElement("gen:yy", yy) + MakeElement("gen:mm", mm) +
           MakeElement("gen:dd", dd);
  };
  if (type == "ex_yy") return EraYearElements(ToInt(raw));
  if (type == "ex_yymm") {
    if (cell(0).empty()) return {};
    return MakeElement("gen:era", GetEraCodeOfYearMonth(0, cell(0), cell(1))) +
           MakeElement("gen:yy", cell(0)) + MakeElement("gen:mm", cell(1));
  }
  if (type == "ex_yymm1") {
    if (cell(0).empty()) return {};
    return EraYearElements(ToInt(cell(0))) + MakeElement("gen:mm", "01");
  }
  if (type == "ex_gyymm" || type == "ex_yymmdd1") {
    if (cell(0).empty()) return {};
    std::string text = MakeElement("gen:era", EditValue(cell(0))) + MakeElement("gen:yy", cell(1)) +
                       MakeElement("gen:mm", cell(2));
    if (type == "ex_yymmdd1") text += MakeElement("gen:dd", cell(3));
    return text;
  }
  if (type == "ex_yymmdd2") {
    if (cell(0).empty()) return {};
    const long n = ToInt(cell(0));
    std::string yearText, eraCode;
    if (n >= 0 && n <= 99) {
      yearText = Pad2(n);
      eraCode = GetEraCodeOfDate(1, yearText, cell(1), cell(2));
    } else {
      char four[24];
      std::snprintf(four, sizeof four, "%04ld", n);
      auto japanese = ToJapaneseEra(four, cell(1), cell(2));
      eraCode = japanese.code;
      yearText = Pad2(japanese.year);
    }
    return dateElements(eraCode, yearText, cell(1), cell(2));
  }
  if (type == "ex_yymmdd3") {
    const std::string eraCode = GetEraCodeOfDate(2, cell(0), cell(1), cell(2));
    if (cell(0).empty() || cell(1).empty()) return {};
    return dateElements(eraCode, ConvertYear(cell(0), cell(1)), cell(1), cell(2));
  }
  if (type == "ex_yymmdd4") {
    const std::string eraCode = GetEraCodeOfYearMonth(3, cell(0), cell(1));
    if (cell(0).empty() || cell(1).empty()) return {};
    const std::string yearText = ConvertYear(cell(0), cell(1));
    return dateElements(eraCode, yearText, cell(1), yearText == "01" && cell(1) == "01" ? "08" : "01");
  }
  if (type == "ex_yymmdd5") {
    if (cell(0).empty()) return {};
    const long n = ToInt(cell(0));
    if (n < 0 || n > 99) return {};
    const std::string yearText = Pad2(n);
    return dateElements(GetReiwaEraCodeOfDate(yearText, cell(1), cell(2)), yearText, cell(1), cell(2));
  }
  if (type == "ex_bango") return NumberElement(raw);
  if (type == "ex_gaika1") return ForeignAmount(cell(0), cell(1));
  if (type == "ex_gaika2") return cell(0);
  if (type == "ex_kubun" || type == "ex_kubun2")
    return raw.empty() ? std::string() : MakeElement("kubun_CD", EditValue(raw));
  if (type == "ex_tel-number") return TelElements(raw);
  if (type == "ex_decimal") return EditValue(FormatDecimal(cell(0), cell(1)));
  if (type == "ex_znumerlical") return EditValue(ToHalfWidthDigits(raw));
  if (type == "ex_zchar") return EditValue(ToFullWidth(raw));
  if (type.empty()) {
    if (columnList.find('/') == std::string::npos) return EditValue(raw);
    std::string joined;
    for (const auto& piece : SplitString(columnList, "/")) {
      const std::string& text = csv->GetCell(record, ToInt(piece) - 1);
      if (text.empty()) continue;
      if (!joined.empty()) joined += "/";
      joined += text;
    }
    return EditValue(joined);
  }
  throw -1;
}

std::string CLCHSCsvXTXDefExpansion::Write(const CLCHSCsvFile* csv, int32_t record, Mode mode,
                                           const char* label) {
  if (!csv) {
    OutputLog(__FILE__, __LINE__, label, {});
    throw -1;
  }
  std::string childText;
  for (auto& child : children) {
    std::string t;
    t = mode == Mode::Record ? child->WriteNode(csv, record) : child->WriteNodeStepRowSub(csv);
    if (childText.empty())
      childText = std::move(t);
    else if (merge && !t.empty())
      childText += value + t;
    else
      childText += t;
  }
  std::vector<int32_t> positions;
  const std::string nodeValue =
      fixedAttribute.empty() ? MakeNodeValue(csv, record, positions) : std::string();
  if (nodeValue.empty() && childText.empty() && fixedAttribute.empty()) return {};
  if (merge) return nodeValue + childText;
  const bool elementWritten = mode == Mode::Record    ? RowPasses(record)
                              : mode == Mode::StepRow ? stepRow > 0
                                                      : true;
  if (!fixedAttribute.empty()) return elementWritten ? "<" + id + " " + fixedAttribute + "/>" : std::string();
  if (!unit.empty()) {
    if (type == "ex_gaika1") return MakeElementWithUnit(id, nodeValue, "JPY");
    if (positions.size() < 2) return MakeElement(id, nodeValue);
    const std::string& u = csv->GetCell(record, positions[1]);
    return u.empty() ? MakeElement(id, nodeValue) : MakeElementWithUnit(id, nodeValue, u);
  }
  return elementWritten ? MakeElement(id, nodeValue + childText) : std::string();
}

std::string CLCHSCsvXTXDefExpansion::WriteNode(const CLCHSCsvFile* csv, int32_t record) {
  return Write(csv, record, Mode::Record, "CLCHSCsvXTXDefExpansion::WriteNode");
}
std::string CLCHSCsvXTXDefExpansion::WriteNodeStepRow(const CLCHSCsvFile* csv) {
  return Write(csv, 0, Mode::StepRow, "CLCHSCsvXTXDefExpansion::WriteNodeStepRow");
}
std::string CLCHSCsvXTXDefExpansion::WriteNodeStepRowSub(const CLCHSCsvFile* csv) {
  return Write(csv, 0, Mode::StepRowSub, "CLCHSCsvXTXDefExpansion::WriteNodeStepRowSub");
}

}  // namespace qebo::qbrecordconv
