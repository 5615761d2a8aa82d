#pragma once
// The screen library qbwizards: its type library, the interfaces of its classes (dual; members in
// vtable order, DISPIDs in the dispatch tables), class ids and ProgIDs. CLIDialog and
// CLIComponent are the shared contract interfaces of every screen library.
#include <atlcom.h>

#include "screenkit/CLIDialog.h"

inline constexpr GUID LIBID_QBWIZARDSLib = qebo_guid("EFFA7301-34EC-4233-B5A8-AE6166A2EAE1");

// The object the immediate-notification page scripts.
struct CLIG020UI : IDispatch {
  STDMETHOD(OnDisplayReceivedNotificationClick)(BSTR bsIndex) PURE;
  STDMETHOD(Initialize)(IDispatch* pConsole) PURE;
  STDMETHOD(put_hMainWindow)(LONG newVal) PURE;  // a method, not a property
};
QEBO_DEFINE_IID(CLIG020UI, "87D17CD6-A40E-45D9-AF4A-835AA013F855");

// The download status callbacks: one member set, four interfaces.
#define QBWIZARDS_DOWNLOAD_CALLBACK_INTERFACE(I, iid)                        \
  struct I : IDispatch {                                                     \
    STDMETHOD(Initialize)(IDispatch * pConsole) PURE;                        \
    STDMETHOD(get_hMainWindow)(LONG * pVal) PURE;                            \
    STDMETHOD(put_hMainWindow)(LONG newVal) PURE;                            \
    STDMETHOD(get_nAbort)(SHORT * pVal) PURE;                                \
    STDMETHOD(put_nAbort)(SHORT newVal) PURE;                                \
  };                                                                         \
  QEBO_DEFINE_IID(I, iid);                                                   \
  BEGIN_DISPATCH_TABLE(I)                                                    \
  DISP_METHOD_NORETVAL(1, u"Initialize", &I::Initialize)                     \
  DISP_PROPERTY(2, u"hMainWindow", &I::get_hMainWindow, &I::put_hMainWindow) \
  DISP_PROPERTY(3, u"nAbort", &I::get_nAbort, &I::put_nAbort)                \
  END_DISPATCH_TABLE()

QBWIZARDS_DOWNLOAD_CALLBACK_INTERFACE(CLIA057_CB, "C984B73E-9ED7-4770-A365-C32B3785279F")
QBWIZARDS_DOWNLOAD_CALLBACK_INTERFACE(CLIG011_050CB, "22E90A34-9348-40B6-B225-392D3ACC6831")
QBWIZARDS_DOWNLOAD_CALLBACK_INTERFACE(CLIK061_CB, "DE86CFC3-4859-4CA0-9A19-718395AC848C")
QBWIZARDS_DOWNLOAD_CALLBACK_INTERFACE(CLIN110_CB, "D31AB2EF-6D2D-452C-81D6-B75B0FDAF21D")

BEGIN_DISPATCH_TABLE(CLIG020UI)
DISP_METHOD_NORETVAL(1, u"OnDisplayReceivedNotificationClick", &CLIG020UI::OnDisplayReceivedNotificationClick)
DISP_METHOD_NORETVAL(2, u"Initialize", &CLIG020UI::Initialize)
DISP_METHOD_NORETVAL(3, u"put_hMainWindow", &CLIG020UI::put_hMainWindow)
END_DISPATCH_TABLE()

QEBO_DEFINE_CLSID(CLSID_CLCA057_CB, "24F37A62-49A5-48AB-BADF-9ECBFA99433A");
QEBO_DEFINE_CLSID(CLSID_CLCG011_050CB, "C7AE8C78-D1B5-4132-868C-F4699F03F279");
QEBO_DEFINE_CLSID(CLSID_CLCK061_CB, "D40C9E47-B585-4A89-BE86-C9DCF018C7F0");
QEBO_DEFINE_CLSID(CLSID_CLCN110_CB, "D8B7ECF1-7084-463E-9F28-1CEBDAA777DC");

// The message the business-ID login's callback posts to its window when the login has ended:
// wParam the login's HRESULT, lParam 0.
#define WM_NOTIFY_GBIZ_LOGIN_END 0x8069
