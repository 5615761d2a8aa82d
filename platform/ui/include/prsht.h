#pragma once
// Property sheets and wizards: pages from dialog templates in a frame with the wizard buttons.
#include <winuser.h>

struct _PSP;
typedef struct _PSP* HPROPSHEETPAGE;
struct _PROPSHEETPAGEW;
typedef UINT(CALLBACK* LPFNPSPCALLBACKW)(HWND hwnd, UINT msg, struct _PROPSHEETPAGEW* page);

#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
#define PSP_USECALLBACK 0x00000080
#define PSP_PREMATURE 0x00000400
#define PSP_HIDEHEADER 0x00000800
#define PSP_USEHEADERTITLE 0x00001000
#define PSP_USEHEADERSUBTITLE 0x00002000

#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

typedef struct _PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCWSTR pszTemplate;
  HICON hIcon;
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
  LPCWSTR pszHeaderTitle;
  LPCWSTR pszHeaderSubTitle;
} PROPSHEETPAGEW, *LPPROPSHEETPAGEW;
typedef const PROPSHEETPAGEW* LPCPROPSHEETPAGEW;
typedef PROPSHEETPAGEW PROPSHEETPAGE;

// The ANSI page: the same layout with CP932 texts.
struct _PROPSHEETPAGEA;
typedef UINT(CALLBACK* LPFNPSPCALLBACKA)(HWND hwnd, UINT msg, struct _PROPSHEETPAGEA* page);
typedef struct _PROPSHEETPAGEA {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCSTR pszTemplate;
  HICON hIcon;
  LPCSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKA pfnCallback;
  UINT* pcRefParent;
  LPCSTR pszHeaderTitle;
  LPCSTR pszHeaderSubTitle;
} PROPSHEETPAGEA, *LPPROPSHEETPAGEA;
typedef const PROPSHEETPAGEA* LPCPROPSHEETPAGEA;

#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARDHASFINISH 0x00000010
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSH_RTLREADING 0x00000800
#define PSH_WIZARDCONTEXTHELP 0x00001000

// PSCB_PRECREATE comes before the frame is made, with the frame's qebo::ui::DialogTemplate*
// (which the callback may change); PSCB_INITIALIZED once the frame is made, before the first page.
typedef int(CALLBACK* PFNPROPSHEETCALLBACK)(HWND hwnd, UINT msg, LPARAM lParam);
#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

typedef struct _PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  HICON hIcon;
  LPCWSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;
  };
  union {
    LPCPROPSHEETPAGEW ppsp;
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
} PROPSHEETHEADERW, *LPPROPSHEETHEADERW;
typedef const PROPSHEETHEADERW* LPCPROPSHEETHEADERW;
typedef PROPSHEETHEADERW PROPSHEETHEADER;

typedef struct _PROPSHEETHEADERA {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  HICON hIcon;
  LPCSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCSTR pStartPage;
  };
  union {
    LPCPROPSHEETPAGEA ppsp;
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
} PROPSHEETHEADERA, *LPPROPSHEETHEADERA;
typedef const PROPSHEETHEADERA* LPCPROPSHEETHEADERA;

QEBO_API HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
QEBO_API BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Modal wizard: 1 when it ended with Finish, 0 when cancelled. Modal tabbed sheet: 1 when
// changes were saved (OK, or Apply before Cancel), ID_PSRESTARTWINDOWS or ID_PSREBOOTSYSTEM
// instead when a page asked for it, 0 when nothing was saved. -1 on error. Modeless: the sheet's
// window; a tabbed one stays, hidden, when it ends (PSM_GETCURRENTPAGEHWND then gives NULL and
// PSM_GETRESULT the result) until its owner destroys it.
QEBO_API INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header);
QEBO_API HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA page);
QEBO_API INT_PTR PropertySheetA(LPCPROPSHEETHEADERA header);
#define CreatePropertySheetPage CreatePropertySheetPageW
#define PropertySheet PropertySheetW

// Notifications to the pages (WM_NOTIFY with a PSHNOTIFY); results go in DWLP_MSGRESULT.
#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)

#define ID_PSRESTARTWINDOWS 0x2
#define ID_PSREBOOTSYSTEM (ID_PSRESTARTWINDOWS | 0x1)

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

typedef struct _PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;

// Messages to the sheet.
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_RESTARTWINDOWS (WM_USER + 105)
#define PSM_REBOOTSYSTEM (WM_USER + 106)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETWIZBUTTONS (WM_USER + 112)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_SETCURSELID (WM_USER + 114)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_INSERTPAGE (WM_USER + 119)
#define PSM_SETTITLEW (WM_USER + 120)
#define PSM_SETTITLE PSM_SETTITLEW
#define PSM_SETFINISHTEXTW (WM_USER + 121)
#define PSM_SETFINISHTEXT PSM_SETFINISHTEXTW
#define PSM_HWNDTOINDEX (WM_USER + 129)
#define PSM_INDEXTOHWND (WM_USER + 130)
#define PSM_PAGETOINDEX (WM_USER + 131)
#define PSM_INDEXTOPAGE (WM_USER + 132)
#define PSM_IDTOINDEX (WM_USER + 133)
#define PSM_INDEXTOID (WM_USER + 134)
#define PSM_GETRESULT (WM_USER + 135)

#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

// The sheet's own buttons (with IDOK, IDCANCEL and IDHELP).
#define ID_APPLY_NOW 0x3021
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025
#ifndef IDHELP
#define IDHELP 9
#endif
// The Help command a page gets when the Help button is pressed.
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

#define PropSheet_SetWizButtons(h, f) PostMessageW(h, PSM_SETWIZBUTTONS, 0, (LPARAM)(f))
#define PropSheet_PressButton(h, b) PostMessageW(h, PSM_PRESSBUTTON, (WPARAM)(b), 0)
#define PropSheet_SetFinishText(h, t) SendMessageW(h, PSM_SETFINISHTEXTW, 0, (LPARAM)(t))
#define PropSheet_SetCurSel(h, hp, i) SendMessageW(h, PSM_SETCURSEL, (WPARAM)(i), (LPARAM)(hp))
#define PropSheet_GetCurrentPageHwnd(h) ((HWND)SendMessageW(h, PSM_GETCURRENTPAGEHWND, 0, 0))
#define PropSheet_Changed(h, page) SendMessageW(h, PSM_CHANGED, (WPARAM)(page), 0)
#define PropSheet_UnChanged(h, page) SendMessageW(h, PSM_UNCHANGED, (WPARAM)(page), 0)
#define PropSheet_Apply(h) SendMessageW(h, PSM_APPLY, 0, 0)
#define PropSheet_CancelToClose(h) PostMessageW(h, PSM_CANCELTOCLOSE, 0, 0)
#define PropSheet_SetTitle(h, style, t) SendMessageW(h, PSM_SETTITLEW, (WPARAM)(style), (LPARAM)(t))
#define PropSheet_QuerySiblings(h, wp, lp) SendMessageW(h, PSM_QUERYSIBLINGS, (WPARAM)(wp), (LPARAM)(lp))
inline HWND PropSheet_GetTabControl(HWND h) {
  return reinterpret_cast<HWND>(SendMessageW(h, PSM_GETTABCONTROL, 0, 0));
}
inline BOOL PropSheet_IsDialogMessage(HWND h, MSG* m) {
  return static_cast<BOOL>(SendMessageW(h, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(m)));
}
inline BOOL PropSheet_AddPage(HWND h, HPROPSHEETPAGE page) {
  return static_cast<BOOL>(SendMessageW(h, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(page)));
}
// `after`: the index to insert at, or the page to insert after.
#define PropSheet_InsertPage(h, after, hp) SendMessageW(h, PSM_INSERTPAGE, (WPARAM)(after), (LPARAM)(hp))
#define PropSheet_RemovePage(h, i, hp) SendMessageW(h, PSM_REMOVEPAGE, (WPARAM)(i), (LPARAM)(hp))
#define PropSheet_SetCurSelByID(h, id) SendMessageW(h, PSM_SETCURSELID, 0, (LPARAM)(id))
#define PropSheet_RestartWindows(h) SendMessageW(h, PSM_RESTARTWINDOWS, 0, 0)
#define PropSheet_RebootSystem(h) SendMessageW(h, PSM_REBOOTSYSTEM, 0, 0)
#define PropSheet_GetResult(h) SendMessageW(h, PSM_GETRESULT, 0, 0)
inline int PropSheet_HwndToIndex(HWND h, HWND page) {
  return static_cast<int>(SendMessageW(h, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0));
}
inline HWND PropSheet_IndexToHwnd(HWND h, int i) {
  return reinterpret_cast<HWND>(SendMessageW(h, PSM_INDEXTOHWND, static_cast<WPARAM>(i), 0));
}
inline int PropSheet_PageToIndex(HWND h, HPROPSHEETPAGE page) {
  return static_cast<int>(SendMessageW(h, PSM_PAGETOINDEX, 0, reinterpret_cast<LPARAM>(page)));
}
inline HPROPSHEETPAGE PropSheet_IndexToPage(HWND h, int i) {
  return reinterpret_cast<HPROPSHEETPAGE>(SendMessageW(h, PSM_INDEXTOPAGE, static_cast<WPARAM>(i), 0));
}
#define PropSheet_IdToIndex(h, id) static_cast<int>(SendMessageW(h, PSM_IDTOINDEX, 0, (LPARAM)(id)))
#define PropSheet_IndexToId(h, i) SendMessageW(h, PSM_INDEXTOID, (WPARAM)(i), 0)
