#pragma once
// The picture grammar shared by date and time pictures: a picture is cut into runs of one
// repeated ASCII letter and literal characters; '...' quotes literal text ('' inside is one
// quote, '' outside is an empty literal); the character after a closing quote starts a run
// whatever it is; '?' is a wildcard.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <pvcommon/kroString.h>

namespace qebo::pvcalendar::detail {

struct PictureToken {
  enum Kind { Run, Literal, Quoted, Wildcard, CloseQuote } kind;
  char16_t ch;
  int width;  // runs only
};

// The decimal digits of a value, zero-padded on the left to at least width digits.
inline pvcommon::kroString Padded(int64_t value, int width) {
  pvcommon::kroString digits;
  int64_t v = value < 0 ? -value : value;
  do {
    digits.insert(digits.begin(), char16_t(u'0' + v % 10));
    v /= 10;
  } while (v);
  while (int(digits.size()) < width) digits.insert(digits.begin(), u'0');
  if (value < 0) digits.insert(digits.begin(), u'-');
  return digits;
}

// Reads between min and max decimal digits at pos (as many as stand there, up to max).
inline bool ReadDigits(std::u16string_view text, size_t& pos, int min, int max, int32_t& value) {
  int n = 0;
  int32_t v = 0;
  while (n < max && pos + size_t(n) < text.size() && text[pos + size_t(n)] >= u'0' &&
         text[pos + size_t(n)] <= u'9') {
    v = v * 10 + (text[pos + size_t(n)] - u'0');
    ++n;
  }
  if (n < min) return false;
  pos += size_t(n);
  value = v;
  return true;
}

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

// The picture written: literals as they stand, '?' as a blank and each run by writeRun(letter,
// width), whose empty answer (a width it does not know) empties the whole result, as does a
// picture that ends inside a quote.
template <class RunWriter>
pvcommon::kroString WritePicture(std::u16string_view picture, RunWriter&& writeRun) {
  auto tokens = CutPicture(picture);
  if (!tokens) return {};
  pvcommon::kroString out;
  for (const PictureToken& t : *tokens) {
    switch (t.kind) {
      case PictureToken::Literal:
      case PictureToken::Quoted:
        out += t.ch;
        break;
      case PictureToken::Wildcard:
        out += u' ';
        break;
      case PictureToken::CloseQuote:
        break;
      case PictureToken::Run: {
        pvcommon::kroString piece = writeRun(t.ch, t.width);
        if (piece.empty()) return {};
        out += piece;
      }
    }
  }
  return out;
}

}  // namespace qebo::pvcalendar::detail
