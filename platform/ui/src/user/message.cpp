// Message queues: sent and posted messages across threads, the message loop, modal loops and
// registered messages.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "internal.h"

namespace qebo::ui::detail {

namespace {
std::map<std::u16string, UINT>& registeredMessages() {
  static std::map<std::u16string, UINT>* m = new std::map<std::u16string, UINT>;
  return *m;
}
// Told of each modal loop as it starts (the test helpers answer dialogs through it).
std::mutex observerMutex;
std::function<void(HWND)> modalObserver;

bool filterMatches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) {
    return false;
  }
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

bool isKeyMessage(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

bool isButtonPress(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      return true;
  }
  return false;
}

// What happens as a mouse message of the input is read: a press on a child window, or on a
// window whose top-level window is not active, asks the window by WM_MOUSEACTIVATE whether
// to activate the top-level window and whether the press still arrives; then WM_SETCURSOR
// lets the window set the cursor. False when the message is eaten.
bool mouseArrives(const MSG& m) {
  if (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST || m.message == WM_MOUSEWHEEL) return true;
  auto w = find(m.hwnd);
  if (!w || GetCapture()) return true;  // a captured mouse goes straight to its window
  const LPARAM hit = MAKELPARAM(HTCLIENT, m.message);
  bool eat = false;
  if (isButtonPress(m.message)) {
    HWND top = topLevelOf(m.hwnd);
    bool inactive = GetActiveWindow() != top;
    if (inactive || (w->style & WS_CHILD)) {
      LRESULT r = SendMessageW(m.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), hit);
      eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
      bool activate = r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT;
      if (activate && inactive && IsWindow(top) && IsWindowEnabled(top)) SetActiveWindow(top);
    }
  }
  if (IsWindow(m.hwnd)) SendMessageW(m.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m.hwnd), hit);
  return !eat;
}

}  // namespace

void updateKeyState(ThreadQueue& q, const MSG& m) {
  auto set = [&](BYTE vk, bool down) {
    if (down) {
      if (!(q.keys[vk] & 0x80)) q.keys[vk] ^= 0x01;  // toggle on each press
      q.keys[vk] |= 0x80;
    } else {
      q.keys[vk] &= ~0x80;
    }
  };
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
      BYTE vk = static_cast<BYTE>(m.wParam);
      set(vk, down);
      if (vk == VK_LSHIFT || vk == VK_RSHIFT) set(VK_SHIFT, down);
      if (vk == VK_LCONTROL || vk == VK_RCONTROL) set(VK_CONTROL, down);
      if (vk == VK_LMENU || vk == VK_RMENU) set(VK_MENU, down);
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      set(VK_LBUTTON, m.message == WM_LBUTTONDOWN);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      set(VK_RBUTTON, m.message == WM_RBUTTONDOWN);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      set(VK_MBUTTON, m.message == WM_MBUTTONDOWN);
      break;
  }
}

namespace {

HWND findPaintWindow(HWND filter) {
  std::vector<HWND> list;
  std::function<void(HWND)> walk = [&](HWND h) {
    auto w = find(h);
    if (!w || !(w->style & WS_VISIBLE)) return;
    list.push_back(h);
    for (HWND k : w->children) walk(k);
  };
  {
    Lock l(mutex());
    for (HWND h : topLevelWindows())
      if (auto w = find(h); w && w->thread == currentThread()) walk(h);
    for (HWND h : list) {
      auto w = find(h);
      if (!w || w->destroying) continue;
      if (filter && filter != reinterpret_cast<HWND>(-1) && h != filter && !IsChild(filter, h)) continue;
      if (!w->update.isEmpty() || w->internalPaint || w->frameDirty) return h;
    }
  }
  return nullptr;
}

bool peekOnce(MSG* out, HWND hwnd, UINT lo, UINT hi, UINT flags) {
  auto& q = queue();
  for (;;) {
    processSentMessages();
    pumpDisplay();
    Lock l(mutex());
    std::deque<MSG>* source = &q.posted;
    auto it = std::find_if(q.posted.begin(), q.posted.end(),
                           [&](const MSG& m) { return filterMatches(m, hwnd, lo, hi); });
    if (it == q.posted.end()) {
      source = &q.input;
      it = std::find_if(q.input.begin(), q.input.end(),
                        [&](const MSG& m) { return filterMatches(m, hwnd, lo, hi); });
    }
    if (it != source->end()) {
      MSG m = *it;
      if (flags & PM_REMOVE) source->erase(it);
      l.unlock();
      if (isKeyMessage(m.message) && m.message != WM_CHAR && m.message != WM_SYSCHAR &&
          m.message != WM_DEADCHAR && m.message != WM_UNICHAR) {
        if (callHooks(WH_KEYBOARD, (flags & PM_REMOVE) ? HC_ACTION : HC_NOREMOVE, m.wParam, m.lParam)) {
          if (!(flags & PM_REMOVE)) {
            Lock l2(mutex());
            auto again = std::find_if(source->begin(), source->end(), [&](const MSG& x) {
              return x.hwnd == m.hwnd && x.message == m.message && x.wParam == m.wParam &&
                     x.lParam == m.lParam;
            });
            if (again != source->end()) source->erase(again);
          }
          continue;  // the hook swallowed the key
        }
      }
      if (flags & PM_REMOVE) updateKeyState(q, m);
      if ((flags & PM_REMOVE) && source == &q.input && !mouseArrives(m)) continue;
      q.last = m;
      callHooks(WH_GETMESSAGE, HC_ACTION, flags & PM_REMOVE, reinterpret_cast<LPARAM>(&m));
      *out = m;
      return true;
    }
    bool wantQuit = (lo == 0 && hi == 0) || (WM_QUIT >= lo && WM_QUIT <= hi);
    if (q.quit && wantQuit && (hwnd == nullptr || hwnd == reinterpret_cast<HWND>(-1))) {
      MSG m{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, static_cast<DWORD>(nowMs()), {0, 0}};
      if (flags & PM_REMOVE) q.quit = false;
      *out = m;
      return true;
    }
    l.unlock();
    bool wantPaint = (lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi);
    if (wantPaint) {
      if (HWND p = findPaintWindow(hwnd)) {
        *out = MSG{p, WM_PAINT, 0, 0, static_cast<DWORD>(nowMs()), {0, 0}};
        return true;
      }
    }
    bool wantTimer = (lo == 0 && hi == 0) || (WM_TIMER >= lo && WM_TIMER <= hi);
    if (wantTimer) {
      Lock l2(mutex());
      uint64_t now = nowMs();
      for (auto& t : q.timers) {
        if (t.due > now) continue;
        if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && t.hwnd != hwnd && !IsChild(hwnd, t.hwnd)) continue;
        MSG m{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(now), {0, 0}};
        if (flags & PM_REMOVE) t.due = now + t.interval;
        *out = m;
        return true;
      }
    }
    return false;
  }
}

// Waits until something may have arrived for this thread.
void waitForInput(uint64_t limitMs = UINT64_MAX) {
  auto& q = queue();
  Lock l(mutex());
  if (!q.sent.empty() || !q.posted.empty() || !q.input.empty() || q.quit) return;
  uint64_t now = nowMs();
  uint64_t wait = std::min<uint64_t>(displayActive() ? 10 : 100, limitMs);
  for (auto& t : q.timers) wait = std::min<uint64_t>(wait, t.due > now ? t.due - now : 0);
  if (wait == 0) return;
  q.cv.wait_for(l, std::chrono::milliseconds(wait));
}

char16_t charFromKey(const ThreadQueue& q, UINT vk) {
  bool shift = (q.keys[VK_SHIFT] & 0x80) != 0;
  bool ctrl = (q.keys[VK_CONTROL] & 0x80) != 0;
  bool caps = (q.keys[VK_CAPITAL] & 0x01) != 0;
  if (ctrl && (q.keys[VK_MENU] & 0x80)) return 0;  // Ctrl+Alt makes no character of these keys
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<char16_t>(vk - 'A' + 1);
    return static_cast<char16_t>((shift != caps) ? vk : vk + 32);
  }
  if (ctrl) return 0;
  if (vk >= '0' && vk <= '9') {
    static const char16_t shifted[] = u")!@#$%^&*(";
    return shift ? shifted[vk - '0'] : static_cast<char16_t>(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char16_t>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE:
      return u' ';
    case VK_RETURN:
      return u'\r';
    case VK_BACK:
      return 8;
    case VK_TAB:
      return u'\t';
    case VK_ESCAPE:
      return 27;
    case VK_MULTIPLY:
      return u'*';
    case VK_ADD:
      return u'+';
    case VK_SUBTRACT:
      return u'-';
    case VK_DECIMAL:
      return u'.';
    case VK_DIVIDE:
      return u'/';
    case 0xBA:
      return shift ? u':' : u';';
    case 0xBB:
      return shift ? u'+' : u'=';
    case 0xBC:
      return shift ? u'<' : u',';
    case 0xBD:
      return shift ? u'_' : u'-';
    case 0xBE:
      return shift ? u'>' : u'.';
    case 0xBF:
      return shift ? u'?' : u'/';
    case 0xC0:
      return shift ? u'~' : u'`';
    case 0xDB:
      return shift ? u'{' : u'[';
    case 0xDC:
      return shift ? u'|' : u'\\';
    case 0xDD:
      return shift ? u'}' : u']';
    case 0xDE:
      return shift ? u'"' : u'\'';
  }
  return 0;
}

}  // namespace

void removeTimersOf(HWND hwnd) {
  auto& q = queue();
  Lock l(mutex());
  q.timers.erase(
      std::remove_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
      q.timers.end());
}

void processSentMessages() {
  auto& q = queue();
  for (;;) {
    std::shared_ptr<SentMessage> sm;
    {
      Lock l(mutex());
      if (q.sent.empty()) return;
      sm = q.sent.front();
      q.sent.pop_front();
      q.handling.push_back(sm);
    }
    LRESULT r = IsWindow(sm->hwnd) ? callProc(sm->hwnd, sm->msg, sm->wParam, sm->lParam) : 0;
    Lock l(mutex());
    q.handling.pop_back();
    if (!sm->replied) {
      sm->result = r;
      sm->done = true;
    }
    if (!sm->notify) wakeThread(sm->sender);
  }
}

void onModalStarted(HWND modal) {
  std::function<void(HWND)> observer;
  {
    std::lock_guard l(observerMutex);
    observer = modalObserver;
  }
  if (observer) observer(modal);
}

// The loop of a modal window: runs messages until `done` says so; false when WM_QUIT came,
// which is posted again for the outer loop.
bool runModalLoop(HWND dialog, const std::function<bool()>& done) {
  auto& q = queue();
  ++q.modalDepth;
  bool first = true;
  bool quit = false;
  while (!done()) {
    if (first) {
      first = false;
      onModalStarted(dialog);
      continue;
    }
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      quit = true;
      break;
    }
    // The filter sees every message of the loop once; IsDialogMessage knows it has.
    if (CallMsgFilterW(&msg, MSGF_DIALOGBOX)) continue;
    const MSG* outer = q.filtered;
    q.filtered = &msg;
    bool handled = IsWindow(dialog) && IsDialogMessageW(dialog, &msg);
    q.filtered = outer;
    if (!handled) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  --q.modalDepth;
  return !quit;
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

namespace qebo::ui {
void setModalObserver(std::function<void(HWND)> observer) {
  std::lock_guard l(observerMutex);
  modalObserver = std::move(observer);
}
}  // namespace qebo::ui

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : topLevelWindows()) SendMessageW(h, msg, wParam, lParam);
    return 0;
  }
  auto w = find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (w->thread == currentThread()) {
    CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
    callHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
    return callProc(hwnd, msg, wParam, lParam);
  }
  // Another thread's window: queue the message there and wait, handling messages sent to
  // this thread meanwhile so that two threads sending to each other do not lock up.
  auto target = queueOf(w->thread);
  if (!target) return 0;
  auto sm = std::make_shared<SentMessage>();
  *sm = SentMessage{hwnd, msg, wParam, lParam};
  sm->sender = currentThread();
  auto& me = queue();
  Lock l(mutex());
  target->sent.push_back(sm);
  target->cv.notify_all();
  while (!sm->done) {
    if (!me.sent.empty()) {
      l.unlock();
      processSentMessages();
      l.lock();
      continue;
    }
    if (!IsWindow(hwnd)) break;
    me.cv.wait_for(l, std::chrono::milliseconds(100));
  }
  return sm->result;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Text-carrying messages convert between the code page and UTF-16.
  if (msg == WM_SETTEXT) {
    std::u16string w = fromAnsi(reinterpret_cast<const char*>(lParam));
    return SendMessageW(hwnd, msg, wParam, reinterpret_cast<LPARAM>(lParam ? w.c_str() : nullptr));
  }
  if (msg == WM_GETTEXT) {
    int len = GetWindowTextLengthW(hwnd);
    std::u16string w(len + 1, u'\0');
    SendMessageW(hwnd, WM_GETTEXT, len + 1, reinterpret_cast<LPARAM>(w.data()));
    w.resize(std::char_traits<char16_t>::length(w.c_str()));
    std::string a = toAnsi(w);
    size_t max = wParam;
    if (!max) return 0;
    size_t n = std::min(a.size(), max - 1);
    std::memcpy(reinterpret_cast<char*>(lParam), a.data(), n);
    reinterpret_cast<char*>(lParam)[n] = 0;
    return static_cast<LRESULT>(n);
  }
  return SendMessageW(hwnd, msg, wParam, lParam);
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT,
                            DWORD_PTR* result) {
  if (!IsWindow(hwnd)) return 0;
  LRESULT r = SendMessageW(hwnd, msg, wParam, lParam);
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

BOOL SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = find(hwnd);
  if (!w) return FALSE;
  if (w->thread == currentThread()) {
    SendMessageW(hwnd, msg, wParam, lParam);
    return TRUE;
  }
  auto target = queueOf(w->thread);
  if (!target) return FALSE;
  auto sm = std::make_shared<SentMessage>();
  *sm = SentMessage{hwnd, msg, wParam, lParam};
  sm->notify = true;
  Lock l(mutex());
  target->sent.push_back(sm);
  target->cv.notify_all();
  return TRUE;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : topLevelWindows()) PostMessageW(h, msg, wParam, lParam);
    return TRUE;
  }
  if (!hwnd) return PostThreadMessageW(currentThread(), msg, wParam, lParam);
  auto w = find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto target = queueOf(w->thread);
  if (!target) return FALSE;
  POINT pt{};
  GetCursorPos(&pt);
  Lock l(mutex());
  target->posted.push_back(MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(nowMs()), pt});
  target->cv.notify_all();
  return TRUE;
}

void qebo::ui::detail::postInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = find(hwnd);
  if (!w) return;
  auto target = queueOf(w->thread);
  if (!target) return;
  POINT pt{};
  GetCursorPos(&pt);
  Lock l(mutex());
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      setAsyncKey(VK_LBUTTON, msg != WM_LBUTTONUP);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
      setAsyncKey(VK_RBUTTON, msg != WM_RBUTTONUP);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
      setAsyncKey(VK_MBUTTON, msg != WM_MBUTTONUP);
      break;
  }
  target->input.push_back(MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(nowMs()), pt});
  target->cv.notify_all();
}

bool qebo::ui::detail::pressWaiting(HWND top) {
  std::vector<HWND> targets;
  {
    auto& q = queue();
    Lock l(mutex());
    for (auto& m : q.input)
      if (isButtonPress(m.message)) targets.push_back(m.hwnd);
  }
  return std::any_of(targets.begin(), targets.end(), [&](HWND h) { return topLevelOf(h) == top; });
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(hwnd, msg, wParam, lParam);
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (threadId == currentThread()) queue();
  auto target = queueOf(threadId);
  if (!target) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  Lock l(mutex());
  target->posted.push_back(MSG{nullptr, msg, wParam, lParam, static_cast<DWORD>(nowMs()), {0, 0}});
  target->cv.notify_all();
  return TRUE;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  MSG m{};
  if (!peekOnce(&m, hwnd, filterMin, filterMax, removeFlags & PM_REMOVE)) return FALSE;
  if (msg) *msg = m;
  return TRUE;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  MSG m{};
  while (!peekOnce(&m, hwnd, filterMin, filterMax, PM_REMOVE)) waitForInput();
  if (msg) *msg = m;
  return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage(void) {
  waitForInput();
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  auto& q = queue();
  Lock l(mutex());
  DWORD status = 0;
  std::vector<MSG> all(q.posted.begin(), q.posted.end());
  all.insert(all.end(), q.input.begin(), q.input.end());
  for (auto& m : all) {
    if (isKeyMessage(m.message))
      status |= QS_KEY;
    else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
      status |= m.message == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
    else
      status |= QS_POSTMESSAGE;
  }
  if (!q.sent.empty()) status |= QS_SENDMESSAGE;
  uint64_t now = nowMs();
  for (auto& t : q.timers)
    if (t.due <= now) status |= QS_TIMER;
  l.unlock();
  if (findPaintWindow(nullptr)) status |= QS_PAINT;
  return (status & flags) << 16 | (status & flags);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
  if (count >= MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  const BOOL waitAll = (flags & MWMO_WAITALL) ? TRUE : FALSE;
  // The objects are waited on in short slices so that a message arriving meanwhile is seen
  // promptly; a signalled object is seen at once. Objects come before the queue, as the
  // lowest signalled index wins.
  const uint64_t end = milliseconds == INFINITE ? UINT64_MAX : nowMs() + milliseconds;
  for (;;) {
    processSentMessages();
    if (count) {
      DWORD r = WaitForMultipleObjects(count, handles, waitAll, 0);
      if (r != static_cast<DWORD>(WAIT_TIMEOUT)) return r;
    }
    if (GetQueueStatus(wakeMask) & 0xFFFF) return WAIT_OBJECT_0 + count;
    uint64_t now = nowMs();
    if (now >= end) return WAIT_TIMEOUT;
    if (count) {
      DWORD slice = static_cast<DWORD>(std::min<uint64_t>(end - now, 5));
      DWORD r = WaitForMultipleObjects(count, handles, waitAll, slice);
      if (r != static_cast<DWORD>(WAIT_TIMEOUT)) return r;
    } else {
      waitForInput(std::min<uint64_t>(end - now, 100));
    }
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

BOOL InSendMessage(void) {
  auto& q = queue();
  Lock l(mutex());
  return !q.handling.empty() && !q.handling.back()->replied;
}

DWORD InSendMessageEx(LPVOID) {
  auto& q = queue();
  Lock l(mutex());
  if (q.handling.empty()) return ISMEX_NOSEND;
  return ISMEX_SEND | (q.handling.back()->replied ? 0x00000008 : 0);
}

BOOL ReplyMessage(LRESULT result) {
  auto& q = queue();
  Lock l(mutex());
  if (q.handling.empty() || q.handling.back()->replied) return FALSE;
  auto sm = q.handling.back();
  sm->result = result;
  sm->replied = true;
  sm->done = true;
  wakeThread(sm->sender);
  return TRUE;
}

DWORD GetMessageTime(void) { return queue().last.time; }
DWORD GetMessagePos(void) {
  auto& m = queue().last;
  return MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y));
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
    return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
  }
  char16_t c = charFromKey(queue(), static_cast<UINT>(msg->wParam));
  if (c) PostMessageW(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, c, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(nowMs()));
    return 0;
  }
  if (!msg->hwnd) return 0;
  auto w = find(msg->hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (w->thread != currentThread()) return 0;
  LRESULT r = callProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) {
    // A window that did not paint is validated so that the loop does not spin.
    if (auto again = find(msg->hwnd)) {
      Lock l(mutex());
      again->internalPaint = false;
      if (!again->update.isEmpty() || again->frameDirty) {
        l.unlock();
        PAINTSTRUCT ps;
        BeginPaint(msg->hwnd, &ps);
        EndPaint(msg->hwnd, &ps);
      }
    }
  }
  return r;
}

void PostQuitMessage(int exitCode) {
  auto& q = queue();
  Lock l(mutex());
  q.quit = true;
  q.quitCode = exitCode;
  q.cv.notify_all();
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock l(mutex());
  auto& m = registeredMessages();
  std::u16string key = upper(name);
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  UINT id = 0xC000 + static_cast<UINT>(m.size());
  if (id > 0xFFFF) return 0;
  m[key] = id;
  return id;
}

UINT RegisterWindowMessageA(LPCSTR name) {
  std::u16string w = fromAnsi(name);
  return RegisterWindowMessageW(w.c_str());
}
