#pragma once
// What dialogs and the dialog manager's keyboard navigation share.
#include <vector>

#include "internal.h"

namespace qebo::ui::detail {

// Dialog state kept on the dialog window.
struct DialogState : ControlState {
  DLGPROC proc = nullptr;
  int defId = 0;
  HFONT font = nullptr;
  bool ownFont = false;
};
DialogState* dialogState(HWND hwnd);
// What a control wants of the dialog manager (WM_GETDLGCODE), for a message or none.
UINT dlgCode(HWND hwnd, MSG* msg = nullptr);
// A visible, enabled control with WS_TABSTOP.
bool isTabbable(HWND h);
// Controls of a dialog in z-order, entering children that hold controls themselves.
void collectControls(HWND parent, std::vector<HWND>& out);
// Where a search through the dialog's controls starts for a window: the window itself when it
// is one of the controls, else the control that contains it (the focus may be on a window
// inside a control, such as a combo box's edit or a hosted control's own window).
std::vector<HWND>::const_iterator controlHolding(const std::vector<HWND>& all, HWND dialog, HWND hwnd);
// The default push button follows the focus among push buttons.
void restyleDefault(HWND dlg, HWND focus);
void focusControl(HWND dlg, HWND ctl);
void clickCommand(HWND dlg, int id);
// Moves to the control whose text marks `ch` as its mnemonic, searching from the control
// after the focus and wrapping. Returns false when no control has it.
bool gotoMnemonic(HWND dialog, HWND focus, char16_t ch);

}  // namespace qebo::ui::detail
