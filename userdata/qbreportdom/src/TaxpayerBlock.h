#pragma once
// The taxpayer block of the report data documents as data: the elements with their sources in
// the statement (S) and its taxpayer part (T), the write-back rows and the export items.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::qbreportdom {

// Where a value comes from.
enum class From {
  S,            // the statement
  T,            // the taxpayer part
  SElseT,       // the statement's value when not empty, else the taxpayer part's
  January1,     // the January-1 address rule (value: the taxpayer part's own name)
  SexName,      // the name derived from "性別"
  Refund,       // the refund-account children
  BusinessYear  // the business-year rule of the export (value: the name for "030"/"03C")
};

// One leaf of the block: `child` null means the element's own text. Consecutive rows with the
// same element make one element.
struct ItRow {
  const char16_t* element;
  const char16_t* child;
  From from;
  const char16_t* value;
};

// A write-back row: the path below "/DATA/CONTENTS/IT/", where it goes and what it is.
enum class Back { Value, Attribute, TaxOffice, Agent };
struct ItBackRow {
  const char16_t* path;
  bool intoStatement;
  const char16_t* value;
  Back kind = Back::Value;
  const char16_t* attribute = nullptr;  // Back::Attribute: the attribute of the path's node
  const char16_t* nameValue = nullptr;  // Back::TaxOffice: where the office name goes
};

class TaxpayerBlock {
 public:
  static std::span<const ItRow> Rows();          // the 80 elements of the report data block
  static std::span<const ItBackRow> BackRows();  // the write-back rows
  static std::span<const ItRow> ExportRows();    // the taxpayer items of the export block
  // The 80 element names in order with "SONOTA_ID" before "ELTAX_ID" (the empty skeleton).
  static std::vector<std::u16string> SkeletonNames();
  // Elements identified by an upper-case "ID" attribute.
  static bool UpperCaseId(std::u16string_view element);
};

}  // namespace qebo::qbreportdom
