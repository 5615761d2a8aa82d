// The DATABASE section: where and how records of the sheet are stored.
#pragma once

#include <string>

#include "CSerializable.h"

namespace qebo::kvsheet {

class CDatabaseInfo : public CSerializable {
 public:
  using CSerializable::CSerializable;
  bool Read(CStdioFileEx& file) override;
  void ParseLine(std::u16string_view line);

  const std::u16string& GetXMLOutputDBRoot() const { return dbRoot_; }
  const std::u16string& GetXMLOutputDirPathRule() const { return dirRule_; }
  const std::u16string& GetXMLOutputFileNameRule() const { return fileRule_; }
  bool GetUseServer() const { return useServer_; }
  const std::u16string& GetServerURL() const { return serverUrl_; }
  const std::u16string& GetServerKVPName() const { return serverKvp_; }
  const std::u16string& GetCSVCRReplace() const { return csvCr_; }
  bool GetOutputDoctype() const { return outputDoctype_; }
  int GetCharCode() const { return charCode_; }
  const std::u16string& GetErrorLogPath() const { return errorLog_; }

 private:
  std::u16string dbRoot_, dirRule_, fileRule_;
  bool useServer_ = false;
  std::u16string serverUrl_, serverKvp_, csvCr_;
  bool outputDoctype_ = true;
  int charCode_ = 0;
  std::u16string errorLog_;
};

}  // namespace qebo::kvsheet
