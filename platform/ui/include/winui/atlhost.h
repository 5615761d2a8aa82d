#pragma once
// Hosting a COM control as a child window: the "AtlAxWin" window class creates the control its
// window text names (a ProgID or a "{CLSID}"), gives it a site and activates it in place.
#include <winui/atlwin.h>
#include <winui/oleidl.h>

#define CAXWIN_CLASSNAME u"AtlAxWin"

// Registers the host window class (once per process; later calls do nothing).
QEBO_API BOOL AtlAxWinInit();
// The control a host window holds, and the host's site object.
QEBO_API HRESULT AtlAxGetControl(HWND hwnd, IUnknown** control);
QEBO_API HRESULT AtlAxGetHost(HWND hwnd, IUnknown** host);
// The object the control reaches through its site as the container's extension
// (IOleControlSite::GetExtendedControl); null clears it.
QEBO_API HRESULT AtlAxSetExternalDispatch(HWND hwnd, IDispatch* disp);

class CAxWindow : public CWindow {
 public:
  CAxWindow(HWND hwnd = nullptr) : CWindow(hwnd) {}
  CAxWindow& operator=(HWND hwnd) {
    m_hWnd = hwnd;
    return *this;
  }
  static LPCWSTR GetWndClassName() { return CAXWIN_CLASSNAME; }

  // `name` is the ProgID or "{CLSID}" of the control to host.
  HWND Create(HWND parent, const RECT& rect, LPCWSTR name, DWORD style = WS_CHILD | WS_VISIBLE,
              DWORD exStyle = 0, UINT id = 0) {
    AtlAxWinInit();
    return CWindow::Create(GetWndClassName(), parent, rect, name, style, exStyle, id);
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
  HRESULT SetExternalDispatch(IDispatch* disp) { return AtlAxSetExternalDispatch(m_hWnd, disp); }
};

// A dialog whose template may hold "AtlAxWin" entries: the host class is registered before the
// dialog is created.
template <class T, class TBase = CWindow>
class CAxDialogImpl : public CDialogImpl<T, TBase> {
 public:
  INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM init = 0) {
    AtlAxWinInit();
    return CDialogImpl<T, TBase>::DoModal(parent, init);
  }
  HWND Create(HWND parent, LPARAM init = 0) {
    AtlAxWinInit();
    return CDialogImpl<T, TBase>::Create(parent, init);
  }
};
