#pragma once
// A value that identifies an object for the life of the process: process tag, time (seconds
// since 1970) and a counter. Generate sets it once; a set value is kept.
#include <compare>
#include <cstdint>

namespace qebo::pvcommon {

struct kroUniqueValue {
  uint16_t tag = 0;
  uint32_t time = 0;
  uint32_t counter = 0;
  bool set = false;

  void Generate();
  bool operator==(const kroUniqueValue& o) const {
    return tag == o.tag && time == o.time && counter == o.counter && set == o.set;
  }
  bool operator<(const kroUniqueValue& o) const {
    if (tag != o.tag) return tag < o.tag;
    if (time != o.time) return time < o.time;
    return counter < o.counter;
  }
};

}  // namespace qebo::pvcommon
