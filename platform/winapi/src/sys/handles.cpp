#include "sys/handles.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <unordered_map>

#include "sys/textutil.h"
#include <winapi/handleapi.h>

namespace qebo::sys {

namespace {

std::mutex g_tableMutex;
std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> g_table;
uintptr_t g_next = 0x100;

}  // namespace

HANDLE addHandle(std::shared_ptr<KernelObject> object) {
  std::lock_guard<std::mutex> lock(g_tableMutex);
  uintptr_t v = g_next;
  g_next += 4;
  g_table.emplace(v, std::move(object));
  return reinterpret_cast<HANDLE>(v);
}

std::shared_ptr<KernelObject> findHandle(HANDLE h) {
  std::lock_guard<std::mutex> lock(g_tableMutex);
  auto it = g_table.find(reinterpret_cast<uintptr_t>(h));
  return it == g_table.end() ? nullptr : it->second;
}

bool removeHandle(HANDLE h) {
  std::shared_ptr<KernelObject> last;  // destroyed outside the table lock
  std::lock_guard<std::mutex> lock(g_tableMutex);
  auto it = g_table.find(reinterpret_cast<uintptr_t>(h));
  if (it == g_table.end()) return false;
  last = std::move(it->second);
  g_table.erase(it);
  return true;
}

std::mutex& waitLock() {
  static std::mutex m;
  return m;
}

std::condition_variable& waitChanged() {
  static std::condition_variable cv;
  return cv;
}

DWORD currentThreadId() {
  thread_local DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
  return id;
}

}  // namespace qebo::sys

BOOL CloseHandle(HANDLE hObject) {
  return qebo::sys::removeHandle(hObject) ? TRUE : qebo::sys::fail(ERROR_INVALID_HANDLE, FALSE);
}

BOOL DuplicateHandle(HANDLE, HANDLE hSourceHandle, HANDLE, LPHANDLE lpTargetHandle, DWORD, BOOL,
                     DWORD dwOptions) {
  auto object = qebo::sys::findHandle(hSourceHandle);
  if (!object || !lpTargetHandle) return qebo::sys::fail(ERROR_INVALID_HANDLE, FALSE);
  *lpTargetHandle = qebo::sys::addHandle(object);
  if (dwOptions & DUPLICATE_CLOSE_SOURCE) qebo::sys::removeHandle(hSourceHandle);
  return TRUE;
}
