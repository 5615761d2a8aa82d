// The classes of the built-in windows: the dialog class, the standard controls and the common
// controls, registered together on first need.
#include "controls/controls.h"

namespace qebo::ui::detail {

void registerControl(const char16_t* name, WNDPROC proc, UINT style) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassExW(&wc);
}

void registerBuiltinClasses() {
  registerDialogClass();
  registerButtonClass();
  registerStaticClass();
  registerEditClass();
  registerListBoxClass();
  registerComboBoxClasses();
  registerCommonControlClasses();
}

}  // namespace qebo::ui::detail
