#pragma once
// The file-adding dialog of the XBRL import ("SC00E061"): one reference of an instance, the URI
// under which the instance refers to a taxonomy schema or a linkbase and the local file that
// holds it. Both texts come back trimmed; OK needs both.
#include <atlbase.h>
#include <atlwin.h>

#include <string>

namespace qebo::qbstatements {

class CLCE060 : public CDialogImpl<CLCE060> {
 public:
  enum { IDD = 202 };
  enum { kUri = 214, kFile = 213, kBrowse = 215 };
  static HINSTANCE GetDialogModule();

  CLCE060(bool taxonomy, IDispatch* console) : taxonomy_(taxonomy), console_(console) {}

  const std::u16string& Uri() const { return uri_; }
  const std::u16string& File() const { return file_; }

  BEGIN_MSG_MAP(CLCE060)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  COMMAND_HANDLER(kFile, EN_CHANGE, OnChange)
  COMMAND_HANDLER(kUri, EN_CHANGE, OnChange)
  COMMAND_HANDLER(kBrowse, BN_CLICKED, OnBrowse)
  COMMAND_ID_HANDLER(IDOK, OnOK)
  COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
  END_MSG_MAP()

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnChange(WORD, WORD, HWND, BOOL&);
  LRESULT OnBrowse(WORD, WORD, HWND, BOOL&);
  LRESULT OnOK(WORD, WORD, HWND, BOOL&);
  LRESULT OnCancel(WORD, WORD, HWND, BOOL&);

  bool taxonomy_;
  CComPtr<IDispatch> console_;
  std::u16string uri_, file_;
};

}  // namespace qebo::qbstatements
