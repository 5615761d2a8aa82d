#pragma once
// Hosting a COM control as a child window: the "AtlAxWin" window class creates the control its
// window text names (a ProgID or a "{CLSID}"; an empty text makes a host without a control), and
// is the control's client, in-place (windowed or windowless), control and frame site. It paints
// and feeds a windowless control, UI-activates the control on focus and clicks, and passes keys
// to the UI-active control before the dialog uses them.
#include <atlwin.h>
#include <oleidl.h>

#define CAXWIN_CLASSNAME u"AtlAxWin"

// Sent to a dialog's child with the MSG* in lParam: 1 when the child's active control took it.
#ifndef WM_FORWARDMSG
#define WM_FORWARDMSG 0x037F
#endif

struct IStream;

// Registers the host window class (once per process; later calls do nothing).
QEBO_API BOOL AtlAxWinInit();
// Creates the control named `name` (ProgID or "{CLSID}") in `hwnd`, which becomes its host (a
// window of another class is subclassed); a previous control there is released first. `stream`
// holds the control's saved state (IPersistStreamInit::Load) or is null for a new one. The host
// object and the control are returned when asked; `sink` is connected to the control's
// connection point `iidSink` when given.
QEBO_API HRESULT AtlAxCreateControlEx(LPCOLESTR name, HWND hwnd, IStream* stream, IUnknown** container,
                                      IUnknown** control, REFIID iidSink = IID_NULL,
                                      IUnknown* sink = nullptr);
QEBO_API HRESULT AtlAxCreateControl(LPCOLESTR name, HWND hwnd, IStream* stream, IUnknown** container);
// Hosts an existing control object in `hwnd`.
QEBO_API HRESULT AtlAxAttachControl(IUnknown* control, HWND hwnd, IUnknown** container);
// The control a host window holds, and the host's site object.
QEBO_API HRESULT AtlAxGetControl(HWND hwnd, IUnknown** control);
QEBO_API HRESULT AtlAxGetHost(HWND hwnd, IUnknown** host);
// The object the control reaches through its site as the container's extension
// (IOleControlSite::GetExtendedControl); null clears it.
QEBO_API HRESULT AtlAxSetExternalDispatch(HWND hwnd, IDispatch* disp);
// Whether the host lets the next control it activates go windowless (the default); takes
// effect for controls created or attached afterwards.
QEBO_API HRESULT AtlAxAllowWindowlessActivation(HWND hwnd, BOOL allow);
// Offers a keyboard message inside `dialog` to its hosted controls before the dialog's own
// keyboard handling: the UI-active control's TranslateAccelerator (through WM_FORWARDMSG to the
// dialog's child that holds the message's window), Tab out of a control's own window to the next
// tab stop, and control mnemonics (IOleControl::OnMnemonic for keys in a control's
// GetControlInfo table). TRUE when the message was used and must not be dispatched.
QEBO_API BOOL AtlAxTranslateDialogMessage(HWND dialog, MSG* msg);

namespace qebo::ui::atl {
// While alive, keyboard messages reaching the dialog message handling of the dialog whose
// handle `*dialog` holds go through AtlAxTranslateDialogMessage first (a message filter hook).
class AxDialogKeyScope {
 public:
  explicit AxDialogKeyScope(const HWND* dialog);
  ~AxDialogKeyScope();
  AxDialogKeyScope(const AxDialogKeyScope&) = delete;
  AxDialogKeyScope& operator=(const AxDialogKeyScope&) = delete;

 private:
  const HWND* dialog_;
};
}  // namespace qebo::ui::atl

class CAxWindow : public CWindow {
 public:
  CAxWindow(HWND hwnd = nullptr) : CWindow(hwnd) {}
  CAxWindow& operator=(HWND hwnd) {
    m_hWnd = hwnd;
    return *this;
  }
  static LPCWSTR GetWndClassName() { return CAXWIN_CLASSNAME; }

  // `name` is the ProgID or "{CLSID}" of the control to host; null or empty for none yet.
  HWND Create(HWND parent, const RECT& rect, LPCWSTR name = nullptr, DWORD style = WS_CHILD | WS_VISIBLE,
              DWORD exStyle = 0, UINT id = 0) {
    AtlAxWinInit();
    return CWindow::Create(GetWndClassName(), parent, rect, name, style, exStyle, id);
  }
  HRESULT CreateControl(LPCOLESTR name, IStream* stream = nullptr, IUnknown** container = nullptr) {
    return AtlAxCreateControl(name, m_hWnd, stream, container);
  }
  HRESULT CreateControlEx(LPCOLESTR name, IStream* stream = nullptr, IUnknown** container = nullptr,
                          IUnknown** control = nullptr, REFIID iidSink = IID_NULL, IUnknown* sink = nullptr) {
    return AtlAxCreateControlEx(name, m_hWnd, stream, container, control, iidSink, sink);
  }
  HRESULT AttachControl(IUnknown* control, IUnknown** container = nullptr) {
    return AtlAxAttachControl(control, m_hWnd, container);
  }
  HRESULT QueryControl(REFIID iid, void** object) const {
    if (!object) return E_POINTER;
    *object = nullptr;
    IUnknown* control = nullptr;
    HRESULT hr = AtlAxGetControl(m_hWnd, &control);
    if (FAILED(hr)) return hr;
    hr = control->QueryInterface(iid, object);
    control->Release();
    return hr;
  }
  template <class Q>
  HRESULT QueryControl(Q** object) const {
    return QueryControl(__uuidof(Q), reinterpret_cast<void**>(object));
  }
  HRESULT QueryHost(REFIID iid, void** object) const {
    if (!object) return E_POINTER;
    *object = nullptr;
    IUnknown* host = nullptr;
    HRESULT hr = AtlAxGetHost(m_hWnd, &host);
    if (FAILED(hr)) return hr;
    hr = host->QueryInterface(iid, object);
    host->Release();
    return hr;
  }
  template <class Q>
  HRESULT QueryHost(Q** object) const {
    return QueryHost(__uuidof(Q), reinterpret_cast<void**>(object));
  }
  HRESULT SetExternalDispatch(IDispatch* disp) { return AtlAxSetExternalDispatch(m_hWnd, disp); }
  HRESULT AllowWindowlessActivation(BOOL allow) { return AtlAxAllowWindowlessActivation(m_hWnd, allow); }
  // For a message loop: gives a keyboard message to the hosted UI-active control's
  // TranslateAccelerator; TRUE when the control took it.
  BOOL PreTranslateMessage(MSG* msg) {
    if (!msg || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    return SendMessage(WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(msg)) == 1 ? TRUE : FALSE;
  }
};

// A dialog whose template may hold "AtlAxWin" entries: the host class is registered before the
// dialog is created, and keys go to the UI-active hosted control before the dialog uses them
// (in DoModal's loop, and through IsDialogMessage in a modeless dialog's loop).
template <class T, class TBase = CWindow>
class CAxDialogImpl : public CDialogImpl<T, TBase> {
 public:
  INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM init = 0) {
    AtlAxWinInit();
    qebo::ui::atl::AxDialogKeyScope keys(&this->m_hWnd);
    return CDialogImpl<T, TBase>::DoModal(parent, init);
  }
  HWND Create(HWND parent, LPARAM init = 0) {
    AtlAxWinInit();
    return CDialogImpl<T, TBase>::Create(parent, init);
  }
  BOOL IsDialogMessage(MSG* msg) {
    if (AtlAxTranslateDialogMessage(this->m_hWnd, msg)) return TRUE;
    return ::IsDialogMessageW(this->m_hWnd, msg);
  }
};
