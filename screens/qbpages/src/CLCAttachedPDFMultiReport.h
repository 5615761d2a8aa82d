#pragma once
// A multi-side form that carries the attachment records of its attached files.
#include "CLCMultiSideReport.h"

namespace qebo::qbpages {

class CLCAttachedPDFMultiReport : public CLCMultiSideReport {
 public:
  bool SaveToMSXML(IDispatch* manager, const VARIANT& dataFlag) override {
    return SaveToMSXMLWithAttach(manager, dataFlag);
  }
  bool LoadFromCurrentReport(Filing doc) override;
  bool ImportFromCurrentReport(Filing doc) override;
  bool ExportToXtx(Filing doc) override;
  std::u16string ToString2() override { return ToString2WithAttach(); }
};

}  // namespace qebo::qbpages
