// The common controls' classes, registered with the built-in ones on first need.
#include <commctrl.h>

#include "internal.h"

namespace qebo::ui::detail {

void registerCommonControlClasses() {
  registerTreeViewClass();
  registerUpDownClass();
  registerHeaderClass();
  registerTabClass();
  registerTooltipClass();
  registerRichEditClasses();
  registerStatusBarClass();
  registerToolbarClass();
  registerListViewClass();
  registerProgressClass();
}

}  // namespace qebo::ui::detail

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  qebo::ui::detail::ensureBuiltinClasses();
  return TRUE;
}

void InitCommonControls(void) { qebo::ui::detail::ensureBuiltinClasses(); }
