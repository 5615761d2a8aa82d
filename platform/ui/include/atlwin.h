#pragma once
// Window classes in the ATL style over the window model: CWindow wraps a handle, CWindowImpl
// and CDialogImpl route messages to a message map in the derived class.
#include <string>
#include <typeinfo>

#include <winuser.h>

namespace qebo::ui::atl {

// Binds the object being created to its window on the window's first message.
void* takeCreatingObject();
void setCreatingObject(void* object);
void bindObject(HWND hwnd, void* object);
void* boundObject(HWND hwnd);
void unbindObject(HWND hwnd);

}  // namespace qebo::ui::atl

class CWindow {
 public:
  HWND m_hWnd = nullptr;
  static RECT rcDefault;

  CWindow(HWND hwnd = nullptr) : m_hWnd(hwnd) {}
  CWindow& operator=(HWND hwnd) {
    m_hWnd = hwnd;
    return *this;
  }
  operator HWND() const { return m_hWnd; }

  void Attach(HWND hwnd) { m_hWnd = hwnd; }
  HWND Detach() {
    HWND h = m_hWnd;
    m_hWnd = nullptr;
    return h;
  }
  HWND Create(LPCWSTR className, HWND parent, const RECT& rect = rcDefault, LPCWSTR name = nullptr,
              DWORD style = 0, DWORD exStyle = 0, UINT id = 0, LPVOID param = nullptr) {
    m_hWnd = CreateWindowExW(exStyle, className, name, style, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, param);
    return m_hWnd;
  }
  BOOL DestroyWindow() {
    if (!::DestroyWindow(m_hWnd)) return FALSE;
    m_hWnd = nullptr;
    return TRUE;
  }
  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(m_hWnd, msg, wParam, lParam);
  }
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageW(m_hWnd, msg, wParam, lParam);
  }
  CWindow GetParent() const { return CWindow(::GetParent(m_hWnd)); }
  CWindow GetDlgItem(int id) const { return CWindow(::GetDlgItem(m_hWnd, id)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  BOOL SetWindowText(LPCWSTR text) { return ::SetWindowTextW(m_hWnd, text); }
  int GetWindowText(LPWSTR text, int max) const { return ::GetWindowTextW(m_hWnd, text, max); }
  std::u16string GetWindowText() const {
    std::u16string s(::GetWindowTextLengthW(m_hWnd) + 1, u'\0');
    s.resize(::GetWindowTextW(m_hWnd, s.data(), static_cast<int>(s.size())));
    return s;
  }
  int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
  BOOL SetDlgItemText(int id, LPCWSTR text) { return ::SetDlgItemTextW(m_hWnd, id, text); }
  UINT GetDlgItemText(int id, LPWSTR text, int max) const { return ::GetDlgItemTextW(m_hWnd, id, text, max); }
  BOOL SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) {
    return ::SetDlgItemInt(m_hWnd, id, value, isSigned);
  }
  UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, id, ok, isSigned);
  }
  BOOL CheckDlgButton(int id, UINT check) { return ::CheckDlgButton(m_hWnd, id, check); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendDlgItemMessageW(m_hWnd, id, msg, wParam, lParam);
  }
  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE) {
    return ::MoveWindow(m_hWnd, x, y, cx, cy, repaint);
  }
  BOOL MoveWindow(const RECT* r, BOOL repaint = TRUE) {
    return ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
  }
  BOOL SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
  }
  BOOL GetClientRect(LPRECT r) const { return ::GetClientRect(m_hWnd, r); }
  BOOL GetWindowRect(LPRECT r) const { return ::GetWindowRect(m_hWnd, r); }
  BOOL ClientToScreen(LPPOINT p) const { return ::ClientToScreen(m_hWnd, p); }
  BOOL ScreenToClient(LPPOINT p) const { return ::ScreenToClient(m_hWnd, p); }
  CWindow SetFocus() { return CWindow(::SetFocus(m_hWnd)); }
  static CWindow GetFocus() { return CWindow(::GetFocus()); }
  BOOL Invalidate(BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, erase); }
  BOOL InvalidateRect(const RECT* r, BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, r, erase); }
  BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
  void SetFont(HFONT font, BOOL redraw = TRUE) {
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw, 0));
  }
  HFONT GetFont() const { return reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
  }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0) {
    DWORD style = GetStyle(), now = (style & ~remove) | add;
    if (style == now) return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(now));
    if (flags)
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
  }
  LONG_PTR GetWindowLongPtr(int index) const { return ::GetWindowLongPtrW(m_hWnd, index); }
  LONG_PTR SetWindowLongPtr(int index, LONG_PTR value) { return ::SetWindowLongPtrW(m_hWnd, index, value); }
  BOOL CenterWindow(HWND center = nullptr) {
    RECT me, base;
    ::GetWindowRect(m_hWnd, &me);
    if (center)
      ::GetWindowRect(center, &base);
    else
      ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &base, 0);
    int x = base.left + ((base.right - base.left) - (me.right - me.left)) / 2;
    int y = base.top + ((base.bottom - base.top) - (me.bottom - me.top)) / 2;
    if (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) {
      POINT p{x, y};
      ::ScreenToClient(::GetParent(m_hWnd), &p);
      x = p.x;
      y = p.y;
    }
    return ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
};

inline RECT CWindow::rcDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

class CMessageMap {
 public:
  virtual ~CMessageMap() = default;
  virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                    DWORD dwMsgMapID) = 0;
};

// Message maps.
#define BEGIN_MSG_MAP(theClass)                                                                   \
 public:                                                                                          \
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult, \
                            DWORD dwMsgMapID = 0) override {                                      \
    BOOL bHandled = TRUE;                                                                         \
    (void)hWnd;                                                                                   \
    (void)uMsg;                                                                                   \
    (void)wParam;                                                                                 \
    (void)lParam;                                                                                 \
    (void)lResult;                                                                                \
    (void)bHandled;                                                                               \
    switch (dwMsgMapID) {                                                                         \
      case 0:
#define ALT_MSG_MAP(msgMapID) \
  break;                      \
  case msgMapID:
#define MESSAGE_HANDLER(msg, func)                  \
  if (uMsg == (msg)) {                              \
    bHandled = TRUE;                                \
    lResult = func(uMsg, wParam, lParam, bHandled); \
    if (bHandled) return TRUE;                      \
  }
#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func) \
  if (uMsg >= (msgFirst) && uMsg <= (msgLast)) {       \
    bHandled = TRUE;                                   \
    lResult = func(uMsg, wParam, lParam, bHandled);    \
    if (bHandled) return TRUE;                         \
  }
#define COMMAND_HANDLER(id, code, func)                                                       \
  if (uMsg == WM_COMMAND && (id) == LOWORD(wParam) && (code) == HIWORD(wParam)) {             \
    bHandled = TRUE;                                                                          \
    lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled); \
    if (bHandled) return TRUE;                                                                \
  }
#define COMMAND_ID_HANDLER(id, func)                                                          \
  if (uMsg == WM_COMMAND && (id) == LOWORD(wParam)) {                                         \
    bHandled = TRUE;                                                                          \
    lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled); \
    if (bHandled) return TRUE;                                                                \
  }
#define COMMAND_CODE_HANDLER(code, func)                                                      \
  if (uMsg == WM_COMMAND && (code) == HIWORD(wParam)) {                                       \
    bHandled = TRUE;                                                                          \
    lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled); \
    if (bHandled) return TRUE;                                                                \
  }
#define COMMAND_RANGE_HANDLER(idFirst, idLast, func)                                          \
  if (uMsg == WM_COMMAND && LOWORD(wParam) >= (idFirst) && LOWORD(wParam) <= (idLast)) {      \
    bHandled = TRUE;                                                                          \
    lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled); \
    if (bHandled) return TRUE;                                                                \
  }
#define NOTIFY_HANDLER(id, cd, func)                                                       \
  if (uMsg == WM_NOTIFY && (id) == reinterpret_cast<LPNMHDR>(lParam)->idFrom &&            \
      (cd) == reinterpret_cast<LPNMHDR>(lParam)->code) {                                   \
    bHandled = TRUE;                                                                       \
    lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled); \
    if (bHandled) return TRUE;                                                             \
  }
#define NOTIFY_ID_HANDLER(id, func)                                                        \
  if (uMsg == WM_NOTIFY && (id) == reinterpret_cast<LPNMHDR>(lParam)->idFrom) {            \
    bHandled = TRUE;                                                                       \
    lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled); \
    if (bHandled) return TRUE;                                                             \
  }
#define NOTIFY_CODE_HANDLER(cd, func)                                                      \
  if (uMsg == WM_NOTIFY && (cd) == reinterpret_cast<LPNMHDR>(lParam)->code) {              \
    bHandled = TRUE;                                                                       \
    lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled); \
    if (bHandled) return TRUE;                                                             \
  }
#define CHAIN_MSG_MAP(theChainClass) \
  if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;
#define CHAIN_MSG_MAP_MEMBER(theChainMember) \
  if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;
#define END_MSG_MAP() \
  break;              \
  default:            \
    break;            \
    }                 \
    return FALSE;     \
    }

// The window class of a CWindowImpl: a name, or one made from the type when null.
#define DECLARE_WND_CLASS(WndClassName) \
  static LPCWSTR GetWndClassName() { return WndClassName; }

class CWindowImplRoot : public CWindow, public CMessageMap {
 public:
  const MSG* m_pCurrentMsg = nullptr;
  // The window procedure the object's messages fall back to.
  WNDPROC m_pfnSuperWindowProc = ::DefWindowProcW;

  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(m_pfnSuperWindowProc, m_hWnd, msg, wParam, lParam);
  }
  LRESULT DefWindowProc() {
    return m_pCurrentMsg ? DefWindowProc(m_pCurrentMsg->message, m_pCurrentMsg->wParam, m_pCurrentMsg->lParam)
                         : 0;
  }
  virtual void OnFinalMessage(HWND) {}

 protected:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CWindowImplRoot*>(qebo::ui::atl::boundObject(hwnd));
    if (!self) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    MSG current{hwnd, msg, wParam, lParam, 0, {0, 0}};
    const MSG* previous = self->m_pCurrentMsg;
    self->m_pCurrentMsg = &current;
    LRESULT result = 0;
    BOOL handled = self->ProcessWindowMessage(hwnd, msg, wParam, lParam, result, 0);
    self->m_pCurrentMsg = previous;
    if (!handled) result = self->DefWindowProc(msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
      qebo::ui::atl::unbindObject(hwnd);
      self->m_hWnd = nullptr;
      self->OnFinalMessage(hwnd);
    }
    return result;
  }
  static LRESULT CALLBACK StartWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CWindowImplRoot*>(qebo::ui::atl::takeCreatingObject());
    if (!self) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    self->m_hWnd = hwnd;
    qebo::ui::atl::bindObject(hwnd, self);
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    return WindowProc(hwnd, msg, wParam, lParam);
  }
};

template <class T, class TBase = CWindow>
class CWindowImpl : public CWindowImplRoot {
 public:
  DECLARE_WND_CLASS(nullptr)

  HWND Create(HWND parent, const RECT& rect = rcDefault, LPCWSTR name = nullptr, DWORD style = 0,
              DWORD exStyle = 0, UINT id = 0, LPVOID param = nullptr) {
    std::u16string cls = RegisterOnce();
    if (!style) style = (parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW);
    qebo::ui::atl::setCreatingObject(this);
    HWND h = CreateWindowExW(exStyle, cls.c_str(), name, style, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, param);
    qebo::ui::atl::setCreatingObject(nullptr);
    return h;
  }
  // Routes an existing window's messages through this object's map.
  BOOL SubclassWindow(HWND hwnd) {
    if (!::IsWindow(hwnd) || m_hWnd) return FALSE;
    m_hWnd = hwnd;
    qebo::ui::atl::bindObject(hwnd, this);
    m_pfnSuperWindowProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
    return TRUE;
  }
  HWND UnsubclassWindow() {
    HWND h = m_hWnd;
    if (!h) return nullptr;
    ::SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuperWindowProc));
    qebo::ui::atl::unbindObject(h);
    m_pfnSuperWindowProc = ::DefWindowProcW;
    m_hWnd = nullptr;
    return h;
  }

 private:
  static std::u16string RegisterOnce() {
    static std::u16string name = [] {
      std::u16string n;
      if (LPCWSTR given = T::GetWndClassName())
        n = given;
      else
        for (char c : std::string("QeboAtl:") + typeid(T).name()) n.push_back(static_cast<char16_t>(c));
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
      wc.lpfnWndProc = &StartWindowProc;
      wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
      wc.lpszClassName = n.c_str();
      ::RegisterClassExW(&wc);
      return n;
    }();
    return name;
  }
};

// A dialog from the template T::IDD of the module T::GetDialogModule() names.
template <class T, class TBase = CWindow>
class CDialogImpl : public CWindowImplRoot {
 public:
  static HINSTANCE GetDialogModule() { return nullptr; }

  INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM init = 0) {
    qebo::ui::atl::setCreatingObject(this);
    m_modal = true;
    INT_PTR r =
        ::DialogBoxParamW(T::GetDialogModule(), MAKEINTRESOURCEW(T::IDD), parent, &StartDialogProc, init);
    qebo::ui::atl::setCreatingObject(nullptr);
    return r;
  }
  HWND Create(HWND parent, LPARAM init = 0) {
    qebo::ui::atl::setCreatingObject(this);
    m_modal = false;
    HWND h =
        ::CreateDialogParamW(T::GetDialogModule(), MAKEINTRESOURCEW(T::IDD), parent, &StartDialogProc, init);
    qebo::ui::atl::setCreatingObject(nullptr);
    return h;
  }
  BOOL EndDialog(int result) { return ::EndDialog(m_hWnd, result); }

 protected:
  bool m_modal = false;

  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CDialogImpl*>(qebo::ui::atl::boundObject(hwnd));
    if (!self) return FALSE;
    MSG current{hwnd, msg, wParam, lParam, 0, {0, 0}};
    const MSG* previous = self->m_pCurrentMsg;
    self->m_pCurrentMsg = &current;
    LRESULT result = 0;
    BOOL handled = self->ProcessWindowMessage(hwnd, msg, wParam, lParam, result, 0);
    self->m_pCurrentMsg = previous;
    if (msg == WM_NCDESTROY) {
      qebo::ui::atl::unbindObject(hwnd);
      self->m_hWnd = nullptr;
      self->OnFinalMessage(hwnd);
      return FALSE;
    }
    if (!handled) return FALSE;
    switch (msg) {
      case WM_COMPAREITEM:
      case WM_VKEYTOITEM:
      case WM_CHARTOITEM:
      case WM_INITDIALOG:
      case WM_QUERYDRAGICON:
      case WM_CTLCOLORMSGBOX:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSCROLLBAR:
      case WM_CTLCOLORSTATIC:
        return static_cast<INT_PTR>(result);
    }
    ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
  }
  static INT_PTR CALLBACK StartDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CDialogImpl*>(qebo::ui::atl::takeCreatingObject());
    if (!self) return FALSE;
    self->m_hWnd = hwnd;
    qebo::ui::atl::bindObject(hwnd, self);
    ::SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&DialogProc));
    return DialogProc(hwnd, msg, wParam, lParam);
  }
};
