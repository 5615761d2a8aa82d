#pragma once
// A form whose report element holds several sides: one page per side occurrence, in document
// order; the occurrences of one side are numbered by the side element's `page`.
#include "CLCPageManager.h"

namespace qebo::qbpages {

class CLCMultiSideReport : public CLCPageManager {
 public:
  CLCMultiSideReport() { current_ = 0; }

  void SetXtxId(std::u16string_view text) override { xtxId_ = text; }
  std::u16string XtxId() override { return xtxId_; }
  void SetXBRLExtends(std::u16string_view) override {}
  std::u16string XBRLExtends() override { return {}; }
  bool FromString(std::u16string_view text) override;
  std::u16string ToString() override;
  void Initialize(std::u16string_view reportId, std::u16string_view leafId, std::u16string_view reportName,
                  std::u16string_view fourth, long sideCount, std::u16string_view limitedPage) override;
  long SetPage(long page, bool canDelete) override;
  void AddPage(std::u16string_view id) override;
  long Page() override;
  bool LoadFromXtx(Filing doc, std::u16string_view expression) override;
  bool SaveToXtx(Filing doc) override;
  bool CanAdd() override;
  bool CanDelete() override { return Page() > 1; }
  std::u16string XftFileName() override { return u"XFT\\CM" + reportId_ + u"-001.XFT"; }
  long Status() override;
  std::u16string PageExpression() override;
  long MaxPageNumber() override { return 1; }
  void SetPageNumber(long n) override { pageNumber_ = n; }
  bool ImportFromXtx(Filing doc, std::u16string_view expression) override;
  long GetLeafCount() override;
  bool LoadFromCurrentReport(Filing doc) override;
  bool ImportFromCurrentReport(Filing doc) override;
  bool ExportToXtx(Filing doc) override;
  bool ParsePageList(std::u16string_view text) override;
  virtual long CountPagesWithId(std::u16string_view id);

 protected:
  // The position (1-based) of the k-th page of the run with side id `id`, or 0.
  long PositionOf(std::u16string_view id, long k);
  // A loaded text as a page keeps it: always beginning with one space.
  static std::u16string WithLeadingSpace(std::u16string text);

  std::u16string reportId_, xtxId_, reportName_, leafId_;
  long pageNumber_ = 1;
  std::u16string limitedPage_;
};

}  // namespace qebo::qbpages
