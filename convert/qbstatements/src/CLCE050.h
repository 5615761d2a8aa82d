#pragma once
// The XBRL import dialog ("SC00E050"): the kind of statement, the instance document and, for
// documents on other taxonomies, the taxonomy and linkbase references. OK checks the input and
// the instance's characters, then has the worker import it into the return. The dialog object
// lives as long as its launcher and is reused by every run.
#include <atlbase.h>
#include <atlwin.h>
#include <commctrl.h>

#include <string>

namespace qebo::qbstatements {

class CLCE050 : public CDialogImpl<CLCE050> {
 public:
  enum { IDD = 201 };
  enum {
    kKind = 203,
    kInstance = 204,
    kBrowse = 205,
    kTaxonomies = 206,
    kAddTaxonomy = 207,
    kDeleteTaxonomy = 208,
    kLinkbases = 209,
    kAddLinkbase = 210,
    kDeleteLinkbase = 211,
    kHelp = 212,
    kOther = 216,
    kTaxonomyLabel = 217,
    kLinkbaseLabel = 218
  };
  static HINSTANCE GetDialogModule();

  void SetStatement(IDispatch* statement) { statement_ = statement; }
  void SetConsole(IDispatch* console) { console_ = console; }
  short CancelFlag() const { return cancel_; }

  BEGIN_MSG_MAP(CLCE050)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  COMMAND_HANDLER(kKind, CBN_SELCHANGE, OnInputChange)
  COMMAND_HANDLER(kInstance, EN_CHANGE, OnInputChange)
  COMMAND_HANDLER(kOther, BN_CLICKED, OnOther)
  COMMAND_HANDLER(kBrowse, BN_CLICKED, OnBrowse)
  COMMAND_HANDLER(kAddTaxonomy, BN_CLICKED, OnAdd)
  COMMAND_HANDLER(kAddLinkbase, BN_CLICKED, OnAdd)
  COMMAND_HANDLER(kDeleteTaxonomy, BN_CLICKED, OnDelete)
  COMMAND_HANDLER(kDeleteLinkbase, BN_CLICKED, OnDelete)
  COMMAND_HANDLER(kHelp, BN_CLICKED, OnHelp)
  COMMAND_ID_HANDLER(IDOK, OnOK)
  COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
  MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
  END_MSG_MAP()

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnInputChange(WORD, WORD, HWND, BOOL&);
  LRESULT OnOther(WORD, WORD, HWND, BOOL&);
  LRESULT OnBrowse(WORD, WORD, HWND, BOOL&);
  LRESULT OnAdd(WORD, WORD, HWND, BOOL&);
  LRESULT OnDelete(WORD, WORD, HWND, BOOL&);
  LRESULT OnHelp(WORD, WORD, HWND, BOOL&);
  LRESULT OnOK(WORD, WORD, HWND, BOOL&);
  LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
  LRESULT OnNotify(UINT, WPARAM, LPARAM, BOOL&);

  bool Checked() const;
  std::u16string RowText(HWND list, int row, int column) const;
  void EnableLists(bool on);
  void UpdateDelete(HWND list);
  void SetWidths(int list, bool fitted);
  int TextWidth(HWND list, const std::u16string& text) const;
  void Refuse();  // empties the lists and ends with 2
  // Shows "HCL3550E" and selects the field for a path that is too long.
  bool RefusePathLength(const std::u16string& typed);
  // Steps of OK after the input checks: true when the dialog stays open.
  HRESULT Import(const std::u16string& reportId, const std::u16string& path, bool& stay);

  CComPtr<IDispatch> statement_;
  CComPtr<IDispatch> console_;
  short cancel_ = -1;
  bool defaultWidths_[2] = {true, true};
  int fitted_[4] = {150, 250, 150, 250};  // URI and file columns of the taxonomy, then linkbase list
};

}  // namespace qebo::qbstatements
