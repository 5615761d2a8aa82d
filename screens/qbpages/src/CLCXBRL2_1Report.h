#pragma once
// An XBRL 2.1 instance kept whole as one page.
#include "CLCPageManager.h"

namespace qebo::qbpages {

class CLCXBRL2_1Report : public CLCPageManager {
 public:
  void SetXtxId(std::u16string_view) override {}
  std::u16string XtxId() override;
  void SetXBRLExtends(std::u16string_view) override {}
  std::u16string XBRLExtends() override { return {}; }
  bool FromString(std::u16string_view text) override;
  std::u16string ToString() override { return pages_.empty() ? std::u16string() : pages_.front().content; }
  void Initialize(std::u16string_view reportId, std::u16string_view leafId, std::u16string_view reportName,
                  std::u16string_view fourth, long sideCount, std::u16string_view limitedPage) override;
  long SetPage(long, bool) override { return 1; }
  long PageCount() override { return 1; }
  void AddPage(std::u16string_view) override {}
  bool DeletePage(long) override { return true; }
  std::u16string ReportId() override { return reportId_; }
  long Page() override { return 1; }
  bool LoadFromXtx(Filing doc, std::u16string_view expression) override;
  bool SaveToXtx(Filing) override { return false; }
  bool CanAdd() override { return true; }
  bool CanDelete() override { return true; }
  std::u16string XftFileName() override { return {}; }
  long Status() override { return 0; }
  std::u16string PageExpression() override { return {}; }
  long MaxPageNumber() override { return 1; }
  void SetPageNumber(long n) override { pageNumber_ = n; }
  bool ImportFromXtx(Filing, std::u16string_view) override { return true; }
  long GetLeafCount() override { return -1; }
  bool LoadFromCurrentReport(Filing doc) override;
  bool ExportToXtx(Filing doc) override;

 private:
  std::u16string reportId_, leafId_, reportName_, exportedId_, document_;
  long pageNumber_ = 1;
};

}  // namespace qebo::qbpages
