#pragma once
// A lock shared by every thread of every process of one data root, by name: what a named mutex
// is used for when several processes must take turns. Each holder has its own open lock file
// under "sync/locks" in the data root; a lock ends with its holder (also when the process dies,
// which counts as released).
//   qebo::ProcessLock lock(u"pfj.qbschemacheck");
//   if (lock.Acquire(60000)) { ...; lock.Release(); }   // INFINITE waits without limit
#include <winapi/diag.h>
#include <winapi/synchapi.h>

#include <string>
#include <string_view>

namespace qebo {

class QEBO_CXX_API ProcessLock {
 public:
  explicit ProcessLock(std::u16string_view name);
  ~ProcessLock();
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

  // Waits at most `timeoutMs` (INFINITE: no limit); false when the time ran out or the lock file
  // cannot be opened. Not recursive: a second Acquire by the same holder waits for itself.
  bool Acquire(DWORD timeoutMs);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace qebo
