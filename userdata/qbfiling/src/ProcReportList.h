#pragma once
// The in-procedure report list: one list file read into the filing document layer and the
// questions callers ask about a procedure and its reports.
#include <memory>
#include <string>
#include <string_view>

#include <winapi/diag.h>

#include "XtxDocument.h"

namespace qebo::qbfiling {

class ProcReportList {
 public:
  Status Load(std::u16string_view folder, std::u16string_view name);
  Status GetNumberFlg(std::u16string_view procId, long& flag);
  Status GetNumberTerm(std::u16string_view procId, std::u16string& term);
  Status GetNumberPrint(std::u16string_view procId, std::u16string_view reportId, long& print);
  Status GetProcAttribute(std::u16string_view procId, std::u16string_view name, std::u16string& out);
  Status GetReportAttribute(std::u16string_view procId, std::u16string_view reportId,
                            std::u16string_view name, std::u16string& out);
  // Fails when no list file is loaded.
  Status CheckLoaded(const diag::Where& where = diag::Where::current());
  long Era() const { return era_; }
  long Year() const { return year_; }
  long Month() const { return month_; }
  long Day() const { return day_; }

  // Splits a number term by the number flag; false when the term is too short for the flag.
  bool DivNumberTerm(long flag, std::u16string_view term);

 private:
  Status Fail(long hr, std::u16string_view message, const diag::Where& where = diag::Where::current());
  // The procedure (and, with a report id, the report) element; the ids are bound as values.
  Status Find(std::u16string_view procId, const std::u16string_view* reportId, const DOMNode*& node,
              const diag::Where& where = diag::Where::current());

  std::u16string loaded_;
  std::unique_ptr<CLCXTXDOM> dom_;
  long era_ = 0, year_ = 0, month_ = 0, day_ = 0;
};

// Leading decimal digits as a number (empty gives 0).
long LeadingNumber(std::u16string_view text);

}  // namespace qebo::qbfiling
