#pragma once
// What the window layer adds beyond the Windows API: dialog templates and other resources
// compiled into a library as data, the fixed dialog-unit mapping and rendering a window to an
// image.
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

// Calls the observer with each modal window (dialog box, message box, file dialog, popup
// menu) as its loop starts; an empty function removes it. The test helpers answer dialogs
// through it.
void setModalObserver(std::function<void(HWND)> observer);

}  // namespace qebo::ui
