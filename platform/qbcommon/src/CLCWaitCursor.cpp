// The wait cursor. Until the window layer has cursors it counts the live objects per thread and
// tells the hook when the cursor would change.
#include <mutex>

#include "qbcommon.h"

namespace {
thread_local int t_waitCursors = 0;
std::mutex g_hookMutex;
std::function<void(bool)> g_hook;

void notify(bool waiting) {
  std::function<void(bool)> hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_hook;
  }
  if (hook) hook(waiting);
}
}  // namespace

CLCWaitCursor::CLCWaitCursor() {
  if (t_waitCursors++ == 0) notify(true);
}

CLCWaitCursor::~CLCWaitCursor() {
  if (--t_waitCursors == 0) notify(false);
}

int CLCWaitCursor::ActiveCount() { return t_waitCursors; }

void CLCWaitCursor::SetCursorHook(std::function<void(bool)> hook) {
  std::lock_guard lock(g_hookMutex);
  g_hook = std::move(hook);
}
