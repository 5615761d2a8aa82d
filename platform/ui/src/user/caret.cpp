// The caret: one per thread.
#include "internal.h"

using namespace qebo::ui::detail;

namespace {
struct Caret {
  HWND hwnd = nullptr;
  int width = 0, height = 0;
  POINT pos{0, 0};
  int hidden = 1;
};
thread_local Caret caret;
}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!IsWindow(hwnd)) return FALSE;
  caret = Caret{hwnd, width ? width : 1, height, {0, 0}, 1};
  return TRUE;
}
BOOL DestroyCaret(void) {
  caret = Caret{};
  return TRUE;
}
BOOL ShowCaret(HWND hwnd) {
  if (!caret.hwnd || (hwnd && hwnd != caret.hwnd)) return FALSE;
  if (caret.hidden > 0) --caret.hidden;
  return TRUE;
}
BOOL HideCaret(HWND hwnd) {
  if (!caret.hwnd || (hwnd && hwnd != caret.hwnd)) return FALSE;
  ++caret.hidden;
  return TRUE;
}
BOOL SetCaretPos(int x, int y) {
  if (!caret.hwnd) return FALSE;
  caret.pos = POINT{x, y};
  return TRUE;
}
BOOL GetCaretPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = caret.pos;
  return TRUE;
}
