#pragma once
// Controls for the host window's tests (not product classes), and what they report of the
// host's calls. "QeboTest.AxControl" is windowed: on in-place activation it makes a child window
// in the window its site names, offers an in-place active object and a mnemonic (Alt+M).
// "QeboTest.AxWindowless" asks to be windowless, draws a coloured rectangle through its view
// and takes its messages from the host; it activates quickly through IQuickActivate.
#include <atlcom.h>
#include <oleidl.h>

#include <string>
#include <vector>

// What a test control saw; shared in process between the control and the test.
struct TestAxRecord {
  struct Message {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Message> translated;  // IOleInPlaceActiveObject::TranslateAccelerator
  std::vector<Message> childKeys;   // keys that reached the windowed control's own window
  std::vector<Message> messages;    // IOleInPlaceObjectWindowless::OnWindowMessage
  WPARAM swallowKey = 0;            // TranslateAccelerator answers S_OK for this key's WM_KEYDOWN
  int uiActivations = 0, uiDeactivations = 0, mnemonics = 0, draws = 0, inactiveMoves = 0;
  int setClientSiteCalls = 0;  // calls made by the host itself (not through QuickActivate)
  int advises = 0;             // IOleObject::Advise and IViewObject::SetAdvise with a sink
  bool uiActive = false, windowless = false, quickActivated = false;
  QACONTAINER quick{};
  RECT drawn{};                    // the bounds of the last Draw
  std::vector<std::string> steps;  // the windowed control's setup and activation, in order
  DWORD loaded = 0;                // the state IPersistStreamInit::Load read
  // The windowless control's answers to its site.
  HRESULT capture = E_FAIL, focus = E_FAIL;
};

struct ITestAxProbe : IUnknown {
  // The object the site gives as the extended control (null if none).
  STDMETHOD(External)(IDispatch** disp) PURE;
  // The child window, whether a client site is set, and how often Close was called.
  STDMETHOD(State)(HWND* child, BOOL* hasSite, LONG* closes) PURE;
  // What the control saw of its host.
  STDMETHOD(Record)(TestAxRecord** record) PURE;
};
QEBO_DEFINE_IID(ITestAxProbe, "7C3E2A41-1B6D-4F8E-9A27-5D0C4E8B1F01");

// The windowed control's events (a connection point; sinks answer this interface).
inline constexpr IID DIID_TestAxEvents = qebo_guid("7C3E2A41-1B6D-4F8E-9A27-5D0C4E8B1F02");

QEBO_DEFINE_CLSID(CLSID_QeboTestAxControl, "7C3E2A41-1B6D-4F8E-9A27-5D0C4E8B1F11");
QEBO_DEFINE_CLSID(CLSID_QeboTestAxWindowless, "7C3E2A41-1B6D-4F8E-9A27-5D0C4E8B1F12");

// Colours of the windowless control: before and after a click inside it.
inline constexpr COLORREF kTestAxIdleColour = 0x00C08000;     // RGB(0, 128, 192)
inline constexpr COLORREF kTestAxClickedColour = 0x000000FF;  // RGB(255, 0, 0)
// The windowless control's top-left corner of this size is transparent to the mouse.
inline constexpr int kTestAxHoleSize = 10;
