#include <atomic>
#include <ctime>

#include <pvcommon/kroUniqueValue.h>

namespace qebo::pvcommon {

void kroUniqueValue::Generate() {
  static std::atomic<uint32_t> next{0};
  if (set) return;
  tag = 0;
  time = static_cast<uint32_t>(std::time(nullptr));
  counter = ++next;
  set = true;
}

}  // namespace qebo::pvcommon
