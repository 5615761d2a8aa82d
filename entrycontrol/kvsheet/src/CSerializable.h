// The base of the five sections of a sheet package: each reads its own section from the file.
#pragma once

namespace qebo::kvsheet {

class CKVPFile;
class CStdioFileEx;

class CSerializable {
 public:
  explicit CSerializable(CKVPFile* owner) : owner_(owner) {}
  virtual ~CSerializable() = default;
  // Reads the section, continuing where the previous one stopped; false when a marker is missing.
  virtual bool Read(CStdioFileEx& file) = 0;

 protected:
  CKVPFile* owner_;
};

}  // namespace qebo::kvsheet
