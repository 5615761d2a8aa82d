// Shell path and string helpers over both separators, "A" forms walking CP932 characters.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sys/ansi.h"
#include <winapi/fileapi.h>
#include <winapi/pathfold.h>
#include <winapi/shlwapi.h>

namespace {

template <typename C>
bool isSep(C c) {
  return c == C('\\') || c == C('/');
}

// The length in units of the character at `s`.
size_t step(const char16_t*) { return 1; }
size_t step(const char* s) { return (qebo::isAcpLeadByte(static_cast<unsigned char>(*s)) && s[1]) ? 2 : 1; }

template <typename C>
size_t length(const C* s) {
  return std::char_traits<C>::length(s);
}

// The separator to add to a path.
template <typename C>
C separatorFor(const C* p) {
  bool slash = false, backslash = false;
  for (const C* q = p; *q; q += step(q)) {
    slash = slash || *q == C('/');
    backslash = backslash || *q == C('\\');
  }
  return (slash && !backslash) ? C('/') : C('\\');
}

template <typename C>
C* findFileName(const C* p) {
  const C* result = p;
  for (const C* q = p; *q; q += step(q))
    if ((isSep(*q) || *q == C(':')) && q[1] && !isSep(q[1])) result = q + 1;
  return const_cast<C*>(result);
}

template <typename C>
C* findExtension(const C* p) {
  const C* dot = nullptr;
  const C* q = p;
  for (; *q; q += step(q)) {
    if (isSep(*q) || *q == C(' '))
      dot = nullptr;
    else if (*q == C('.'))
      dot = q;
  }
  return const_cast<C*>(dot ? dot : q);
}

template <typename C>
C* addBackslash(C* p) {
  size_t n = length(p);
  if (n == 0) return p;
  C* last = p;
  for (C* q = p; *q; q += step(q)) last = q;
  if (isSep(*last)) return p + n;
  if (n + 1 >= MAX_PATH) return nullptr;
  p[n] = separatorFor(p);
  p[n + 1] = 0;
  return p + n + 1;
}

template <typename C>
bool removeFileSpec(C* p) {
  if (!p || !*p) return false;
  C* lastSep = nullptr;
  for (C* q = p; *q; q += step(q))
    if (isSep(*q)) lastSep = q;
  bool drive = p[0] && p[1] == C(':');
  if (!lastSep) {
    if (drive) {
      if (!p[2]) return false;
      p[2] = 0;  // "C:name" keeps its drive
      return true;
    }
    p[0] = 0;
    return true;
  }
  C* keepUpTo = lastSep;
  if (lastSep == p || (drive && lastSep == p + 2)) keepUpTo = lastSep + 1;  // a root keeps its separator
  if (!*keepUpTo) return false;
  *keepUpTo = 0;
  return true;
}

// "." and ".." taken out; separators as written.
std::u16string canonical(const std::u16string& path) {
  std::u16string prefix;
  size_t i = 0;
  if (path.size() >= 2 && path[1] == u':') {
    prefix = path.substr(0, 2);
    i = 2;
  }
  bool rooted = i < path.size() && isSep(path[i]);
  if (rooted) prefix += path[i++];
  const auto parts = qebo::foldDotSegments<char16_t>(std::u16string_view(path).substr(i), rooted, u"\\/");
  const bool trailing = !path.empty() && i < path.size() && isSep(path.back());
  std::u16string out = prefix;
  for (size_t k = 0; k < parts.size(); ++k) {
    out += parts[k].name;
    if (k + 1 < parts.size() || trailing) out += parts[k].separator ? parts[k].separator : u'\\';
  }
  if (out.empty() && !path.empty()) out.push_back(u'\\');
  return out;
}

bool isAbsolute(const std::u16string& p) {
  return (!p.empty() && isSep(p[0])) || (p.size() >= 2 && p[1] == u':');
}

bool combine(std::u16string& out, const char16_t* dir, const char16_t* file) {
  std::u16string d = dir ? dir : u"", f = file ? file : u"";
  std::u16string joined;
  if (isAbsolute(f) || d.empty()) {
    joined = f;
  } else if (f.empty()) {
    joined = d;
  } else {
    joined = d;
    if (!isSep(joined.back())) joined += separatorFor(d.c_str());
    joined += f;
  }
  out = canonical(joined);
  return out.size() < MAX_PATH;
}

template <typename C>
bool trim(C* s, const C* chars) {
  if (!s || !chars) return false;
  auto isTrim = [&](C c) { return std::char_traits<C>::find(chars, length(chars), c) != nullptr; };
  size_t n = length(s), b = 0, e = n;
  while (b < e && isTrim(s[b])) ++b;
  while (e > b && isTrim(s[e - 1])) --e;
  if (b == 0 && e == n) return false;
  std::memmove(s, s + b, (e - b) * sizeof(C));
  s[e - b] = 0;
  return true;
}

template <typename C>
int toInt(const C* s) {
  if (!s) return 0;
  bool negative = *s == C('-');
  if (negative) ++s;
  int64_t v = 0;
  for (; *s >= C('0') && *s <= C('9'); ++s) v = v * 10 + (*s - C('0'));
  return static_cast<int>(negative ? -v : v);
}

}  // namespace

BOOL PathFileExistsW(LPCWSTR p) { return p && GetFileAttributesW(p) != INVALID_FILE_ATTRIBUTES; }
BOOL PathFileExistsA(LPCSTR p) { return p && GetFileAttributesA(p) != INVALID_FILE_ATTRIBUTES; }

BOOL PathIsDirectoryW(LPCWSTR p) {
  DWORD a = p ? GetFileAttributesW(p) : INVALID_FILE_ATTRIBUTES;
  return (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) ? FILE_ATTRIBUTE_DIRECTORY : FALSE;
}
BOOL PathIsDirectoryA(LPCSTR p) { return PathIsDirectoryW(qebo::sys::Wide(p)); }

LPWSTR PathAddBackslashW(LPWSTR p) { return p ? addBackslash(p) : nullptr; }
LPSTR PathAddBackslashA(LPSTR p) { return p ? addBackslash(p) : nullptr; }

LPWSTR PathRemoveBackslashW(LPWSTR p) {
  if (!p) return nullptr;
  size_t n = length(p);
  if (n == 0) return p;
  bool root = (n == 1) || (n == 3 && p[1] == u':');
  if (isSep(p[n - 1]) && !root) {
    p[n - 1] = 0;
    return p + n - 1;
  }
  return p + n - (isSep(p[n - 1]) ? 1 : 0);
}

BOOL PathRemoveFileSpecW(LPWSTR p) { return removeFileSpec(p); }
BOOL PathRemoveFileSpecA(LPSTR p) { return removeFileSpec(p); }

void PathStripPathW(LPWSTR p) {
  if (!p) return;
  LPWSTR name = findFileName(p);
  if (name != p) std::memmove(p, name, (length(name) + 1) * sizeof(char16_t));
}

LPWSTR PathFindFileNameW(LPCWSTR p) { return p ? findFileName(p) : nullptr; }
LPSTR PathFindFileNameA(LPCSTR p) { return p ? findFileName(p) : nullptr; }
LPWSTR PathFindExtensionW(LPCWSTR p) { return p ? findExtension(p) : nullptr; }
LPSTR PathFindExtensionA(LPCSTR p) { return p ? findExtension(p) : nullptr; }

void PathRemoveExtensionW(LPWSTR p) {
  if (p) *findExtension(p) = 0;
}
void PathRemoveExtensionA(LPSTR p) {
  if (p) *findExtension(p) = 0;
}

BOOL PathAddExtensionW(LPWSTR p, LPCWSTR ext) {
  if (!p) return FALSE;
  if (*findExtension(p)) return FALSE;
  const char16_t* e = ext ? ext : u".exe";
  size_t n = length(p), m = length(e);
  if (n + m >= MAX_PATH) return FALSE;
  std::memcpy(p + n, e, (m + 1) * sizeof(char16_t));
  return TRUE;
}

BOOL PathAddExtensionA(LPSTR p, LPCSTR ext) {
  if (!p) return FALSE;
  if (*findExtension(p)) return FALSE;
  const char* e = ext ? ext : ".exe";
  size_t n = length(p), m = length(e);
  if (n + m >= MAX_PATH) return FALSE;
  std::memcpy(p + n, e, m + 1);
  return TRUE;
}

BOOL PathRenameExtensionW(LPWSTR p, LPCWSTR ext) {
  if (!p || !ext) return FALSE;
  LPWSTR dot = findExtension(p);
  size_t n = static_cast<size_t>(dot - p), m = length(ext);
  if (n + m >= MAX_PATH) return FALSE;
  std::memcpy(dot, ext, (m + 1) * sizeof(char16_t));
  return TRUE;
}

LPWSTR PathCombineW(LPWSTR dest, LPCWSTR dir, LPCWSTR file) {
  if (!dest) return nullptr;
  if (!dir && !file) {
    dest[0] = 0;
    return nullptr;
  }
  std::u16string out;
  if (!combine(out, dir, file)) {
    dest[0] = 0;
    return nullptr;
  }
  std::memcpy(dest, out.c_str(), (out.size() + 1) * sizeof(char16_t));
  return dest;
}

LPSTR PathCombineA(LPSTR dest, LPCSTR dir, LPCSTR file) {
  if (!dest) return nullptr;
  std::u16string out;
  if ((!dir && !file) || !combine(out, qebo::sys::Wide(dir), qebo::sys::Wide(file))) {
    dest[0] = 0;
    return nullptr;
  }
  std::string a = qebo::wideToAcp(out);
  if (a.size() >= MAX_PATH) {
    dest[0] = 0;
    return nullptr;
  }
  std::memcpy(dest, a.c_str(), a.size() + 1);
  return dest;
}

BOOL PathAppendW(LPWSTR p, LPCWSTR more) {
  if (!p || !more) return FALSE;
  while (isSep(*more)) ++more;  // what is appended is always below the path
  std::u16string out;
  if (!combine(out, p, more)) return FALSE;
  std::memcpy(p, out.c_str(), (out.size() + 1) * sizeof(char16_t));
  return TRUE;
}

BOOL PathAppendA(LPSTR p, LPCSTR more) {
  if (!p || !more) return FALSE;
  while (isSep(*more)) ++more;
  std::u16string out;
  if (!combine(out, qebo::sys::Wide(p), qebo::sys::Wide(more))) return FALSE;
  std::string a = qebo::wideToAcp(out);
  if (a.size() >= MAX_PATH) return FALSE;
  std::memcpy(p, a.c_str(), a.size() + 1);
  return TRUE;
}

BOOL PathIsRelativeW(LPCWSTR p) { return !p || !isAbsolute(p); }

BOOL PathIsRootW(LPCWSTR p) {
  if (!p) return FALSE;
  std::u16string_view s(p);
  if (s.size() == 1 && isSep(s[0])) return TRUE;
  if (s.size() == 3 && s[1] == u':' && isSep(s[2])) return TRUE;
  // "\\server\share" and "\\server"
  if (s.size() > 2 && isSep(s[0]) && isSep(s[1])) {
    size_t seps = 0;
    for (size_t i = 2; i < s.size(); ++i)
      if (isSep(s[i])) ++seps;
    return seps == 0 || (seps == 1 && !isSep(s.back()));
  }
  return FALSE;
}

BOOL StrTrimW(LPWSTR psz, LPCWSTR chars) { return trim(psz, chars); }
BOOL StrTrimA(LPSTR psz, LPCSTR chars) { return trim(psz, chars); }
int StrToIntW(LPCWSTR s) { return toInt(s); }
int StrToIntA(LPCSTR s) { return toInt(s); }

LPWSTR StrFormatByteSizeW(LONGLONG qdw, LPWSTR pszBuf, UINT cchBuf) {
  if (!pszBuf || cchBuf == 0) return pszBuf;
  std::u16string text;
  if (qdw < 1024) {
    text = qebo::sys::toUtf16(std::to_string(qdw)) + u" バイト";
  } else {
    static const char16_t* kUnits[] = {u"KB", u"MB", u"GB", u"TB", u"PB", u"EB"};
    // The largest unit that keeps the value below 1000; the value in hundredths, cut.
    int unit = 0;
    auto bytes = static_cast<unsigned __int128>(qdw);
    while (unit < 5 && (bytes >> (10 * (unit + 1))) >= 1000) ++unit;
    auto hundredths = static_cast<uint64_t>((bytes * 100) >> (10 * (unit + 1)));
    char buf[32];
    if (hundredths < 1000)
      std::snprintf(buf, sizeof buf, "%u.%02u", unsigned(hundredths / 100), unsigned(hundredths % 100));
    else if (hundredths < 10000)
      std::snprintf(buf, sizeof buf, "%u.%u", unsigned(hundredths / 100), unsigned(hundredths / 10 % 10));
    else
      std::snprintf(buf, sizeof buf, "%u", unsigned(hundredths / 100));
    text = qebo::sys::toUtf16(buf) + u" " + kUnits[unit];
  }
  size_t n = std::min<size_t>(text.size(), cchBuf - 1);
  std::memcpy(pszBuf, text.data(), n * sizeof(char16_t));
  pszBuf[n] = 0;
  return pszBuf;
}
