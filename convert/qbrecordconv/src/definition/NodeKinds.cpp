#include "definition/NodeKinds.h"

#include <windows.h>

#include <cstdlib>

#include "CLCHSCsvCommon.h"
#include "CLCHSCsvFile.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "definition/CLCHSCsvXTXDefExpansion.h"
#include "validator/CLCHSCsvValidator.h"

namespace qebo::qbrecordconv {

std::unique_ptr<CLCHSCsvXTXDefineNode> MakeNodeOfKind(const std::string& type) {
  if (type == "Date") return std::make_unique<CLCHSCsvXTXDefDate>();
  if (type == "Kubun" || type == "Normal") return std::make_unique<CLCHSCsvXTXDefineNode>();
  if (type == "Zeimusho") return std::make_unique<CLCHSCsvXTXDefZeimusho>();
  if (type == "Zip") return std::make_unique<CLCHSCsvXTXDefZip>();
  if (type == "Merge") return std::make_unique<CLCHSCsvXTXDefMerge>();
  if (type == "IdRef") return std::make_unique<CLCHSCsvXTXDefIdRef>();
  if (type == "Date2") return std::make_unique<CLCHSCsvXTXDefDate2>();
  if (type == "EraComplete") return std::make_unique<CLCHSCsvXTXDefEraComplete>();
  if (type == "Bango") return std::make_unique<CLCHSCsvXTXDefBango>();
  if (type == "Empty") {
    auto node = std::make_unique<CLCHSCsvXTXDefineNode>();
    node->hasValue = false;
    return node;
  }
  if (type == "Furigana") return std::make_unique<CLCHSCsvXTXDefFurigana>();
  return nullptr;
}

std::unique_ptr<CLCHSCsvXTXDefineNode> MakeExpansionNode(const std::string& type,
                                                         const std::string& columnList,
                                                         const std::string& fixedAttribute) {
  auto node = std::make_unique<CLCHSCsvXTXDefExpansion>();
  node->type = type;
  node->columnList = columnList;
  node->fixedAttribute = fixedAttribute;
  return node;
}

namespace {
[[noreturn]] void NoCsv(const char* label) {
  OutputLog(__FILE__, __LINE__, label, "引数エラー。CSV格納情報が不正です。");
  throw -1;
}
}  // namespace

int CLCHSCsvXTXDefDate::ValidateCsv(const CLCHSCsvFile* csv, int32_t record) {
  if (!csv) NoCsv("CLCHSCsvXTXDefDate::ValidateCsv");
  bool failed = false;
  for (auto& child : children)
    if (child->ValidateCsv(csv, record) != 0) failed = true;
  if (failed) return -1;
  if (validator && !children.empty() && children[0]->column != -1)
    return validator->ValidateCsv(csv, record, children[0]->column);
  return 0;
}

int CLCHSCsvXTXDefDate2::ValidateCsv(const CLCHSCsvFile* csv, int32_t record) {
  if (!csv) NoCsv("CLCHSCsvXTXDefDate2::ValidateCsv");
  bool failed = false;
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i]->ValidateCsv(csv, record) != 0) {
      failed = true;
    } else if (i == 0 && !failed && validator) {
      validator->era = children[0]->era;
    }
  }
  if (failed) return -1;
  if (validator && children.size() >= 2 && children[1]->column != -1)
    return validator->ValidateCsv(csv, record, children[1]->column);
  return 0;
}

std::string CLCHSCsvXTXDefZeimusho::WriteNode(const CLCHSCsvFile* csv, int32_t record) {
  if (!csv) NoCsv("CLCHSCsvXTXDefZeimusho::WriteNode");
  std::string text;
  for (auto it = children.rbegin(); it != children.rend(); ++it) text += (*it)->WriteNode(csv, record);
  return text.empty() ? text : Element(id, text);
}

std::string CLCHSCsvXTXDefZip::WriteNode(const CLCHSCsvFile* csv, int32_t record) {
  if (!csv) NoCsv("CLCHSCsvXTXDefZip::WriteNode");
  if (column < 0) return {};
  const std::string text = EscapeXml(csv->GetCell(record, column));
  if (text.size() < 7) return {};
  return "<" + id + ">" + Element("gen:zip1", text.substr(0, 3)) + Element("gen:zip2", text.substr(3, 4)) +
         "</" + id + ">";
}

std::string CLCHSCsvXTXDefBango::WriteNode(const CLCHSCsvFile* csv, int32_t record) {
  if (!csv) NoCsv("CLCHSCsvXTXDefBango::WriteNode");
  const std::string text = column < 0 ? std::string() : csv->GetCell(record, column);
  const size_t n = CountMbChars(text);
  if (n == 12) return Element(id, Element("gen:kojinbango", text));
  if (n == 13 && text[0] == '0') return Element(id, Element("gen:kojinbango", text.substr(1)));
  if (n == 13) return Element(id, Element("gen:hojinbango", text));
  return {};
}

std::string CLCHSCsvXTXDefIdRef::WriteNode(const CLCHSCsvFile*, int32_t) {
  if (!value.empty() && CLCValidResult::GetInstance().HasIdElement(acpToWide(value)))
    return "<" + id + " IDREF=\"" + value + "\"/>";
  return {};
}

std::string CLCHSCsvXTXDefMerge::WriteNode(const CLCHSCsvFile* csv, int32_t record) {
  if (!csv) NoCsv("CLCHSCsvXTXDefMerge::WriteNode");
  std::string c;
  const int32_t limit = max.empty() ? -1 : ToInt(max);
  for (auto& child : children) {
    std::string t = child->WriteNode(csv, record);
    if (c.empty())
      c = std::move(t);
    else if (!t.empty())
      c += value + t;
    if (limit >= 0 && static_cast<int64_t>(CountMbChars(c)) >= limit) {
      // Cut to `limit` characters, never inside a double-byte character.
      size_t i = 0;
      for (int32_t n = 0; n < limit && i < c.size(); ++n)
        i += isAcpLeadByte(static_cast<unsigned char>(c[i])) && i + 1 < c.size() ? 2 : 1;
      c.resize(i);
      break;
    }
  }
  const std::string v = MakeNodeValue(csv, record);
  if (v.empty() && c.empty()) return {};
  if (merge || id.empty()) return v + c;
  return Element(id, v + c);
}

std::string CLCHSCsvXTXDefFurigana::WriteNode(const CLCHSCsvFile* csv, int32_t record) {
  if (!csv) NoCsv("CLCHSCsvXTXDefFurigana::WriteNode");
  std::string out;
  CLCHSCsvCommon::Hankana2Zenkana(out, column < 0 ? std::string() : csv->GetCell(record, column));
  return Element(id, out);
}

void CLCHSCsvXTXDefEraComplete::GetAttrColumnsValue(const CLCHSCsvFile* csv, int32_t record) {
  Y = Eyy = Emm = Edd = Ryy = Rmm = Rdd = Cyy = Cmm = Cdd = 0;
  auto cell = [&](int32_t oneBased) { return ToInt(csv->GetCell(record, oneBased - 1)); };
  if (!columns.empty()) {
    auto list = SplitWords(columns);
    if (list.size() > 0) Y = cell(ToInt(list[0]));
    if (list.size() > 1) {
      const int32_t c = ToInt(list[1]);
      Eyy = cell(c), Emm = cell(c + 1), Edd = cell(c + 2);
    }
    if (list.size() > 2) {
      const int32_t c = ToInt(list[2]);
      Ryy = cell(c), Rmm = cell(c + 1), Rdd = cell(c + 2);
    }
  }
  if (column >= 1) Cyy = cell(column + 1), Cmm = cell(column + 2), Cdd = cell(column + 3);
}

namespace {
// The era of an era-year date (yy, mm, dd) from the completion table; 0 when none.
int32_t EraOfDate(int32_t yy, int32_t mm, int32_t dd) {
  const int64_t key = static_cast<int64_t>(yy) * 10000 + mm * 100 + dd;
  if (key >= 10108 && key <= 10430) return 4;
  if (key >= 10501 && key <= 81231) return 5;
  if (key >= 90101 && key <= 320331) return 4;
  return 0;
}
bool Within(int32_t x, int32_t center) { return x >= center - 2 && x <= center + 2; }
}  // namespace

std::string CLCHSCsvXTXDefEraComplete::MakeNodeValue(const CLCHSCsvFile* csv, int32_t record) {
  if (!csv) NoCsv("CLCHSCsvXTXDefEraComplete::MakeNodeValue");
  int32_t e = 0;
  GetAttrColumnsValue(csv, record);
  if (!columns.empty() && Eyy && Emm && Edd) {
    const int32_t a = EraOfDate(Ryy, Rmm, Rdd);
    const int32_t c = Y + Eyy;
    if (a == 4) {
      e = Within(c, Ryy) ? 4 : Within(c - 63, Ryy) ? 3 : Ryy < Eyy ? 3 : 4;
    } else if (a == 5) {
      if (Within(c, Ryy))
        e = 5;
      else if (Within(c - 31, Ryy))
        e = 4;
      else if (Within(c - 94, Ryy))
        e = 3;
      else if (Ryy < Eyy)
        e = Eyy <= 31 ? 4 : 3;
      else
        e = Y >= 10 ? 4 : 5;
    }
  }
  if (Cyy && Cmm && Cdd) {
    const int32_t own = EraOfDate(Cyy, Cmm, Cdd);
    if (own) e = own;
  }
  era = e;
  return e ? EscapeXml(std::to_string(e)) : std::string();
}

}  // namespace qebo::qbrecordconv
