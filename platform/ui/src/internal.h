#pragma once
// Shared state of the window model: the handle table, windows, classes and thread queues.
#include <qeboui.h>
#include <windows.h>
#include <winuser.h>

#include <QImage>
#include <QRegion>
#include <condition_variable>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qebo::ui::detail {

// Built-in controls keep their state in an object attached to the window.
struct ControlState {
  virtual ~ControlState() = default;
};

struct WindowClass {
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  ATOM atom = 0;
};

struct ScrollState {
  int min = 0, max = 100, page = 0, pos = 0;
  bool shown = false;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0, exStyle = 0;
  std::u16string text;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  LONG_PTR id = 0;        // control id of a child
  HMENU menu = nullptr;   // menu bar of a top-level window
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<unsigned char> extra;
  RECT rect{};                 // window rectangle: in the parent's client coordinates, or on the screen
  RECT client{};               // client rectangle relative to the window's top-left corner
  std::vector<HWND> children;  // top of the z-order first
  DWORD thread = 0;
  bool destroying = false;
  bool destroyCalled = false;  // DestroyWindow is running for this very window
  bool destroySent = false;    // WM_DESTROY has gone to it
  bool created = false;
  bool minimized = false, maximized = false;
  HWND lastActivePopup = nullptr;
  HWND savedFocus = nullptr;  // dialogs: the control to give focus back to
  std::map<std::u16string, HANDLE> props;
  std::unique_ptr<ControlState> control;
  ScrollState hscroll, vscroll;
  // Painting: the part of the client area to paint, in client coordinates.
  QRegion update;
  bool erase = false;
  bool frameDirty = false;
  bool internalPaint = false;
  // Dialogs.
  bool isDialog = false;
  bool dialogEnded = false;
  INT_PTR dialogResult = 0;
  HFONT dialogFont = nullptr;
  SIZE baseUnits{6, 13};
  // A top-level window's picture, painted by our GDI and shown by the display surface.
  QImage surface;
  void* display = nullptr;
};

struct SentMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
  bool replied = false;
  bool notify = false;  // SendNotifyMessage: nobody waits
  DWORD sender = 0;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  TIMERPROC proc;
  uint64_t due;
};

struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
  DWORD thread;
};

struct ThreadQueue {
  DWORD thread = 0;
  std::deque<MSG> posted;
  std::deque<MSG> input;  // keys and mouse: read after posted messages, as on Windows
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<std::shared_ptr<SentMessage>> handling;  // sends being handled, innermost last
  std::condition_variable_any cv;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  // Input state.
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  BYTE keys[256] = {};
  MSG last{};
  int modalDepth = 0;
  // The message a modal dialog loop has already shown to the message filter; the dialog
  // message handling does not show it again.
  const MSG* filtered = nullptr;
};

// The one lock of the model; never held while a window procedure runs.
std::recursive_mutex& mutex();
using Lock = std::unique_lock<std::recursive_mutex>;

DWORD currentThread();
uint64_t nowMs();
ThreadQueue& queue();  // this thread's
std::shared_ptr<ThreadQueue> queueOf(DWORD thread);
std::shared_ptr<Window> find(HWND hwnd);
std::vector<HWND> threadWindows(DWORD thread);
std::vector<HWND> topLevelWindows();
uintptr_t newHandle();
void wakeThread(DWORD thread);
// Queues keyboard or mouse input for the window's thread.
void postInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Whether a button press on the top-level window (or a window in it) waits in the input.
bool pressWaiting(HWND top);
// The keyboard and buttons as the input sends them (GetAsyncKeyState); under the model's lock.
void setAsyncKey(BYTE vk, bool down);
// A thread's key states (GetKeyState) follow the keyboard and mouse messages it reads.
void updateKeyState(ThreadQueue& q, const MSG& m);

HWND topLevelOf(HWND hwnd);
// The frame a window's styles give it around the client area (menu bar included).
RECT nonClientInsets(DWORD style, DWORD exStyle, bool menu);
// Window rectangle / client origin in screen coordinates.
RECT screenRect(const Window& w);
POINT clientOrigin(const Window& w);

LRESULT callProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT callHooks(int type, int code, WPARAM wParam, LPARAM lParam, bool* called = nullptr);
void removeTimersOf(HWND hwnd);
void processSentMessages();
void onModalStarted(HWND modal);
bool runModalLoop(HWND dialog, const std::function<bool()>& done);

// Controls and dialogs: the classes of the built-in windows, registered on first need.
void registerBuiltinClasses();
void ensureBuiltinClasses();
void registerDialogClass();
void registerCommonControlClasses();
void registerListViewClass();
void registerProgressClass();
void registerTreeViewClass();
void registerUpDownClass();
void registerHeaderClass();
void registerTabClass();
void registerTooltipClass();
void registerRichEditClasses();
void registerStatusBarClass();
void registerToolbarClass();
// Menus and accelerator tables registered as resources; null when there is none.
const std::vector<qebo::ui::MenuItem>* registeredMenu(HINSTANCE module, int id);
const std::vector<ACCEL>* registeredAccelerators(HINSTANCE module, int id);
LRESULT dialogCtlColor(HWND hwnd, UINT msg, HDC hdc);
// Whether an edit control tells its parent of a text change (EN_UPDATE, EN_CHANGE); a rich edit
// built on it decides by its event mask and learns of the change.
bool editNotifies(HWND edit, UINT code);

// Input method: the composition the thread's input context reports.
void setComposition(const std::u16string& comp, const std::u16string& result);
std::u16string compositionResult();
// The input scope a window was given (IS_DEFAULT when none).
InputScope inputScope(HWND hwnd);

// Painting.
void paintWindowTree(HWND hwnd);
void drawNonClient(HWND hwnd);
void ensureSurface(Window& top);
void notifyDisplay(HWND top);
void displayWindowShown(HWND hwnd, bool shown);
void displayWindowDestroyed(HWND hwnd);
void pumpDisplay();
bool displayActive();
HDC makeWindowDC(HWND hwnd, bool client, const QRegion* clip);
void releaseWindowDC(HDC hdc);

// Text conversion for "A" functions (CP932 once the code page conversion is available).
std::u16string fromAnsi(const char* text);
std::string toAnsi(const std::u16string& text);
std::u16string toWide(LPCWSTR text);
std::u16string upper(const std::u16string& text);

// The height of a line of text in a font (its tmHeight), for the controls' layouts.
int lineHeightFor(HFONT font);

}  // namespace qebo::ui::detail
