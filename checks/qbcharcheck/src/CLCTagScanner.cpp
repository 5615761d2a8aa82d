#include "CLCTagScanner.h"

#include <optional>
#include <string_view>

namespace qebo::qbcharcheck {

namespace {

constexpr char kError[] = "XML error";
constexpr char kErrorDot[] = "XML error.";

[[noreturn]] void Fail(const char* text) { throw TagScanError(text); }

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Skips up to and over `terminator`; text in quotes is skipped whole when `quotes` is set.
void SkipTo(CLCUTF8Holder& in, std::u16string_view terminator, bool quotes) {
  char16_t c;
  std::u16string ahead;
  for (;;) {
    if (!in.Read(c)) Fail(kError);
    if (quotes && (c == u'"' || c == u'\'')) {
      char16_t q = c;
      do {
        if (!in.Read(c)) Fail(kError);
      } while (c != q);
      continue;
    }
    if (c != terminator[0]) continue;
    const size_t after = in.Offset();
    if (in.ReadN(terminator.size() - 1, ahead) && ahead == terminator.substr(1)) return;
    in.SetOffset(after);
  }
}

// A document type declaration after "<!DOCTYPE": it ends at a ">" that follows another ">" with
// no "<" between them, as at the close of an internal subset.
void SkipDoctype(CLCUTF8Holder& in) {
  bool gt = false, lt = false;
  char16_t c;
  for (;;) {
    if (!in.Read(c)) Fail(kErrorDot);
    if (c == u'<') {
      gt = false;
      if (lt) Fail(kErrorDot);
      lt = true;
    } else if (c == u'>') {
      lt = false;
      if (gt) return;
      gt = true;
    }
  }
}

// One element whose content is being scanned.
struct Frame {
  std::u16string endName;
  std::optional<CLCTagNode> node;  // set when the element is wanted
};

}  // namespace

CLCTagScanner::CLCTagScanner(const std::vector<std::u16string>& wanted)
    : wanted_(wanted.begin(), wanted.end()), all_(wanted.empty()) {}

std::vector<CLCTagNode> CLCTagScanner::Scan(const uint8_t* data, size_t size) const {
  CLCUTF8Holder in(data, size);
  CLCTagNode root;
  std::vector<Frame> open;  // the elements around the cursor, innermost last
  open.push_back(Frame{});
  auto current = [&]() -> CLCTagNode& {
    for (auto it = open.rbegin(); it != open.rend(); ++it)
      if (it->node) return *it->node;
    return root;
  };
  // Ends the innermost element: a wanted one joins its parent's children.
  auto close = [&] {
    Frame f = std::move(open.back());
    open.pop_back();
    if (f.node) current().children.push_back(std::move(*f.node));
  };

  char16_t c;
  std::u16string text;
  size_t bytes = 0;
  while (!open.empty()) {
    if (!in.Read(c)) {
      // The end of the data ends every open element without error.
      while (open.size() > 1) close();
      break;
    }
    if (c != u'<') continue;
    const size_t lt = in.Offset() - 1;
    const size_t nameStart = in.Offset();
    if (!in.Read(c) || IsSpace(c) || c == u'>') Fail(kError);
    if (c == u'!') {
      if (!in.Read(c)) Fail(kError);
      if (c == u'-') {
        if (!in.Read(c) || c != u'-') Fail(kError);
        SkipTo(in, u"-->", false);
      } else if (c == u'D') {
        if (!in.ReadN(6, text) || text != u"OCTYPE") Fail(kError);
        SkipDoctype(in);
      } else if (c == u'[') {
        if (!in.ReadN(6, text) || text != u"CDATA[") Fail(kError);
        SkipTo(in, u"]]>", false);
      } else {
        Fail(kError);
      }
      continue;
    }
    if (c == u'?') {
      SkipTo(in, u"?>", true);
      continue;
    }
    if (c == u'/') {
      const bool found = in.ReadUntil(u">", text, bytes);
      if (text.empty() && !found) Fail(kError);
      if (text != open.back().endName) Fail(kErrorDot);
      if (!in.Read(c)) Fail(kError);
      if (open.back().node && Wanted(text)) {
        open.back().node->endGt = in.Offset() - 1;
        open.back().node->endLt = in.Offset() - bytes - 3;
      }
      if (open.size() == 1) break;  // an end tag at the top ends the scan
      close();
      continue;
    }
    // A start tag: its name runs up to white space, ">" or "/".
    in.SetOffset(nameStart);
    std::u16string name;
    if (!in.ReadUntil(u" \t\r\n>/", name, bytes)) Fail(kErrorDot);
    in.Read(c);
    bool empty = false;
    if (IsSpace(c)) {
      for (;;) {
        if (!in.Read(c)) Fail(kErrorDot);
        if (c == u'"' || c == u'\'') {
          char16_t q = c;
          do {
            if (!in.Read(c)) Fail(kError);
          } while (c != q);
        } else if (c == u'/') {
          if (!in.Read(c) || c != u'>') Fail(kErrorDot);
          empty = true;
          break;
        } else if (c == u'>') {
          break;
        }
      }
    } else if (c == u'/') {
      if (!in.Read(c) || c != u'>') Fail(kErrorDot);
      empty = true;
    }
    const size_t gt = in.Offset() - 1;
    const bool wanted = Wanted(name);
    if (empty) {
      if (wanted) current().children.push_back(CLCTagNode{name, lt, gt, 0, 0, {}});
      continue;
    }
    Frame f;
    f.endName = name;
    if (wanted) f.node = CLCTagNode{std::move(name), lt, gt, 0, 0, {}};
    open.push_back(std::move(f));
  }
  return std::move(root.children);
}

}  // namespace qebo::qbcharcheck
