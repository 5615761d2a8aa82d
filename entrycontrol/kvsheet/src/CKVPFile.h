// A sheet package (".kvp"): a header line and the DCL, DTD, SHEETDESIGN, RELATION and DATABASE
// sections; or, without the header, a bare sheet definition.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CDTDInfo.h"
#include "CDatabaseInfo.h"
#include "CDclInfo.h"
#include "CRelationInfo.h"
#include "CSheetDesignInfo.h"
#include "PackageModel.h"

namespace qebo::kvsheet {

class CKVPFile {
 public:
  // Load results.
  enum Result {
    kLoaded = 0,
    kFailed = 2,
    kDownloadFailed = 3,
    kMarkerMissing = 4,
    kBadVersion = 5,
    kNoRoot = 10
  };

  CKVPFile() = default;
  virtual ~CKVPFile() = default;
  CKVPFile(const CKVPFile&) = delete;
  CKVPFile& operator=(const CKVPFile&) = delete;

  // The record document model every package load uses (the control's DOM).
  static void SetModelFactory(PackageModelFactory factory);

  int LoadFile(std::u16string_view path);
  int LoadFromServer(std::u16string_view url);
  void Unload() { Reset(); }
  void Reset();

  CDclInfo* GetDclInfo() const { return dcl_.get(); }
  CDTDInfo* GetDTDInfo() const { return dtd_.get(); }
  CSheetDesignInfo* GetSheetDesignInfo() const { return design_.get(); }
  CRelationInfo* GetRelationInfo() const { return relation_.get(); }
  CDatabaseInfo* GetDatabaseInfo() const { return database_.get(); }
  PackageModel* GetModel() const { return model_.get(); }
  const std::u16string& Path() const { return path_; }
  const std::u16string& LocalPath() const { return localPath_; }
  uint32_t FormatVersion() const { return version_; }
  int IsPackage() const { return isPackage_; }

  // The version number of a header line (the digits after the header text), or 0 without header.
  static uint32_t HeaderVersion(std::u16string_view line);

 private:
  int parse(CStdioFileEx& file);
  bool createDocument();

  std::u16string path_, localPath_;
  bool downloaded_ = false;
  uint32_t version_ = 0;
  std::unique_ptr<CDclInfo> dcl_;
  std::unique_ptr<CDTDInfo> dtd_;
  std::unique_ptr<CSheetDesignInfo> design_;
  std::unique_ptr<CRelationInfo> relation_;
  std::unique_ptr<CDatabaseInfo> database_;
  std::unique_ptr<PackageModel> model_;
  int isPackage_ = 0;
};

}  // namespace qebo::kvsheet
