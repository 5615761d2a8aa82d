#pragma once
// File-system operations on one path; failures throw kroExFull with the message, the file name
// and the system's text for the error.
#include <string>
#include <string_view>
#include <vector>

namespace qebo::pvcommon {

class kroFilePath {
 public:
  kroFilePath() = default;
  explicit kroFilePath(std::u16string_view path) : path_(path) {}
  const std::u16string& Text() const { return path_; }

  bool Exists() const;
  // 0 missing or another file, 1 a structured storage file, 2 a directory.
  int Kind() const;
  bool IsReadOnly() const;
  void SetReadOnly(bool on) const;
  void Delete(bool clearReadOnly = false) const;
  void MoveTo(std::u16string_view target, bool replace) const;
  void CopyTo(std::u16string_view target, bool overwrite) const;
  void CreateDirectory() const;
  void RemoveDirectory(bool clearReadOnly = false) const;

 private:
  std::u16string path_;
};

// The directory's entries matching the pattern ("*" and "?"), "." and ".." skipped, each
// joined to the directory.
std::vector<std::u16string> kroListDirectory(std::u16string_view directory, std::u16string_view pattern = {});
// Removes the directory; with recurse its entries first.
void kroDeleteTree(std::u16string_view directory, bool recurse);

// A local copy of a file named by a URL. Plain paths and "File:///" names answer their local
// path; other schemes are not fetched here yet and fail (INET_E_DOWNLOAD_FAILURE).
long kroDownloadToCacheFile(std::u16string_view url, std::u16string& fileName);

}  // namespace qebo::pvcommon
