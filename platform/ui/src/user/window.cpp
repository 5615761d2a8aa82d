// The window model: classes, windows, the tree, geometry, visibility and destruction.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "internal.h"

namespace qebo::ui::detail {

namespace {
struct Tables {
  std::unordered_map<uintptr_t, std::shared_ptr<Window>> windows;
  std::map<std::u16string, std::shared_ptr<WindowClass>> classes;  // by upper-case name
  std::map<ATOM, std::shared_ptr<WindowClass>> atoms;
  std::map<DWORD, std::weak_ptr<ThreadQueue>> queues;
  std::vector<HWND> topLevels;  // top of the z-order first
  ATOM nextAtom = 0xC000;
};
Tables& tables() {
  static Tables* t = new Tables;  // lives as long as the process: windows may outlive statics
  return *t;
}
std::atomic<uintptr_t> handleCounter{0x10020};
}  // namespace

std::recursive_mutex& mutex() {
  static std::recursive_mutex* m = new std::recursive_mutex;
  return *m;
}

DWORD currentThread() { return GetCurrentThreadId(); }

uint64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Handles are never reused: a counter that moves in steps of four stays within 32 bits for
// hundreds of millions of objects.
uintptr_t newHandle() { return handleCounter.fetch_add(4); }

ThreadQueue& queue() {
  static thread_local std::shared_ptr<ThreadQueue> q;
  if (!q) {
    q = std::make_shared<ThreadQueue>();
    q->thread = currentThread();
    Lock l(mutex());
    tables().queues[q->thread] = q;
  }
  return *q;
}

std::shared_ptr<ThreadQueue> queueOf(DWORD thread) {
  Lock l(mutex());
  auto it = tables().queues.find(thread);
  return it == tables().queues.end() ? nullptr : it->second.lock();
}

void wakeThread(DWORD thread) {
  if (auto q = queueOf(thread)) q->cv.notify_all();
}

std::shared_ptr<Window> find(HWND hwnd) {
  if (!hwnd) return nullptr;
  Lock l(mutex());
  auto it = tables().windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == tables().windows.end() ? nullptr : it->second;
}

std::vector<HWND> threadWindows(DWORD thread) {
  Lock l(mutex());
  std::vector<HWND> out;
  for (auto& [h, w] : tables().windows)
    if (w->thread == thread) out.push_back(w->handle);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<HWND> topLevelWindows() {
  Lock l(mutex());
  return tables().topLevels;
}

HWND topLevelOf(HWND hwnd) {
  Lock l(mutex());
  auto w = find(hwnd);
  while (w && (w->style & WS_CHILD) && w->parent) {
    auto p = find(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->handle : nullptr;
}

RECT screenRect(const Window& w) {
  RECT r = w.rect;
  if ((w.style & WS_CHILD) && w.parent) {
    if (auto p = find(w.parent)) {
      POINT o = clientOrigin(*p);
      OffsetRect(&r, o.x, o.y);
    }
  }
  return r;
}

POINT clientOrigin(const Window& w) {
  RECT r = screenRect(w);
  return POINT{r.left + w.client.left, r.top + w.client.top};
}

std::u16string toWide(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

std::u16string upper(const std::u16string& text) {
  std::u16string out = text;
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return out;
}

// The "A" functions take text in the ANSI code page 932.
std::u16string fromAnsi(const char* text) { return text ? qebo::acpToWide(text) : std::u16string(); }

std::string toAnsi(const std::u16string& text) { return qebo::wideToAcp(text); }

LRESULT callProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    Lock l(mutex());
    auto w = find(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::shared_ptr<WindowClass> findClass(LPCWSTR name) {
  Lock l(mutex());
  if (IS_INTRESOURCE(name)) {
    auto it = tables().atoms.find(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)));
    return it == tables().atoms.end() ? nullptr : it->second;
  }
  auto it = tables().classes.find(upper(name));
  return it == tables().classes.end() ? nullptr : it->second;
}

// Non-client insets of a window with these styles.
RECT nonClientInsets(DWORD style, DWORD exStyle, bool menu) {
  RECT r{0, 0, 0, 0};
  int frame = 0;
  if (style & WS_THICKFRAME)
    frame = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    frame = GetSystemMetrics(SM_CXBORDER);
  r.left = r.right = r.top = r.bottom = frame;
  if ((style & WS_CAPTION) == WS_CAPTION)
    r.top += (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
  if (menu && !(style & WS_CHILD)) r.top += GetSystemMetrics(SM_CYMENU);
  if (exStyle & WS_EX_CLIENTEDGE) {
    r.left += 2;
    r.top += 2;
    r.right += 2;
    r.bottom += 2;
  }
  if (exStyle & WS_EX_STATICEDGE) {
    r.left += 1;
    r.top += 1;
    r.right += 1;
    r.bottom += 1;
  }
  return r;
}

namespace {

void insertIntoZOrder(std::vector<HWND>& list, HWND hwnd, HWND after) {
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    list.insert(list.begin(), hwnd);
  } else if (after == HWND_BOTTOM) {
    list.push_back(hwnd);
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    list.insert(it == list.end() ? list.end() : it + 1, hwnd);
  }
}

std::vector<HWND>& siblingList(Window& w) {
  if ((w.style & WS_CHILD) && w.parent) {
    if (auto p = find(w.parent)) return p->children;
  }
  return tables().topLevels;
}

// Recomputes the client rectangle through WM_NCCALCSIZE.
void recalcClient(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return;
  NCCALCSIZE_PARAMS params{};
  WINDOWPOS pos{};
  {
    Lock l(mutex());
    RECT r = w->rect;
    params.rgrc[0] = r;
    params.rgrc[1] = r;
    params.rgrc[2] = RECT{r.left + w->client.left, r.top + w->client.top, r.left + w->client.right,
                          r.top + w->client.bottom};
    pos.hwnd = hwnd;
    pos.x = r.left;
    pos.y = r.top;
    pos.cx = r.right - r.left;
    pos.cy = r.bottom - r.top;
    params.lppos = &pos;
  }
  SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
  Lock l(mutex());
  RECT c = params.rgrc[0];
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w->client =
      RECT{c.left - w->rect.left, c.top - w->rect.top, c.right - w->rect.left, c.bottom - w->rect.top};
}

void invalidateAll(Window& w) {
  Lock l(mutex());
  w.update = QRegion(0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top);
  w.erase = true;
  w.frameDirty = true;
}

// Invalidates a window and all its descendants (they show again after a move or show).
void invalidateTree(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return;
  invalidateAll(*w);
  std::vector<HWND> kids;
  {
    Lock l(mutex());
    kids = w->children;
  }
  for (HWND k : kids) invalidateTree(k);
}

void activateOther(HWND closing) {
  auto& q = queue();
  if (q.active != closing) return;
  HWND next = nullptr;
  if (auto w = find(closing)) {
    if (w->owner && IsWindowVisible(w->owner) && IsWindowEnabled(w->owner)) next = w->owner;
  }
  if (!next) {
    for (HWND h : topLevelWindows()) {
      auto t = find(h);
      if (t && h != closing && t->thread == currentThread() && (t->style & WS_VISIBLE) && !t->destroying &&
          !(t->style & WS_DISABLED)) {
        next = h;
        break;
      }
    }
  }
  if (next)
    SetActiveWindow(next);
  else {
    q.active = nullptr;
    SendMessageW(closing, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(closing, WM_ACTIVATE, WA_INACTIVE, 0);
    if (q.focus && (q.focus == closing || IsChild(closing, q.focus))) SetFocus(nullptr);
  }
}

void sendDestroy(HWND hwnd) {
  auto self = find(hwnd);
  // Already destroyed on its own while an ancestor's teardown was under way.
  if (!self || self->destroySent) return;
  self->destroySent = true;
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  if (auto w = find(hwnd)) {
    Lock l(mutex());
    kids = w->children;
  }
  for (HWND k : kids) sendDestroy(k);
}

void freeWindow(HWND hwnd) {
  std::vector<HWND> kids;
  auto w = find(hwnd);
  if (!w) return;
  {
    Lock l(mutex());
    kids = w->children;
  }
  for (HWND k : kids) freeWindow(k);
  auto& q = queue();
  if (q.focus == hwnd) q.focus = nullptr;
  if (q.capture == hwnd) q.capture = nullptr;
  if (q.active == hwnd) q.active = nullptr;
  removeTimersOf(hwnd);
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  displayWindowDestroyed(hwnd);
  Lock l(mutex());
  auto& sibs = siblingList(*w);
  sibs.erase(std::remove(sibs.begin(), sibs.end(), hwnd), sibs.end());
  // Posted messages for the window go with it.
  for (auto* messages : {&q.posted, &q.input})
    messages->erase(
        std::remove_if(messages->begin(), messages->end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
        messages->end());
  for (auto& [h, t] : tables().windows) {
    if (t->owner == hwnd) t->owner = nullptr;
    if (t->lastActivePopup == hwnd) t->lastActivePopup = nullptr;
  }
  tables().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
}

void markDestroying(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return;
  w->destroying = true;
  for (HWND k : w->children) markDestroying(k);
}

}  // namespace

void ensureBuiltinClasses() {
  static std::once_flag once;
  std::call_once(once, registerBuiltinClasses);
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

namespace {
void setError(DWORD code);
}

// errhandlingapi.h is on main; SetLastError comes from there.
namespace {
void setError(DWORD code) { SetLastError(code); }
}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || !wc->lpszClassName) {
    setError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock l(mutex());
  auto& t = tables();
  std::u16string key = upper(wc->lpszClassName);
  if (t.classes.count(key)) {
    setError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = wc->cbClsExtra;
  c->wndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  c->atom = t.nextAtom++;
  t.classes[key] = c;
  t.atoms[c->atom] = c;
  return c->atom;
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) return 0;
  WNDCLASSEXW ex{sizeof(ex),        wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,    wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  auto c = findClass(className);
  if (!c) {
    setError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  Lock l(mutex());
  for (auto& [h, w] : tables().windows)
    if (w->cls == c) {
      setError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  tables().classes.erase(upper(c->name));
  tables().atoms.erase(c->atom);
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* wc) {
  ensureBuiltinClasses();
  auto c = findClass(className);
  if (!c || !wc) {
    setError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->clsExtra;
  wc->cbWndExtra = c->wndExtra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = nullptr;
  wc->lpszClassName = c->name.c_str();
  wc->hIconSm = nullptr;
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* wc) {
  WNDCLASSEXW ex{};
  if (!GetClassInfoExW(instance, className, &ex) || !wc) return FALSE;
  *wc = WNDCLASSW{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra, ex.hInstance,
                  ex.hIcon, ex.hCursor,     ex.hbrBackground, nullptr,       ex.lpszClassName};
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR name, int maxCount) {
  auto w = find(hwnd);
  if (!w || !name || maxCount <= 0) return 0;
  int n = std::min<int>(w->cls->name.size(), maxCount - 1);
  std::copy_n(w->cls->name.data(), n, name);
  name[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  auto w = find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(w->cls->background);
    case GCLP_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(w->cls->cursor);
    case GCLP_WNDPROC:
      return reinterpret_cast<ULONG_PTR>(w->cls->proc);
    case GCL_STYLE:
      return w->cls->style;
  }
  return 0;
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  auto w = find(hwnd);
  if (!w) return 0;
  ULONG_PTR old = GetClassLongPtrW(hwnd, index);
  Lock l(mutex());
  switch (index) {
    case GCLP_HBRBACKGROUND:
      w->cls->background = reinterpret_cast<HBRUSH>(value);
      break;
    case GCLP_HCURSOR:
      w->cls->cursor = reinterpret_cast<HCURSOR>(value);
      break;
    case GCLP_WNDPROC:
      w->cls->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GCL_STYLE:
      w->cls->style = static_cast<UINT>(value);
      break;
  }
  return old;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  ensureBuiltinClasses();
  auto cls = findClass(className);
  if (!cls) {
    setError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  std::shared_ptr<Window> parentWin;
  if (parent == HWND_MESSAGE) parent = nullptr;
  if (parent) {
    parentWin = find(parent);
    if (!parentWin) {
      setError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  if ((style & WS_CHILD) && !parentWin) {
    setError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  // Default positions for overlapped windows.
  if (!(style & (WS_CHILD | WS_POPUP))) {
    static int cascade = 0;
    if (x == CW_USEDEFAULT) {
      x = 32 + (cascade % 8) * 24;
      y = 32 + (cascade % 8) * 24;
      ++cascade;
    }
    if (width == CW_USEDEFAULT) {
      width = 640;
      height = 480;
    }
  }
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  if (!(style & WS_CHILD)) exStyle |= (style & WS_CAPTION) == WS_CAPTION ? WS_EX_WINDOWEDGE : 0;

  auto w = std::make_shared<Window>();
  w->handle = reinterpret_cast<HWND>(newHandle());
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  w->thread = currentThread();
  w->extra.assign(std::max(0, cls->wndExtra), 0);
  w->rect = RECT{x, y, x + width, y + height};
  w->client = RECT{0, 0, width, height};
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    w->owner = parent ? topLevelOf(parent) : nullptr;
    w->menu = menu;
  }
  HWND hwnd = w->handle;
  {
    Lock l(mutex());
    tables().windows[reinterpret_cast<uintptr_t>(hwnd)] = w;
    if (style & WS_CHILD)
      parentWin->children.push_back(hwnd);
    else
      tables().topLevels.insert(tables().topLevels.begin(), hwnd);
  }
  queue();

  std::u16string nameCopy = toWide(windowName);
  CREATESTRUCTW cs{param,
                   instance,
                   menu,
                   parent,
                   height,
                   width,
                   y,
                   x,
                   static_cast<LONG>(style),
                   windowName ? nameCopy.c_str() : nullptr,
                   className,
                   exStyle};
  CBT_CREATEWNDW cbt{&cs, HWND_TOP};
  if (callHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt))) {
    freeWindow(hwnd);
    return nullptr;
  }
  if (!(style & WS_CHILD) && (style & (WS_THICKFRAME | WS_CAPTION))) {
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  }
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    setError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  recalcClient(hwnd);
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    setError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  w->created = true;
  RECT cr{};
  GetClientRect(hwnd, &cr);
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
    HWND p = parent;
    while (p) {
      SendMessageW(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id), reinterpret_cast<LPARAM>(hwnd));
      auto pw = find(p);
      if (!pw || !(pw->style & WS_CHILD) || (pw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
      p = pw->parent;
    }
  }
  if (!IsWindow(hwnd)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNOACTIVATE : SW_SHOW);
  return hwnd;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  std::u16string cls = IS_INTRESOURCE(className) ? std::u16string() : fromAnsi(className);
  std::u16string name = fromAnsi(windowName);
  return CreateWindowExW(
      exStyle, IS_INTRESOURCE(className) ? reinterpret_cast<LPCWSTR>(className) : cls.c_str(),
      windowName ? name.c_str() : nullptr, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) {
    setError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->thread != currentThread()) {
    setError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A child marked by its parent's teardown but not yet reached by it (the parent is handling
  // WM_DESTROY, say) is destroyed here and now; the parent's teardown then skips it.
  if (w->destroyCalled || w->destroySent) return TRUE;
  if (callHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0)) return FALSE;
  if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && w->parent)
    SendMessageW(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(hwnd));
  // Owned windows go first.
  if (!(w->style & WS_CHILD)) {
    std::vector<HWND> owned;
    {
      Lock l(mutex());
      for (HWND h : tables().topLevels)
        if (auto t = find(h); t && t->owner == hwnd) owned.push_back(h);
    }
    for (HWND h : owned) DestroyWindow(h);
  }
  w->destroyCalled = true;
  markDestroying(hwnd);
  if (w->style & WS_VISIBLE) {
    Lock l(mutex());
    w->style &= ~WS_VISIBLE;
  }
  displayWindowShown(hwnd, false);
  if (!(w->style & WS_CHILD)) activateOther(hwnd);
  auto& q = queue();
  if (q.focus && (q.focus == hwnd || IsChild(hwnd, q.focus))) {
    HWND old = q.focus;
    q.focus = nullptr;
    SendMessageW(old, WM_KILLFOCUS, 0, 0);
  }
  if (q.capture && (q.capture == hwnd || IsChild(hwnd, q.capture))) ReleaseCapture();
  if ((w->style & WS_CHILD) && w->parent) {
    if (auto p = find(w->parent)) {
      RECT r = w->rect;
      InvalidateRect(w->parent, &r, TRUE);
    }
  }
  sendDestroy(hwnd);
  freeWindow(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return find(hwnd) != nullptr; }

BOOL IsChild(HWND parent, HWND hwnd) {
  Lock l(mutex());
  auto w = find(hwnd);
  while (w && (w->style & WS_CHILD) && w->parent) {
    if (w->parent == parent) return TRUE;
    w = find(w->parent);
  }
  return FALSE;
}

HWND GetParent(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  auto w = find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return (w->style & WS_CHILD) ? w->parent : GetDesktopWindow();
    case GA_ROOT:
      return topLevelOf(hwnd);
    case GA_ROOTOWNER: {
      HWND h = topLevelOf(hwnd);
      while (auto t = find(h)) {
        if (!t->owner) break;
        h = topLevelOf(t->owner);
      }
      return h;
    }
  }
  return nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  auto w = find(child);
  if (!w) return nullptr;
  auto np = newParent ? find(newParent) : nullptr;
  if (newParent && !np) {
    setError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old;
  {
    Lock l(mutex());
    old = (w->style & WS_CHILD) ? w->parent : GetDesktopWindow();
    auto& sibs = siblingList(*w);
    sibs.erase(std::remove(sibs.begin(), sibs.end(), child), sibs.end());
    if (np) {
      w->parent = newParent;
      w->style |= WS_CHILD;
      w->style &= ~WS_POPUP;
      np->children.insert(np->children.begin(), child);
    } else {
      w->parent = nullptr;
      w->style &= ~WS_CHILD;
      w->style |= WS_POPUP;
      tables().topLevels.insert(tables().topLevels.begin(), child);
    }
  }
  invalidateTree(child);
  return old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Lock l(mutex());
  auto w = find(hwnd);
  if (!w) {
    setError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return (w->style & WS_CHILD) ? nullptr : w->owner;
  if (cmd == GW_ENABLEDPOPUP) {
    for (HWND h : tables().topLevels)
      if (auto t = find(h); t && t->owner == hwnd && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED))
        return h;
    return nullptr;
  }
  auto& sibs = siblingList(*w);
  auto it = std::find(sibs.begin(), sibs.end(), hwnd);
  if (it == sibs.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return sibs.front();
    case GW_HWNDLAST:
      return sibs.back();
    case GW_HWNDNEXT:
      return it + 1 == sibs.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == sibs.begin() ? nullptr : *(it - 1);
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    auto tops = topLevelWindows();
    return tops.empty() ? nullptr : tops.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

// The desktop is a fixed handle that no window table entry uses.
HWND GetDesktopWindow(void) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010)); }

namespace {
bool enumChildren(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> kids;
  {
    Lock l(mutex());
    auto w = find(parent);
    if (!w) return true;
    kids = w->children;
  }
  for (HWND k : kids) {
    if (!IsWindow(k)) continue;
    if (!proc(k, lParam)) return false;
    if (!enumChildren(k, proc, lParam)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!parent) return EnumWindows(proc, lParam);
  return enumChildren(parent, proc, lParam) ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : topLevelWindows())
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : topLevelWindows()) {
    auto w = find(h);
    if (w && w->thread == threadId && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

namespace {
bool matches(const Window& w, LPCWSTR className, LPCWSTR windowName) {
  if (className) {
    if (IS_INTRESOURCE(className)) {
      if (w.cls->atom != static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))) return false;
    } else if (upper(w.cls->name) != upper(className)) {
      return false;
    }
  }
  if (windowName && w.text != windowName) return false;
  return true;
}
}  // namespace

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  return FindWindowExW(nullptr, nullptr, className, windowName);
}

HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  Lock l(mutex());
  std::vector<HWND> list;
  if (parent && parent != GetDesktopWindow() && parent != HWND_MESSAGE) {
    auto p = find(parent);
    if (!p) return nullptr;
    list = p->children;
  } else {
    list = tables().topLevels;
  }
  auto it = list.begin();
  if (childAfter) {
    it = std::find(list.begin(), list.end(), childAfter);
    if (it == list.end()) return nullptr;
    ++it;
  }
  for (; it != list.end(); ++it)
    if (auto w = find(*it); w && matches(*w, className, windowName)) return *it;
  return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  auto w = find(hwnd);
  if (!w) return 0;
  if (processId) *processId = static_cast<DWORD>(getpid());
  return w->thread;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Lock l(mutex());
  auto w = find(hwnd);
  if (!w) {
    setError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID:
      return (w->style & WS_CHILD) ? w->id : reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
      return w->userData;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  setError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  auto w = find(hwnd);
  if (!w) {
    setError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
    SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    {
      Lock l(mutex());
      (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
    }
    SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    return old;
  }
  Lock l(mutex());
  switch (index) {
    case GWLP_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      if (!(w->style & WS_CHILD)) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      if (w->style & WS_CHILD)
        w->id = value;
      else
        w->menu = reinterpret_cast<HMENU>(value);
      return old;
    case GWLP_USERDATA:
      w->userData = value;
      return old;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  setError(ERROR_INVALID_INDEX);
  return 0;
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return static_cast<LONG>(
        SetWindowLongPtrW(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}
WORD GetWindowWord(HWND hwnd, int index) { return static_cast<WORD>(GetWindowLongPtrW(hwnd, index)); }

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) {
    setError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  std::u16string w = fromAnsi(text);
  return SetWindowTextW(hwnd, w.c_str());
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  text[0] = 0;
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, maxCount, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  int len = GetWindowTextLengthW(hwnd);
  std::u16string w(len + 1, u'\0');
  GetWindowTextW(hwnd, w.data(), len + 1);
  w.resize(std::char_traits<char16_t>::length(w.c_str()));
  std::string a = toAnsi(w);
  int n = std::min<int>(a.size(), maxCount - 1);
  // Do not cut a double-byte character in half.
  if (n < static_cast<int>(a.size())) {
    int i = 0;
    while (i < n) {
      unsigned char c = a[i];
      int step = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
      if (i + step > n) break;
      i += step;
    }
    n = i;
  }
  std::memcpy(text, a.data(), n);
  text[n] = 0;
  return n;
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetWindowTextLengthA(HWND hwnd) {
  int len = GetWindowTextLengthW(hwnd);
  std::u16string w(len + 1, u'\0');
  GetWindowTextW(hwnd, w.data(), len + 1);
  w.resize(std::char_traits<char16_t>::length(w.c_str()));
  return static_cast<int>(toAnsi(w).size());
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Lock l(mutex());
  auto w = find(hwnd);
  if (!w || !rect) {
    setError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = screenRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Lock l(mutex());
  auto w = find(hwnd);
  if (!w || !rect) {
    setError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto w = find(hwnd);
  if (!w) {
    setError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT old;
  {
    Lock l(mutex());
    old = w->rect;
  }
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    pos.x = old.left;
    pos.y = old.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = old.right - old.left;
    pos.cy = old.bottom - old.top;
  }
  if (pos.cx < 0) pos.cx = 0;
  if (pos.cy < 0) pos.cy = 0;
  if (!(flags & SWP_NOSENDCHANGING))
    SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!IsWindow(hwnd)) return FALSE;
  RECT now{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = now.left != old.left || now.top != old.top;
  bool sized =
      (now.right - now.left) != (old.right - old.left) || (now.bottom - now.top) != (old.bottom - old.top);
  {
    Lock l(mutex());
    w->rect = now;
    if (!(pos.flags & SWP_NOZORDER)) insertIntoZOrder(siblingList(*w), hwnd, pos.hwndInsertAfter);
  }
  if (sized || (pos.flags & SWP_FRAMECHANGED)) recalcClient(hwnd);
  if ((moved || sized || (pos.flags & SWP_FRAMECHANGED)) && !(pos.flags & SWP_NOREDRAW)) {
    invalidateTree(hwnd);
    if ((w->style & WS_CHILD) && w->parent) {
      InvalidateRect(w->parent, &old, TRUE);
    }
  }
  if (pos.flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (pos.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (pos.flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  pos.flags |= (moved ? 0 : 0x1000) | (sized ? 0 : 0x0800);  // client did not move / size
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (!(w->style & WS_CHILD) && !(pos.flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE) &&
      !(pos.flags & SWP_NOZORDER))
    SetActiveWindow(hwnd);
  if (!(w->style & WS_CHILD)) notifyDisplay(hwnd);
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  {
    Lock l(mutex());
    if (from && from != GetDesktopWindow()) {
      auto w = find(from);
      if (!w) return 0;
      a = clientOrigin(*w);
    }
    if (to && to != GetDesktopWindow()) {
      auto w = find(to);
      if (!w) return 0;
      b = clientOrigin(*w);
    }
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!IsWindow(hwnd) || !point) return FALSE;
  MapWindowPoints(hwnd, nullptr, point, 1);
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!IsWindow(hwnd) || !point) return FALSE;
  MapWindowPoints(nullptr, hwnd, point, 1);
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT in = nonClientInsets(style, exStyle, menu);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

namespace {
HWND deepestChildAt(HWND parent, POINT screen) {
  std::vector<HWND> kids;
  {
    Lock l(mutex());
    auto p = find(parent);
    if (!p) return parent;
    kids = p->children;
  }
  for (HWND k : kids) {
    auto w = find(k);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r;
    {
      Lock l(mutex());
      r = screenRect(*w);
    }
    if (!PtInRect(&r, screen)) continue;
    // A window of this thread that calls itself transparent there (group boxes, plain statics)
    // lets the point through to the windows below it.
    if (GetWindowThreadProcessId(k, nullptr) == GetCurrentThreadId() &&
        SendMessageW(k, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT)
      continue;
    return deepestChildAt(k, screen);
  }
  return parent;
}
}  // namespace

HWND WindowFromPoint(POINT point) {
  for (HWND h : topLevelWindows()) {
    auto w = find(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (PtInRect(&w->rect, point)) return deepestChildAt(h, point);
  }
  return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  auto p = find(parent);
  if (!p) return nullptr;
  RECT cr;
  GetClientRect(parent, &cr);
  if (!PtInRect(&cr, point)) return nullptr;
  std::vector<HWND> kids;
  {
    Lock l(mutex());
    kids = p->children;
  }
  for (HWND k : kids) {
    auto w = find(k);
    if (w && PtInRect(&w->rect, point)) return k;
  }
  return parent;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  auto w = find(hwnd);
  if (!w) {
    setError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool child = (w->style & WS_CHILD) != 0;
  if (cmd == SW_HIDE) {
    if (!wasVisible) return FALSE;
    SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
    {
      Lock l(mutex());
      w->style &= ~WS_VISIBLE;
    }
    if (child && w->parent) {
      RECT r = w->rect;
      InvalidateRect(w->parent, &r, TRUE);
    }
    auto& q = queue();
    if (!child) {
      displayWindowShown(hwnd, false);
      activateOther(hwnd);
    } else if (q.focus && (q.focus == hwnd || IsChild(hwnd, q.focus))) {
      SetFocus(w->parent);
    }
    WINDOWPOS pos{hwnd,
                  nullptr,
                  w->rect.left,
                  w->rect.top,
                  0,
                  0,
                  SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | 0x1800};
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
  }
  if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
    w->minimized = true;
    w->maximized = false;
  } else if (cmd == SW_MAXIMIZE) {
    if (!w->maximized && !child) {
      w->maximized = true;
      w->minimized = false;
      RECT work;
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      SetWindowPos(hwnd, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      SendMessageW(hwnd, WM_SIZE, SIZE_MAXIMIZED,
                   MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    }
  } else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) {
    w->minimized = false;
    w->maximized = false;
  }
  if (!wasVisible) {
    SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
    {
      Lock l(mutex());
      w->style |= WS_VISIBLE;
    }
    invalidateTree(hwnd);
    WINDOWPOS pos{hwnd,
                  nullptr,
                  w->rect.left,
                  w->rect.top,
                  0,
                  0,
                  SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | 0x1800};
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (!child) displayWindowShown(hwnd, true);
  }
  bool activate = !child && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA && cmd != SW_SHOWMINNOACTIVE &&
                  cmd != SW_MINIMIZE && !(w->exStyle & WS_EX_NOACTIVATE);
  if (activate) SetActiveWindow(hwnd);
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Lock l(mutex());
  auto w = find(hwnd);
  while (w) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!(w->style & WS_CHILD) || !w->parent) return TRUE;
    w = find(w->parent);
  }
  return FALSE;
}

BOOL IsIconic(HWND hwnd) {
  auto w = find(hwnd);
  return w && w->minimized;
}

BOOL IsZoomed(HWND hwnd) {
  auto w = find(hwnd);
  return w && w->maximized;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  auto w = find(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    {
      Lock l(mutex());
      w->style &= ~WS_DISABLED;
    }
    SendMessageW(hwnd, WM_ENABLE, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
  } else if (!enable && !wasDisabled) {
    SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
    {
      Lock l(mutex());
      w->style |= WS_DISABLED;
    }
    auto& q = queue();
    if (q.focus && (q.focus == hwnd || IsChild(hwnd, q.focus))) SetFocus(nullptr);
    if (q.capture == hwnd) ReleaseCapture();
    SendMessageW(hwnd, WM_ENABLE, FALSE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  auto w = find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  auto w = find(hwnd);
  if (!w || !name) return FALSE;
  Lock l(mutex());
  std::u16string key =
      IS_INTRESOURCE(name) ? u"#" + std::u16string(1, char16_t(uintptr_t(name))) : upper(name);
  w->props[key] = data;
  return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  auto w = find(hwnd);
  if (!w || !name) return nullptr;
  Lock l(mutex());
  std::u16string key =
      IS_INTRESOURCE(name) ? u"#" + std::u16string(1, char16_t(uintptr_t(name))) : upper(name);
  auto it = w->props.find(key);
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  auto w = find(hwnd);
  if (!w || !name) return nullptr;
  Lock l(mutex());
  std::u16string key =
      IS_INTRESOURCE(name) ? u"#" + std::u16string(1, char16_t(uintptr_t(name))) : upper(name);
  auto it = w->props.find(key);
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

// Rectangles.
BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    *dst = IsRectEmpty(b) ? RECT{} : *b;
  } else if (IsRectEmpty(b)) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(dst);
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
