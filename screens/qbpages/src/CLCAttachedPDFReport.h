#pragma once
// A one-side form that carries the attachment records of its attached files.
#include "CLCSingleSideReport.h"

namespace qebo::qbpages {

class CLCAttachedPDFReport : public CLCSingleSideReport {
 public:
  bool SaveToMSXML(IDispatch* manager, const VARIANT& dataFlag) override {
    return SaveToMSXMLWithAttach(manager, dataFlag);
  }
  bool LoadFromMSXML(std::u16string_view xml) override;
  bool LoadFromCurrentReport(Filing doc) override;
  bool ExportToXtx(Filing doc) override;
  std::u16string ToString2() override { return ToString2WithAttach(); }
};

}  // namespace qebo::qbpages
