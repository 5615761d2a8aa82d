#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <pvcommon/kroException.h>
#include <pvcommon/kroFilePath.h>
#include <pvcommon/kroFileUrl.h>
#include <winapi/winnls.h>

namespace qebo::pvcommon {

namespace {

std::string Native(std::u16string_view p) { return wideToUtf8(p); }

[[noreturn]] void Fail(int32_t message, std::u16string_view path, std::u16string_view other = {}) {
  int error = errno;
  if (!other.empty()) {
    kroMessage m(message);
    m << path << other;
    kroExFull ex(m);
    kroMessage system(kMsgSystemText);
    system << acpToWide(std::strerror(error ? error : EIO));
    ex.Add(kMsgSystemText, system.Text());
    throw ex;
  }
  kroThrowSystemError(error ? error : EIO, message, path);
}

// Compound files start with this signature.
constexpr unsigned char kStorageSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

}  // namespace

bool kroFilePath::Exists() const {
  struct stat st {};
  return !path_.empty() && ::stat(Native(path_).c_str(), &st) == 0;
}

int kroFilePath::Kind() const {
  struct stat st {};
  if (path_.empty() || ::stat(Native(path_).c_str(), &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return 2;
  std::FILE* f = std::fopen(Native(path_).c_str(), "rb");
  if (!f) return 0;
  unsigned char head[8] = {};
  size_t n = std::fread(head, 1, 8, f);
  std::fclose(f);
  return n == 8 && std::equal(head, head + 8, kStorageSignature) ? 1 : 0;
}

bool kroFilePath::IsReadOnly() const {
  struct stat st {};
  return ::stat(Native(path_).c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

void kroFilePath::SetReadOnly(bool on) const {
  struct stat st {};
  std::string p = Native(path_);
  if (::stat(p.c_str(), &st) != 0) Fail(kMsgSetAttributesFailed, path_);
  mode_t mode =
      on ? (st.st_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
  if (::chmod(p.c_str(), mode & 07777) != 0) Fail(kMsgSetAttributesFailed, path_);
}

void kroFilePath::Delete(bool clearReadOnly) const {
  if (clearReadOnly && IsReadOnly()) SetReadOnly(false);
  if (IsReadOnly()) {
    errno = EACCES;
    Fail(kMsgDeleteFailed, path_);
  }
  if (::unlink(Native(path_).c_str()) != 0) Fail(kMsgDeleteFailed, path_);
}

void kroFilePath::MoveTo(std::u16string_view target, bool replace) const {
  std::string to = Native(target);
  if (replace) ::unlink(to.c_str());
  struct stat st {};
  if (!replace && ::stat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    Fail(kMsgRenameFailed, path_, target);
  }
  if (std::rename(Native(path_).c_str(), to.c_str()) != 0) Fail(kMsgRenameFailed, path_, target);
}

void kroFilePath::CopyTo(std::u16string_view target, bool overwrite) const {
  std::error_code ec;
  auto options =
      overwrite ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
  if (!std::filesystem::copy_file(Native(path_), Native(target), options, ec)) {
    errno = ec ? ec.value() : EEXIST;
    Fail(kMsgCopyFailed, path_, target);
  }
}

void kroFilePath::CreateDirectory() const {
  if (::mkdir(Native(path_).c_str(), 0777) != 0) Fail(kMsgCreateDirFailed, path_);
}

void kroFilePath::RemoveDirectory(bool clearReadOnly) const {
  if (clearReadOnly && IsReadOnly()) SetReadOnly(false);
  if (::rmdir(Native(path_).c_str()) != 0) Fail(kMsgRemoveDirFailed, path_);
}

std::vector<std::u16string> kroListDirectory(std::u16string_view directory, std::u16string_view pattern) {
  std::u16string p(pattern);
  while (!p.empty() && (p.front() == u'/' || p.front() == u'\\')) p.erase(0, 1);
  if (p.empty()) p = u"*";
  std::string glob = Native(p);
  std::vector<std::u16string> names;
  DIR* d = ::opendir(Native(directory).c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (::fnmatch(glob.c_str(), name.c_str(), 0) != 0) continue;
    std::u16string dir(directory);
    if (!dir.empty() && dir.back() != u'/' && dir.back() != u'\\') dir += u'/';
    names.push_back(dir + utf8ToWide(name));
  }
  ::closedir(d);
  return names;
}

void kroDeleteTree(std::u16string_view directory, bool recurse) {
  if (recurse) {
    for (const auto& entry : kroListDirectory(directory)) {
      kroFilePath p(entry);
      struct stat st {};
      // A link to a directory is removed as a link, never followed.
      if (::lstat(Native(entry).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        kroDeleteTree(entry, true);
      else
        p.Delete(true);
    }
  }
  kroFilePath(directory).RemoveDirectory();
}

long kroDownloadToCacheFile(std::u16string_view url, std::u16string& fileName) {
  constexpr long kDownloadFailure = static_cast<long>(0x800C0008);
  bool fileScheme = url.size() >= 6 && (url.substr(0, 5) == u"file:" || url.substr(0, 5) == u"File:" ||
                                        url.substr(0, 5) == u"FILE:");
  if (url.find(u"://") != std::u16string_view::npos && !fileScheme) return kDownloadFailure;
  kroFileUrl name(url);
  if (!kroFilePath(name.LocalPath()).Exists()) return kDownloadFailure;
  fileName = name.LocalPath();
  return 0;
}

}  // namespace qebo::pvcommon
