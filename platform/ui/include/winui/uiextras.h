#pragma once
// What the window layer adds beyond the Windows API: dialog templates and other resources
// compiled into a library as data, the fixed dialog-unit mapping, rendering a window to an
// image, and helpers that let a test type, compose and answer dialogs.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <winapi/wintypes.h>

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

namespace qebo::ui {

// One control of a dialog template. Positions and sizes are in dialog units.
struct DialogItem {
  std::u16string className;  // "Button", "Edit", "Static", "ListBox", "ComboBox", "SysListView32" ...
  int id = 0;
  std::u16string text;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0;  // WS_CHILD is added, and WS_VISIBLE unless the control starts hidden
  DWORD exStyle = 0;
  bool hidden = false;
};

// A dialog template: size in dialog units, font, styles, caption and controls.
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::u16string caption;
  std::u16string fontFace = u"MS Shell Dlg";
  WORD pointSize = 9;
  WORD weight = 400;
  std::u16string className;  // empty: the dialog class
  std::vector<DialogItem> items;
};

// One entry of a menu resource; a popup has children.
struct MenuItem {
  std::u16string text;  // empty with id 0: separator
  UINT id = 0;
  UINT flags = 0;  // MF_GRAYED, MF_CHECKED ...
  std::vector<MenuItem> popup{};
};

// Registers a library's resources by numeric id; FindResourceW, LoadStringW, LoadMenuW,
// DialogBoxParamW and CreateDialogParamW find them. A null module stands for the process.
void registerDialog(HINSTANCE module, int id, DialogTemplate dialog);
void registerStrings(HINSTANCE module, std::vector<std::pair<UINT, std::u16string>> strings);
void registerMenu(HINSTANCE module, int id, std::vector<MenuItem> items);
void registerAccelerators(HINSTANCE module, int id,
                          std::vector<std::pair<BYTE, std::pair<WORD, WORD>>> accels);
void registerData(HINSTANCE module, LPCWSTR type, int id, std::string bytes);

HWND createDialogIndirect(HINSTANCE module, const DialogTemplate& dialog, HWND owner, DLGPROC proc,
                          LPARAM param);
INT_PTR dialogBoxIndirect(HINSTANCE module, const DialogTemplate& dialog, HWND owner, DLGPROC proc,
                          LPARAM param);

// Dialog base units (average character width and height) for a dialog font, from fixed
// metrics so that dialogs have the same pixel size on every machine.
SIZE dialogBaseUnits(const std::u16string& face, int pointSize);

// An image with 32-bit ARGB pixels, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Paints the window and its children (non-client area included) and returns the pixels.
Image renderWindow(HWND hwnd);
bool renderWindowToPng(HWND hwnd, const std::string& path);

// The Qt application the drawing and the display use; made (offscreen when there is no
// display) on first need.
void ensureApplication();
// Whether top-level windows are shown as real windows on a display.
bool hasDisplay();

// Test helpers. Keys go to the thread's focus window through the queue, as typed keys do.
void pressKey(BYTE vk, bool shift = false, bool control = false, bool alt = false);
void typeText(const std::u16string& text);
// A click (press and release) of the left or right button at a point of the window's client
// area, through the queue as the mouse's clicks come.
void clickMouse(HWND hwnd, int x, int y, bool right = false);
// An input-method composition: the preedit strings in turn, then the result.
void compose(HWND hwnd, const std::vector<std::u16string>& preedit, const std::u16string& result);
// Runs every message waiting for this thread (and the display's events); returns how many ran.
int pumpMessages();
// Runs messages until the condition holds or the time runs out.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Calls the handler from inside the next modal loop (dialog box, message box, file dialog,
// popup menu) once it has started, with the modal window; lets a test answer it.
void onNextModal(std::function<void(HWND)> handler);
// Drops the handlers no modal loop has taken yet (a test's handlers must not outlive it).
void clearModalHandlers();

}  // namespace qebo::ui
