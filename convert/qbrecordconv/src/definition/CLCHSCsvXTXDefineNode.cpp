#include "definition/CLCHSCsvXTXDefineNode.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

#include "CLCHSCsvCommon.h"
#include "CLCHSCsvFile.h"
#include "CLCHSCsvXDOM.h"
#include "Log.h"
#include "definition/NodeKinds.h"
#include "validator/CLCHSCsvValidator.h"

namespace qebo::qbrecordconv {

CLCHSCsvXTXDefineNode::CLCHSCsvXTXDefineNode() = default;
CLCHSCsvXTXDefineNode::~CLCHSCsvXTXDefineNode() = default;

std::unique_ptr<CLCHSCsvXTXDefineNode> CLCHSCsvXTXDefineNode::CreateNode(CLCHSCsvXDOM& dom, bool validate,
                                                                         bool expansion,
                                                                         const std::string& columnText) {
  const std::string type = dom.GetAttribute(u"type");
  std::unique_ptr<CLCHSCsvXTXDefineNode> node = MakeNodeOfKind(type);
  if (!node) {
    if (!expansion) {
      QBRC_LOG("CLCHSCsvXTXDefineNode::CreateNode", "CSV定義ファイルエラー");
      return nullptr;
    }
    node = MakeExpansionNode(type, columnText.empty() ? dom.GetAttribute(u"column") : columnText,
                             dom.GetAttribute(u"fixedAttribute"));
  }
  if (node->Initialize(dom, validate, columnText) != 0) {
    QBRC_LOG("CLCHSCsvXTXDefineNode::CreateNode", "想定外エラーが発生しました。");
    return nullptr;
  }
  return node;
}

int CLCHSCsvXTXDefineNode::Initialize(CLCHSCsvXDOM& dom, bool validate, const std::string& columnText) {
  try {
    id = dom.GetAttribute(u"id");
    parent = dom.GetAttribute(u"parent");
    columns = dom.GetAttribute(u"columns");
    value = dom.GetAttribute(u"value");
    max = dom.GetAttribute(u"max");
    maxLengthH = dom.GetAttribute(u"maxLengthH");
    maxLengthL = dom.GetAttribute(u"maxLengthL");
    maxLengthN = dom.GetAttribute(u"maxLengthN");
    maxValue = dom.GetAttribute(u"maxValue");
    replace = dom.GetAttribute(u"replace");
    choice = dom.GetAttribute(u"choice");
    decimal = dom.GetAttribute(u"decimal");
    unit = dom.GetAttribute(u"unit");
    defaultValue = dom.GetAttribute(u"defaultValue");
    fixedAttribute = dom.GetAttribute(u"fixedAttribute");
    intSubstitution = dom.GetAttribute(u"IntSubsutitution");
    zeroSuppress = dom.GetAttribute(u"zeroSuppress") == "true";
    merge = dom.GetAttribute(u"merge") == "true";
    stepRow = dom.HasAttribute(u"stepRow") ? ToInt(dom.GetAttribute(u"stepRow")) : -1;
    const int32_t n = ToInt(columnText.empty() ? dom.GetAttribute(u"column") : columnText);
    column = n > 0 ? n - 1 : -1;
    if (validate && dom.HasChildNodes()) {
      validator = std::make_unique<CLCHSCsvValidator>();
      return validator->Initialize(column, &dom);
    }
    return 0;
  } catch (...) {
    QBRC_LOG("CLCHSCsvXTXDefineNode::Initialize", "想定外エラーが発生しました。");
    return -1;
  }
}

int CLCHSCsvXTXDefineNode::ValidateCsv(const CLCHSCsvFile* csv, int32_t record) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvXTXDefineNode::ValidateCsv", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  bool failed = false;
  if (validator) {
    if (validator->ValidateCsv(csv, record, -1) != 0)
      failed = true;
    else
      era = validator->era;
  }
  for (auto& child : children)
    if (child->ValidateCsv(csv, record) != 0) failed = true;
  return failed ? -1 : 0;
}

std::string CLCHSCsvXTXDefineNode::ChildrenText(const CLCHSCsvFile* csv, int32_t record, bool joined) {
  std::string text;
  for (auto& child : children) {
    std::string t = child->WriteNode(csv, record);
    if (text.empty())
      text = std::move(t);
    else if (joined && !t.empty())
      text += value + t;
    else
      text += t;
  }
  return text;
}

std::string CLCHSCsvXTXDefineNode::Element(const std::string& name, const std::string& content) {
  return "<" + name + ">" + content + "</" + name + ">";
}

std::string CLCHSCsvXTXDefineNode::WriteNode(const CLCHSCsvFile* csv, int32_t record) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvXTXDefineNode::WriteNode", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  const std::string c = ChildrenText(csv, record, merge);
  const std::string v = fixedAttribute.empty() ? MakeNodeValue(csv, record) : std::string();
  if (v.empty() && c.empty() && fixedAttribute.empty()) return {};
  if (merge) return v + c;
  if (!fixedAttribute.empty()) return "<" + id + " " + fixedAttribute + "/>";
  return Element(id, v + c);
}

std::string CLCHSCsvXTXDefineNode::MakeNodeValue(const CLCHSCsvFile* csv, int32_t record) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvXTXDefineNode::MakeNodeValue", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  if (!hasValue || column < 0) return {};
  std::string text = csv->GetCell(record, column);
  if (zeroSuppress && !merge)
    text.erase(0,
               text.find_first_not_of('0') == std::string::npos ? text.size() : text.find_first_not_of('0'));
  if (!maxLengthH.empty()) text = EditMaxLengthH(text, maxLengthH);
  if (!maxLengthL.empty()) text = EditMaxLengthL(text, maxLengthL);
  if (!maxLengthN.empty()) text = EditMaxLengthN(text, maxLengthN);
  if (stepRow >= 1) return record % stepRow == 1 ? text : std::string();
  if (!maxValue.empty()) text = EditMaxValue(text, maxValue);
  if (!replace.empty()) text = EditReplace(text, replace);
  if (!choice.empty()) text = EditChoice(text, choice);
  if (!decimal.empty()) text = EditDecimal(text, decimal);
  if (!intSubstitution.empty()) text = EditIntSubstitution(text, intSubstitution);
  if (!defaultValue.empty() && text.empty()) text = defaultValue;
  return EscapeXml(text);
}

bool CLCHSCsvXTXDefineNode::LocateNode(std::unique_ptr<CLCHSCsvXTXDefineNode>& node) {
  if (!node) {
    QBRC_LOG("CLCHSCsvXTXDefineNode::LocateNode", "引数エラー。");
    return false;
  }
  if (node->parent == id) {
    children.push_back(std::move(node));
    return true;
  }
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->LocateNode(node)) return true;
  return false;
}

namespace {

// Two leading integers of a rule ("limit cut"), missing ones 0.
std::pair<int32_t, int32_t> TwoInts(const std::string& rule) {
  auto words = SplitWords(rule);
  return {words.size() > 0 ? ToInt(words[0]) : 0, words.size() > 1 ? ToInt(words[1]) : 0};
}

}  // namespace

std::string CLCHSCsvXTXDefineNode::EditMaxLengthH(const std::string& value, const std::string& rule) {
  if (value.empty()) return {};
  auto [limit, cut] = TwoInts(rule);
  std::u16string w = acpToWide(value);
  if (limit >= 0 && static_cast<int64_t>(w.size()) >= limit)
    w = w.substr(0, static_cast<size_t>(cut >= 1 ? cut : limit));
  return wideToAcp(w);
}

std::string CLCHSCsvXTXDefineNode::EditMaxLengthL(const std::string& value, const std::string& rule) {
  if (value.empty()) return {};
  auto [limit, cut] = TwoInts(rule);
  std::u16string w = acpToWide(value);
  if (limit >= 0 && static_cast<int64_t>(w.size()) >= limit) {
    const size_t keep = static_cast<size_t>(cut >= 1 ? cut : limit);
    if (keep < w.size()) w = w.substr(w.size() - keep);
  }
  return wideToAcp(w);
}

std::string CLCHSCsvXTXDefineNode::EditMaxLengthN(const std::string& value, const std::string& rule) {
  if (value.empty()) return {};
  if (rule == "0" || rule == "0.0") return "0";
  const size_t vp = value.find('.');
  std::string integer = value.substr(0, vp);
  const std::string fraction = vp == std::string::npos ? std::string() : value.substr(vp + 1);
  const size_t rp = rule.find('.');
  const int32_t limitI = ToInt(rule.substr(0, rp));
  if (limitI <= 0)
    integer = "0";
  else if (static_cast<int64_t>(integer.size()) > limitI)
    integer = integer.substr(integer.size() - static_cast<size_t>(limitI));
  if (rp != std::string::npos && rp > 0 && (vp != std::string::npos || !fraction.empty())) {
    const int32_t f = ToInt(rule.substr(rp + 1));
    if (f > 0 && !fraction.empty()) {
      if (integer.empty()) integer = "0";
      integer += "." + fraction.substr(0, static_cast<size_t>(f));
    }
  }
  return integer;
}

std::string CLCHSCsvXTXDefineNode::EditMaxValue(const std::string& value, const std::string& rule) {
  if (value.empty()) return {};
  auto words = SplitWords(rule);
  const double limit = words.size() > 0 ? ToDouble(words[0]) : 0;
  const double replacement = words.size() > 1 ? ToDouble(words[1]) : 0;
  double x = ToDouble(value);
  if (x >= limit) x = replacement;
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", x);
  return text;
}

std::string CLCHSCsvXTXDefineNode::EditReplace(const std::string& value, const std::string& rule) {
  if (value.empty()) return {};
  int32_t v = ToInt(value);
  auto words = SplitWords(rule);
  for (size_t i = 0; i + 1 < words.size(); i += 2)
    if (ToInt(words[i]) == v) {
      v = ToInt(words[i + 1]);
      break;
    }
  return std::to_string(v);
}

std::string CLCHSCsvXTXDefineNode::EditChoice(const std::string& value, const std::string& rule) {
  auto words = SplitWords(rule);
  auto at = [&](size_t k) { return k < words.size() ? ToInt(words[k]) : 0; };
  return std::to_string(!value.empty() && ToInt(value) == at(0) ? at(1) : at(2));
}

std::string CLCHSCsvXTXDefineNode::EditDecimal(const std::string& value, const std::string& rule) {
  if (value.empty()) return {};
  auto [threshold, digits] = TwoInts(rule);
  const size_t dot = value.find('.');
  const std::string p = value.substr(0, dot);
  const std::string r = dot == std::string::npos ? std::string() : value.substr(dot + 1);
  if (!p.empty() && p != "-" && !r.empty() && static_cast<int64_t>(r.size()) < threshold) return value;
  std::string out = p.empty() ? "0" : p == "-" ? "-0" : p;
  if (!r.empty())
    out += "." + (static_cast<int64_t>(r.size()) >= threshold
                      ? r.substr(0, static_cast<size_t>(std::max(digits, 0)))
                      : r);
  return out;
}

std::string CLCHSCsvXTXDefineNode::EditIntSubstitution(const std::string& value, const std::string& rule) {
  if (value.empty()) return {};
  const size_t dot = value.find('.');
  const std::string p = value.substr(0, dot);
  const std::string r = dot == std::string::npos ? std::string() : value.substr(dot + 1);
  if (!p.empty() && p != "-" && !r.empty()) return value;
  std::string out = p.empty() ? rule : p == "-" ? "-" + rule : p;
  if (!r.empty()) out += "." + r;
  return out;
}

}  // namespace qebo::qbrecordconv
