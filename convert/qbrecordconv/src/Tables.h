#pragma once
// The constant tables of the converter: message codes, statutory-record kinds, the pairs of the
// converter's record-code map, the kinds whose submission category stays empty, the report
// order, the schemas of each procedure, the outcome texts and the character-width maps.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::qbrecordconv {

// One row per message index 0..66: index, message code, Japanese text (UTF-8).
struct MessageRow {
  int code;
  const char* messageCode;
  const char* text;
};
inline constexpr int kMessageCount = 67;
extern const MessageRow MessageCodeTable[kMessageCount];
// Error rows are 1..56, warning rows 57..66.
inline bool IsErrorCode(int code) { return code >= 1 && code <= 56; }
// The message code of an index, "" outside the table.
std::string_view MessageCodeOf(int code);
std::string_view MessageTextOf(int code);
// The index of a message code among rows 1..66, 0 when none.
int MessageIndexOf(std::string_view messageCode);

struct KindRow {
  const char* formCode;
  const char* recordKindCode;
  bool numberCheck;
  const char* procedureId;
  const char* procedureVersion;
  const char* totalFormCode;
  const char* totalFormVersion;
};
// 62 kinds followed by the end row (empty form code).
inline constexpr int kKindCount = 62;
extern const KindRow HSCsvKindTable[kKindCount + 1];
// First row with that record-kind code (byte for byte), -1 when none.
int FindKindByRecordCode(std::string_view code);
// First row with that form code, -1 when none.
int FindKindByFormCode(std::string_view formCode);
// The form code of a record-kind code, "" when none.
std::string GetFormIdOfRecordCode(std::string_view code);

// {form code, record-kind code}: the pairs of the converter's map.
struct RecordCodeForm {
  const char16_t* formCode;
  const char16_t* recordKindCode;
};
extern const RecordCodeForm RecordCodeFormTable[kKindCount];

// The record-kind codes whose submission category must be empty.
bool IsEmptyTeishutsuKbnCode(std::string_view code);

// The order of the forms of the procedure with that total table; empty when it has none.
std::vector<std::string> getReportOrder(std::string_view totalFormCode);

struct SchemaEntry {
  uint16_t resourceNumber;
  const char16_t* namespaceAttribute;
};
// The five schemas of a procedure in loading order; empty for an unknown procedure.
std::vector<SchemaEntry> LookupGrammars(std::string_view procedureId);

// The scheme and host of the service's namespace names (a setting of the build); the paths
// "/XSD/hoteishiryo", "/XSD/general", "/XSD/kyotsu" and "/XSD/somu" follow it.
inline constexpr char kServiceNamespaceHost[] = "http://xml.qebo.example";

inline constexpr char16_t ProcessResultOK[] = u"S_OK";
inline constexpr char16_t ProcessResultWarning[] = u"W_OK";
inline constexpr char16_t ProcessResultFail[] = u"E_FAIL";

// Character widths in CP932 text: full-width digits and full stop to ASCII; single-byte
// characters (0x20-0x7E, 0xA1-0xDF) to their full-width forms. Other characters are copied.
std::string ToHalfWidthDigits(std::string_view text);
std::string ToFullWidth(std::string_view text);

}  // namespace qebo::qbrecordconv
