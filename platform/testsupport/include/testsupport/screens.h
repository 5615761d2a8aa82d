#pragma once
// The screen test harness: drive a dialog or hosted screen and check what it asks the user.
// - ModalScript: the modal windows (dialog boxes, message boxes, file dialogs) a test expects,
//   in order, each answered by a button or an action; an unexpected one fails the test and is
//   cancelled, and a prompt that never came fails it when the script ends.
// - ConsoleDouble: the console object screens are given (it answers QueryInterface for the
//   console's interface): records message boxes, dialogs asked for, navigation and notices, and
//   answers message boxes and dialogs from a script.
// - ScreenHarness: both together, checked when it goes.
#include <atlcom.h>
#include <winuser.h>

#include "screenkit/CLIDialog.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qebo::test {

// The caption of a window, and the text of a message box (empty for other windows).
std::u16string windowCaption(HWND hwnd);
std::u16string messageBoxText(HWND hwnd);
// Presses a button of a dialog as its click does (WM_COMMAND, BN_CLICKED from the button).
void pressDialogButton(HWND dialog, int id);

class ModalScript {
 public:
  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // A modal window with this caption (and, when given, a message-box text holding `textPart`),
  // answered by pressing `button`.
  ModalScript& expect(std::u16string caption, int button, std::u16string textPart = {});
  // A modal window with this caption, handed to `action` (which must end it).
  ModalScript& expect(std::u16string caption, std::function<void(HWND)> action);
  // The captions of the modal windows seen so far, expected or not.
  const std::vector<std::u16string>& seen() const { return seen_; }
  // Fails the test for every expected window that has not come; forgets them.
  void verify();

 private:
  struct Step;
  void arm();
  std::deque<Step*> steps_;
  std::vector<std::u16string> seen_;
};

// A message box the console was asked to show.
struct ShownMessage {
  std::u16string code;  // the code, or the plain text
  std::vector<std::u16string> inserts;
  std::u16string title;  // empty when omitted
  LONG type = 0;
  LONG owner = 0;  // 0 when omitted
};

// What screens call on the console, by name (dispatch ids are the double's own).
struct IQeboConsoleDouble : IDispatch {
  STDMETHOD(MessageBox)
  (VARIANT vtMessage, VARIANT vtTitle, VARIANT vtType, VARIANT vtPerentWnd, VARIANT* pRetCode) PURE;
  STDMETHOD(ShowDialog)(BSTR bstrProgId, VARIANT vtReserved, VARIANT* pRetCode) PURE;
  STDMETHOD(Navigate)(BSTR bstrProgId, VARIANT vtType, VARIANT vtModal) PURE;
  STDMETHOD(Notify)(LONG MessageId, VARIANT vtParam) PURE;
};
QEBO_DEFINE_IID(IQeboConsoleDouble, "6C1D0A52-7E43-4F7B-9C55-3B0E2A9D41C7");

class ATL_NO_VTABLE ConsoleDouble : public CComObjectRootEx<CComSingleThreadModel>,
                                    public IDispatchImpl<IQeboConsoleDouble> {
 public:
  BEGIN_COM_MAP(ConsoleDouble)
  COM_INTERFACE_ENTRY(IQeboConsoleDouble)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_IID(IID_CLIConsole, IQeboConsoleDouble)
  END_COM_MAP()

  // A new double with one reference held by the pointer.
  static CComPtr<ConsoleDouble> Create();

  // The next message box must show `code`; it answers `answer` (1 OK, 2 Cancel, 6 Yes, 7 No).
  ConsoleDouble& expectMessage(std::u16string code, LONG answer = IDOK);
  // The next ShowDialog must ask for `progId`; it answers `endCode` (or runs `action`, whose
  // result is the answer).
  ConsoleDouble& expectDialog(std::u16string progId, LONG endCode);
  ConsoleDouble& expectDialog(std::u16string progId, std::function<LONG()> action);
  // Fails the test for every scripted message or dialog that has not come; forgets them.
  void verify();

  std::vector<ShownMessage> messages;
  std::vector<std::u16string> dialogs;     // ProgIDs asked for
  std::vector<std::u16string> navigation;  // ProgIDs navigated to
  std::vector<LONG> notices;               // Notify codes

  STDMETHOD(MessageBox)
  (VARIANT vtMessage, VARIANT vtTitle, VARIANT vtType, VARIANT vtPerentWnd, VARIANT* pRetCode) override;
  STDMETHOD(ShowDialog)(BSTR bstrProgId, VARIANT vtReserved, VARIANT* pRetCode) override;
  STDMETHOD(Navigate)(BSTR bstrProgId, VARIANT vtType, VARIANT vtModal) override;
  STDMETHOD(Notify)(LONG MessageId, VARIANT vtParam) override;

 private:
  struct Expected {
    std::u16string key;
    LONG answer = 0;
    std::function<LONG()> action;
  };
  std::deque<Expected> expectedMessages_, expectedDialogs_;
};

class ScreenHarness {
 public:
  ScreenHarness() : console_(ConsoleDouble::Create()) {}
  ~ScreenHarness() {
    modals_.verify();
    console_->verify();
  }
  ModalScript& modals() { return modals_; }
  ConsoleDouble& console() { return *console_; }
  // The console as screens receive it.
  IDispatch* consoleDispatch() { return static_cast<IDispatch*>(console_.p); }

 private:
  ModalScript modals_;
  CComPtr<ConsoleDouble> console_;
};

}  // namespace qebo::test

BEGIN_DISPATCH_TABLE(qebo::test::IQeboConsoleDouble)
DISP_METHOD(1, u"MessageBox", &qebo::test::IQeboConsoleDouble::MessageBox)
DISP_METHOD(2, u"ShowDialog", &qebo::test::IQeboConsoleDouble::ShowDialog)
DISP_METHOD_NORETVAL(3, u"Navigate", &qebo::test::IQeboConsoleDouble::Navigate)
DISP_METHOD_NORETVAL(4, u"Notify", &qebo::test::IQeboConsoleDouble::Notify)
END_DISPATCH_TABLE()
