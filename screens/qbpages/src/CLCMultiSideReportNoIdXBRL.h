#pragma once
// The XBRL form whose entries are whole report elements: one id for the report, SideCount sides per
// entry seen as pages.
#include "CLCSingleSideReportXBRL.h"

namespace qebo::qbpages {

class CLCMultiSideReportNoIdXBRL : public CLCSingleSideReportXBRL {
 public:
  void SetXtxId(std::u16string_view text) override;
  std::u16string XtxId() override { return xtxId_; }
  void Initialize(std::u16string_view reportId, std::u16string_view leafId, std::u16string_view reportName,
                  std::u16string_view fourth, long sideCount, std::u16string_view limitedPage) override;
  long SetPage(long page, bool canDelete) override;
  long PageCount() override;
  void AddPage(std::u16string_view) override {}
  bool DeletePage(long) override { return false; }
  std::u16string ReportId() override;
  long Page() override { return side_; }
  bool LoadFromXtx(Filing doc, std::u16string_view expression) override;
  bool SaveToXtx(Filing doc) override;
  bool CanMove(bool forward) override;
  std::u16string PageExpression() override;
  long GetLeafCount() override { return -1; }
  bool ExportToXtx(Filing doc) override;

 private:
  long side_ = 0;
  long sideCount_ = 0;
  std::u16string xtxId_;
};

}  // namespace qebo::qbpages
