// Pens, brushes and fonts.
#include <algorithm>
#include <cstring>

#include "gdi/gdi.h"

using namespace qebo::ui::detail;

HPEN CreatePen(int style, int width, COLORREF color) {
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_PEN;
  o->pen = LOGPEN{static_cast<UINT>(style), {width, 0}, color};
  return reinterpret_cast<HPEN>(addObject(o));
}
HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_BRUSH;
  o->brush = *brush;
  return reinterpret_cast<HBRUSH>(addObject(o));
}
HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH b{BS_SOLID, color, 0};
  return CreateBrushIndirect(&b);
}
HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  LOGBRUSH b{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
  return CreateBrushIndirect(&b);
}
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto src = gdiObject(bitmap);
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_BRUSH;
  o->brush = LOGBRUSH{BS_PATTERN, 0, 0};
  if (src && src->bitmap) o->bitmap = std::make_shared<QImage>(*src->bitmap);
  return reinterpret_cast<HBRUSH>(addObject(o));
}
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  auto dc = dcOf(hdc);
  return dc ? std::exchange(dc->s.dcBrush, color) : CLR_INVALID;
}
COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  auto dc = dcOf(hdc);
  return dc ? std::exchange(dc->s.dcPen, color) : CLR_INVALID;
}
BOOL SetBrushOrgEx(HDC, int, int, LPPOINT old) {
  if (old) *old = POINT{0, 0};
  return TRUE;
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_FONT;
  o->font = *font;
  return reinterpret_cast<HFONT>(addObject(o));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) {
    std::u16string f = face;
    std::copy_n(f.c_str(), std::min<size_t>(f.size(), LF_FACESIZE - 1), lf.lfFaceName);
  }
  return CreateFontIndirectW(&lf);
}
