#include "CLCValidResult.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Tables.h"

namespace qebo::qbrecordconv {

namespace {
std::unique_ptr<CLCValidResult>& Instance() {
  static std::unique_ptr<CLCValidResult> instance;
  return instance;
}
}  // namespace

CLCValidResult& CLCValidResult::GetInstance() {
  auto& p = Instance();
  if (!p) p = std::make_unique<CLCValidResult>();
  return *p;
}

void CLCValidResult::Release() { Instance().reset(); }

void CLCValidResult::AddResult(int32_t code, int32_t record, int32_t column, int32_t lastColumn) {
  results.push_back({record, column, lastColumn, code});
}

void CLCValidResult::AddPendingResult(int32_t code) { pendingResults.push_back({0, 0, -1, code}); }

void CLCValidResult::CommitPendingResults() {
  results.insert(results.end(), pendingResults.begin(), pendingResults.end());
  pendingResults.clear();
}

void CLCValidResult::Clear() {
  results.clear();
  pendingResults.clear();
  sums.clear();
  columnValues.clear();
  deferredCode = 0;
}

void CLCValidResult::SetUnexpectedError() {
  Clear();
  AddResult(18, 0, 0, -1);
}

std::string CLCValidResult::GetErrorList() {
  std::vector<ValidResultEntry> list = results;
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  if (list.empty()) {
    list.push_back({0, 0, -1, 17});
  } else if (list.size() > kMaxRendered) {
    list.resize(kMaxRendered);
    list.push_back({0, 0, -1, 39});
  }
  std::string text;
  text.reserve(list.size() * 22);
  char column[32];
  char entry[128];
  for (const auto& e : list) {
    // Wider numbers than the usual widths are written whole rather than cut.
    if (e.lastColumn == -1)
      std::snprintf(column, sizeof column, "%07d", e.column);
    else
      std::snprintf(column, sizeof column, "%03d:%03d", e.column, e.lastColumn);
    std::string_view code = MessageCodeOf(e.code);
    std::snprintf(entry, sizeof entry, "%04d-%s-%.*s", e.record, column, static_cast<int>(code.size()),
                  code.data());
    if (!text.empty()) text += ',';
    text += entry;
  }
  Clear();
  return text;
}

double CLCValidResult::GetSum(int32_t key) const {
  auto it = sums.find(key);
  return it == sums.end() ? 0.0 : it->second;
}

bool CLCValidResult::HasResult(int32_t record, int32_t column) const {
  for (const auto& e : results) {
    if (e.record != record) continue;
    if (e.column == column) return true;
    if (e.lastColumn > 0 && e.column <= column && column <= e.lastColumn) return true;
  }
  return false;
}

std::string CLCValidResult::GetColumnValue(int32_t column) const {
  auto it = columnValues.find(column);
  return it == columnValues.end() ? std::string() : it->second;
}

bool CLCValidResult::HasIdElement(std::u16string_view name) const {
  std::u16string tag = u"<";
  tag.append(name).append(u" ID=\"").append(name).append(u"\">");
  return itText.find(tag) != std::u16string::npos;
}

}  // namespace qebo::qbrecordconv
