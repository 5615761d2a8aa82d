// The SHEETDESIGN section: the sheet definition, loaded from a private temporary copy beside
// copies of the package's companion files.
#pragma once

#include <memory>

#include "CSerializable.h"
#include "CSheetParam.h"

namespace qebo::kvsheet {

class CSheetDesignInfo : public CSerializable {
 public:
  explicit CSheetDesignInfo(CKVPFile* owner)
      : CSerializable(owner), param_(std::make_unique<CSheetParam>()) {}
  bool Read(CStdioFileEx& file) override;
  CSheetParam* GetSheetParam() const { return param_.get(); }
  void SetSheetParam(std::unique_ptr<CSheetParam> param) { param_ = std::move(param); }

 private:
  std::unique_ptr<CSheetParam> param_;
};

}  // namespace qebo::kvsheet
