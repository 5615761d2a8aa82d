#pragma once
// GDI over QPainter: device contexts, pens, brushes, fonts, text, shapes, regions, mapping
// modes and bitmaps. The same calls draw on a window, into a memory bitmap or an image.
#include <winapi/wintypes.h>

#define CLR_INVALID 0xFFFFFFFF
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)
#define GDI_ERROR 0xFFFFFFFFL

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// Object types.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

// Pens.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_GEOMETRIC 0x00010000
#define PS_COSMETIC 0x00000000
typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

// Brushes.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

// Fonts.
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)
typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
typedef LOGFONTW LOGFONT;
typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *LPTEXTMETRICW;
typedef TEXTMETRICW TEXTMETRIC;

// Text.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TRANSPARENT 1
#define OPAQUE 2
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_HIDEPREFIX 0x00100000

// Raster operations.
#define R2_BLACK 1
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTXORPEN 10
#define R2_COPYPEN 13
#define R2_WHITE 16
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define NOTSRCCOPY 0x00330008
#define MERGECOPY 0x00C000CA
#define PATCOPY 0x00F00021
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define COLORONCOLOR 3
#define HALFTONE 4

// Mapping modes.
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// Regions.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define ALTERNATE 1
#define WINDING 2

// Device capabilities.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

// Edges and frame controls.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000
#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4
#define DFCS_CAPTIONCLOSE 0x0000
#define DFCS_CAPTIONMIN 0x0001
#define DFCS_CAPTIONMAX 0x0002
#define DFCS_CAPTIONRESTORE 0x0003
#define DFCS_CAPTIONHELP 0x0004
#define DFCS_MENUARROW 0x0000
#define DFCS_MENUCHECK 0x0001
#define DFCS_SCROLLUP 0x0000
#define DFCS_SCROLLDOWN 0x0001
#define DFCS_SCROLLLEFT 0x0002
#define DFCS_SCROLLRIGHT 0x0003
#define DFCS_SCROLLCOMBOBOX 0x0005
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTON3STATE 0x0008
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_FLAT 0x4000
#define DFCS_MONO 0x8000

// Bitmaps.
#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;
typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;
typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;
typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION;

QEBO_API int MulDiv(int number, int numerator, int denominator);

// Device contexts.
QEBO_API HDC CreateCompatibleDC(HDC hdc);
QEBO_API BOOL DeleteDC(HDC hdc);
QEBO_API int SaveDC(HDC hdc);
QEBO_API BOOL RestoreDC(HDC hdc, int saved);
QEBO_API int GetDeviceCaps(HDC hdc, int index);
QEBO_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
QEBO_API HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
QEBO_API BOOL DeleteObject(HGDIOBJ obj);
QEBO_API HGDIOBJ GetStockObject(int index);
QEBO_API int GetObjectW(HGDIOBJ obj, int size, LPVOID buffer);
QEBO_API DWORD GetObjectType(HGDIOBJ obj);
#define GetObject GetObjectW

// Pens and brushes.
QEBO_API HPEN CreatePen(int style, int width, COLORREF color);
QEBO_API HPEN CreatePenIndirect(const LOGPEN* pen);
QEBO_API HBRUSH CreateSolidBrush(COLORREF color);
QEBO_API HBRUSH CreateHatchBrush(int hatch, COLORREF color);
QEBO_API HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
QEBO_API HBRUSH CreatePatternBrush(HBITMAP bitmap);
QEBO_API COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
QEBO_API COLORREF SetDCPenColor(HDC hdc, COLORREF color);
QEBO_API BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);

// Fonts and text.
QEBO_API HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                           DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                           DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
QEBO_API HFONT CreateFontIndirectW(const LOGFONTW* font);
#define CreateFont CreateFontW
#define CreateFontIndirect CreateFontIndirectW
QEBO_API BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
QEBO_API BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                          const INT* dx);
QEBO_API int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format);
QEBO_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
QEBO_API BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                                    LPSIZE size);
QEBO_API BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm);
QEBO_API int GetTextFaceW(HDC hdc, int count, LPWSTR face);
QEBO_API COLORREF SetTextColor(HDC hdc, COLORREF color);
QEBO_API COLORREF GetTextColor(HDC hdc);
QEBO_API COLORREF SetBkColor(HDC hdc, COLORREF color);
QEBO_API COLORREF GetBkColor(HDC hdc);
QEBO_API int SetBkMode(HDC hdc, int mode);
QEBO_API int GetBkMode(HDC hdc);
QEBO_API UINT SetTextAlign(HDC hdc, UINT align);
QEBO_API UINT GetTextAlign(HDC hdc);
QEBO_API int SetROP2(HDC hdc, int rop2);
#define TextOut TextOutW
#define ExtTextOut ExtTextOutW
#define DrawText DrawTextW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define GetTextMetrics GetTextMetricsW

// Lines and shapes.
QEBO_API BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
QEBO_API BOOL LineTo(HDC hdc, int x, int y);
QEBO_API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
QEBO_API BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
QEBO_API BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
QEBO_API BOOL Polygon(HDC hdc, const POINT* points, int count);
QEBO_API BOOL Polyline(HDC hdc, const POINT* points, int count);
QEBO_API int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
QEBO_API int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
QEBO_API BOOL InvertRect(HDC hdc, const RECT* rect);
QEBO_API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
QEBO_API COLORREF GetPixel(HDC hdc, int x, int y);
QEBO_API BOOL DrawFocusRect(HDC hdc, const RECT* rect);
QEBO_API BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags);
QEBO_API BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state);

// Regions and clipping.
QEBO_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
QEBO_API HRGN CreateRectRgnIndirect(const RECT* rect);
QEBO_API HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
QEBO_API HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
QEBO_API HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
QEBO_API int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode);
QEBO_API BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
QEBO_API int GetRgnBox(HRGN rgn, LPRECT rect);
QEBO_API BOOL PtInRegion(HRGN rgn, int x, int y);
QEBO_API BOOL RectInRegion(HRGN rgn, const RECT* rect);
QEBO_API int OffsetRgn(HRGN rgn, int dx, int dy);
QEBO_API BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
QEBO_API int SelectClipRgn(HDC hdc, HRGN rgn);
QEBO_API int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
QEBO_API int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
QEBO_API int GetClipBox(HDC hdc, LPRECT rect);

// Mapping modes.
QEBO_API int SetMapMode(HDC hdc, int mode);
QEBO_API int GetMapMode(HDC hdc);
QEBO_API BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
QEBO_API BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
QEBO_API BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
QEBO_API BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old);
QEBO_API BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old);
QEBO_API BOOL GetWindowOrgEx(HDC hdc, LPPOINT point);
QEBO_API BOOL GetViewportOrgEx(HDC hdc, LPPOINT point);
QEBO_API BOOL GetWindowExtEx(HDC hdc, LPSIZE size);
QEBO_API BOOL GetViewportExtEx(HDC hdc, LPSIZE size);
QEBO_API BOOL DPtoLP(HDC hdc, LPPOINT points, int count);
QEBO_API BOOL LPtoDP(HDC hdc, LPPOINT points, int count);

// Bitmaps.
QEBO_API HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
QEBO_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
QEBO_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                  DWORD offset);
QEBO_API BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop);
QEBO_API BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1,
                         DWORD rop);
QEBO_API BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
QEBO_API int SetStretchBltMode(HDC hdc, int mode);
