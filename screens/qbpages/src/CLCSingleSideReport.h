#pragma once
// A form of single-sided sheets: a main page followed by continuation pages of the leaf form.
#include "CLCPageManager.h"

namespace qebo::qbpages {

class CLCSingleSideReport : public CLCPageManager {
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
  void AddPage(std::u16string_view reportId) override;
  long Page() override;
  bool LoadFromXtx(Filing doc, std::u16string_view expression) override;
  bool SaveToXtx(Filing doc) override;
  bool CanAdd() override { return !leafId_.empty(); }
  bool CanDelete() override;
  std::u16string XftFileName() override;
  long Status() override;
  std::u16string PageExpression() override;
  long MaxPageNumber() override { return LeafDiffers() ? 1 : PageCount() - 1; }
  void SetPageNumber(long n) override { pageNumber_ = n; }
  bool ImportFromXtx(Filing doc, std::u16string_view expression) override;
  long GetLeafCount() override { return PageCount() - 1; }
  bool LoadFromCurrentReport(Filing doc) override;
  bool ImportFromCurrentReport(Filing doc) override;
  bool ExportToXtx(Filing doc) override;
  bool IsBuiltInReport() override;
  virtual std::u16string PageListToString();

 protected:
  bool LeafDiffers() const { return leafId_ != reportId_; }
  // The reader's expression ("//" prefix) of the current page.
  std::u16string CurrentExpression();
  // Loads pages 1.. from the document (the XBRL kind reads no CSV name and sets no limit).
  bool LoadPages(Filing& doc, std::u16string_view expression, bool readCsv, bool setLimit);
  bool ImportPages(Filing& doc, std::u16string_view expression, bool readCsv);

  std::u16string reportId_, leafId_, reportName_;
  long pageNumber_ = 1;
};

}  // namespace qebo::qbpages
