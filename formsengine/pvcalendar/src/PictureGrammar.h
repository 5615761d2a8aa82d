#pragma once
// The picture grammar shared by date and time pictures: a picture is cut into runs of one
// repeated ASCII letter and literal characters; '...' quotes literal text ('' inside is one
// quote, '' outside is an empty literal); the character after a closing quote starts a run
// whatever it is; '?' is a wildcard.
#include <optional>
#include <string_view>
#include <vector>

namespace qebo::pvcalendar::detail {

struct PictureToken {
  enum Kind { Run, Literal, Quoted, Wildcard, CloseQuote } kind;
  char16_t ch;
  int width;  // runs only
};

inline bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// The tokens of the picture; no value when it ends inside a quoted literal.
inline std::optional<std::vector<PictureToken>> CutPicture(std::u16string_view picture) {
  std::vector<PictureToken> out;
  PictureToken pending{PictureToken::Run, 0, 0};
  auto flush = [&] {
    if (pending.width > 0) out.push_back(pending);
    pending.width = 0;
  };
  auto at = [&](size_t i) -> char16_t { return i < picture.size() ? picture[i] : 0; };
  size_t i = 0;
  while (i < picture.size()) {
    char16_t c = picture[i];
    if (c == u'\'') {
      flush();
      if (at(i + 1) == u'\'') {  // an empty literal
        i += 2;
        continue;
      }
      ++i;
      for (;;) {
        if (i >= picture.size()) return std::nullopt;
        if (picture[i] == u'\'') {
          if (at(i + 1) == u'\'') {
            out.push_back({PictureToken::Quoted, u'\'', 0});
            i += 2;
            continue;
          }
          out.push_back({PictureToken::CloseQuote, 0, 0});
          ++i;
          break;
        }
        out.push_back({PictureToken::Quoted, picture[i], 0});
        ++i;
      }
      if (i < picture.size()) {
        char16_t next = picture[i++];
        if (IsAsciiLetter(next))
          pending = {PictureToken::Run, next, 1};
        else
          out.push_back({PictureToken::Run, next, 1});
      }
      continue;
    }
    if (IsAsciiLetter(c)) {
      if (pending.width > 0 && pending.ch == c) {
        ++pending.width;
      } else {
        flush();
        pending = {PictureToken::Run, c, 1};
      }
    } else {
      flush();
      out.push_back({c == u'?' ? PictureToken::Wildcard : PictureToken::Literal, c, 0});
    }
    ++i;
  }
  flush();
  return out;
}

}  // namespace qebo::pvcalendar::detail
