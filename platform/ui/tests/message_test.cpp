// Message queues: posted, sent and thread messages, the loop and waiting on the queue.
#include <gtest/gtest.h>
#include "uitest.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "testwindows.h"

using namespace uitest;

namespace {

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

}  // namespace
