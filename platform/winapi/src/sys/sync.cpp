// Events, mutexes, semaphores, waits, critical sections, threads and thread-local slots.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <map>
#include <vector>

#include "sys/ansi.h"
#include "sys/handles.h"
#include "sys/textutil.h"
#include <winapi/processthreadsapi.h>
#include <winapi/qeboroot.h>
#include <winapi/synchapi.h>

namespace fs = std::filesystem;
using qebo::sys::fail;
using qebo::sys::Waitable;

namespace {

// ---- Names shared by processes -------------------------------------------------------------

// A shared flock on the name's lock file, held while the object lives in this process.
struct NameLock {
  int fd = -1;
  ~NameLock() {
    if (fd >= 0) ::close(fd);
  }
};

struct NamedObject : Waitable {
  std::string name;
  std::unique_ptr<NameLock> lock;
};

std::mutex g_namesMutex;
std::map<std::string, std::weak_ptr<NamedObject>> g_names;

std::string normalName(const char16_t* name) {
  std::u16string n(name);
  for (const char16_t* prefix : {u"Global\\", u"Local\\"})
    if (n.starts_with(prefix)) n.erase(0, std::char_traits<char16_t>::length(prefix));
  return qebo::sys::toUtf8(n);
}

fs::path lockFileOf(const std::string& name) {
  std::string hex;
  static const char* d = "0123456789abcdef";
  for (unsigned char c : name) {
    hex += d[c >> 4];
    hex += d[c & 15];
  }
  return qebo::dataRoot() / "sync" / "named" / (hex + ".lock");
}

// Serialises the test-and-take of name locks among processes.
class NamesGuard {
 public:
  NamesGuard() {
    auto dir = qebo::dataRoot() / "sync" / "named";
    std::error_code ec;
    fs::create_directories(dir, ec);
    fd_ = ::open((qebo::dataRoot() / "sync" / "named.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~NamesGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  NamesGuard(const NamesGuard&) = delete;
  NamesGuard& operator=(const NamesGuard&) = delete;

 private:
  int fd_ = -1;
};

// Takes the name's lock. `heldElsewhere` tells whether another process holds it. With
// `mustExist`, a name nobody holds gives null.
std::unique_ptr<NameLock> takeName(const std::string& name, bool mustExist, bool& heldElsewhere) {
  auto lock = std::make_unique<NameLock>();
  lock->fd = ::open(lockFileOf(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock->fd < 0) return nullptr;
  heldElsewhere = ::flock(lock->fd, LOCK_EX | LOCK_NB) != 0;
  if (!heldElsewhere && mustExist) return nullptr;
  ::flock(lock->fd, LOCK_SH);
  return lock;
}

// Creates (or finds) a named object of type T; `make` builds a new one.
template <typename T, typename Make>
HANDLE createNamed(const char16_t* name, Make make) {
  if (!name || !*name) {
    SetLastError(ERROR_SUCCESS);
    return qebo::sys::addHandle(make());
  }
  std::string n = normalName(name);
  std::lock_guard<std::mutex> lock(g_namesMutex);
  if (auto it = g_names.find(n); it != g_names.end()) {
    if (auto existing = it->second.lock()) {
      if (!std::dynamic_pointer_cast<T>(existing)) return fail(ERROR_INVALID_HANDLE, HANDLE(nullptr));
      HANDLE h = qebo::sys::addHandle(existing);
      SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
  }
  NamesGuard guard;
  bool elsewhere = false;
  auto nameLock = takeName(n, false, elsewhere);
  std::shared_ptr<T> object = make();
  object->name = n;
  object->lock = std::move(nameLock);
  g_names[n] = object;
  HANDLE h = qebo::sys::addHandle(object);
  SetLastError(elsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

template <typename T, typename Make>
HANDLE openNamed(const char16_t* name, Make make) {
  if (!name) return fail(ERROR_INVALID_PARAMETER, HANDLE(nullptr));
  std::string n = normalName(name);
  std::lock_guard<std::mutex> lock(g_namesMutex);
  if (auto it = g_names.find(n); it != g_names.end()) {
    if (auto existing = it->second.lock()) {
      if (!std::dynamic_pointer_cast<T>(existing)) return fail(ERROR_INVALID_HANDLE, HANDLE(nullptr));
      return qebo::sys::addHandle(existing);
    }
  }
  NamesGuard guard;
  bool elsewhere = false;
  auto nameLock = takeName(n, true, elsewhere);
  if (!nameLock) return fail(ERROR_FILE_NOT_FOUND, HANDLE(nullptr));
  std::shared_ptr<T> object = make();
  object->name = n;
  object->lock = std::move(nameLock);
  g_names[n] = object;
  return qebo::sys::addHandle(object);
}

void notifyAll() { qebo::sys::waitChanged().notify_all(); }

// ---- Objects -------------------------------------------------------------------------------

struct Event : NamedObject {
  bool manual = false;
  bool set = false;
  bool signaled(DWORD) override { return set; }
  bool acquire(DWORD) override {
    if (!manual) set = false;
    return false;
  }
};

struct Mutex : NamedObject {
  DWORD owner = 0;
  LONG count = 0;
  bool abandoned = false;
  bool signaled(DWORD tid) override { return owner == 0 || owner == tid; }
  bool acquire(DWORD tid) override {
    owner = tid;
    ++count;
    bool was = abandoned;
    abandoned = false;
    return was;
  }
};

struct Semaphore : NamedObject {
  LONG count = 0;
  LONG maximum = 0;
  bool signaled(DWORD) override { return count > 0; }
  bool acquire(DWORD) override {
    --count;
    return false;
  }
};

// Mutexes a thread may own, so they can be marked abandoned when it ends.
std::vector<std::weak_ptr<Mutex>>& mutexRegistry() {
  static std::vector<std::weak_ptr<Mutex>> v;
  return v;
}

void abandonMutexesOf(DWORD tid) {
  std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
  auto& all = mutexRegistry();
  for (auto it = all.begin(); it != all.end();) {
    auto m = it->lock();
    if (!m) {
      it = all.erase(it);
      continue;
    }
    if (m->owner == tid) {
      m->owner = 0;
      m->count = 0;
      m->abandoned = true;
    }
    ++it;
  }
  notifyAll();
}

}  // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
  return createNamed<Event>(lpName, [&] {
    auto e = std::make_shared<Event>();
    e->manual = bManualReset;
    e->set = bInitialState;
    return e;
  });
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName) {
  return CreateEventW(sa, bManualReset, bInitialState, qebo::sys::Wide(lpName));
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR lpName) {
  return openNamed<Event>(lpName, [] { return std::make_shared<Event>(); });
}

namespace {

template <typename F>
BOOL withEvent(HANDLE h, F f) {
  auto e = qebo::sys::handleAs<Event>(h);
  if (!e) return fail(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
  f(*e);
  notifyAll();
  return TRUE;
}

}  // namespace

BOOL SetEvent(HANDLE hEvent) {
  return withEvent(hEvent, [](Event& e) { e.set = true; });
}
BOOL ResetEvent(HANDLE hEvent) {
  return withEvent(hEvent, [](Event& e) { e.set = false; });
}
BOOL PulseEvent(HANDLE hEvent) {
  // Waiters already waiting are not guaranteed to see a pulse; it leaves the event reset.
  return withEvent(hEvent, [](Event& e) { e.set = false; });
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
  std::shared_ptr<Mutex> created;
  HANDLE h = createNamed<Mutex>(lpName, [&] {
    created = std::make_shared<Mutex>();
    std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
    mutexRegistry().push_back(created);
    return created;
  });
  // An existing mutex is not owned by the caller, whatever it asked.
  if (h && created && bInitialOwner) {
    DWORD err = GetLastError();
    std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
    if (err != ERROR_ALREADY_EXISTS) created->acquire(qebo::sys::currentThreadId());
    SetLastError(err);
  }
  return h;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL bInitialOwner, LPCSTR lpName) {
  return CreateMutexW(sa, bInitialOwner, qebo::sys::Wide(lpName));
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR lpName) {
  return openNamed<Mutex>(lpName, [] {
    auto m = std::make_shared<Mutex>();
    std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
    mutexRegistry().push_back(m);
    return m;
  });
}

BOOL ReleaseMutex(HANDLE hMutex) {
  auto m = qebo::sys::handleAs<Mutex>(hMutex);
  if (!m) return fail(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
  if (m->owner != qebo::sys::currentThreadId() || m->count == 0) return fail(ERROR_NOT_OWNER, FALSE);
  if (--m->count == 0) m->owner = 0;
  notifyAll();
  return TRUE;
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCWSTR lpName) {
  if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount)
    return fail(ERROR_INVALID_PARAMETER, HANDLE(nullptr));
  return createNamed<Semaphore>(lpName, [&] {
    auto s = std::make_shared<Semaphore>();
    s->count = lInitialCount;
    s->maximum = lMaximumCount;
    return s;
  });
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
  auto s = qebo::sys::handleAs<Semaphore>(hSemaphore);
  if (!s) return fail(ERROR_INVALID_HANDLE, FALSE);
  if (lReleaseCount <= 0) return fail(ERROR_INVALID_PARAMETER, FALSE);
  std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
  if (s->count + lReleaseCount > s->maximum) return fail(ERROR_TOO_MANY_POSTS, FALSE);
  if (lpPreviousCount) *lpPreviousCount = s->count;
  s->count += lReleaseCount;
  notifyAll();
  return TRUE;
}

// ---- Waiting -------------------------------------------------------------------------------

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles)
    return fail(ERROR_INVALID_PARAMETER, WAIT_FAILED);
  std::vector<std::shared_ptr<Waitable>> objects;
  bool polling = false;
  for (DWORD i = 0; i < nCount; ++i) {
    auto w = qebo::sys::handleAs<Waitable>(lpHandles[i]);
    if (!w) return fail(ERROR_INVALID_HANDLE, WAIT_FAILED);
    polling = polling || w->needsPolling();
    objects.push_back(std::move(w));
  }
  DWORD tid = qebo::sys::currentThreadId();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
  std::unique_lock<std::mutex> lock(qebo::sys::waitLock());
  for (;;) {
    if (bWaitAll) {
      bool all = true;
      for (auto& o : objects) all = all && o->signaled(tid);
      if (all) {
        bool abandoned = false;
        for (auto& o : objects) abandoned = o->acquire(tid) || abandoned;
        notifyAll();
        return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
      }
    } else {
      for (DWORD i = 0; i < nCount; ++i) {
        if (objects[i]->signaled(tid)) {
          bool abandoned = objects[i]->acquire(tid);
          notifyAll();
          return (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
        }
      }
    }
    if (dwMilliseconds == 0) return WAIT_TIMEOUT;
    auto until = polling ? std::chrono::steady_clock::now() + std::chrono::milliseconds(5) : deadline;
    if (dwMilliseconds != INFINITE && until > deadline) until = deadline;
    if (dwMilliseconds == INFINITE && !polling)
      qebo::sys::waitChanged().wait(lock);
    else
      qebo::sys::waitChanged().wait_until(lock, until);
    if (dwMilliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) {
      dwMilliseconds = 0;  // one last look, then time out
    }
  }
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL) {
  return WaitForSingleObject(hHandle, dwMilliseconds);
}

// ---- Critical sections ---------------------------------------------------------------------

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&cs->Mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  cs->RecursionCount = 0;
  cs->OwningThread = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD) {
  InitializeCriticalSection(cs);
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
  pthread_mutex_lock(&cs->Mutex);
  cs->OwningThread = qebo::sys::currentThreadId();
  ++cs->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (pthread_mutex_trylock(&cs->Mutex) != 0) return FALSE;
  cs->OwningThread = qebo::sys::currentThreadId();
  ++cs->RecursionCount;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  if (--cs->RecursionCount == 0) cs->OwningThread = 0;
  pthread_mutex_unlock(&cs->Mutex);
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_destroy(&cs->Mutex); }

// ---- Threads -------------------------------------------------------------------------------

namespace qebo::sys {

struct Thread : Waitable {
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID parameter = nullptr;
  DWORD id = 0;
  DWORD suspended = 0;
  bool started = false;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
  bool signaled(DWORD) override { return done; }
};

}  // namespace qebo::sys

namespace {

using qebo::sys::Thread;

// What ExitThread throws on a thread of ours, caught by the thread's start.
struct ThreadExit {
  DWORD code;
};

thread_local bool t_ourThread = false;

void* threadMain(void* arg) {
  // The thread owns one reference to its object until it has finished.
  std::unique_ptr<std::shared_ptr<Thread>> box(static_cast<std::shared_ptr<Thread>*>(arg));
  std::shared_ptr<Thread> self = std::move(*box);
  box.reset();
  t_ourThread = true;
  {
    std::unique_lock<std::mutex> lock(qebo::sys::waitLock());
    self->id = qebo::sys::currentThreadId();
    self->started = true;
    notifyAll();
    qebo::sys::waitChanged().wait(lock, [&] { return self->suspended == 0; });
  }
  DWORD code = 0;
  try {
    code = self->start(self->parameter);
  } catch (const ThreadExit& e) {
    code = e.code;
  }
  abandonMutexesOf(self->id);
  std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
  self->exitCode = code;
  self->done = true;
  notifyAll();
  return nullptr;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (!lpStartAddress) return fail(ERROR_INVALID_PARAMETER, HANDLE(nullptr));
  auto thread = std::make_shared<Thread>();
  thread->start = lpStartAddress;
  thread->parameter = lpParameter;
  thread->suspended = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (dwStackSize) pthread_attr_setstacksize(&attr, std::max<SIZE_T>(dwStackSize, 1 << 16));
  auto box = std::make_unique<std::shared_ptr<Thread>>(thread);
  pthread_t t;
  int rc = pthread_create(&t, &attr, threadMain, box.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) return fail(ERROR_NOT_ENOUGH_MEMORY, HANDLE(nullptr));
  (void)box.release();  // the thread takes it over
  std::unique_lock<std::mutex> lock(qebo::sys::waitLock());
  qebo::sys::waitChanged().wait(lock, [&] { return thread->started; });
  if (lpThreadId) *lpThreadId = thread->id;
  lock.unlock();
  return qebo::sys::addHandle(thread);
}

DWORD ResumeThread(HANDLE hThread) {
  auto t = qebo::sys::handleAs<Thread>(hThread);
  if (!t) return fail(ERROR_INVALID_HANDLE, DWORD(-1));
  std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
  DWORD previous = t->suspended;
  if (t->suspended > 0 && --t->suspended == 0) notifyAll();
  return previous;
}

void ExitThread(DWORD dwExitCode) {
  if (t_ourThread) throw ThreadExit{dwExitCode};
  pthread_exit(nullptr);
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto t = qebo::sys::handleAs<Thread>(hThread);
  if (!t || !lpExitCode) return fail(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
  *lpExitCode = t->exitCode;
  return TRUE;
}

DWORD GetThreadId(HANDLE hThread) {
  auto t = qebo::sys::handleAs<Thread>(hThread);
  if (!t) return fail(ERROR_INVALID_HANDLE, 0u);
  return t->id;
}

DWORD GetCurrentThreadId() { return qebo::sys::currentThreadId(); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

// ---- Thread-local slots --------------------------------------------------------------------

namespace {

constexpr DWORD kTlsSlots = 1088;
std::mutex g_tlsMutex;
std::array<bool, kTlsSlots> g_tlsUsed{};
thread_local std::array<void*, kTlsSlots> t_tls{};

}  // namespace

DWORD TlsAlloc() {
  std::lock_guard<std::mutex> lock(g_tlsMutex);
  for (DWORD i = 0; i < kTlsSlots; ++i) {
    if (!g_tlsUsed[i]) {
      g_tlsUsed[i] = true;
      t_tls[i] = nullptr;
      return i;
    }
  }
  return fail(ERROR_NO_MORE_ITEMS, TLS_OUT_OF_INDEXES);
}

LPVOID TlsGetValue(DWORD dwTlsIndex) {
  if (dwTlsIndex >= kTlsSlots) return fail(ERROR_INVALID_PARAMETER, LPVOID(nullptr));
  SetLastError(ERROR_SUCCESS);
  return t_tls[dwTlsIndex];
}

BOOL TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue) {
  if (dwTlsIndex >= kTlsSlots) return fail(ERROR_INVALID_PARAMETER, FALSE);
  t_tls[dwTlsIndex] = lpTlsValue;
  return TRUE;
}

BOOL TlsFree(DWORD dwTlsIndex) {
  std::lock_guard<std::mutex> lock(g_tlsMutex);
  if (dwTlsIndex >= kTlsSlots || !g_tlsUsed[dwTlsIndex]) return fail(ERROR_INVALID_PARAMETER, FALSE);
  g_tlsUsed[dwTlsIndex] = false;
  return TRUE;
}
