#pragma once
// An XBRL report of the older form: an XBRL element holding XBRL_INSTANCE and an optional
// extension block; otherwise as the single-side kind.
#include "CLCSingleSideReport.h"

namespace qebo::qbpages {

class CLCSingleSideReportXBRL : public CLCSingleSideReport {
 public:
  void SetXBRLExtends(std::u16string_view text) override { extends_ = text; }
  std::u16string XBRLExtends() override { return extends_; }
  bool FromString(std::u16string_view text) override;
  std::u16string ToString() override;
  long SetPage(long page, bool canDelete) override;
  long PageCount() override { return kivoMode_ ? pageCountSetting_ : CLCSingleSideReport::PageCount(); }
  std::u16string ReportId() override;
  bool CanAdd() override { return kivoMode_ || !leafId_.empty(); }
  bool CanDelete() override { return kivoMode_ ? deletable_ : CLCSingleSideReport::CanDelete(); }
  long GetLeafCount() override { return -1; }
  std::u16string GetXBRLNameSpace() override { return GetGroupStartTag(); }
  bool IsBuiltInReport() override { return false; }
  bool ImportFromCurrentReport(Filing) override { return false; }
  bool LoadFromXtx(Filing doc, std::u16string_view expression) override;
  bool ImportFromXtx(Filing doc, std::u16string_view expression) override;
  bool LoadFromCurrentReport(Filing doc) override;
  bool SaveToXtx(Filing doc) override;
  bool ExportToXtx(Filing doc) override;

 protected:
  std::u16string extends_;
  bool deletable_ = false;
};

}  // namespace qebo::qbpages
