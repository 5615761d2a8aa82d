// A compact regular-expression matcher over UTF-16 text: a pattern without metacharacters is
// searched as plain text (Boyer-Moore-Horspool); any other pattern becomes a Thompson NFA that
// is run over each line without backtracking. Unanchored patterns match anywhere in a line;
// "^" and "$" anchor to the line's start and end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::kvsheet {

class CRexpException {
 public:
  explicit CRexpException(int code) : code(code) {}
  // 1 class table full, 2 "[" without "]", 3 pattern too large, 4 "(" without ")",
  // 5 syntax error, 6 and 7 automaton capacity, 8 internal.
  int code;
};

class CRexpMatcher {
 public:
  static constexpr int kMaxNodes = 512;
  static constexpr int kMaxClassEntries = 511;
  static constexpr size_t kMaxLiteral = 255;

  // 0; throws CRexpException. An empty pattern leaves the matcher uncompiled (matching all).
  int Compile(std::u16string_view pattern);
  // Non-zero when the pattern matches some line of the text (always 1 when uncompiled).
  int Match(std::u16string_view text) const;
  bool IsLiteral() const { return literal_; }

 private:
  enum Kind : uint8_t { kChar, kAny, kClass, kNegClass, kSplit, kAccept };
  struct Node {
    Kind kind;
    char16_t ch = 0;
    int classIndex = 0;  // first entry of the class
    int out1 = -1, out2 = -1;
  };
  struct Frag {
    int start;
    std::vector<std::pair<int, int>> outs;  // node, which successor (1 or 2)
  };
  struct Range {
    char16_t lo, hi;
    bool end;
  };

  int node(Node n);
  void patch(const Frag& f, int target);
  Frag parseAlternation();
  Frag parseSequence();
  Frag parseAtom(bool& got);
  Frag emptyFrag();
  bool accepts(const Node& n, char16_t c) const;
  void addState(std::vector<int>& set, std::vector<uint8_t>& on, int s) const;

  bool compiled_ = false;
  bool literal_ = false;
  std::u16string literalText_;
  std::vector<Node> nodes_;
  std::vector<Range> classes_;
  int start_ = -1;
  std::u16string pattern_;
  size_t pos_ = 0;
};

// Files matching a path whose components may hold wildcards ("C:\a\*\x?.xml"). With regular
// expressions each component is a width- and case-insensitive expression of the whole name.
int FindFilesByPattern(std::u16string_view pattern, std::vector<std::u16string>& out, bool useRegex);
// Files with one extension (".*" every one) in a folder, optionally in all its subfolders.
int FindFilesByExtension(std::u16string_view folder, std::u16string_view extension, bool recurse,
                         std::vector<std::u16string>& out);

}  // namespace qebo::kvsheet
