// The library's own start and stop are counted but not safe to call from two threads at once.
#include <xmlkit/platform.h>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <mutex>

#include <xmlkit/text.h>

namespace qebo::xml {

namespace {
std::mutex& lock() {
  static std::mutex m;
  return m;
}
}  // namespace

Platform::Platform() {
  std::lock_guard<std::mutex> guard(lock());
  try {
    xercesc::XMLPlatformUtils::Initialize();
    ok_ = true;
  } catch (const xercesc::XMLException& e) {
    error_ = text(e.getMessage());
  } catch (...) {
  }
}

Platform::~Platform() {
  if (!ok_) return;
  std::lock_guard<std::mutex> guard(lock());
  xercesc::XMLPlatformUtils::Terminate();
}

}  // namespace qebo::xml
