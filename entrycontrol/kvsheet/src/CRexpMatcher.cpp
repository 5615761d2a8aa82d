#include "CRexpMatcher.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include <winapi/winnls.h>

#include "CCharConvertor.h"
#include "PathUtil.h"

namespace qebo::kvsheet {

namespace {

bool isMeta(char16_t c) {
  return c == u'$' || c == u'(' || c == u'*' || c == u'+' || c == u'.' || c == u'?' || c == u'[' ||
         c == u'^' || c == u'|';
}

char16_t escaped(char16_t c) {
  switch (c) {
    case u'n':
      return u'\n';
    case u'f':
      return u'\f';
    case u't':
      return u'\t';
    case u'b':
      return u'\b';
    case u'v':
      return u'\v';
    default:
      return c;
  }
}

}  // namespace

int CRexpMatcher::node(Node n) {
  if (int(nodes_.size()) >= kMaxNodes) throw CRexpException(3);
  nodes_.push_back(n);
  return int(nodes_.size()) - 1;
}

void CRexpMatcher::patch(const Frag& f, int target) {
  for (auto [n, which] : f.outs) (which == 1 ? nodes_[size_t(n)].out1 : nodes_[size_t(n)].out2) = target;
}

CRexpMatcher::Frag CRexpMatcher::emptyFrag() {
  int n = node({kSplit});
  return {n, {{n, 1}}};
}

int CRexpMatcher::Compile(std::u16string_view pattern) {
  compiled_ = literal_ = false;
  nodes_.clear();
  classes_.clear();
  if (pattern.empty()) return 0;
  bool meta = false;
  std::u16string literal;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'\\') {
      if (++i < pattern.size()) literal.push_back(pattern[i]);
    } else {
      meta |= isMeta(pattern[i]);
      literal.push_back(pattern[i]);
    }
  }
  if (!meta) {
    if (literal.size() > kMaxLiteral) throw CRexpException(3);
    literalText_ = literal;
    literal_ = compiled_ = true;
    return 0;
  }
  std::u16string p(pattern);
  p = p.front() == u'^' ? p.substr(1) : u".*" + p;
  bool endAnchor = !p.empty() && p.back() == u'$' && !(p.size() >= 2 && p[p.size() - 2] == u'\\');
  pattern_ = u"(" + (endAnchor ? p.substr(0, p.size() - 1) + u")" : p + u").*");
  pos_ = 0;
  Frag f = parseAlternation();
  if (pos_ < pattern_.size()) throw CRexpException(pattern_[pos_] == u')' ? 5 : 5);
  int accept = node({kAccept});
  patch(f, accept);
  start_ = f.start;
  compiled_ = true;
  return 0;
}

CRexpMatcher::Frag CRexpMatcher::parseAlternation() {
  Frag left = parseSequence();
  while (pos_ < pattern_.size() && pattern_[pos_] == u'|') {
    ++pos_;
    Frag right = parseSequence();
    int split = node({kSplit, 0, 0, left.start, right.start});
    Frag f{split, left.outs};
    f.outs.insert(f.outs.end(), right.outs.begin(), right.outs.end());
    left = f;
  }
  return left;
}

CRexpMatcher::Frag CRexpMatcher::parseSequence() {
  bool got = false;
  Frag first = parseAtom(got);
  if (!got) return emptyFrag();
  for (;;) {
    bool more = false;
    Frag next = parseAtom(more);
    if (!more) return first;
    patch(first, next.start);
    first.outs = next.outs;
  }
}

CRexpMatcher::Frag CRexpMatcher::parseAtom(bool& got) {
  got = false;
  if (pos_ >= pattern_.size()) return {};
  char16_t c = pattern_[pos_];
  Frag f;
  if (c == u'|' || c == u')') return {};
  if (c == u'*' || c == u'+' || c == u'?') throw CRexpException(5);
  ++pos_;
  if (c == u'(') {
    if (pos_ < pattern_.size() && pattern_[pos_] == u')') {
      f = emptyFrag();
    } else {
      f = parseAlternation();
      if (pos_ >= pattern_.size() || pattern_[pos_] != u')') throw CRexpException(4);
    }
    ++pos_;
  } else if (c == u'.') {
    int n = node({kAny});
    f = {n, {{n, 1}}};
  } else if (c == u'[') {
    bool negate = pos_ < pattern_.size() && pattern_[pos_] == u'^';
    if (negate) ++pos_;
    int first = int(classes_.size());
    bool startOfClass = true;
    for (;;) {
      if (pos_ >= pattern_.size()) throw CRexpException(2);
      char16_t m = pattern_[pos_];
      if (m == u']' && !startOfClass) break;
      startOfClass = false;
      ++pos_;
      if (m == u'\\' && pos_ < pattern_.size()) {
        m = pattern_[pos_] == u'n' ? u'\n' : pattern_[pos_];
        ++pos_;
      }
      char16_t hi = m;
      if (pos_ + 1 < pattern_.size() && pattern_[pos_] == u'-' && pattern_[pos_ + 1] != u']') {
        hi = pattern_[pos_ + 1];
        pos_ += 2;
      }
      if (int(classes_.size()) + 2 > kMaxClassEntries) throw CRexpException(1);
      classes_.push_back({m, hi, false});
    }
    ++pos_;
    classes_.push_back({0, 0, true});
    int n = node({negate ? kNegClass : kClass, 0, first});
    f = {n, {{n, 1}}};
  } else {
    if (c == u'\\') {
      if (pos_ >= pattern_.size()) return {};
      c = escaped(pattern_[pos_++]);
    }
    int n = node({kChar, c});
    f = {n, {{n, 1}}};
  }
  got = true;
  while (pos_ < pattern_.size() &&
         (pattern_[pos_] == u'*' || pattern_[pos_] == u'+' || pattern_[pos_] == u'?')) {
    char16_t q = pattern_[pos_++];
    int split = node({kSplit, 0, 0, f.start, -1});
    if (q == u'*') {
      patch(f, split);
      f = {split, {{split, 2}}};
    } else if (q == u'+') {
      patch(f, split);
      f = {f.start, {{split, 2}}};
    } else {
      Frag g{split, f.outs};
      g.outs.push_back({split, 2});
      f = g;
    }
  }
  return f;
}

bool CRexpMatcher::accepts(const Node& n, char16_t c) const {
  switch (n.kind) {
    case kChar:
      return n.ch == c;
    case kAny:
      return true;
    case kClass:
    case kNegClass: {
      bool in = false;
      for (size_t i = size_t(n.classIndex); !classes_[i].end; ++i)
        in |= c >= classes_[i].lo && c <= classes_[i].hi;
      return n.kind == kClass ? in : !in;
    }
    default:
      return false;
  }
}

void CRexpMatcher::addState(std::vector<int>& set, std::vector<uint8_t>& on, int s) const {
  if (s < 0 || on[size_t(s)]) return;
  on[size_t(s)] = 1;
  const Node& n = nodes_[size_t(s)];
  if (n.kind == kSplit) {
    addState(set, on, n.out1);
    addState(set, on, n.out2);
    return;
  }
  set.push_back(s);
}

int CRexpMatcher::Match(std::u16string_view text) const {
  if (!compiled_) return 1;
  if (literal_) {
    std::boyer_moore_horspool_searcher searcher(literalText_.begin(), literalText_.end());
    return std::search(text.begin(), text.end(), searcher) != text.end() ? 1 : 0;
  }
  std::vector<int> current, next;
  std::vector<uint8_t> on(nodes_.size());
  auto accepted = [&](const std::vector<int>& set) {
    for (int s : set) {
      if (nodes_[size_t(s)].kind == kAccept) return true;
    }
    return false;
  };
  auto restart = [&]() {
    current.clear();
    std::fill(on.begin(), on.end(), 0);
    addState(current, on, start_);
  };
  restart();
  int result = 0;
  for (char16_t c : text) {
    if (c == u'\n') {
      if (accepted(current)) result = 1;
      restart();
      continue;
    }
    next.clear();
    std::fill(on.begin(), on.end(), 0);
    for (int s : current) {
      if (accepts(nodes_[size_t(s)], c)) addState(next, on, nodes_[size_t(s)].out1);
    }
    current.swap(next);
  }
  if (accepted(current)) result = 1;
  return result;
}

namespace {

std::u16string widenUpper(std::u16string_view s) {
  std::u16string up(s);
  for (char16_t& c : up) {
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  }
  std::u16string out;
  ToFullWidth(up, out, true);
  for (char16_t& c : out) {
    if (c >= 0xFF41 && c <= 0xFF5A) c = char16_t(c - 0x20);  // full-width letters upper-cased too
  }
  return out;
}

struct Entry {
  std::u16string name;
  bool folder;
};

std::vector<Entry> list(std::u16string_view folder) {
  std::vector<Entry> out;
  std::string native = NativePath(folder.empty() ? u"." : folder);
  DIR* d = opendir(native.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (stat((native + "/" + name).c_str(), &st) != 0) continue;
    out.push_back({qebo::utf8ToWide(name), S_ISDIR(st.st_mode)});
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return out;
}

std::u16string join(const std::vector<std::u16string>& parts, size_t count) {
  std::u16string out;
  for (size_t i = 0; i < count; ++i) {
    if (i) out.push_back(u'\\');
    out += parts[i];
  }
  return out;
}

void search(std::vector<std::u16string> parts, size_t d, bool useRegex, std::vector<std::u16string>& out) {
  if (d >= parts.size()) return;
  bool last = d + 1 == parts.size();
  std::u16string folder = join(parts, d);
  if (folder.empty() && d == 1) folder = u"\\";  // a path from the root
  CRexpMatcher matcher;
  if (useRegex) {
    // The component names the whole entry: "*" any text, "?" one character, "." a dot.
    std::u16string expr = u"^";
    for (char16_t c : parts[d]) {
      if (c == u'*') {
        expr += u".*";
      } else if (c == u'?') {
        expr += u".";
      } else if (c == u'.') {
        expr += u"\\.";
      } else {
        expr.push_back(c);
      }
    }
    expr += u"$";
    try {
      matcher.Compile(widenUpper(expr));
    } catch (const CRexpException&) {
      return;
    }
  }
  std::string glob = qebo::wideToUtf8(parts[d]);
  for (const Entry& e : list(folder)) {
    bool match;
    if (useRegex) {
      try {
        match = matcher.Match(widenUpper(e.name)) != 0;
      } catch (const CRexpException&) {
        continue;
      }
    } else {
      match = fnmatch(glob.c_str(), qebo::wideToUtf8(e.name).c_str(), FNM_PERIOD) == 0;
    }
    if (!match) continue;
    if (last && !e.folder) {
      out.push_back(folder + u"\\" + e.name);
    } else if (!last && e.folder) {
      std::vector<std::u16string> deeper = parts;
      deeper[d] = e.name;
      search(deeper, d + 1, useRegex, out);
    }
  }
}

}  // namespace

int FindFilesByPattern(std::u16string_view pattern, std::vector<std::u16string>& out, bool useRegex) {
  if (pattern.empty()) return int(out.size());
  std::u16string p(pattern);
  std::replace(p.begin(), p.end(), u'/', u'\\');
  std::vector<std::u16string> parts;
  SplitString(p, u'\\', parts);
  search(parts, 1, useRegex, out);
  return int(out.size());
}

int FindFilesByExtension(std::u16string_view folder, std::u16string_view extension, bool recurse,
                         std::vector<std::u16string>& out) {
  if (folder.empty()) return int(out.size());
  std::u16string ext(extension);
  if (ext.empty() || ext.front() != u'.') ext.insert(ext.begin(), u'.');
  std::u16string base(folder);
  if (base.back() != u'\\' && base.back() != u'/') base.push_back(u'\\');
  auto lower = [](std::u16string s) {
    for (char16_t& c : s) {
      if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    }
    return s;
  };
  for (const Entry& e : list(base)) {
    if (e.folder) {
      if (recurse) FindFilesByExtension(base + e.name, extension, true, out);
    } else if (ext == u".*" || lower(GetPathExt(e.name)) == lower(ext)) {
      out.push_back(base + e.name);
    }
  }
  return int(out.size());
}

}  // namespace qebo::kvsheet
