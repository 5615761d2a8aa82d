// Timers: WM_TIMER messages of a thread's queue, or calls of a timer procedure.
#include <algorithm>
#include <atomic>

#include "internal.h"

namespace {
std::atomic<UINT_PTR> nextTimerId{0x7000};
}  // namespace

using namespace qebo::ui::detail;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd) {
    auto w = find(hwnd);
    if (!w || w->thread != currentThread()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  elapse = std::max<UINT>(elapse, 10);
  auto& q = queue();
  Lock l(mutex());
  if (!hwnd) {
    // Thread timers get a fresh id unless an existing thread timer is named.
    bool exists = id && std::any_of(q.timers.begin(), q.timers.end(),
                                    [&](const Timer& t) { return !t.hwnd && t.id == id; });
    if (!exists) id = nextTimerId++;
  }
  for (auto& t : q.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = elapse;
      t.proc = proc;
      t.due = nowMs() + elapse;
      return hwnd ? (id ? id : 1) : id;
    }
  }
  q.timers.push_back(Timer{hwnd, id, elapse, proc, nowMs() + elapse});
  q.cv.notify_all();
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& q = queue();
  Lock l(mutex());
  auto it = std::find_if(q.timers.begin(), q.timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q.timers.end()) return FALSE;
  q.timers.erase(it);
  // A WM_TIMER already in the queue goes too.
  q.posted.erase(
      std::remove_if(q.posted.begin(), q.posted.end(),
                     [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id; }),
      q.posted.end());
  return TRUE;
}
