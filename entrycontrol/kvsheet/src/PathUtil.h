// File, path and text helpers of the entry control. Paths are Windows-style ("\" separators,
// drive letters) and reach the file system through the platform's path mapping; URLs use "/".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qebo::kvsheet {

// A fresh, private temporary file name ("TX..." in the temporary folder) with the extension
// (".ext" or "ext"; empty: none, null: ".tmp"). The name is free when this returns.
bool GetTempFileNameWithExt(const char16_t* extension, std::u16string& path);
// A new private folder under the temporary folder, returned with its trailing separator.
// Gives up after a bounded number of attempts.
bool CreateUniqueTempFolder(std::u16string& path);
// A unique temporary folder that is removed with everything in it when the guard ends.
class TempFolderGuard {
 public:
  TempFolderGuard();
  ~TempFolderGuard();
  TempFolderGuard(const TempFolderGuard&) = delete;
  TempFolderGuard& operator=(const TempFolderGuard&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::u16string& path() const { return path_; }  // with its trailing separator

 private:
  std::u16string path_;
};
bool IsHttpURL(std::u16string_view text);

std::u16string GetPathTitle(std::u16string_view path);
std::u16string GetPathExt(std::u16string_view path);
std::u16string GetPathFolder(std::u16string_view path);
std::u16string GetPathNameExt(std::u16string_view path);
std::u16string ChangePathExt(std::u16string_view path, std::u16string_view ext);
std::u16string ChangePathFolder(std::u16string_view path, std::u16string_view folder);
std::u16string ChangePathName(std::u16string_view path, std::u16string_view name);
bool AddTrailingBackslash(std::u16string& path);
bool RemoveTrailingBackslash(std::u16string& path);
bool IsRelativePath(std::u16string_view path);
bool ResolveRelativePath(std::u16string_view base, std::u16string& path);
bool FileExistsNotEmpty(std::u16string_view path, bool allowEmpty);
bool IsFolder(std::u16string_view path);
// The native path of a Windows-style path.
std::string NativePath(std::u16string_view path);

int SplitString(std::u16string_view text, char16_t separator, std::vector<std::u16string>& out);
int JoinStrings(const std::vector<std::u16string>& parts, char16_t separator, std::u16string& out);
void ReplaceChar(std::u16string& text, char16_t oldChar, char16_t newChar);
int CountChars(std::u16string_view text, bool lineEndAsOne);
char16_t CharAt(std::u16string_view text, int index);
int FindTextIgnoringLineEnds(std::u16string_view text, std::u16string_view pattern);

}  // namespace qebo::kvsheet
