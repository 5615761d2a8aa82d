#pragma once
// The one list of findings of the process: {record, column, lastColumn, code} entries, rendered
// sorted and de-duplicated as the error-list text; plus the values the rules pass to one another
// while a file is validated (sums, the current record's dates, a deferred warning, the IT text).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qebo::qbrecordconv {

struct ValidResultEntry {
  int32_t record;
  int32_t column;
  int32_t lastColumn;
  int32_t code;
  auto operator<=>(const ValidResultEntry&) const = default;
};

class CLCValidResult {
 public:
  // Record number of a finding about a method argument.
  static constexpr int32_t kArgumentRecord = 9999;
  // Entries rendered at most; a marker follows when more were found.
  static constexpr size_t kMaxRendered = 100000;

  static CLCValidResult& GetInstance();
  // Deletes the instance; the next GetInstance makes a new, empty one.
  static void Release();

  virtual ~CLCValidResult() = default;

  void AddResult(int32_t code, int32_t record, int32_t column, int32_t lastColumn);
  void AddPendingResult(int32_t code);
  void CommitPendingResults();
  void DropPendingResults() { pendingResults.clear(); }
  void Clear();
  void SetUnexpectedError();
  bool IsEmpty() const { return results.empty(); }
  // "%04d-%s-%s" entries joined by ","; the list is emptied.
  std::string GetErrorList();
  void AddSum(int32_t key, double value) { sums[key] += value; }
  double GetSum(int32_t key) const;
  bool HasResult(int32_t record, int32_t column) const;
  void SetColumnValue(int32_t column, const std::string& text) { columnValues[column] = text; }
  std::string GetColumnValue(int32_t column) const;
  bool HasIdElement(std::u16string_view name) const;

  const std::vector<ValidResultEntry>& Results() const { return results; }

  std::u16string itText;
  int32_t deferredCode = 0;

 private:
  std::vector<ValidResultEntry> results;
  std::vector<ValidResultEntry> pendingResults;
  std::map<int32_t, double> sums;
  std::map<int32_t, std::string> columnValues;
};

}  // namespace qebo::qbrecordconv
