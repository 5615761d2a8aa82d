#pragma once
// The table of kernel object handles and the one lock and condition every wait uses.
#include <condition_variable>
#include <memory>
#include <mutex>

#include <winapi/wintypes.h>

namespace qebo::sys {

struct KernelObject {
  virtual ~KernelObject() = default;
};

// Objects a wait function can wait for. Their state is read and changed under waitLock().
struct Waitable : KernelObject {
  // Whether a wait by thread `tid` is satisfied now.
  virtual bool signaled(DWORD tid) = 0;
  // Takes the signal for `tid` (resets an auto-reset event, owns a mutex ...). Returns true when
  // the object was an abandoned mutex.
  virtual bool acquire(DWORD tid) {
    (void)tid;
    return false;
  }
  // Objects whose state changes without a notification (child processes) are polled.
  virtual bool needsPolling() const { return false; }
};

HANDLE addHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> findHandle(HANDLE h);
template <typename T>
std::shared_ptr<T> handleAs(HANDLE h) {
  return std::dynamic_pointer_cast<T>(findHandle(h));
}
bool removeHandle(HANDLE h);

std::mutex& waitLock();
std::condition_variable& waitChanged();

// The descriptor of a file handle (-1 if the handle is not a file).
int fileDescriptorOf(HANDLE h);

// The calling thread's id as GetCurrentThreadId gives it.
DWORD currentThreadId();

}  // namespace qebo::sys
