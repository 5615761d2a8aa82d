// Message queues, the loop, timers, threads, focus and activation, keyboard, hooks and the
// input method.
#include <gtest/gtest.h>
#include "uitest.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "testwindows.h"

using namespace uitest;

namespace {

void drain() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

TEST(Messages, PostedMessagesWithFiltersAndQuitLast) {
  HWND a = topLevel(), b = topLevel();
  drain();
  PostMessageW(a, WM_APP + 1, 1, 0);
  PostMessageW(b, WM_APP + 2, 2, 0);
  PostMessageW(a, WM_USER + 5, 3, 0);
  PostQuitMessage(7);
  MSG m;
  // Peeking without removing leaves the message.
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 1));
  // A window filter and a range filter.
  ASSERT_TRUE(PeekMessageW(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 2));
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
  // WM_QUIT comes only when nothing else is waiting.
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 1));
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  DestroyWindow(a);
  DestroyWindow(b);
  EXPECT_FALSE(PostMessageW(a, WM_APP, 0, 0));
}

TEST(Messages, ThreadMessagesAndRegisteredMessages) {
  drain();
  ASSERT_TRUE(PostThreadMessageW(GetWindowThreadProcessId(topLevel(), nullptr), WM_APP + 9, 4, 5));
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 9));
  EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_APP, 0, 0));

  UINT a = RegisterWindowMessageW(u"WM_NAVIGATE");
  UINT b = RegisterWindowMessageW(u"wm_navigate");
  UINT c = RegisterWindowMessageA("WM_QBDESK_NOTIFY");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
}

TEST(Messages, TimersRepeatUntilKilled) {
  HWND w = topLevel();
  drain();
  log().clear();
  ASSERT_EQ(SetTimer(w, 5, 15, nullptr), 5u);
  static int procCalls = 0;
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 15, [](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; });
  ASSERT_NE(threadTimer, 0u);
  ASSERT_TRUE(qebo::ui::pumpUntil([] { return only(WM_TIMER).size() >= 3 && procCalls >= 2; }));
  for (auto& t : only(WM_TIMER)) EXPECT_EQ(t.wParam, 5u);
  EXPECT_TRUE(KillTimer(w, 5));
  EXPECT_FALSE(KillTimer(w, 5));
  KillTimer(nullptr, threadTimer);
  size_t seen = only(WM_TIMER).size();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  drain();
  EXPECT_EQ(only(WM_TIMER).size(), seen);
  DestroyWindow(w);
}

TEST(Messages, SendFromWorkerThreadRunsOnWindowThread) {
  static std::atomic<DWORD> handledOn{0};
  static std::atomic<bool> inSend{false};
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpszClassName = u"QeboThreaded";
  wc.lpfnWndProc = [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_APP) {
      handledOn = GetWindowThreadProcessId(h, nullptr) == 0 ? 0 : GetCurrentThreadId();
      inSend = InSendMessage();
      return static_cast<LRESULT>(wp * 2);
    }
    if (msg == WM_APP + 1) {
      PostQuitMessage(static_cast<int>(wp));
      return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
  };
  RegisterClassExW(&wc);
  HWND w = CreateWindowExW(0, u"QeboThreaded", u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
  std::atomic<LRESULT> result{0};
  std::thread worker([&] {
    result = SendMessageW(w, WM_APP, 21, 0);
    PostMessageW(w, WM_APP + 1, 3, 0);
  });
  MSG m;
  int code = -1;
  while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
  code = static_cast<int>(m.wParam);
  worker.join();
  EXPECT_EQ(result.load(), 42);
  EXPECT_EQ(handledOn.load(), GetCurrentThreadId());
  EXPECT_TRUE(inSend.load());
  EXPECT_EQ(code, 3);
  EXPECT_FALSE(InSendMessage());
  EXPECT_EQ(GetWindowThreadProcessId(w, nullptr), GetCurrentThreadId());
  DestroyWindow(w);
}

// Waiting on kernel objects and the queue together: the lowest signalled object wins, a
// message gives WAIT_OBJECT_0 + count, a thread message from a worker wakes the wait.
TEST(Messages, MsgWaitForMultipleObjectsWatchesObjectsAndQueue) {
  drain();
  HANDLE events[2] = {CreateEventW(nullptr, TRUE, FALSE, nullptr),
                      CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 20, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));

  std::thread setter([&] { SetEvent(events[1]); });
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 5000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  setter.join();
  // Both signalled and a message waiting: the first object comes first.
  SetEvent(events[0]);
  PostThreadMessageW(GetCurrentThreadId(), WM_APP + 9, 0, 0);
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  // Waiting for all: one unset object keeps the objects from being the answer.
  ResetEvent(events[0]);
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, TRUE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 2);
  // A wake mask without posted messages ignores the one waiting.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, events, FALSE, 0, QS_KEY), static_cast<DWORD>(WAIT_TIMEOUT));
  drain();

  const DWORD self = GetCurrentThreadId();
  std::thread poster([self] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PostThreadMessageW(self, WM_APP + 10, 7, 0);
  });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, events, FALSE, 5000, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
  poster.join();
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 10));
  EXPECT_EQ(m.wParam, 7u);

  EXPECT_EQ(MsgWaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, events, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  for (HANDLE e : events) CloseHandle(e);
}

TEST(Focus, SetFocusSendsKillThenSet) {
  HWND top = topLevel();
  ShowWindow(top, SW_SHOW);
  HWND a = child(top, 1), b = child(top, 2);
  SetFocus(a);
  log().clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_GE(log().size(), 2u);
  EXPECT_EQ(log()[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(log()[0].hwnd, a);
  EXPECT_EQ(reinterpret_cast<HWND>(log()[0].wParam), b);
  EXPECT_EQ(log()[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(log()[1].hwnd, b);
  EXPECT_EQ(reinterpret_cast<HWND>(log()[1].wParam), a);
  EXPECT_EQ(GetFocus(), b);
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), nullptr);
  DestroyWindow(top);
}

TEST(Focus, ActivationBetweenWindowsAndPopups) {
  HWND main = topLevel(u"main");
  ShowWindow(main, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), main);
  HWND popup = CreateWindowExW(0, recordingClass(), u"popup", WS_POPUP | WS_CAPTION, 0, 0, 50, 50, main,
                               nullptr, nullptr, nullptr);
  log().clear();
  ShowWindow(popup, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), popup);
  EXPECT_EQ(GetForegroundWindow(), popup);
  auto acts = only(WM_ACTIVATE);
  ASSERT_EQ(acts.size(), 2u);
  EXPECT_EQ(acts[0].hwnd, main);
  EXPECT_EQ(LOWORD(acts[0].wParam), WA_INACTIVE);
  EXPECT_EQ(acts[1].hwnd, popup);
  EXPECT_EQ(LOWORD(acts[1].wParam), WA_ACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(acts[1].lParam), main);
  EXPECT_EQ(GetLastActivePopup(main), popup);
  EXPECT_EQ(GetFocus(), popup);
  ShowWindow(main, SW_SHOWNOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), popup);
  DestroyWindow(popup);
  EXPECT_EQ(GetActiveWindow(), main);  // activation goes back to the owner
  EXPECT_EQ(GetLastActivePopup(main), main);
  DestroyWindow(main);
}

TEST(Keyboard, TranslateMakesCharactersAndKeyStateFollows) {
  HWND top = topLevel();
  ShowWindow(top, SW_SHOW);
  SetFocus(top);
  drain();
  log().clear();
  static SHORT shiftDuringKey = 0;
  HHOOK hook = SetWindowsHookExW(
      WH_GETMESSAGE,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto m = reinterpret_cast<MSG*>(lp);
        if (m->message == WM_KEYDOWN && m->wParam == 'A') shiftDuringKey = GetKeyState(VK_SHIFT);
        return CallNextHookEx(nullptr, code, wp, lp);
      },
      nullptr, 0);
  qebo::ui::typeText(u"aB1 ");
  drain();
  UnhookWindowsHookEx(hook);
  std::u16string chars;
  for (auto& c : only(WM_CHAR)) chars.push_back(static_cast<char16_t>(c.wParam));
  EXPECT_EQ(chars, u"aB1 ");
  EXPECT_EQ(only(WM_KEYDOWN).size(), only(WM_KEYUP).size());
  EXPECT_GE(shiftDuringKey, 0);  // "a" was typed without shift
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  qebo::ui::pressKey('C', false, true);
  drain();
  EXPECT_EQ(only(WM_CHAR).back().wParam, 3u);  // Ctrl+C
  keybd_event(VK_CAPITAL, 0, 0, 0);
  keybd_event(VK_CAPITAL, 0, KEYEVENTF_KEYUP, 0);
  drain();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  qebo::ui::pressKey('Q');
  drain();
  EXPECT_EQ(only(WM_CHAR).back().wParam, u'Q');
  keybd_event(VK_CAPITAL, 0, 0, 0);
  keybd_event(VK_CAPITAL, 0, KEYEVENTF_KEYUP, 0);
  drain();
  DestroyWindow(top);
}

TEST(Keyboard, HookSwallowsAKeyAndChainsTheRest) {
  HWND top = topLevel();
  ShowWindow(top, SW_SHOW);
  SetFocus(top);
  drain();
  static int secondHookCalls;
  secondHookCalls = 0;
  HHOOK first = SetWindowsHookExW(
      WH_KEYBOARD,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        ++secondHookCalls;
        return CallNextHookEx(nullptr, code, wp, lp);
      },
      nullptr, 0);
  static HHOOK swallowing;
  swallowing = SetWindowsHookExW(
      WH_KEYBOARD,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        if (code == HC_ACTION && wp == VK_F5) return 1;
        return CallNextHookEx(swallowing, code, wp, lp);
      },
      nullptr, 0);
  log().clear();
  qebo::ui::pressKey(VK_F5);
  qebo::ui::pressKey(VK_F6);
  drain();
  auto downs = only(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_F6));
  EXPECT_EQ(secondHookCalls, 2);  // F6 down and up went down the chain
  UnhookWindowsHookEx(swallowing);
  UnhookWindowsHookEx(first);
  EXPECT_FALSE(UnhookWindowsHookEx(first));
  log().clear();
  qebo::ui::pressKey(VK_F5);
  drain();
  EXPECT_EQ(only(WM_KEYDOWN).size(), 1u);
  DestroyWindow(top);
}

// What a key sequence sends to the focus window: key messages and characters, in order.
struct KeySeen {
  UINT msg;
  WPARAM key;
  bool altBit;  // bit 29 of lParam
  bool operator==(const KeySeen&) const = default;
};
void PrintTo(const KeySeen& k, std::ostream* os) {
  *os << "{msg 0x" << std::hex << k.msg << ", key 0x" << k.key << std::dec << ", alt " << k.altBit << "}";
}
std::vector<KeySeen> keyMessages() {
  std::vector<KeySeen> out;
  for (auto& l : log())
    if (l.msg >= WM_KEYFIRST && l.msg <= WM_KEYLAST)
      out.push_back({l.msg, l.wParam, ((l.lParam >> 29) & 1) != 0});
  return out;
}

TEST(Keyboard, AltCombinationsAndF10AreSystemKeys) {
  HWND top = topLevel();
  ShowWindow(top, SW_SHOW);
  SetFocus(top);
  drain();
  struct Case {
    const char* name;
    std::vector<std::pair<BYTE, bool>> events;  // key, released
    std::vector<KeySeen> expected;
  };
  const Case cases[] = {
      {"Alt+X",
       {{VK_MENU, false}, {'X', false}, {'X', true}, {VK_MENU, true}},
       {{WM_SYSKEYDOWN, VK_MENU, true},
        {WM_SYSKEYDOWN, 'X', true},
        {WM_SYSCHAR, 'x', true},
        {WM_SYSKEYUP, 'X', true},
        {WM_KEYUP, VK_MENU, false}}},
      {"Alt alone",
       {{VK_MENU, false}, {VK_MENU, true}},
       {{WM_SYSKEYDOWN, VK_MENU, true}, {WM_SYSKEYUP, VK_MENU, false}}},
      {"F10",
       {{VK_F10, false}, {VK_F10, true}},
       {{WM_SYSKEYDOWN, VK_F10, false}, {WM_SYSKEYUP, VK_F10, false}}},
      {"Ctrl+Alt+X",
       {{VK_CONTROL, false},
        {VK_MENU, false},
        {'X', false},
        {'X', true},
        {VK_MENU, true},
        {VK_CONTROL, true}},
       {{WM_KEYDOWN, VK_CONTROL, false},
        {WM_KEYDOWN, VK_MENU, true},
        {WM_KEYDOWN, 'X', true},
        {WM_KEYUP, 'X', true},
        {WM_KEYUP, VK_MENU, false},
        {WM_KEYUP, VK_CONTROL, false}}},
      {"X",
       {{'X', false}, {'X', true}},
       {{WM_KEYDOWN, 'X', false}, {WM_CHAR, 'x', false}, {WM_KEYUP, 'X', false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log().clear();
    // All keys are sent before any is read, as fast typing does.
    for (auto [vk, up] : c.events) keybd_event(vk, 0, up ? KEYEVENTF_KEYUP : 0, 0);
    drain();
    EXPECT_EQ(keyMessages(), c.expected);
  }
  DestroyWindow(top);
}

TEST(Keyboard, AsyncStateFollowsInputAndKeyStateFollowsReading) {
  HWND top = topLevel();
  ShowWindow(top, SW_SHOW);
  SetFocus(top);
  drain();
  keybd_event(VK_MENU, 0, 0, 0);
  EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);  // down as soon as it is sent
  EXPECT_GE(GetKeyState(VK_MENU), 0);       // not yet read
  drain();
  EXPECT_LT(GetKeyState(VK_MENU), 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
  EXPECT_LT(GetKeyState(VK_MENU), 0);
  drain();
  EXPECT_GE(GetKeyState(VK_MENU), 0);
  DestroyWindow(top);
}

// Mouse presses and WM_MOUSEACTIVATE. Two shown top-level windows side by side, each with a
// child; the parent of the clicked child may answer WM_MOUSEACTIVATE itself.
struct MouseActivation : ::testing::Test {
  static inline LRESULT answer = 0;  // 0: as DefWindowProc does
  static inline WNDPROC recording = nullptr;
  static LRESULT CALLBACK answeringProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOUSEACTIVATE && answer) {
      log().push_back({hwnd, msg, wParam, lParam});
      return answer;
    }
    return CallWindowProcW(recording, hwnd, msg, wParam, lParam);
  }
  HWND a = nullptr, b = nullptr, childA = nullptr, childB = nullptr;
  void SetUp() override {
    answer = 0;
    a = topLevel(u"a");
    b = topLevel(u"b");
    SetWindowPos(b, nullptr, 500, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    childA = child(a, 1);
    childB = child(b, 2);
    recording = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(answeringProc)));
    ShowWindow(a, SW_SHOW);
    ShowWindow(b, SW_SHOW);
    SetActiveWindow(a);
    drain();
    log().clear();
  }
  void TearDown() override {
    DestroyWindow(a);
    DestroyWindow(b);
  }
  // The messages of the press, in order, as (window, message).
  std::vector<std::pair<HWND, UINT>> pressMessages() {
    std::vector<std::pair<HWND, UINT>> out;
    for (auto& l : log())
      if (l.msg == WM_MOUSEACTIVATE || l.msg == WM_SETCURSOR || l.msg == WM_LBUTTONDOWN ||
          l.msg == WM_LBUTTONUP || (l.msg == WM_ACTIVATE && LOWORD(l.wParam) != WA_INACTIVE))
        out.push_back({l.hwnd, l.msg});
    return out;
  }
};

TEST_F(MouseActivation, PressOnAnInactiveWindowsChildAsksChildThenParentAndActivates) {
  qebo::ui::clickMouse(childB, 5, 5);
  drain();
  using P = std::pair<HWND, UINT>;
  EXPECT_EQ(pressMessages(), (std::vector<P>{{childB, WM_MOUSEACTIVATE},
                                             {b, WM_MOUSEACTIVATE},
                                             {b, WM_ACTIVATE},
                                             {childB, WM_SETCURSOR},
                                             {b, WM_SETCURSOR},  // passed up by DefWindowProc
                                             {childB, WM_LBUTTONDOWN},
                                             {childB, WM_SETCURSOR},
                                             {b, WM_SETCURSOR},
                                             {childB, WM_LBUTTONUP}}));
  auto asked = only(WM_MOUSEACTIVATE);
  ASSERT_EQ(asked.size(), 2u);
  for (auto& m : asked) {
    EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(b));  // the top-level window
    EXPECT_EQ(m.lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  }
  EXPECT_EQ(only(WM_SETCURSOR)[0].wParam, reinterpret_cast<WPARAM>(childB));
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(MouseActivation, TheAnswerDecidesActivationAndDelivery) {
  struct Case {
    LRESULT answer;
    bool activated, pressArrives;
  };
  const Case cases[] = {{MA_ACTIVATE, true, true},
                        {MA_NOACTIVATE, false, true},
                        {MA_ACTIVATEANDEAT, true, false},
                        {MA_NOACTIVATEANDEAT, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    SetActiveWindow(a);
    drain();
    log().clear();
    answer = c.answer;
    qebo::ui::clickMouse(childB, 5, 5);
    drain();
    EXPECT_EQ(GetActiveWindow() == b, c.activated);
    EXPECT_EQ(only(WM_LBUTTONDOWN).size(), c.pressArrives ? 1u : 0u);
    EXPECT_EQ(only(WM_LBUTTONUP).size(), 1u);  // only the press is eaten
    ASSERT_EQ(only(WM_MOUSEACTIVATE).size(), 2u);
    EXPECT_EQ(only(WM_MOUSEACTIVATE)[0].hwnd, childB);
  }
}

TEST_F(MouseActivation, AnActiveWindowIsAskedOnlyForItsChildren) {
  qebo::ui::clickMouse(a, 200, 100);  // on the active window itself
  drain();
  EXPECT_TRUE(only(WM_MOUSEACTIVATE).empty());
  EXPECT_EQ(only(WM_SETCURSOR).size(), 2u);  // for the press and the release
  EXPECT_EQ(only(WM_LBUTTONDOWN).size(), 1u);
  log().clear();
  qebo::ui::clickMouse(childA, 5, 5, true);  // right button, on a child
  drain();
  auto asked = only(WM_MOUSEACTIVATE);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].hwnd, childA);
  EXPECT_EQ(asked[1].hwnd, a);
  EXPECT_EQ(asked[0].lParam, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
  EXPECT_EQ(only(WM_RBUTTONDOWN).size(), 1u);
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(MouseActivation, ClicksComeAtTheCursorWithButtonState) {
  qebo::ui::clickMouse(childB, 7, 9);
  EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0);  // released again
  drain();
  auto down = only(WM_LBUTTONDOWN), up = only(WM_LBUTTONUP);
  ASSERT_EQ(down.size(), 1u);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(down[0].lParam, MAKELPARAM(7, 9));
  EXPECT_EQ(down[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(up[0].wParam, 0u);
  // A window with capture takes the clicks wherever they are.
  SetCapture(childA);
  log().clear();
  qebo::ui::clickMouse(childB, 7, 9);
  drain();
  ReleaseCapture();
  ASSERT_EQ(only(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(only(WM_LBUTTONDOWN)[0].hwnd, childA);
  EXPECT_TRUE(only(WM_MOUSEACTIVATE).empty());
}

TEST(InputMethod, CompositionEndsInCharacters) {
  HWND top = topLevel();
  static std::u16string preeditSeen;
  log().clear();
  HWND target = top;
  WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(target, GWLP_WNDPROC));
  static WNDPROC previous;
  previous = old;
  SetWindowLongPtrW(target, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                      if (msg == WM_IME_COMPOSITION && (lp & GCS_COMPSTR)) {
                        HIMC imc = ImmGetContext(h);
                        char16_t buf[32] = {};
                        LONG bytes = ImmGetCompositionStringW(imc, GCS_COMPSTR, buf, sizeof buf);
                        preeditSeen = std::u16string(buf, bytes / 2);
                        ImmReleaseContext(h, imc);
                      }
                      return CallWindowProcW(previous, h, msg, wp, lp);
                    }));
  qebo::ui::compose(top, {u"に", u"にほ", u"にほん"}, u"日本");
  EXPECT_EQ(preeditSeen, u"にほん");
  std::vector<UINT> order;
  for (auto& l : log())
    if (l.msg == WM_IME_STARTCOMPOSITION || l.msg == WM_IME_ENDCOMPOSITION || l.msg == WM_IME_CHAR)
      order.push_back(l.msg);
  EXPECT_EQ(order,
            (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_CHAR, WM_IME_CHAR, WM_IME_ENDCOMPOSITION}));
  std::u16string chars;
  for (auto& c : only(WM_CHAR)) chars.push_back(static_cast<char16_t>(c.wParam));
  EXPECT_EQ(chars, u"日本");
  DestroyWindow(top);
}

}  // namespace
