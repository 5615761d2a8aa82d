// The RegExp object and its Matches, Match and SubMatches, on PCRE2 (UTF-16 code units) with
// limits on matching work so that a hostile pattern ends with an error, not a hang.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "Runtime.h"

namespace qebo::vbscript {

namespace {

constexpr long kErrRegExpSyntax = 5017;

// Matches and SubMatches: a read-only list with Count and Item (the default), enumerable.
class ItemList : public NativeObject {
 public:
  ItemList(std::vector<Var> items, const char16_t* typeName)
      : items_(std::move(items)), typeName_(typeName) {}
  int memberIndex(const std::u16string& l) override { return names_.find(l); }
  int defaultMember() override { return 1; }
  Var call(int m, WORD, std::vector<Var>& args) override {
    switch (m) {
      case 0:
        return Var::i4(static_cast<LONG>(items_.size()));
      case 1: {
        if (args.size() != 1) raise(kErrArgCount);
        long k = toLong(args[0]);
        if (k < 0 || k >= static_cast<long>(items_.size())) raise(kErrInvalidCall);
        return items_[k];
      }
      case 2:
        return Var::str(typeName_);
    }
    raise(kErrNoMember);
  }
  bool items(std::vector<Var>& out) override {
    out = items_;
    return true;
  }

 private:
  std::vector<Var> items_;
  const char16_t* typeName_;
  static inline const MemberNames names_{{u"Count", u"Item", u"\x01typename"}};
};

class Match : public NativeObject {
 public:
  Match(std::u16string value, long first, std::vector<Var> subs)
      : value_(std::move(value)), first_(first), subs_(std::move(subs)) {}
  int memberIndex(const std::u16string& l) override { return names_.find(l); }
  int defaultMember() override { return 0; }
  bool takesNoArgs(int m) override { return m == 3; }
  Var call(int m, WORD, std::vector<Var>&) override {
    switch (m) {
      case 0:
        return Var::str(value_);
      case 1:
        return Var::i4(first_);
      case 2:
        return Var::i4(static_cast<LONG>(value_.size()));
      case 3: {
        return Var::adopt(new ItemList(subs_, u"ISubMatches"));
      }
      case 4:
        return Var::str(u"IMatch2");
    }
    raise(kErrNoMember);
  }

 private:
  std::u16string value_;
  long first_;
  std::vector<Var> subs_;
  static inline const MemberNames names_{
      {u"Value", u"FirstIndex", u"Length", u"SubMatches", u"\x01typename"}};
};

struct Found {
  size_t start, end;
  std::vector<std::pair<size_t, size_t>> groups;  // npos start: the group did not take part
};

class RegExp : public NativeObject {
 public:
  ~RegExp() override { drop(); }
  int memberIndex(const std::u16string& l) override { return names_.find(l); }
  int defaultMember() override { return 0; }
  Var call(int m, WORD flags, std::vector<Var>& args) override {
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    switch (m) {
      case 0:  // Pattern
        if (put) {
          pattern_ = toStr(args.back());
          drop();
          return {};
        }
        return Var::str(pattern_);
      case 1:
        if (put) return ignoreCase_ = toBool(args.back()), drop(), Var();
        return Var::boolean(ignoreCase_);
      case 2:
        if (put) return global_ = toBool(args.back()), Var();
        return Var::boolean(global_);
      case 3:
        if (put) return multiline_ = toBool(args.back()), drop(), Var();
        return Var::boolean(multiline_);
      case 4: {  // Test
        if (args.size() != 1) raise(kErrArgCount);
        std::u16string s = toStr(args[0]);
        Found f;
        return Var::boolean(find(s, 0, f));
      }
      case 5: {  // Execute
        if (args.size() != 1) raise(kErrArgCount);
        std::u16string s = toStr(args[0]);
        std::vector<Var> list;
        size_t pos = 0;
        Found f;
        while (pos <= s.size() && find(s, pos, f)) {
          std::vector<Var> subs;
          for (auto& g : f.groups)
            subs.push_back(g.first == std::u16string::npos ? Var()
                                                           : Var::str(s.substr(g.first, g.second - g.first)));
          list.push_back(Var::adopt(
              new Match(s.substr(f.start, f.end - f.start), static_cast<long>(f.start), std::move(subs))));
          if (!global_) break;
          pos = f.end > f.start ? f.end : f.end + 1;
          if (list.size() > kMaxArrayElements) raise(kErrOutOfMemory);
        }
        return Var::adopt(new ItemList(std::move(list), u"IMatchCollection2"));
      }
      case 6: {  // Replace
        if (args.size() != 2) raise(kErrArgCount);
        std::u16string s = toStr(args[0]), with = toStr(args[1]), out;
        size_t pos = 0, copied = 0;
        Found f;
        while (pos <= s.size() && find(s, pos, f)) {
          out.append(s, copied, f.start - copied);
          expand(with, s, f, out);
          copied = f.end;
          if (out.size() > kMaxString) raise(kErrOutOfString);
          if (!global_) break;
          if (f.end == f.start) {
            if (f.end < s.size()) out += s[f.end];
            copied = f.end + 1;
            pos = f.end + 1;
          } else {
            pos = f.end;
          }
        }
        if (copied < s.size()) out.append(s, copied, std::u16string::npos);
        return Var::str(out);
      }
      case 7:
        return Var::str(u"IRegExp2");
    }
    raise(kErrNoMember);
  }

 private:
  void drop() {
    if (code_) pcre2_code_free(code_);
    code_ = nullptr;
  }

  void compileIfNeeded() {
    if (code_) return;
    uint32_t opts = PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF;
    if (ignoreCase_) opts |= PCRE2_CASELESS;
    if (multiline_)
      opts |= PCRE2_MULTILINE;
    else
      opts |= PCRE2_DOLLAR_ENDONLY;
    int err = 0;
    PCRE2_SIZE off = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.c_str()), pattern_.size(), opts, &err, &off,
                          nullptr);
    if (!code_) raise(kErrRegExpSyntax);
  }

  bool find(const std::u16string& s, size_t from, Found& f) {
    compileIfNeeded();
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(code_, nullptr);
    pcre2_match_context* mc = pcre2_match_context_create(nullptr);
    if (!md || !mc) {
      if (md) pcre2_match_data_free(md);
      if (mc) pcre2_match_context_free(mc);
      raise(kErrOutOfMemory);
    }
    // Bounded work per match: a pattern that backtracks without end fails instead.
    pcre2_set_match_limit(mc, 5000000);
    pcre2_set_depth_limit(mc, 5000);
    pcre2_set_heap_limit(mc, 64 * 1024);
    int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(s.c_str()), s.size(), from, 0, md, mc);
    bool ok = rc > 0;
    if (ok) {
      PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
      uint32_t groups = 0;
      pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &groups);
      f.start = ov[0];
      f.end = ov[1];
      f.groups.clear();
      for (uint32_t g = 1; g <= groups; ++g) {
        if (static_cast<int>(g) < rc && ov[2 * g] != PCRE2_UNSET)
          f.groups.emplace_back(ov[2 * g], ov[2 * g + 1]);
        else
          f.groups.emplace_back(std::u16string::npos, std::u16string::npos);
      }
    }
    pcre2_match_data_free(md);
    pcre2_match_context_free(mc);
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
      raise(kErrOutOfStack);
    if (ok && f.end < f.start) return false;  // \K tricks: no such matches
    return ok;
  }

  // $1..$99, $&, $`, $' and $$ in a replacement text.
  static void expand(const std::u16string& with, const std::u16string& s, const Found& f,
                     std::u16string& out) {
    for (size_t k = 0; k < with.size(); ++k) {
      char16_t c = with[k];
      if (c != u'$' || k + 1 >= with.size()) {
        out += c;
        continue;
      }
      char16_t n = with[k + 1];
      if (n == u'$') {
        out += u'$';
        ++k;
      } else if (n == u'&') {
        out.append(s, f.start, f.end - f.start);
        ++k;
      } else if (n == u'`') {
        out.append(s, 0, f.start);
        ++k;
      } else if (n == u'\'') {
        out.append(s, f.end, std::u16string::npos);
        ++k;
      } else if (n >= u'0' && n <= u'9') {
        size_t g = n - u'0';
        size_t used = 1;
        if (k + 2 < with.size() && with[k + 2] >= u'0' && with[k + 2] <= u'9') {
          size_t g2 = g * 10 + (with[k + 2] - u'0');
          if (g2 >= 1 && g2 <= f.groups.size()) {
            g = g2;
            used = 2;
          }
        }
        if (g >= 1 && g <= f.groups.size()) {
          auto& gr = f.groups[g - 1];
          if (gr.first != std::u16string::npos) out.append(s, gr.first, gr.second - gr.first);
          k += used;
        } else {
          out += c;
        }
      } else {
        out += c;
      }
    }
  }

  std::u16string pattern_;
  bool ignoreCase_ = false, global_ = false, multiline_ = false;
  pcre2_code* code_ = nullptr;
  static inline const MemberNames names_{
      {u"Pattern", u"IgnoreCase", u"Global", u"Multiline", u"Test", u"Execute", u"Replace", u"\x01typename"}};
};

}  // namespace

Var newRegExp() { return Var::adopt(new RegExp()); }

}  // namespace qebo::vbscript
