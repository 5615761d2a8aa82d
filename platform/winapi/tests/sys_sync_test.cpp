// Threads and synchronisation: a worker thread with events and waits, mutexes (also abandoned),
// semaphores, critical sections, thread-local slots, and named events across processes.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <fstream>

#include "sys_testutil.h"
#include "testsupport/testroot.h"
#include "windows.h"

namespace fs = std::filesystem;

namespace {

struct Work {
  HANDLE go;
  HANDLE done;
  LONG counter = 0;
  DWORD workerId = 0;
};

DWORD WINAPI worker(LPVOID p) {
  auto* w = static_cast<Work*>(p);
  w->workerId = GetCurrentThreadId();
  if (WaitForSingleObject(w->go, 5000) != WAIT_OBJECT_0) return 1;
  InterlockedIncrement(&w->counter);
  SetEvent(w->done);
  return 7;
}

}  // namespace

TEST(Threads, WorkerWithEventsAndWaits) {
  Work w;
  w.go = CreateEventW(nullptr, FALSE, FALSE, nullptr);   // auto-reset
  w.done = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // manual reset
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, worker, &w, 0, &id);
  ASSERT_NE(nullptr, t);
  EXPECT_NE(GetCurrentThreadId(), id);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(t, 20));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
  ASSERT_TRUE(SetEvent(w.go));
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(w.done, 5000));
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(t, 5000));
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(7u, code);
  EXPECT_EQ(id, w.workerId);
  EXPECT_EQ(1, w.counter);
  // The auto-reset event was taken by the worker; the manual one stays set until reset.
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(w.go, 0));
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(w.done, 0));
  ASSERT_TRUE(ResetEvent(w.done));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(w.done, 0));
  for (HANDLE h : {t, w.go, w.done}) EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(t, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

namespace {

std::atomic<int> g_ran{0};
std::atomic<bool> g_unwound{false};

struct SetsOnExit {
  ~SetsOnExit() { g_unwound = true; }
};

DWORD WINAPI exitsEarly(LPVOID) {
  ++g_ran;
  SetsOnExit guard;
  ExitThread(5);
}

DWORD WINAPI ownsMutex(LPVOID p) {
  return WaitForSingleObject(static_cast<HANDLE>(p), 0);  // ends still owning it
}

}  // namespace

TEST(Threads, SuspendedStartAndExitThread) {
  g_ran = 0;
  g_unwound = false;
  HANDLE t = CreateThread(nullptr, 0, exitsEarly, nullptr, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(nullptr, t);
  Sleep(20);
  EXPECT_EQ(0, g_ran.load());
  EXPECT_EQ(1u, ResumeThread(t));
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(t, 5000));
  EXPECT_EQ(1, g_ran.load());
  EXPECT_TRUE(g_unwound.load());
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(5u, code);
  CloseHandle(t);
}

TEST(Sync, WaitForMultipleObjects) {
  HANDLE a = CreateEventW(nullptr, TRUE, FALSE, nullptr), b = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE both[] = {a, b};
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForMultipleObjects(2, both, FALSE, 10));
  SetEvent(b);
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0 + 1), WaitForMultipleObjects(2, both, FALSE, 0));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForMultipleObjects(2, both, TRUE, 10));
  SetEvent(a);
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForMultipleObjects(2, both, FALSE, 0));
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForMultipleObjects(2, both, TRUE, 0));
  HANDLE bad[] = {a, reinterpret_cast<HANDLE>(0x7777)};
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(2, bad, FALSE, 0));
  CloseHandle(a);
  CloseHandle(b);
}

TEST(Sync, MutexOwnershipAndAbandonment) {
  HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(nullptr, m);
  // The owner may take it again; it is free only after as many releases.
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(m, 0));
  HANDLE t = CreateThread(nullptr, 0, ownsMutex, m, 0, nullptr);
  WaitForSingleObject(t, 5000);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), code);
  CloseHandle(t);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
  // A thread that ends owning it leaves it abandoned.
  t = CreateThread(nullptr, 0, ownsMutex, m, 0, nullptr);
  WaitForSingleObject(t, 5000);
  GetExitCodeThread(t, &code);
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), code);
  CloseHandle(t);
  EXPECT_EQ(static_cast<DWORD>(WAIT_ABANDONED_0), WaitForSingleObject(m, 1000));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(m, 0));
  ReleaseMutex(m);
  CloseHandle(m);
}

TEST(Sync, Semaphore) {
  HANDLE s = CreateSemaphoreW(nullptr, 1, 2, nullptr);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(s, 0));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(s, 0));
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
  EXPECT_EQ(0, previous);
  EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_TOO_MANY_POSTS), GetLastError());
  CloseHandle(s);
}

namespace {

struct Shared {
  CRITICAL_SECTION cs;
  long value = 0;
  DWORD slot = 0;
  bool tryEnterFailed = false;
  bool slotIsEmpty = false;
};

DWORD WINAPI addMany(LPVOID p) {
  auto* s = static_cast<Shared*>(p);
  s->slotIsEmpty = TlsGetValue(s->slot) == nullptr;
  TlsSetValue(s->slot, &s->value);
  for (int i = 0; i < 10000; ++i) {
    EnterCriticalSection(&s->cs);
    EnterCriticalSection(&s->cs);  // recursive
    long v = s->value;
    s->value = v + 1;
    LeaveCriticalSection(&s->cs);
    LeaveCriticalSection(&s->cs);
  }
  return 0;
}

DWORD WINAPI tryEnter(LPVOID p) {
  auto* s = static_cast<Shared*>(p);
  s->tryEnterFailed = !TryEnterCriticalSection(&s->cs);
  return 0;
}

}  // namespace

TEST(Sync, CriticalSectionsThreadSlotsAndInterlocked) {
  Shared s;
  InitializeCriticalSection(&s.cs);
  s.slot = TlsAlloc();
  ASSERT_NE(TLS_OUT_OF_INDEXES, s.slot);
  int mine = 0;
  TlsSetValue(s.slot, &mine);
  HANDLE threads[4];
  for (auto& t : threads) t = CreateThread(nullptr, 0, addMany, &s, 0, nullptr);
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForMultipleObjects(4, threads, TRUE, 30000));
  for (auto t : threads) CloseHandle(t);
  EXPECT_EQ(40000, s.value);
  EXPECT_TRUE(s.slotIsEmpty);
  EXPECT_EQ(&mine, TlsGetValue(s.slot));  // other threads' values are theirs
  EXPECT_TRUE(TlsFree(s.slot));

  EnterCriticalSection(&s.cs);
  HANDLE t = CreateThread(nullptr, 0, tryEnter, &s, 0, nullptr);
  WaitForSingleObject(t, 5000);
  CloseHandle(t);
  EXPECT_TRUE(s.tryEnterFailed);
  EXPECT_TRUE(TryEnterCriticalSection(&s.cs));  // the owner enters again
  LeaveCriticalSection(&s.cs);
  LeaveCriticalSection(&s.cs);
  DeleteCriticalSection(&s.cs);

  LONG v = 5;
  EXPECT_EQ(6, InterlockedIncrement(&v));
  EXPECT_EQ(5, InterlockedDecrement(&v));
  EXPECT_EQ(5, InterlockedExchange(&v, 9));
  EXPECT_EQ(9, InterlockedExchangeAdd(&v, 3));
  EXPECT_EQ(12, InterlockedCompareExchange(&v, 1, 0));  // no match: unchanged
  EXPECT_EQ(12, v);
  EXPECT_EQ(12, InterlockedCompareExchange(&v, 1, 12));
  EXPECT_EQ(1, v);
  PVOID p = nullptr;
  EXPECT_EQ(nullptr, InterlockedCompareExchangePointer(&p, &v, nullptr));
  EXPECT_EQ(&v, InterlockedExchangePointer(&p, nullptr));
}

TEST(Sync, NamedEventAcrossProcesses) {
  fs::path dir = qebo::test::dataRoot() / "named";
  fs::create_directories(dir);
  auto ready = dir / "ready", release = dir / "release";
  auto run = [&](bool holdUntilKilled) {
    fs::remove(ready);
    fs::remove(release);
    pid_t pid = systest::startHelper({"event", "Local\\QeboTestGuard", ready.string(), release.string()});
    for (int i = 0; i < 3000 && !fs::exists(ready); ++i) Sleep(10);
    EXPECT_TRUE(fs::exists(ready));
    if (holdUntilKilled) return pid;
    std::ofstream(release) << "";
    return static_cast<pid_t>(systest::waitHelper(pid));
  };
  HANDLE mine = CreateEventW(nullptr, TRUE, FALSE, u"QeboTestGuard");
  ASSERT_NE(nullptr, mine);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
  // A second create in this process gives the same object.
  HANDLE again = CreateEventW(nullptr, TRUE, FALSE, u"QeboTestGuard");
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  SetEvent(again);
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(mine, 0));
  CloseHandle(again);
  EXPECT_EQ(1, run(false));  // the other process finds it
  CloseHandle(mine);
  EXPECT_EQ(0, run(false));  // gone with the last handle
  EXPECT_EQ(nullptr, OpenEventW(SYNCHRONIZE, FALSE, u"QeboTestGuard"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());

  pid_t holder = run(true);
  mine = CreateEventW(nullptr, TRUE, FALSE, u"QeboTestGuard");
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  CloseHandle(mine);
  HANDLE opened = OpenEventW(SYNCHRONIZE, FALSE, u"QeboTestGuard");
  EXPECT_NE(nullptr, opened);
  CloseHandle(opened);
  // A process that dies holding it frees the name.
  kill(holder, SIGKILL);
  systest::waitHelper(holder);
  mine = CreateEventW(nullptr, TRUE, FALSE, u"QeboTestGuard");
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
  HANDLE mutex = CreateMutexW(nullptr, FALSE, u"QeboTestGuard");  // another kind under the same name
  EXPECT_EQ(nullptr, mutex);
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  CloseHandle(mine);
}
