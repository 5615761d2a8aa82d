#pragma once
// The schema-check error dialog ("SC00X999"): lists the messages of the last run, each under the
// place in the filing where it lies, in Japanese when the handler has a message table, and lets
// the user print the list, save it as UTF-8 text or open the help. All such dialogs of all
// processes take turns (at most 60 s) on one lock while they fill, print, save and close.
#include <atlbase.h>
#include <atlhost.h>
#include <atlwin.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <winapi/processlock.h>
#include "CLCXSValidateHandler.h"

namespace qebo::qbschemacheck {

// What the dialog shows, prints and saves for the records of a handler.
struct ErrorListText {
  std::vector<std::u16string> list;   // the list box's lines
  std::vector<std::u16string> print;  // the print job's lines
  size_t longest = 0;                 // the longest location or message, in characters

  static ErrorListText Build(const CLCXSValidateHandler& handler, IDispatch* console);
  // The saved file's bytes: UTF-8, no byte-order mark, CR LF after every line.
  std::string SavedBytes() const;
};

// Writes the saved file; empty on success, else the message code the user is shown
// ("HCL3410E" for a reserved name, "HCL8000E" not writable, "HCL3330E" cannot be created,
// "HCL3260E" cannot be written).
std::u16string SaveErrorList(const std::u16string& path, const std::string& bytes);

class CLCValidateDialog : public CAxDialogImpl<CLCValidateDialog> {
 public:
  enum { IDD = 102 };
  static HINSTANCE GetDialogModule();

  CLCValidateDialog(CLCXSValidateHandler& handler, IDispatch* console, std::u16string stateName);
  ~CLCValidateDialog();

  BEGIN_MSG_MAP(CLCValidateDialog)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  COMMAND_HANDLER(IDOK, BN_CLICKED, OnOK)
  COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
  COMMAND_HANDLER(203, BN_CLICKED, OnClickedPrint)
  COMMAND_HANDLER(204, BN_CLICKED, OnClickedSave)
  COMMAND_HANDLER(205, BN_CLICKED, OnClickedHelp)
  END_MSG_MAP()

  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnOK(WORD, WORD, HWND, BOOL&);
  LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
  LRESULT OnClickedPrint(WORD, WORD, HWND, BOOL&);
  LRESULT OnClickedSave(WORD, WORD, HWND, BOOL&);
  LRESULT OnClickedHelp(WORD, WORD, HWND, BOOL&);

 private:
  bool Lock(const char* where);
  void Message(const VARIANT& message);

  CLCXSValidateHandler& handler_;
  CComPtr<IDispatch> console_;
  std::u16string stateName_;
  ProcessLock lock_;
  ErrorListText text_;
};

}  // namespace qebo::qbschemacheck
