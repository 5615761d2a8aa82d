// The wait cursor: the window layer's wait cursor while objects live on the thread.
#include <winuser.h>

#include "qbcommon.h"

namespace {
thread_local int t_waitCursors = 0;
thread_local HCURSOR t_previous = nullptr;  // the cursor before the first wait cursor
}  // namespace

CLCWaitCursor::CLCWaitCursor() {
  if (t_waitCursors++ == 0) t_previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

CLCWaitCursor::~CLCWaitCursor() {
  if (--t_waitCursors == 0) SetCursor(t_previous);
}

int CLCWaitCursor::ActiveCount() { return t_waitCursors; }
