#pragma once
// The skip list of the check and the conversion: byte-offset pairs [start, end], both ends
// included, read from a VT_ARRAY | VT_INT variant, and a cursor asked about growing offsets.
#include <oleauto.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace qebo::qbcharcheck {

class SkipRanges {
 public:
  // The offsets of a VT_ARRAY | VT_INT variant; any other type is no list (empty).
  static std::vector<LONG> Read(const VARIANT& list);
  // The number of elements of such a variant, 0 for any other.
  static ULONG Count(const VARIANT& list);

  // A cursor over an even list of offsets.
  explicit SkipRanges(const std::vector<LONG>& offsets)
      : offsets_(offsets), next_(offsets.size() >= 2 ? 2 : offsets.size() + 1) {}
  // True when p lies in the current pair, after moving to the next pair when p is past it.
  // Offsets asked about only grow; at most one pair is loaded per question.
  bool Inside(long long p) {
    if (next_ > offsets_.size()) return false;
    if (offsets_[next_ - 1] < p) {
      if (next_ + 2 > offsets_.size()) {
        next_ = offsets_.size() + 1;  // exhausted
        return false;
      }
      next_ += 2;
    }
    return offsets_[next_ - 2] <= p && p <= offsets_[next_ - 1];
  }

 private:
  const std::vector<LONG>& offsets_;
  size_t next_;  // index after the current pair; size+1 when exhausted
};

}  // namespace qebo::qbcharcheck
