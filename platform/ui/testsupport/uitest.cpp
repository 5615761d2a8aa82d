// The test helpers: input through the queue as a user's keys and clicks come, message pumps and
// answers to modal dialogs.
#include "uitest.h"

#include "internal.h"

#include <set>

namespace qebo::ui {

using detail::find;
using detail::nowMs;

namespace {
// Handlers for the next modal loops of this thread, first come first served.
thread_local std::vector<std::function<void(HWND)>> modalHandlers;
thread_local std::function<void(HWND)> unexpectedModal;

void answerModal(HWND modal) {
  if (modalHandlers.empty()) {
    if (unexpectedModal) unexpectedModal(modal);
    return;
  }
  auto handler = std::move(modalHandlers.front());
  modalHandlers.erase(modalHandlers.begin());
  handler(modal);
}
}  // namespace

InputScope inputScopeOf(HWND hwnd) { return detail::inputScope(hwnd); }

void onNextModal(std::function<void(HWND)> handler) {
  static const bool observing = (setModalObserver(answerModal), true);
  (void)observing;
  modalHandlers.push_back(std::move(handler));
}

void clearModalHandlers() { modalHandlers.clear(); }

void onUnexpectedModal(std::function<void(HWND)> handler) {
  static const bool observing = (setModalObserver(answerModal), true);
  (void)observing;
  unexpectedModal = std::move(handler);
}

size_t pendingModalHandlers() { return modalHandlers.size(); }

const char16_t* testWindowClass(const char16_t* name, WNDPROC proc, HBRUSH background) {
  static std::set<std::u16string> registered;
  if (registered.insert(name).second) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hbrBackground = background;
    RegisterClassExW(&wc);
  }
  return name;
}

void pressKey(BYTE vk, bool shift, bool control, bool alt) {
  if (shift) keybd_event(VK_SHIFT, 0x2A, 0, 0);
  if (control) keybd_event(VK_CONTROL, 0x1D, 0, 0);
  if (alt) keybd_event(VK_MENU, 0x38, 0, 0);
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  if (alt) keybd_event(VK_MENU, 0x38, KEYEVENTF_KEYUP, 0);
  if (control) keybd_event(VK_CONTROL, 0x1D, KEYEVENTF_KEYUP, 0);
  if (shift) keybd_event(VK_SHIFT, 0x2A, KEYEVENTF_KEYUP, 0);
}

void clickMouse(HWND hwnd, int x, int y, bool right) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  SetCursorPos(p.x, p.y);
  mouse_event(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

void typeText(const std::u16string& text) {
  for (char16_t c : text) {
    if (c >= u'a' && c <= u'z') {
      pressKey(static_cast<BYTE>(c - 32));
    } else if (c >= u'A' && c <= u'Z') {
      pressKey(static_cast<BYTE>(c), true);
    } else if (c >= u'0' && c <= u'9') {
      pressKey(static_cast<BYTE>(c));
    } else if (c == u' ') {
      pressKey(VK_SPACE);
    } else {
      HWND f = GetFocus();
      if (f) PostMessageW(f, WM_CHAR, c, 1);
    }
  }
}

void compose(HWND hwnd, const std::vector<std::u16string>& preedit, const std::u16string& result) {
  SendMessageW(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
  for (auto& p : preedit) {
    detail::setComposition(p, u"");
    SendMessageW(hwnd, WM_IME_COMPOSITION, p.empty() ? 0 : p.back(), GCS_COMPSTR | GCS_CURSORPOS);
  }
  detail::setComposition(u"", result);
  if (!result.empty()) SendMessageW(hwnd, WM_IME_COMPOSITION, result[0], GCS_RESULTSTR);
  detail::setComposition(u"", u"");
  SendMessageW(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
}

int pumpMessages() {
  int n = 0;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    ++n;
    HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    auto w = find(top);
    if (w && w->isDialog && IsDialogMessageW(top, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (n > 100000) break;
  }
  return n;
}

bool pumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  uint64_t end = nowMs() + timeoutMs;
  while (!condition()) {
    if (nowMs() > end) return false;
    if (!pumpMessages()) WaitMessage();
  }
  return true;
}

}  // namespace qebo::ui
