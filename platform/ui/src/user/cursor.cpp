// Cursors and icons: shared handles for the system ones, and the thread's current cursor.
#include <map>

#include "internal.h"

using namespace qebo::ui::detail;

namespace {
thread_local HCURSOR currentCursor = nullptr;
int cursorCount = 0;
}  // namespace
HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
  static std::map<uintptr_t, HCURSOR>* cursors = new std::map<uintptr_t, HCURSOR>;
  Lock l(mutex());
  auto key = reinterpret_cast<uintptr_t>(name);
  if (!IS_INTRESOURCE(name)) key = std::hash<std::u16string>{}(upper(name)) | 0x10000;
  auto& c = (*cursors)[key];
  if (!c) c = reinterpret_cast<HCURSOR>(newHandle());
  return c;
}
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = currentCursor;
  currentCursor = cursor;
  return old;
}
HCURSOR GetCursor(void) { return currentCursor; }
int ShowCursor(BOOL show) { return show ? ++cursorCount : --cursorCount; }
HICON LoadIconW(HINSTANCE instance, LPCWSTR name) { return LoadCursorW(instance, name); }
BOOL DestroyIcon(HICON) { return TRUE; }
BOOL DestroyCursor(HCURSOR) { return TRUE; }
