// A sheet table: which sheet packages can show a record document.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CKVPDefinitionEntry.h"

namespace qebo::kvsheet {

class CKVPDefinitionTable {
 public:
  virtual ~CKVPDefinitionTable() = default;
  bool Load(std::u16string_view path);
  void Clear();
  // The file list of the first entry whose conditions all hold, or null.
  const std::vector<std::u16string>* FindFiles(const SheetTableDocument* document) const;
  bool IsLoaded() const { return loaded_; }
  size_t Count() const { return entries_.size(); }

 private:
  bool loaded_ = false;
  std::vector<std::unique_ptr<CKVPDefinitionEntry>> entries_;
};

}  // namespace qebo::kvsheet
