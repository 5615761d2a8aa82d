// Support for the ATL-style window classes: the object being created and the objects bound
// to windows.
#include <atlwin.h>

#include "internal.h"

namespace qebo::ui::atl {

namespace {
thread_local void* creating = nullptr;
std::map<HWND, void*>& bound() {
  static auto* m = new std::map<HWND, void*>;
  return *m;
}
}  // namespace

void* takeCreatingObject() { return std::exchange(creating, nullptr); }
void setCreatingObject(void* object) { creating = object; }

void bindObject(HWND hwnd, void* object) {
  detail::Lock l(detail::mutex());
  bound()[hwnd] = object;
}

void* boundObject(HWND hwnd) {
  detail::Lock l(detail::mutex());
  auto it = bound().find(hwnd);
  return it == bound().end() ? nullptr : it->second;
}

void unbindObject(HWND hwnd) {
  detail::Lock l(detail::mutex());
  bound().erase(hwnd);
}

}  // namespace qebo::ui::atl
