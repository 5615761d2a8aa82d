#pragma once
// A control for the host window's tests (not a product class): on in-place activation it makes
// a child "Static" window in the window its site names, and reports what the host did to it.
#include <atlcom.h>
#include <winui/oleidl.h>

struct ITestAxProbe : IUnknown {
  // The object the site gives as the extended control (null if none).
  STDMETHOD(External)(IDispatch** disp) PURE;
  // The child window, whether a client site is set, and how often Close was called.
  STDMETHOD(State)(HWND* child, BOOL* hasSite, LONG* closes) PURE;
};
QEBO_DEFINE_IID(ITestAxProbe, "7C3E2A41-1B6D-4F8E-9A27-5D0C4E8B1F01");

QEBO_DEFINE_CLSID(CLSID_QeboTestAxControl, "7C3E2A41-1B6D-4F8E-9A27-5D0C4E8B1F11");
