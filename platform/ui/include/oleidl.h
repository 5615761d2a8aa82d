#pragma once
// The OLE embedding and in-place activation interfaces a hosted control and its container
// speak to each other, with their Windows IIDs.
#include <ocidl.h>
#include <ole2.h>
#include <winuser.h>

struct IMoniker;
struct IOleInPlaceFrame;
struct IOleInPlaceUIWindow;
struct IOleInPlaceActiveObject;
struct IStorage;
struct IBindCtx;
struct tagLOGPALETTE;
typedef struct _POINTL {
  LONG x, y;
} POINTL;
typedef struct _RECTL {
  LONG left, top, right, bottom;
} RECTL, *PRECTL, *LPRECTL;
typedef const RECTL* LPCRECTL;
typedef SIZE SIZEL, *PSIZEL, *LPSIZEL;
typedef struct tagPOINTF {
  float x, y;
} POINTF;

#define OLEIVERB_PRIMARY 0L
#define OLEIVERB_SHOW (-1L)
#define OLEIVERB_OPEN (-2L)
#define OLEIVERB_HIDE (-3L)
#define OLEIVERB_UIACTIVATE (-4L)
#define OLEIVERB_INPLACEACTIVATE (-5L)
#define OLEIVERB_DISCARDUNDOSTATE (-6L)

#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLECLOSE_PROMPTSAVE 2

#define OLE_E_NOT_INPLACEACTIVE _HRESULT_TYPEDEF_(0x80040010L)

// Data transfer and advise types shared by the embedding interfaces.
typedef WORD CLIPFORMAT;
typedef struct tagDVTARGETDEVICE {
  DWORD tdSize;
  WORD tdDriverNameOffset, tdDeviceNameOffset, tdPortNameOffset, tdExtDevmodeOffset;
  BYTE tdData[1];
} DVTARGETDEVICE;
typedef struct tagFORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
} FORMATETC, *LPFORMATETC;
typedef struct tagSTGMEDIUM {
  DWORD tymed;
  union {
    HBITMAP hBitmap;
    HANDLE hMetaFilePict;
    HANDLE hEnhMetaFile;
    HGLOBAL hGlobal;
    LPOLESTR lpszFileName;
    IStream* pstm;
    IStorage* pstg;
  };
  IUnknown* pUnkForRelease;
} STGMEDIUM, *LPSTGMEDIUM;
#define TYMED_HGLOBAL 1
#define TYMED_FILE 2
#define TYMED_ISTREAM 4
#define TYMED_ISTORAGE 8
#define TYMED_GDI 16
#define TYMED_MFPICT 32
#define TYMED_ENHMF 64
#define TYMED_NULL 0
#define DVASPECT_CONTENT 1
#define DVASPECT_THUMBNAIL 2
#define DVASPECT_ICON 4
#define DVASPECT_DOCPRINT 8
#define DVASPECT_OPAQUE 16
#define DVASPECT_TRANSPARENT 32
#define DATADIR_GET 1
#define DATADIR_SET 2
#define ADVF_NODATA 1
#define ADVF_PRIMEFIRST 2
#define ADVF_ONLYONCE 4
#define ADVF_DATAONSTOP 64
struct IAdviseSink;
typedef struct tagSTATDATA {
  FORMATETC formatetc;
  DWORD advf;
  IAdviseSink* pAdvSink;
  DWORD dwConnection;
} STATDATA;
typedef struct tagOLEVERB {
  LONG lVerb;
  LPOLESTR lpszVerbName;
  DWORD fuFlags;
  DWORD grfAttribs;
} OLEVERB, *LPOLEVERB;
#define OLEVERBATTRIB_NEVERDIRTIES 1
#define OLEVERBATTRIB_ONCONTAINERMENU 2

struct IEnumFORMATETC : IUnknown {
  STDMETHOD(Next)(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) PURE;
  STDMETHOD(Skip)(ULONG celt) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumFORMATETC** ppenum) PURE;
};
QEBO_DEFINE_IID(IEnumFORMATETC, "00000103-0000-0000-C000-000000000046");

struct IEnumOLEVERB : IUnknown {
  STDMETHOD(Next)(ULONG celt, OLEVERB* rgelt, ULONG* pceltFetched) PURE;
  STDMETHOD(Skip)(ULONG celt) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumOLEVERB** ppenum) PURE;
};
QEBO_DEFINE_IID(IEnumOLEVERB, "00000104-0000-0000-C000-000000000046");

struct IEnumSTATDATA : IUnknown {
  STDMETHOD(Next)(ULONG celt, STATDATA* rgelt, ULONG* pceltFetched) PURE;
  STDMETHOD(Skip)(ULONG celt) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumSTATDATA** ppenum) PURE;
};
QEBO_DEFINE_IID(IEnumSTATDATA, "00000105-0000-0000-C000-000000000046");

struct IAdviseSink : IUnknown {
  STDMETHOD_(void, OnDataChange)(FORMATETC* pFormatetc, STGMEDIUM* pStgmed) PURE;
  STDMETHOD_(void, OnViewChange)(DWORD dwAspect, LONG lindex) PURE;
  STDMETHOD_(void, OnRename)(IMoniker* pmk) PURE;
  STDMETHOD_(void, OnSave)() PURE;
  STDMETHOD_(void, OnClose)() PURE;
};
QEBO_DEFINE_IID(IAdviseSink, "0000010F-0000-0000-C000-000000000046");

struct IAdviseSinkEx : IAdviseSink {
  STDMETHOD_(void, OnViewStatusChange)(DWORD dwViewStatus) PURE;
};
QEBO_DEFINE_IID(IAdviseSinkEx, "3AF24290-0C96-11CE-A0CF-00AA00600AB8");

struct IDataObject : IUnknown {
  STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) PURE;
  STDMETHOD(GetDataHere)(FORMATETC* pformatetc, STGMEDIUM* pmedium) PURE;
  STDMETHOD(QueryGetData)(FORMATETC* pformatetc) PURE;
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) PURE;
  STDMETHOD(SetData)(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) PURE;
  STDMETHOD(EnumFormatEtc)(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) PURE;
  STDMETHOD(DAdvise)(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) PURE;
  STDMETHOD(DUnadvise)(DWORD dwConnection) PURE;
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenumAdvise) PURE;
};
QEBO_DEFINE_IID(IDataObject, "0000010E-0000-0000-C000-000000000046");

struct IOleAdviseHolder : IUnknown {
  STDMETHOD(Advise)(IAdviseSink* pAdvise, DWORD* pdwConnection) PURE;
  STDMETHOD(Unadvise)(DWORD dwConnection) PURE;
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise) PURE;
  STDMETHOD(SendOnRename)(IMoniker* pmk) PURE;
  STDMETHOD(SendOnSave)() PURE;
  STDMETHOD(SendOnClose)() PURE;
};
QEBO_DEFINE_IID(IOleAdviseHolder, "00000111-0000-0000-C000-000000000046");

struct IDataAdviseHolder : IUnknown {
  STDMETHOD(Advise)
  (IDataObject* pDataObject, FORMATETC* pFetc, DWORD advf, IAdviseSink* pAdvise, DWORD* pdwConnection) PURE;
  STDMETHOD(Unadvise)(DWORD dwConnection) PURE;
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise) PURE;
  STDMETHOD(SendOnDataChange)(IDataObject* pDataObject, DWORD dwReserved, DWORD advf) PURE;
};
QEBO_DEFINE_IID(IDataAdviseHolder, "00000110-0000-0000-C000-000000000046");

struct IParseDisplayName : IUnknown {
  STDMETHOD(ParseDisplayName)
  (IBindCtx* pbc, LPOLESTR pszDisplayName, ULONG* pchEaten, IMoniker** ppmkOut) PURE;
};
QEBO_DEFINE_IID(IParseDisplayName, "0000011A-0000-0000-C000-000000000046");

struct IOleContainer : IParseDisplayName {
  STDMETHOD(EnumObjects)(DWORD grfFlags, IEnumUnknown** ppenum) PURE;
  STDMETHOD(LockContainer)(BOOL fLock) PURE;
};
QEBO_DEFINE_IID(IOleContainer, "0000011B-0000-0000-C000-000000000046");

// In-place frame information and menu merging.
typedef HGLOBAL HOLEMENU;
typedef struct tagOIFI {
  UINT cb;
  BOOL fMDIApp;
  HWND hwndFrame;
  HACCEL haccel;
  UINT cAccelEntries;
} OLEINPLACEFRAMEINFO, *LPOLEINPLACEFRAMEINFO;
typedef struct tagOleMenuGroupWidths {
  LONG width[6];
} OLEMENUGROUPWIDTHS, *LPOLEMENUGROUPWIDTHS;
typedef RECT BORDERWIDTHS;
typedef LPRECT LPBORDERWIDTHS;
typedef LPCRECT LPCBORDERWIDTHS;

#define OLEMISC_RECOMPOSEONRESIZE 0x1
#define OLEMISC_ONLYICONIC 0x2
#define OLEMISC_INSERTNOTREPLACE 0x4
#define OLEMISC_STATIC 0x8
#define OLEMISC_CANTLINKINSIDE 0x10
#define OLEMISC_CANLINKBYOLE1 0x20
#define OLEMISC_ISLINKOBJECT 0x40
#define OLEMISC_INSIDEOUT 0x80
#define OLEMISC_ACTIVATEWHENVISIBLE 0x100
#define OLEMISC_RENDERINGISDEVICEINDEPENDENT 0x200
#define OLEMISC_INVISIBLEATRUNTIME 0x400
#define OLEMISC_ALWAYSRUN 0x800
#define OLEMISC_ACTSLIKEBUTTON 0x1000
#define OLEMISC_ACTSLIKELABEL 0x2000
#define OLEMISC_NOUIACTIVATE 0x4000
#define OLEMISC_ALIGNABLE 0x8000
#define OLEMISC_SIMPLEFRAME 0x10000
#define OLEMISC_SETCLIENTSITEFIRST 0x20000
#define OLEMISC_IMEMODE 0x40000
#define OLEMISC_IGNOREACTIVATEWHENVISIBLE 0x80000
#define OLEMISC_WANTSTOMENUMERGE 0x100000
#define OLEMISC_SUPPORTSMULTILEVELUNDO 0x200000

#define USERCLASSTYPE_FULL 1
#define USERCLASSTYPE_SHORT 2
#define USERCLASSTYPE_APPNAME 3
#define OLEGETMONIKER_ONLYIFTHERE 1
#define OLEGETMONIKER_FORCEASSIGN 2
#define OLEWHICHMK_CONTAINER 1
#define OLEWHICHMK_OBJREL 2
#define OLEWHICHMK_OBJFULL 3

#define OLE_E_OLEVERB _HRESULT_TYPEDEF_(0x80040000L)
#define OLE_E_ADVF _HRESULT_TYPEDEF_(0x80040001L)
#define OLE_E_ENUM_NOMORE _HRESULT_TYPEDEF_(0x80040002L)
#define OLE_E_ADVISENOTSUPPORTED _HRESULT_TYPEDEF_(0x80040003L)
#define OLE_E_NOCONNECTION _HRESULT_TYPEDEF_(0x80040004L)
#define OLE_E_NOTRUNNING _HRESULT_TYPEDEF_(0x80040005L)
#define OLE_E_BLANK _HRESULT_TYPEDEF_(0x80040007L)
#define OLE_E_INVALIDRECT _HRESULT_TYPEDEF_(0x8004000DL)
#define OLE_S_USEREG _HRESULT_TYPEDEF_(0x00040000L)
#define OLEOBJ_E_NOVERBS _HRESULT_TYPEDEF_(0x80040180L)
#define OLEOBJ_E_INVALIDVERB _HRESULT_TYPEDEF_(0x80040181L)
#define OLEOBJ_S_INVALIDVERB _HRESULT_TYPEDEF_(0x00040180L)
#define OLEOBJ_S_CANNOT_DOVERB_NOW _HRESULT_TYPEDEF_(0x00040181L)
#define DV_E_DVASPECT _HRESULT_TYPEDEF_(0x8004006BL)
#define DV_E_LINDEX _HRESULT_TYPEDEF_(0x80040068L)
#define VIEW_E_DRAW _HRESULT_TYPEDEF_(0x80040140L)
#define INPLACE_E_NOTOOLSPACE _HRESULT_TYPEDEF_(0x800401A1L)
#define INPLACE_E_NOTUNDOABLE _HRESULT_TYPEDEF_(0x800401A0L)

struct IOleWindow : IUnknown {
  STDMETHOD(GetWindow)(HWND* phwnd) PURE;
  STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) PURE;
};
QEBO_DEFINE_IID(IOleWindow, "00000114-0000-0000-C000-000000000046");

struct IOleClientSite : IUnknown {
  STDMETHOD(SaveObject)() PURE;
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) PURE;
  STDMETHOD(GetContainer)(IOleContainer** ppContainer) PURE;
  STDMETHOD(ShowObject)() PURE;
  STDMETHOD(OnShowWindow)(BOOL fShow) PURE;
  STDMETHOD(RequestNewObjectLayout)() PURE;
};
QEBO_DEFINE_IID(IOleClientSite, "00000118-0000-0000-C000-000000000046");

struct IOleObject : IUnknown {
  STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) PURE;
  STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) PURE;
  STDMETHOD(SetHostNames)(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) PURE;
  STDMETHOD(Close)(DWORD dwSaveOption) PURE;
  STDMETHOD(SetMoniker)(DWORD dwWhichMoniker, IMoniker* pmk) PURE;
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) PURE;
  STDMETHOD(InitFromData)(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) PURE;
  STDMETHOD(GetClipboardData)(DWORD dwReserved, IDataObject** ppDataObject) PURE;
  STDMETHOD(DoVerb)
  (LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
   LPCRECT lprcPosRect) PURE;
  STDMETHOD(EnumVerbs)(IEnumOLEVERB** ppEnumOleVerb) PURE;
  STDMETHOD(Update)() PURE;
  STDMETHOD(IsUpToDate)() PURE;
  STDMETHOD(GetUserClassID)(CLSID* pClsid) PURE;
  STDMETHOD(GetUserType)(DWORD dwFormOfType, LPOLESTR* pszUserType) PURE;
  STDMETHOD(SetExtent)(DWORD dwDrawAspect, SIZE* psizel) PURE;
  STDMETHOD(GetExtent)(DWORD dwDrawAspect, SIZE* psizel) PURE;
  STDMETHOD(Advise)(IAdviseSink* pAdvSink, DWORD* pdwConnection) PURE;
  STDMETHOD(Unadvise)(DWORD dwConnection) PURE;
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise) PURE;
  STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) PURE;
  STDMETHOD(SetColorScheme)(tagLOGPALETTE* pLogpal) PURE;
};
QEBO_DEFINE_IID(IOleObject, "00000112-0000-0000-C000-000000000046");

struct IOleInPlaceObject : IOleWindow {
  STDMETHOD(InPlaceDeactivate)() PURE;
  STDMETHOD(UIDeactivate)() PURE;
  STDMETHOD(SetObjectRects)(LPCRECT lprcPosRect, LPCRECT lprcClipRect) PURE;
  STDMETHOD(ReactivateAndUndo)() PURE;
};
QEBO_DEFINE_IID(IOleInPlaceObject, "00000113-0000-0000-C000-000000000046");

struct IOleInPlaceSite : IOleWindow {
  STDMETHOD(CanInPlaceActivate)() PURE;
  STDMETHOD(OnInPlaceActivate)() PURE;
  STDMETHOD(OnUIActivate)() PURE;
  STDMETHOD(GetWindowContext)
  (IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect, LPRECT lprcClipRect,
   LPOLEINPLACEFRAMEINFO lpFrameInfo) PURE;
  STDMETHOD(Scroll)(SIZE scrollExtant) PURE;
  STDMETHOD(OnUIDeactivate)(BOOL fUndoable) PURE;
  STDMETHOD(OnInPlaceDeactivate)() PURE;
  STDMETHOD(DiscardUndoState)() PURE;
  STDMETHOD(DeactivateAndUndo)() PURE;
  STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect) PURE;
};
QEBO_DEFINE_IID(IOleInPlaceSite, "00000119-0000-0000-C000-000000000046");

struct IOleControlSite : IUnknown {
  STDMETHOD(OnControlInfoChanged)() PURE;
  STDMETHOD(LockInPlaceActive)(BOOL fLock) PURE;
  STDMETHOD(GetExtendedControl)(IDispatch** ppDisp) PURE;
  STDMETHOD(TransformCoords)(POINTL* pPtlHimetric, POINTF* pPtfContainer, DWORD dwFlags) PURE;
  STDMETHOD(TranslateAccelerator)(MSG* pMsg, DWORD grfModifiers) PURE;
  STDMETHOD(OnFocus)(BOOL fGotFocus) PURE;
  STDMETHOD(ShowPropertyFrame)() PURE;
};
QEBO_DEFINE_IID(IOleControlSite, "B196B289-BAB4-101A-B69C-00AA00341D07");

struct IOleInPlaceUIWindow : IOleWindow {
  STDMETHOD(GetBorder)(LPRECT lprectBorder) PURE;
  STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS pborderwidths) PURE;
  STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS pborderwidths) PURE;
  STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) PURE;
};
QEBO_DEFINE_IID(IOleInPlaceUIWindow, "00000115-0000-0000-C000-000000000046");

struct IOleInPlaceFrame : IOleInPlaceUIWindow {
  STDMETHOD(InsertMenus)(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) PURE;
  STDMETHOD(SetMenu)(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) PURE;
  STDMETHOD(RemoveMenus)(HMENU hmenuShared) PURE;
  STDMETHOD(SetStatusText)(LPCOLESTR pszStatusText) PURE;
  STDMETHOD(EnableModeless)(BOOL fEnable) PURE;
  STDMETHOD(TranslateAccelerator)(LPMSG lpmsg, WORD wID) PURE;
};
QEBO_DEFINE_IID(IOleInPlaceFrame, "00000116-0000-0000-C000-000000000046");

struct IOleInPlaceActiveObject : IOleWindow {
  STDMETHOD(TranslateAccelerator)(LPMSG lpmsg) PURE;
  STDMETHOD(OnFrameWindowActivate)(BOOL fActivate) PURE;
  STDMETHOD(OnDocWindowActivate)(BOOL fActivate) PURE;
  STDMETHOD(ResizeBorder)(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fFrameWindow) PURE;
  STDMETHOD(EnableModeless)(BOOL fEnable) PURE;
};
QEBO_DEFINE_IID(IOleInPlaceActiveObject, "00000117-0000-0000-C000-000000000046");

// Windowless activation.
#define ACTIVATE_WINDOWLESS 1
#define OLEDC_NODRAW 0x1
#define OLEDC_PAINTBKGND 0x2
#define OLEDC_OFFSCREEN 0x4

struct IOleInPlaceSiteEx : IOleInPlaceSite {
  STDMETHOD(OnInPlaceActivateEx)(BOOL* pfNoRedraw, DWORD dwFlags) PURE;
  STDMETHOD(OnInPlaceDeactivateEx)(BOOL fNoRedraw) PURE;
  STDMETHOD(RequestUIActivate)() PURE;
};
QEBO_DEFINE_IID(IOleInPlaceSiteEx, "9C2CAD80-3424-11CF-B670-00AA004CD6D8");

struct IOleInPlaceSiteWindowless : IOleInPlaceSiteEx {
  STDMETHOD(CanWindowlessActivate)() PURE;
  STDMETHOD(GetCapture)() PURE;
  STDMETHOD(SetCapture)(BOOL fCapture) PURE;
  STDMETHOD(GetFocus)() PURE;
  STDMETHOD(SetFocus)(BOOL fFocus) PURE;
  STDMETHOD(GetDC)(LPCRECT pRect, DWORD grfFlags, HDC* phDC) PURE;
  STDMETHOD(ReleaseDC)(HDC hDC) PURE;
  STDMETHOD(InvalidateRect)(LPCRECT pRect, BOOL fErase) PURE;
  STDMETHOD(InvalidateRgn)(HRGN hRGN, BOOL fErase) PURE;
  STDMETHOD(ScrollRect)(INT dx, INT dy, LPCRECT pRectScroll, LPCRECT pRectClip) PURE;
  STDMETHOD(AdjustRect)(LPRECT prc) PURE;
  STDMETHOD(OnDefWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) PURE;
};
QEBO_DEFINE_IID(IOleInPlaceSiteWindowless, "922EADA0-3424-11CF-B670-00AA004CD6D8");

struct IDropTarget;
struct IOleInPlaceObjectWindowless : IOleInPlaceObject {
  STDMETHOD(OnWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) PURE;
  STDMETHOD(GetDropTarget)(IDropTarget** ppDropTarget) PURE;
};
QEBO_DEFINE_IID(IOleInPlaceObjectWindowless, "1C2056CC-5EF4-101B-8BC8-00AA003E3B29");

// Drawing an object's view.
typedef struct tagExtentInfo {
  ULONG cb;
  DWORD dwExtentMode;
  SIZE sizelProposed;
} DVEXTENTINFO;
#define DVEXTENT_CONTENT 0
#define DVEXTENT_INTEGRAL 1
typedef struct tagAspectInfo {
  ULONG cb;
  DWORD dwFlags;
} DVASPECTINFO;
#define DVASPECTINFOFLAG_CANOPTIMIZE 1
#define VIEWSTATUS_OPAQUE 1
#define VIEWSTATUS_SOLIDBKGND 2
#define VIEWSTATUS_DVASPECTOPAQUE 4
#define VIEWSTATUS_DVASPECTTRANSPARENT 8
#define VIEWSTATUS_SURFACE 16
#define VIEWSTATUS_3DSURFACE 32
#define HITRESULT_OUTSIDE 0
#define HITRESULT_TRANSPARENT 1
#define HITRESULT_CLOSE 2
#define HITRESULT_HIT 3
typedef BOOL(STDMETHODCALLTYPE* QEBO_VIEW_CONTINUE)(ULONG_PTR dwContinue);

struct IViewObject : IUnknown {
  STDMETHOD(Draw)
  (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev, HDC hdcDraw,
   LPCRECTL lprcBounds, LPCRECTL lprcWBounds, QEBO_VIEW_CONTINUE pfnContinue, ULONG_PTR dwContinue) PURE;
  STDMETHOD(GetColorSet)
  (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hicTargetDev,
   tagLOGPALETTE** ppColorSet) PURE;
  STDMETHOD(Freeze)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DWORD* pdwFreeze) PURE;
  STDMETHOD(Unfreeze)(DWORD dwFreeze) PURE;
  STDMETHOD(SetAdvise)(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) PURE;
  STDMETHOD(GetAdvise)(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) PURE;
};
QEBO_DEFINE_IID(IViewObject, "0000010D-0000-0000-C000-000000000046");

struct IViewObject2 : IViewObject {
  STDMETHOD(GetExtent)(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd, LPSIZEL lpsizel) PURE;
};
QEBO_DEFINE_IID(IViewObject2, "00000127-0000-0000-C000-000000000046");

struct IViewObjectEx : IViewObject2 {
  STDMETHOD(GetRect)(DWORD dwAspect, LPRECTL pRect) PURE;
  STDMETHOD(GetViewStatus)(DWORD* pdwStatus) PURE;
  STDMETHOD(QueryHitPoint)
  (DWORD dwAspect, LPCRECT pRectBounds, POINT ptlLoc, LONG lCloseHint, DWORD* pHitResult) PURE;
  STDMETHOD(QueryHitRect)
  (DWORD dwAspect, LPCRECT pRectBounds, LPCRECT pRectLoc, LONG lCloseHint, DWORD* pHitResult) PURE;
  STDMETHOD(GetNaturalExtent)
  (DWORD dwAspect, LONG lindex, DVTARGETDEVICE* ptd, HDC hicTargetDev, DVEXTENTINFO* pExtentInfo,
   LPSIZEL pSizel) PURE;
};
QEBO_DEFINE_IID(IViewObjectEx, "3AF24292-0C96-11CE-A0CF-00AA00600AB8");

// Controls: keyboard mnemonics, property pages, change notifications, quick activation.
typedef struct tagCONTROLINFO {
  ULONG cb;
  HACCEL hAccel;
  USHORT cAccel;
  DWORD dwFlags;
} CONTROLINFO, *LPCONTROLINFO;
#define CTRLINFO_EATS_RETURN 1
#define CTRLINFO_EATS_ESCAPE 2

struct IOleControl : IUnknown {
  STDMETHOD(GetControlInfo)(CONTROLINFO* pCI) PURE;
  STDMETHOD(OnMnemonic)(MSG* pMsg) PURE;
  STDMETHOD(OnAmbientPropertyChange)(DISPID dispID) PURE;
  STDMETHOD(FreezeEvents)(BOOL bFreeze) PURE;
};
QEBO_DEFINE_IID(IOleControl, "B196B288-BAB4-101A-B69C-00AA00341D07");

typedef struct tagCAUUID {
  ULONG cElems;
  GUID* pElems;
} CAUUID;
typedef struct tagCALPOLESTR {
  ULONG cElems;
  LPOLESTR* pElems;
} CALPOLESTR;
typedef struct tagCADWORD {
  ULONG cElems;
  DWORD* pElems;
} CADWORD;

struct ISpecifyPropertyPages : IUnknown {
  STDMETHOD(GetPages)(CAUUID* pPages) PURE;
};
QEBO_DEFINE_IID(ISpecifyPropertyPages, "B196B28B-BAB4-101A-B69C-00AA00341D07");

struct IPerPropertyBrowsing : IUnknown {
  STDMETHOD(GetDisplayString)(DISPID dispID, BSTR* pBstr) PURE;
  STDMETHOD(MapPropertyToPage)(DISPID dispID, CLSID* pClsid) PURE;
  STDMETHOD(GetPredefinedStrings)(DISPID dispID, CALPOLESTR* pCaStringsOut, CADWORD* pCaCookiesOut) PURE;
  STDMETHOD(GetPredefinedValue)(DISPID dispID, DWORD dwCookie, VARIANT* pVarOut) PURE;
};
QEBO_DEFINE_IID(IPerPropertyBrowsing, "376BD3AA-3845-101B-84ED-08002B2EC713");

struct IPropertyNotifySink : IUnknown {
  STDMETHOD(OnChanged)(DISPID dispID) PURE;
  STDMETHOD(OnRequestEdit)(DISPID dispID) PURE;
};
QEBO_DEFINE_IID(IPropertyNotifySink, "9BFBBC02-EFF1-101A-84ED-00AA00341D07");

#define POINTERINACTIVE_ACTIVATEONENTRY 1
#define POINTERINACTIVE_DEACTIVATEONLEAVE 2
#define POINTERINACTIVE_ACTIVATEONDRAG 4
struct IPointerInactive : IUnknown {
  STDMETHOD(GetActivationPolicy)(DWORD* pdwPolicy) PURE;
  STDMETHOD(OnInactiveMouseMove)(LPCRECT pRectBounds, LONG x, LONG y, DWORD grfKeyState) PURE;
  STDMETHOD(OnInactiveSetCursor)(LPCRECT pRectBounds, LONG x, LONG y, DWORD dwMouseMsg, BOOL fSetAlways) PURE;
};
QEBO_DEFINE_IID(IPointerInactive, "55980BA0-35AA-11CF-B671-00AA004CD6D8");

#define QACONTAINER_SHOWHATCHING 0x1
#define QACONTAINER_SHOWGRABHANDLES 0x2
#define QACONTAINER_USERMODE 0x4
#define QACONTAINER_DISPLAYASDEFAULT 0x8
#define QACONTAINER_UIDEAD 0x10
#define QACONTAINER_AUTOCLIP 0x20
#define QACONTAINER_MESSAGEREFLECT 0x40
#define QACONTAINER_SUPPORTSMNEMONICS 0x80
struct IFont;
struct IPropertyNotifySink;
typedef struct tagQACONTAINER {
  ULONG cbSize;
  IOleClientSite* pClientSite;
  IAdviseSinkEx* pAdviseSink;
  IPropertyNotifySink* pPropertyNotifySink;
  IUnknown* pUnkEventSink;
  DWORD dwAmbientFlags;
  OLE_COLOR colorFore;
  OLE_COLOR colorBack;
  IFont* pFont;
  void* pUndoMgr;
  DWORD dwAppearance;
  LONG lcid;
  HPALETTE hpal;
  void* pBindHost;
  void* pOleControlSite;
  void* pServiceProvider;
} QACONTAINER;
typedef struct tagQACONTROL {
  ULONG cbSize;
  DWORD dwMiscStatus;
  DWORD dwViewStatus;
  DWORD dwEventCookie;
  DWORD dwPropNotifyCookie;
  DWORD dwPointerActivationPolicy;
} QACONTROL;

struct IQuickActivate : IUnknown {
  STDMETHOD(QuickActivate)(QACONTAINER* pQaContainer, QACONTROL* pQaControl) PURE;
  STDMETHOD(SetContentExtent)(LPSIZEL pSizel) PURE;
  STDMETHOD(GetContentExtent)(LPSIZEL pSizel) PURE;
};
QEBO_DEFINE_IID(IQuickActivate, "CF51ED10-62FE-11CF-BF86-00A0C9034836");

// Ambient properties a container answers through its site's IDispatch.
#define DISPID_AMBIENT_BACKCOLOR (-701)
#define DISPID_AMBIENT_DISPLAYNAME (-702)
#define DISPID_AMBIENT_FONT (-703)
#define DISPID_AMBIENT_FORECOLOR (-704)
#define DISPID_AMBIENT_LOCALEID (-705)
#define DISPID_AMBIENT_MESSAGEREFLECT (-706)
#define DISPID_AMBIENT_SCALEUNITS (-707)
#define DISPID_AMBIENT_TEXTALIGN (-708)
#define DISPID_AMBIENT_USERMODE (-709)
#define DISPID_AMBIENT_UIDEAD (-710)
#define DISPID_AMBIENT_SHOWGRABHANDLES (-711)
#define DISPID_AMBIENT_SHOWHATCHING (-712)
#define DISPID_AMBIENT_DISPLAYASDEFAULT (-713)
#define DISPID_AMBIENT_SUPPORTSMNEMONICS (-714)
#define DISPID_AMBIENT_AUTOCLIP (-715)
#define DISPID_AMBIENT_APPEARANCE (-716)
#define DISPID_AMBIENT_PALETTE (-726)
#define DISPID_AMBIENT_RIGHTTOLEFT (-732)
#define DISPID_AMBIENT_TOPTOBOTTOM (-733)
