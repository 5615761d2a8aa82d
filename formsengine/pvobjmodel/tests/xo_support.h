#pragma once
// Helpers of the XO model tests: the message number and text of a thrown engine exception.
#include <functional>
#include <string>

#include <pvcommon/kroCodePage.h>
#include <pvcommon/kroException.h>

struct XoFailure {
  int32_t number = -1;
  std::string text;
};

inline std::string U8(std::u16string_view text) { return qebo::pvcommon::kroWideToUtf8(text); }

inline XoFailure Failure(const std::function<void()>& f) {
  try {
    f();
  } catch (qebo::pvcommon::kroExFull& e) {
    XoFailure r;
    r.number = e.Entry(0).number;
    r.text = U8(e.FullText());
    return r;
  }
  return {};
}
