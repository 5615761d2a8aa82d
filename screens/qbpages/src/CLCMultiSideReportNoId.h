#pragma once
// A form whose pages are whole report elements of their own: each entry stands for one report
// element (found by its own id) and holds SideCount sides that callers see as pages.
#include "CLCPageManager.h"

namespace qebo::qbpages {

class CLCMultiSideReportNoId : public CLCPageManager {
 public:
  void SetXtxId(std::u16string_view text) override;
  std::u16string XtxId() override;
  void SetXBRLExtends(std::u16string_view) override {}
  std::u16string XBRLExtends() override { return {}; }
  bool FromString(std::u16string_view text) override;
  std::u16string ToString() override;
  void Initialize(std::u16string_view reportId, std::u16string_view leafId, std::u16string_view reportName,
                  std::u16string_view fourth, long sideCount, std::u16string_view limitedPage) override;
  long SetPage(long page, bool canDelete) override;
  long PageCount() override { return static_cast<long>(pages_.size()) * sideCount_; }
  void AddPage(std::u16string_view reportId) override;
  bool DeletePage(long page) override;
  std::u16string ReportId() override;
  long Page() override;
  bool LoadFromXtx(Filing doc, std::u16string_view expression) override;
  bool SaveToXtx(Filing doc) override;
  bool CanAdd() override;
  bool CanDelete() override { return Page() > 1; }
  bool CanMove(bool forward) override;
  std::u16string XftFileName() override { return u"XFT\\CM" + reportId_ + u"-001.XFT"; }
  long Status() override;
  std::u16string PageExpression() override;
  long MaxPageNumber() override { return static_cast<long>(pages_.size()); }
  void SetPageNumber(long n) override { pageNumber_ = n; }
  bool ImportFromXtx(Filing doc, std::u16string_view expression) override;
  long GetLeafCount() override { return -1; }
  virtual long CountPagesWithId(std::u16string_view) { return sideCount_; }

 private:
  long side_ = 0;
  long sideCount_ = 0;
  std::u16string reportId_, leafId_, reportName_;
  long pageNumber_ = 1;
};

}  // namespace qebo::qbpages
