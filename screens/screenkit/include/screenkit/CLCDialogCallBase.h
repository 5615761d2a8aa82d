#pragma once
// The dialog call layer: a launcher is a small COM object that the console creates by ProgID,
// hands the console (Initialize) and asks to run its dialog (DoModal), which answers the end code
// as VT_I4. The launcher creates its dialog object T at the first Initialize or DoModal, keeps
// it for its own life and never resets it, so a second run shows the same object again.
//
// A launcher class is one of the templates with its class identity:
//
//   class ATL_NO_VTABLE CLCX050Call : public CComObjectRootEx<CComSingleThreadModel>,
//                                     public CComCoClass<CLCX050Call, &CLSID_CLCX050Call>,
//                                     public CLCMFCDialogCallBase<CLCX050>,
//                                     public ISupportErrorInfoImpl<&IID_CLIDialog> { ... };
//
// Two templates:
// - CLCDialogCallBase<T>: T is an ATL dialog (CDialogImpl/CAxDialogImpl): DoModal(parent, 0) over
//   the owner argument, or the desktop window when the argument is omitted.
// - CLCMFCDialogCallBase<T>: the owner argument is not used; T runs by its kind
//   (T::kRunKind, DialogRunKind below) over the thread's active window.
//
// Every T offers a constructor without arguments, SetConsole(IDispatch*) (CLCConsoleHolder) and
// a virtual destructor.
#include <atlhost.h>
#include <prsht.h>

#include <vector>

#include "screenkit/CLIDialog.h"

namespace qebo::screenkit {

enum class DialogRunKind {
  Modal,        // T::DoModal(owner): a modal dialog; its end code
  WizardSheet,  // T::DoModal(owner): a wizard property sheet (CLCPropertySheet); its end code
  PrintDialog,  // T::DoModal(owner): a print dialog on T's own template; IDOK or IDCANCEL
  AxOwnLoop,    // T::DoModal(active window, 0) of CAxDialogImplEx: the stored result, -1 on failure
  Modeless,     // T::Window() / T::CreateModeless(owner): returns at once (ModelessAnswers)
};

// What a modeless launcher answers. The libraries differ: one answers the new window's handle,
// 0 when the window exists already; another -1 in both cases and when creation fails; a third
// always -1.
struct ModelessAnswers {
  LONG whenExists = 0;
  LONG whenCreateFails = -1;
  bool handleWhenCreated = true;  // false: `whenCreated`
  LONG whenCreated = -1;
};

// A window handle as the 32-bit number that crosses interfaces, and back.
inline LONG HandleToLong32(HWND h) { return static_cast<LONG>(reinterpret_cast<intptr_t>(h)); }
inline HWND LongToHandle32(LONG v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v)); }

// The owner a class-library dialog gets: the thread's active window's top-level window, and
// that window's last active pop-up. Null when the thread has no active window.
HWND ClassLibraryOwner();
// The parent of an ATL launcher: the desktop window for an omitted argument (VT_ERROR), else the
// argument as a 32-bit number. False when the argument is not a number.
bool ParentFromVariant(const VARIANT& v, HWND* parent);
// Puts the result into pRetCode as VT_I4 (what it held before is cleared).
HRESULT AnswerI4(LONG result, VARIANT* pRetCode);

}  // namespace qebo::screenkit

// Keeps the console a dialog object was given, queried for CLIConsole (null when the object
// does not offer it). A dialog class derives from it, or offers SetConsole of its own.
class CLCConsoleHolder {
 public:
  virtual ~CLCConsoleHolder() = default;
  virtual void SetConsole(IDispatch* console) {
    m_pConsole.Release();
    if (console) console->QueryInterface(IID_CLIConsole, reinterpret_cast<void**>(&m_pConsole));
  }
  IDispatch* Console() const { return m_pConsole; }

 protected:
  CComPtr<IDispatch> m_pConsole;
};

// The common half of both launchers: the dialog object and Initialize.
template <class T>
class ATL_NO_VTABLE CLCDialogCallCommon : public IDispatchImpl<CLIDialog> {
 public:
  virtual ~CLCDialogCallCommon() { delete m_pDialog; }
  STDMETHOD(Initialize)(IDispatch* pConsole) override {
    if (!pConsole) return E_POINTER;
    Dialog()->SetConsole(pConsole);
    return S_OK;
  }
  // The dialog object, made on first need (tests and launchers read it).
  T* Dialog() {
    if (!m_pDialog) m_pDialog = new T();
    return m_pDialog;
  }

 protected:
  T* m_pDialog = nullptr;
};

// The ATL launcher.
template <class T>
class ATL_NO_VTABLE CLCDialogCallBase : public CLCDialogCallCommon<T> {
 public:
  STDMETHOD(DoModal)(VARIANT vtMainWindow, VARIANT* pRetCode) override {
    HWND parent = nullptr;
    if (!qebo::screenkit::ParentFromVariant(vtMainWindow, &parent)) return DISP_E_TYPEMISMATCH;
    if (!pRetCode) return E_POINTER;
    INT_PTR result = this->Dialog()->DoModal(parent, 0);
    return qebo::screenkit::AnswerI4(static_cast<LONG>(result), pRetCode);
  }
};

// The class-library launcher with its run kinds.
template <class T, qebo::screenkit::DialogRunKind Kind = T::kRunKind>
class ATL_NO_VTABLE CLCMFCDialogCallBase : public CLCDialogCallCommon<T> {
 public:
  STDMETHOD(DoModal)(VARIANT vtMainWindow, VARIANT* pRetCode) override {
    (void)vtMainWindow;
    if (!pRetCode) return E_POINTER;
    using qebo::screenkit::DialogRunKind;
    T* dialog = this->Dialog();
    LONG result = -1;
    if constexpr (Kind == DialogRunKind::AxOwnLoop) {
      result = static_cast<LONG>(dialog->DoModal(::GetActiveWindow(), 0));
    } else if constexpr (Kind == DialogRunKind::Modeless) {
      constexpr qebo::screenkit::ModelessAnswers answers = T::kModelessAnswers;
      if (::IsWindow(dialog->Window())) {
        result = answers.whenExists;
      } else {
        HWND h = dialog->CreateModeless(qebo::screenkit::ClassLibraryOwner());
        if (!h)
          result = answers.whenCreateFails;
        else
          result = answers.handleWhenCreated ? qebo::screenkit::HandleToLong32(h) : answers.whenCreated;
      }
    } else {
      result = static_cast<LONG>(dialog->DoModal(qebo::screenkit::ClassLibraryOwner()));
    }
    return qebo::screenkit::AnswerI4(result, pRetCode);
  }
};

// An ATL dialog with ActiveX children run modally by a loop of its own, so that every keyboard
// message is offered to the focused control first. T's handlers store the end code in
// m_nModalResult and end the loop with WM_QUIT (WM_CLOSE does that, keeping the code stored so
// far). T's message map chains to this one.
template <class T, class TBase = CWindow>
class CAxDialogImplEx : public CAxDialogImpl<T, TBase> {
 public:
  int m_nModalResult = -1;

  int DoModal(HWND parent = ::GetActiveWindow(), LPARAM init = 0) {
    if (parent) ::EnableWindow(parent, FALSE);
    m_nModalResult = -1;
    HWND dialog = CAxDialogImpl<T, TBase>::Create(parent, init);
    if (!dialog) {
      if (parent) ::EnableWindow(parent, TRUE);
      return -1;
    }
    ::ShowWindow(dialog, SW_SHOW);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (!::IsWindow(dialog) || !PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
    if (parent) ::EnableWindow(parent, TRUE);
    if (::IsWindow(dialog)) ::DestroyWindow(dialog);
    return m_nModalResult;
  }

  // Keys go to the hosted control that holds the focus (its accelerators, Tab out of it), then
  // to the dialog's keyboard handling. TRUE when the message was used.
  BOOL PreTranslateMessage(MSG* msg) {
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
        AtlAxTranslateDialogMessage(this->m_hWnd, msg))
      return TRUE;
    return ::IsDialogMessageW(this->m_hWnd, msg);
  }

  BEGIN_MSG_MAP(CAxDialogImplEx)
  MESSAGE_HANDLER(WM_CLOSE, OnClose)
  END_MSG_MAP()

  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    ::PostQuitMessage(0);
    return 0;
  }
};

// A page of a wizard sheet: an ATL-style message map over the page's dialog template T::IDD.
// The sheet binds the object to its page window.
class CLCPropertyPageBase : public CWindowImplRoot, public CLCConsoleHolder {
 public:
  virtual int TemplateId() const = 0;
  virtual HINSTANCE TemplateModule() const { return nullptr; }
  virtual DWORD PageFlags() const { return 0; }
  static INT_PTR CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

template <class T>
class CLCPropertyPageImpl : public CLCPropertyPageBase {
 public:
  int TemplateId() const override { return T::IDD; }
};

// A wizard property sheet of pages it does not own; SetConsole hands the console on to every
// page. DoModal runs the sheet: IDOK when it was finished, IDCANCEL when cancelled, -1 when it
// could not be made.
class CLCPropertySheet : public CLCConsoleHolder {
 public:
  explicit CLCPropertySheet(std::u16string caption = {}, DWORD flags = PSH_WIZARD)
      : m_caption(std::move(caption)), m_flags(flags) {}
  void AddPage(CLCPropertyPageBase* page) { m_pages.push_back(page); }
  void SetConsole(IDispatch* console) override {
    CLCConsoleHolder::SetConsole(console);
    for (CLCPropertyPageBase* p : m_pages) p->SetConsole(console);
  }
  virtual INT_PTR DoModal(HWND owner);

 protected:
  std::u16string m_caption;
  DWORD m_flags;
  std::vector<CLCPropertyPageBase*> m_pages;
};
