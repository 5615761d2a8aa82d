#pragma once
// A node of a definition tree: one `item` of a conversion definition. It knows its CSV column,
// its value edits, its checks (a validator) and its children, and for one record it checks the
// cells (`ValidateCsv`) and writes its piece of filing-data XML (`WriteNode`, CP932 text).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qebo::qbrecordconv {

class CLCHSCsvFile;
class CLCHSCsvValidator;
class CLCHSCsvXDOM;

class CLCHSCsvXTXDefineNode {
 public:
  CLCHSCsvXTXDefineNode();
  virtual ~CLCHSCsvXTXDefineNode();

  // The node of the current `item` element, by its "type"; null (logged) when it cannot be made.
  // Unknown types make expansion nodes in an expansion build.
  static std::unique_ptr<CLCHSCsvXTXDefineNode> CreateNode(CLCHSCsvXDOM& dom, bool validate, bool expansion,
                                                           const std::string& columnText);

  virtual int Initialize(CLCHSCsvXDOM& dom, bool validate, const std::string& columnText);
  virtual int ValidateCsv(const CLCHSCsvFile* csv, int32_t record);
  virtual std::string WriteNode(const CLCHSCsvFile* csv, int32_t record);
  virtual std::string MakeNodeValue(const CLCHSCsvFile* csv, int32_t record);
  // The texts of a step-row report from record 0: the header of a later page (the report's own
  // items; nothing for a node that is no template item), and a child's text below such an item.
  virtual std::string WriteNodeStepRow(const CLCHSCsvFile* csv) {
    (void)csv;
    return {};
  }
  virtual std::string WriteNodeStepRowSub(const CLCHSCsvFile* csv) { return WriteNode(csv, 0); }

  // Attaches `node` below the most recently built node carrying its parent id; on success the
  // node is taken.
  bool LocateNode(std::unique_ptr<CLCHSCsvXTXDefineNode>& node);
  void AppendChild(std::unique_ptr<CLCHSCsvXTXDefineNode> node) { children.push_back(std::move(node)); }

  // The value edits, each (value, parameter) -> value; a failure throws int -1.
  static std::string EditMaxLengthH(const std::string& value, const std::string& rule);
  static std::string EditMaxLengthL(const std::string& value, const std::string& rule);
  static std::string EditMaxLengthN(const std::string& value, const std::string& rule);
  static std::string EditMaxValue(const std::string& value, const std::string& rule);
  static std::string EditReplace(const std::string& value, const std::string& rule);
  static std::string EditChoice(const std::string& value, const std::string& rule);
  static std::string EditDecimal(const std::string& value, const std::string& rule);
  static std::string EditIntSubstitution(const std::string& value, const std::string& rule);

  std::string id, parent;
  int32_t column = -1;
  bool zeroSuppress = false;
  std::string columns, value;
  bool merge = false;
  std::string max;
  bool hasValue = true;
  int32_t era = 0;
  std::string maxLengthH, maxLengthL, maxValue, replace, choice, decimal, intSubstitution;
  int32_t stepRow = -1;
  std::string reportStep;
  std::string defaultValue, maxLengthN, unit, fixedAttribute;
  std::vector<std::unique_ptr<CLCHSCsvXTXDefineNode>> children;
  std::unique_ptr<CLCHSCsvValidator> validator;

 protected:
  // The children's texts joined: with `separator` between non-empty texts when `joined`.
  std::string ChildrenText(const CLCHSCsvFile* csv, int32_t record, bool joined);
  static std::string Element(const std::string& name, const std::string& content);
};

}  // namespace qebo::qbrecordconv
