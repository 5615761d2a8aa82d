#pragma once
// Tab control ("SysTabControl32"): a row (or rows) of tabs over a display area, one of them
// selected; the parent hears of a change of selection through TCN_SELCHANGING (which may refuse
// it) and TCN_SELCHANGE. A part of <commctrl.h>: include that.
#include <winuser.h>

#define WC_TABCONTROLW u"SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLW

#define TCS_SCROLLOPPOSITE 0x0001
#define TCS_BOTTOM 0x0002
#define TCS_RIGHT 0x0002
#define TCS_MULTISELECT 0x0004
#define TCS_FLATBUTTONS 0x0008
#define TCS_FORCEICONLEFT 0x0010
#define TCS_FORCELABELLEFT 0x0020
#define TCS_HOTTRACK 0x0040
#define TCS_VERTICAL 0x0080
#define TCS_TABS 0x0000
#define TCS_BUTTONS 0x0100
#define TCS_SINGLELINE 0x0000
#define TCS_MULTILINE 0x0200
#define TCS_RIGHTJUSTIFY 0x0000
#define TCS_FIXEDWIDTH 0x0400
#define TCS_RAGGEDRIGHT 0x0800
#define TCS_FOCUSONBUTTONDOWN 0x1000
#define TCS_OWNERDRAWFIXED 0x2000
#define TCS_TOOLTIPS 0x4000
#define TCS_FOCUSNEVER 0x8000

#define TCM_FIRST 0x1300
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_SETITEMSIZE (TCM_FIRST + 41)
#define TCM_SETPADDING (TCM_FIRST + 43)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_DESELECTALL (TCM_FIRST + 50)
#define TCM_HIGHLIGHTITEM (TCM_FIRST + 51)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
#define TCM_GETITEM TCM_GETITEMW
#define TCM_SETITEM TCM_SETITEMW
#define TCM_INSERTITEM TCM_INSERTITEMW

#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010

#define TCIS_BUTTONPRESSED 0x0001
#define TCIS_HIGHLIGHTED 0x0002

typedef struct tagTCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
} TCITEMW, *LPTCITEMW;
typedef TCITEMW TCITEM;
typedef LPTCITEMW LPTCITEM;

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

typedef struct tagTCHITTESTINFO {
  POINT pt;
  UINT flags;
} TCHITTESTINFO, *LPTCHITTESTINFO;

#define TCN_FIRST (0U - 550U)
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)
#define TCN_FOCUSCHANGE (TCN_FIRST - 4)

#pragma pack(push, 1)
typedef struct tagTCKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
} NMTCKEYDOWN;
#pragma pack(pop)

typedef struct _IMAGELIST* HIMAGELIST;

inline HIMAGELIST TabCtrl_GetImageList(HWND h) {
  return reinterpret_cast<HIMAGELIST>(SendMessageW(h, TCM_GETIMAGELIST, 0, 0));
}
inline HIMAGELIST TabCtrl_SetImageList(HWND h, HIMAGELIST images) {
  return reinterpret_cast<HIMAGELIST>(SendMessageW(h, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)));
}
inline int TabCtrl_GetItemCount(HWND h) { return static_cast<int>(SendMessageW(h, TCM_GETITEMCOUNT, 0, 0)); }
inline BOOL TabCtrl_GetItem(HWND h, int i, TCITEMW* item) {
  return static_cast<BOOL>(
      SendMessageW(h, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
}
inline BOOL TabCtrl_SetItem(HWND h, int i, const TCITEMW* item) {
  return static_cast<BOOL>(
      SendMessageW(h, TCM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
}
inline int TabCtrl_InsertItem(HWND h, int i, const TCITEMW* item) {
  return static_cast<int>(
      SendMessageW(h, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
}
inline BOOL TabCtrl_DeleteItem(HWND h, int i) {
  return static_cast<BOOL>(SendMessageW(h, TCM_DELETEITEM, static_cast<WPARAM>(i), 0));
}
inline BOOL TabCtrl_DeleteAllItems(HWND h) {
  return static_cast<BOOL>(SendMessageW(h, TCM_DELETEALLITEMS, 0, 0));
}
inline BOOL TabCtrl_GetItemRect(HWND h, int i, RECT* r) {
  return static_cast<BOOL>(
      SendMessageW(h, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r)));
}
inline int TabCtrl_GetCurSel(HWND h) { return static_cast<int>(SendMessageW(h, TCM_GETCURSEL, 0, 0)); }
inline int TabCtrl_SetCurSel(HWND h, int i) {
  return static_cast<int>(SendMessageW(h, TCM_SETCURSEL, static_cast<WPARAM>(i), 0));
}
inline int TabCtrl_HitTest(HWND h, TCHITTESTINFO* info) {
  return static_cast<int>(SendMessageW(h, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
inline void TabCtrl_AdjustRect(HWND h, BOOL larger, RECT* r) {
  SendMessageW(h, TCM_ADJUSTRECT, static_cast<WPARAM>(larger), reinterpret_cast<LPARAM>(r));
}
inline DWORD TabCtrl_SetItemSize(HWND h, int x, int y) {
  return static_cast<DWORD>(SendMessageW(h, TCM_SETITEMSIZE, 0, MAKELPARAM(x, y)));
}
inline void TabCtrl_SetPadding(HWND h, int x, int y) { SendMessageW(h, TCM_SETPADDING, 0, MAKELPARAM(x, y)); }
inline int TabCtrl_GetRowCount(HWND h) { return static_cast<int>(SendMessageW(h, TCM_GETROWCOUNT, 0, 0)); }
inline int TabCtrl_GetCurFocus(HWND h) { return static_cast<int>(SendMessageW(h, TCM_GETCURFOCUS, 0, 0)); }
inline void TabCtrl_SetCurFocus(HWND h, int i) {
  SendMessageW(h, TCM_SETCURFOCUS, static_cast<WPARAM>(i), 0);
}
inline void TabCtrl_DeselectAll(HWND h, BOOL excludeFocus) {
  SendMessageW(h, TCM_DESELECTALL, static_cast<WPARAM>(excludeFocus), 0);
}
inline BOOL TabCtrl_HighlightItem(HWND h, int i, BOOL highlight) {
  return static_cast<BOOL>(
      SendMessageW(h, TCM_HIGHLIGHTITEM, static_cast<WPARAM>(i), MAKELPARAM(highlight ? 1 : 0, 0)));
}
