#include "PathUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

namespace qebo::kvsheet {

namespace {

bool isSep(char16_t c) { return c == u'\\' || c == u'/'; }

struct Split {
  std::u16string drive, folder, name, ext;
};

Split splitPath(std::u16string_view path) {
  Split s;
  if (path.size() >= 2 && path[1] == u':') {
    s.drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  size_t slash = path.find_last_of(u"\\/");
  if (slash != std::u16string_view::npos) {
    s.folder = path.substr(0, slash + 1);
    path.remove_prefix(slash + 1);
  }
  size_t dot = path.rfind(u'.');
  if (dot != std::u16string_view::npos) {
    s.ext = path.substr(dot);
    path = path.substr(0, dot);
  }
  s.name = path;
  return s;
}

}  // namespace

std::string NativePath(std::u16string_view path) { return qebo::nativePath(path); }

bool GetTempFileNameWithExt(const char16_t* extension, std::u16string& path) {
  std::string folder = qebo::tempFolder().string();
  if (folder.empty()) return false;
  std::string tmpl = folder + "/TXXXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return false;
  close(fd);
  std::u16string name = qebo::windowsPath(tmpl);
  if (extension) {
    std::u16string_view ext = extension;
    if (!ext.empty() && ext.front() == u'.') ext.remove_prefix(1);
    std::u16string withExt = ext.empty() ? name : name + u"." + std::u16string(ext);
    // The placeholder stays until the named file exists, so the name cannot be taken meanwhile.
    if (!ext.empty()) {
      std::string target = qebo::nativePath(withExt);
      int fd2 = open(target.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      if (fd2 < 0) {
        unlink(tmpl.c_str());
        return false;
      }
      close(fd2);
      unlink(target.c_str());
    }
    name = withExt;
  } else {
    name += u".tmp";
  }
  if (unlink(tmpl.c_str()) != 0) return false;
  path = name;
  return true;
}

bool CreateUniqueTempFolder(std::u16string& path) {
  std::string folder = qebo::tempFolder().string();
  if (folder.empty()) return false;
  std::random_device rd;
  std::mt19937 rng(rd());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char hex[16];
    snprintf(hex, sizeof hex, "%X", unsigned(rng() & 0x7FFFFFFF));
    std::string dir = folder + "/" + hex;
    if (mkdir(dir.c_str(), 0700) == 0) {
      path = qebo::windowsPath(dir) + u"/";
      return true;
    }
  }
  return false;
}

TempFolderGuard::TempFolderGuard() {
  if (!CreateUniqueTempFolder(path_)) path_.clear();
}

TempFolderGuard::~TempFolderGuard() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(NativePath(path_), ec);
}

bool IsHttpURL(std::u16string_view text) {
  return text.starts_with(u"http://") || text.starts_with(u"https://");
}

std::u16string GetPathTitle(std::u16string_view path) { return splitPath(path).name; }
std::u16string GetPathExt(std::u16string_view path) { return splitPath(path).ext; }
std::u16string GetPathFolder(std::u16string_view path) {
  Split s = splitPath(path);
  return s.drive + s.folder;
}
std::u16string GetPathNameExt(std::u16string_view path) {
  Split s = splitPath(path);
  return s.name + s.ext;
}
std::u16string ChangePathExt(std::u16string_view path, std::u16string_view ext) {
  Split s = splitPath(path);
  std::u16string out = s.drive + s.folder + s.name;
  if (!ext.empty() && ext.front() != u'.') out.push_back(u'.');
  return out + std::u16string(ext);
}
std::u16string ChangePathFolder(std::u16string_view path, std::u16string_view folder) {
  std::u16string out(folder);
  if (!out.empty() && !isSep(out.back()) && out.back() != u':') out.push_back(u'\\');
  return out + GetPathNameExt(path);
}
std::u16string ChangePathName(std::u16string_view path, std::u16string_view name) {
  Split s = splitPath(path);
  return s.drive + s.folder + std::u16string(name);
}

bool AddTrailingBackslash(std::u16string& path) {
  if (!path.empty() && path.back() == u'\\') return false;
  path.push_back(u'\\');
  return true;
}

bool RemoveTrailingBackslash(std::u16string& path) {
  if (path.empty() || path.back() != u'\\') return false;
  path.pop_back();
  return true;
}

bool IsRelativePath(std::u16string_view path) {
  return !path.empty() && !IsHttpURL(path) && !isSep(path.front()) && !(path.size() >= 2 && path[1] == u':');
}

bool ResolveRelativePath(std::u16string_view base, std::u16string& path) {
  if (base.empty() || !IsRelativePath(path)) return false;
  bool url = IsHttpURL(base);
  char16_t sep = url ? u'/' : u'\\';
  std::u16string b(base), p(path);
  ReplaceChar(b, url ? u'\\' : u'/', sep);
  ReplaceChar(p, url ? u'\\' : u'/', sep);
  std::vector<std::u16string> parts, rel;
  SplitString(b, sep, parts);
  SplitString(p, sep, rel);
  size_t keep = url ? 4 : 2;
  for (const auto& piece : rel) {
    if (piece == u"..") {
      if (parts.size() >= keep) parts.pop_back();
    } else if (piece != u".") {
      parts.push_back(piece);
    }
  }
  std::u16string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.push_back(sep);
    out += parts[i];
  }
  path = out;
  return true;
}

bool FileExistsNotEmpty(std::u16string_view path, bool allowEmpty) {
  struct stat st;
  if (path.empty() || stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return allowEmpty || st.st_size > 0;
}

bool IsFolder(std::u16string_view path) {
  struct stat st;
  return !path.empty() && stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int SplitString(std::u16string_view text, char16_t separator, std::vector<std::u16string>& out) {
  out.clear();
  if (text.empty() || separator == 0) return 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(separator, i);
    if (j == std::u16string_view::npos) j = text.size();
    out.emplace_back(text.substr(i, j - i));
    i = j + 1;
  }
  return int(out.size());
}

int JoinStrings(const std::vector<std::u16string>& parts, char16_t separator, std::u16string& out) {
  out.clear();
  if (parts.empty() || separator == 0) return 0;
  for (const auto& p : parts) {
    if (!out.empty()) out.push_back(separator);
    out += p;
  }
  return int(out.size());
}

void ReplaceChar(std::u16string& text, char16_t oldChar, char16_t newChar) {
  if (!oldChar || !newChar) return;
  for (char16_t& c : text) {
    if (c == oldChar) c = newChar;
  }
}

int CountChars(std::u16string_view text, bool lineEndAsOne) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (lineEndAsOne && text[i] == u'\n' && i > 0 && text[i - 1] == u'\r') continue;
    ++n;
  }
  return n;
}

char16_t CharAt(std::u16string_view text, int index) {
  return index >= 0 && size_t(index) < text.size() ? text[size_t(index)] : 0;
}

int FindTextIgnoringLineEnds(std::u16string_view text, std::u16string_view pattern) {
  auto units = [](std::u16string_view s) {
    std::vector<char16_t> u;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == u'\r' || s[i] == u'\n') {
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        u.push_back(u'\n');
      } else {
        u.push_back(s[i]);
      }
    }
    return u;
  };
  auto t = units(text), p = units(pattern);
  if (t.empty() || p.empty() || p.size() > t.size()) return -1;
  for (size_t i = 0; i + p.size() <= t.size(); ++i) {
    if (std::equal(p.begin(), p.end(), t.begin() + std::ptrdiff_t(i))) return int(i);
  }
  return -1;
}

}  // namespace qebo::kvsheet
