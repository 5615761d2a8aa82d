// The wait cursor. Until the window layer has cursors it only counts the live objects.
#include "qbcommon.h"

namespace {
thread_local int g_waitCursors = 0;
}

CLCWaitCursor::CLCWaitCursor() { ++g_waitCursors; }
CLCWaitCursor::~CLCWaitCursor() { --g_waitCursors; }
int CLCWaitCursor::ActiveCount() { return g_waitCursors; }
