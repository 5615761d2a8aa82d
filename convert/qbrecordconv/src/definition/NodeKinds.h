#pragma once
// The node classes by the item's "type", and the expansion node for other types.
#include <memory>
#include <string>

#include "definition/CLCHSCsvXTXDefineNode.h"

namespace qebo::qbrecordconv {

// The node of a fixed kind ("Date" ... "Furigana", "Empty"); null for any other type.
std::unique_ptr<CLCHSCsvXTXDefineNode> MakeNodeOfKind(const std::string& type);
std::unique_ptr<CLCHSCsvXTXDefineNode> MakeExpansionNode(const std::string& type,
                                                         const std::string& columnList,
                                                         const std::string& fixedAttribute);

// Date and Zeimusho: the children's checks, then the node's own check on the first child's column.
class CLCHSCsvXTXDefDate : public CLCHSCsvXTXDefineNode {
 public:
  int ValidateCsv(const CLCHSCsvFile* csv, int32_t record) override;
};

// Date2: the era the first child derived goes to the check, which reads the second child's column.
class CLCHSCsvXTXDefDate2 : public CLCHSCsvXTXDefineNode {
 public:
  int ValidateCsv(const CLCHSCsvFile* csv, int32_t record) override;
};

// The tax office: children written from the last to the first inside the element.
class CLCHSCsvXTXDefZeimusho : public CLCHSCsvXTXDefDate {
 public:
  std::string WriteNode(const CLCHSCsvFile* csv, int32_t record) override;
};

// A postal code of seven bytes or more: gen:zip1 (3 bytes) and gen:zip2 (up to 4 more).
class CLCHSCsvXTXDefZip : public CLCHSCsvXTXDefineNode {
 public:
  std::string WriteNode(const CLCHSCsvFile* csv, int32_t record) override;
};

// An individual number (12 characters, or 13 with a leading 0) or a corporate number (13).
class CLCHSCsvXTXDefBango : public CLCHSCsvXTXDefineNode {
 public:
  std::string WriteNode(const CLCHSCsvFile* csv, int32_t record) override;
};

// An empty element with IDREF, written only when the IT section holds the referenced element.
class CLCHSCsvXTXDefIdRef : public CLCHSCsvXTXDefineNode {
 public:
  std::string WriteNode(const CLCHSCsvFile* csv, int32_t record) override;
};

// A summary text: children joined by the separator and cut to `max` characters.
class CLCHSCsvXTXDefMerge : public CLCHSCsvXTXDefineNode {
 public:
  std::string WriteNode(const CLCHSCsvFile* csv, int32_t record) override;
};

// A reading: the cell's half-width katakana written in full width, without other edits.
class CLCHSCsvXTXDefFurigana : public CLCHSCsvXTXDefineNode {
 public:
  std::string WriteNode(const CLCHSCsvFile* csv, int32_t record) override;
};

// The era code of a date whose era the CSV does not give: from the date itself, or from the
// years of service and the end date.
class CLCHSCsvXTXDefEraComplete : public CLCHSCsvXTXDefineNode {
 public:
  std::string MakeNodeValue(const CLCHSCsvFile* csv, int32_t record) override;
  int32_t Y = 0, Eyy = 0, Emm = 0, Edd = 0, Ryy = 0, Rmm = 0, Rdd = 0, Cyy = 0, Cmm = 0, Cdd = 0;

 private:
  void GetAttrColumnsValue(const CLCHSCsvFile* csv, int32_t record);
};

}  // namespace qebo::qbrecordconv
