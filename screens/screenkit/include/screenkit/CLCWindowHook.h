#pragma once
// Keyboard help for screens that live inside the main program's window, whose message loop gives
// them no dialog handling:
// - the dialog hook: a per-thread WH_GETMESSAGE hook that runs IsDialogMessage for registered
//   dialogs (Tab, arrows, default buttons), leaves keys alone while a popup menu is shown and
//   while the user moves or sizes a window from its system menu (until Enter ends the move);
// - the F5 hook: swallows F5 on the thread while any registered window exists;
// - edit-box chains: the fixed chain of four four-character boxes (a 16-digit number typed in
//   groups) and the general chain of boxes of given lengths. A full box hands the focus on,
//   Backspace in an empty box steps back, and digits pasted into the first box spread over all.
// All state is process-wide and belongs to the user-interface thread.
#include <winuser.h>

#include <winapi/winerror.h>

// The dialog hook and the F5 hook. Both hooks are installed for the thread that registers their
// first window and removed when their last window is unregistered.
class CLCDialogWindowHook {
 public:
  // Every construction clears the moving state.
  CLCDialogWindowHook();
  virtual ~CLCDialogWindowHook();

  // S_OK (a window registered twice stays once); E_UNEXPECTED when the hook cannot be installed.
  static HRESULT RegisterDialog(HWND hwnd);
  // E_INVALIDARG for a window that is not registered; when the last window goes, the hook is
  // removed (a failed removal answers the system error as an HRESULT, the hook is forgotten).
  static HRESULT UnregisterDialog(HWND hwnd);
  static HRESULT RegisterNoRefreshWindow(HWND hwnd);
  static HRESULT UnregisterNoRefreshWindow(HWND hwnd);

  // The names other screen libraries use.
  static HRESULT InstallDialogHook(HWND hwnd) { return RegisterDialog(hwnd); }
  static HRESULT RemoveDialogHook(HWND hwnd) { return UnregisterDialog(hwnd); }
  static HRESULT InstallF5Filter(HWND hwnd) { return RegisterNoRefreshWindow(hwnd); }
  static HRESULT RemoveF5Filter(HWND hwnd) { return UnregisterNoRefreshWindow(hwnd); }

  // Whether a system-menu move or size is going on (set by SC_MOVE/SC_SIZE, ended by Enter).
  static bool IsMoving();
  // Whether each hook is installed now.
  static bool DialogHookInstalled();
  static bool NoRefreshHookInstalled();
};

// The per-screen kinds: D022 gives its dialog the dialog hook, E070 keeps F5 from its page.
class CLCDialogWindowHookD022 : public CLCDialogWindowHook {
 public:
  static HRESULT InstallHook(HWND hwnd) { return RegisterDialog(hwnd); }
  static HRESULT UninstallHook(HWND hwnd) { return UnregisterDialog(hwnd); }
};
class CLCDialogWindowHookE070 : public CLCDialogWindowHook {
 public:
  static HRESULT InstallHook(HWND hwnd) { return RegisterNoRefreshWindow(hwnd); }
  static HRESULT UninstallHook(HWND hwnd) { return UnregisterNoRefreshWindow(hwnd); }
};
class CLCDialogWindowHookK011 : public CLCDialogWindowHook {};

// The fixed chain: four boxes of four characters, slots 0 to 3, left to right.
class CLCEditBoxCtrProc {
 public:
  virtual ~CLCEditBoxCtrProc() = default;
  // Limits the box to 4 characters, keeps it in the slot and subclasses it; 0.
  int InstallProc(HWND box, int index);
  // On a change of a box's text: a box other than the last holding 4 characters hands the focus
  // to the next box with its text selected.
  void SetNextFocus(int index);
  // An empty box other than the first hands the focus back (text selected); true when it moved.
  bool SetBackFocus(int index);
  // A paste into box 0 with text on the clipboard: its first 16 ASCII digits go four by four
  // into the boxes and box 0 gets the focus with the caret at its start; true when consumed.
  bool PastEditID(int index);
  // Gives the boxes their procedures back and clears the slots; 0.
  int UninstallProc();
};

// The general chain: boxes in order of installation with their lengths (-1: any length; such a
// box ends the chain for moves and pastes).
class CLCEditBoxCtrl {
 public:
  // Empties the chain and turns pasting off.
  CLCEditBoxCtrl();
  // Gives every box its procedure back and empties the chain.
  virtual ~CLCEditBoxCtrl();
  // Limits the box to `length` (unless -1), subclasses it and appends it; 0. The tag is kept.
  int InstallProc(HWND box, int tag, int length);
  // The number of digits a paste spreads (0 or less: no paste handling); 0.
  int SetPasteLength(int count);
  int SetTotalLength(int count) { return SetPasteLength(count); }
  void SetNextFocus(HWND box);
  bool SetPrevFocus(HWND box);
  // A paste into the first box: up to paste-length ASCII digits walk the boxes in order (a box
  // of length -1 takes the rest); the first box gets the focus, caret at its start.
  bool PastEditNumber(HWND box);
};

namespace qebo::screenkit {
// Focus to the enabled child `itemId` of `window` (unless -1), else to the child 201.
void SetFocusToEnabledItem(HWND window, int itemId);
}  // namespace qebo::screenkit
