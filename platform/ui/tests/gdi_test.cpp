// GDI over QPainter: memory bitmaps, shapes, regions and clipping, mapping modes, fonts and
// text metrics, and painting of windows.
#include <gtest/gtest.h>

#include "uitest.h"
#include <commctrl.h>

#include <utility>
#include <QColor>

#include "testwindows.h"

namespace {

struct MemoryDC {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp;
  HGDIOBJ old;
  MemoryDC(int w, int h) : bmp(CreateCompatibleBitmap(dc, w, h)), old(SelectObject(dc, bmp)) {
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~MemoryDC() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST(Gdi, ShapesStayInsideTheirBox) {
  MemoryDC m(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(m.dc, pen);
  HGDIOBJ oldBrush = SelectObject(m.dc, GetStockObject(NULL_BRUSH));
  Rectangle(m.dc, 2, 2, 10, 10);
  EXPECT_EQ(GetPixel(m.dc, 2, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(m.dc, 9, 9), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(m.dc, 10, 10), kWhite);  // right and bottom edges are exclusive
  EXPECT_EQ(GetPixel(m.dc, 5, 5), kWhite);    // the null brush leaves the inside
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{12, 12, 15, 15};
  FillRect(m.dc, &r, red);
  EXPECT_EQ(GetPixel(m.dc, 12, 12), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 14, 14), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 15, 15), kWhite);
  MoveToEx(m.dc, 0, 18, nullptr);
  LineTo(m.dc, 5, 18);
  EXPECT_EQ(GetPixel(m.dc, 0, 18), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(m.dc, 4, 18), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(m.dc, 5, 18), kWhite);  // the last point is not drawn
  SelectObject(m.dc, oldPen);
  SelectObject(m.dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(red);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects survive
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(GetObjectType(red), 0u);
}

TEST(Gdi, BlitsCopyBetweenBitmaps) {
  MemoryDC a(10, 10), b(10, 10);
  RECT r{0, 0, 5, 5};
  FillRect(a.dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  BitBlt(b.dc, 5, 5, 5, 5, a.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(b.dc, 5, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(b.dc, 4, 4), kWhite);
  PatBlt(b.dc, 0, 0, 10, 10, DSTINVERT);
  EXPECT_EQ(GetPixel(b.dc, 5, 5), kWhite);
  EXPECT_EQ(GetPixel(b.dc, 0, 0), RGB(0, 0, 0));
  StretchBlt(b.dc, 0, 0, 10, 10, a.dc, 0, 0, 5, 5, SRCCOPY);
  EXPECT_EQ(GetPixel(b.dc, 9, 9), RGB(0, 0, 0));
}

TEST(Gdi, RegionsAndClipping) {
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), SIMPLEREGION);
  RECT box;
  GetRgnBox(out, &box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
  EXPECT_TRUE(PtInRegion(b, 14, 14));
  EXPECT_FALSE(PtInRegion(b, 15, 15));
  MemoryDC m(20, 20);
  SelectClipRgn(m.dc, b);
  RECT all{0, 0, 20, 20};
  FillRect(m.dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(m.dc, 4, 4), kWhite);
  EXPECT_EQ(GetPixel(m.dc, 6, 6), RGB(0, 0, 0));
  SelectClipRgn(m.dc, nullptr);
  IntersectClipRect(m.dc, 0, 0, 2, 2);
  PatBlt(m.dc, 0, 0, 20, 20, WHITENESS);
  EXPECT_EQ(GetPixel(m.dc, 1, 1), kWhite);
  EXPECT_EQ(GetPixel(m.dc, 6, 6), RGB(0, 0, 0));
  for (HRGN r : {a, b, out}) DeleteObject(r);
}

TEST(Gdi, MappingModes) {
  MemoryDC m(10, 10);
  struct Case {
    int mode;
    POINT logical;
    POINT device;
  } cases[] = {{MM_TEXT, {7, 9}, {7, 9}},
               {MM_LOMETRIC, {254, -254}, {96, 96}},
               {MM_HIMETRIC, {2540, -5080}, {96, 192}},
               {MM_TWIPS, {1440, -720}, {96, 48}},
               {MM_LOENGLISH, {100, -50}, {96, 48}}};
  for (auto& c : cases) {
    SetMapMode(m.dc, c.mode);
    POINT p = c.logical;
    LPtoDP(m.dc, &p, 1);
    EXPECT_EQ(p.x, c.device.x) << c.mode;
    EXPECT_EQ(p.y, c.device.y) << c.mode;
    DPtoLP(m.dc, &p, 1);
    EXPECT_EQ(p.x, c.logical.x) << c.mode;
    EXPECT_EQ(p.y, c.logical.y) << c.mode;
  }
  SetMapMode(m.dc, MM_ANISOTROPIC);
  SetWindowExtEx(m.dc, 100, 100, nullptr);
  SetViewportExtEx(m.dc, 10, 20, nullptr);
  SetViewportOrgEx(m.dc, 1, 2, nullptr);
  POINT p{50, 50};
  LPtoDP(m.dc, &p, 1);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 12);
  RECT r{0, 0, 100, 100};
  FillRect(m.dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetMapMode(m.dc, MM_TEXT);
  SetViewportOrgEx(m.dc, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(m.dc, 1, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 0, 0), kWhite);
}

TEST(Gdi, MulDivRoundsAndRefuses) {
  EXPECT_EQ(MulDiv(7, 1, 2), 4);
  EXPECT_EQ(MulDiv(-7, 1, 2), -4);
  EXPECT_EQ(MulDiv(10, 96, 72), 13);
  EXPECT_EQ(MulDiv(1, 2, 0), -1);
  EXPECT_EQ(MulDiv(0x40000000, 4, 1), -1);
}

TEST(Gdi, JapaneseFontsHaveFixedMetrics) {
  MemoryDC m(10, 10);
  HFONT gothic =
      CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, FIXED_PITCH, u"ＭＳ ゴシック");
  HGDIOBJ old = SelectObject(m.dc, gothic);
  TEXTMETRICW tm;
  GetTextMetricsW(m.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 12);
  EXPECT_EQ(tm.tmAveCharWidth, 6);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 12);
  SIZE s;
  GetTextExtentPoint32W(m.dc, u"AB日本", 4, &s);
  EXPECT_EQ(s.cx, 6 + 6 + 12 + 12);  // half-width and full-width cells
  EXPECT_EQ(s.cy, 12);
  LOGFONTW lf;
  ASSERT_EQ(GetObjectW(gothic, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"ＭＳ ゴシック");
  // A proportional face measures glyphs, but narrow text is narrower than wide text.
  HFONT pgothic =
      CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, u"ＭＳ Ｐゴシック");
  SelectObject(m.dc, pgothic);
  SIZE narrow, wide;
  GetTextExtentPoint32W(m.dc, u"iii", 3, &narrow);
  GetTextExtentPoint32W(m.dc, u"あああ", 3, &wide);
  EXPECT_LT(narrow.cx, wide.cx);
  EXPECT_GT(narrow.cx, 0);
  RECT r{0, 0, 40, 0};
  int h = DrawTextW(m.dc, u"あいうえおかきくけこ", -1, &r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GT(h, 12);  // wrapped onto more than one line
  EXPECT_EQ(h % 12, 0);
  r = RECT{0, 0, 0, 0};
  DrawTextW(m.dc, u"&File", -1, &r, DT_SINGLELINE | DT_CALCRECT);
  RECT r2{0, 0, 0, 0};
  DrawTextW(m.dc, u"File", -1, &r2, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(r.right, r2.right);  // the mnemonic marker takes no room
  SelectObject(m.dc, old);
  DeleteObject(gothic);
  DeleteObject(pgothic);
}

TEST(Gdi, TextIsDrawnWithColourAndBackground) {
  MemoryDC m(40, 20);
  HFONT f = CreateFontW(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, u"ＭＳ ゴシック");
  SelectObject(m.dc, f);
  SetTextColor(m.dc, RGB(255, 0, 0));
  SetBkColor(m.dc, RGB(0, 255, 0));
  SetBkMode(m.dc, OPAQUE);
  TextOutW(m.dc, 0, 0, u"国", 1);
  int red = 0, green = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      COLORREF c = GetPixel(m.dc, x, y);
      if (GetRValue(c) > 200 && GetGValue(c) < 60) ++red;
      if (c == RGB(0, 255, 0)) ++green;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(green, 20);
  EXPECT_EQ(GetPixel(m.dc, 30, 5), kWhite);  // nothing beyond the text cell
  SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Gdi, WindowPaintingValidatesTheUpdateRegion) {
  HWND w = uitest::topLevel();
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  RECT r{5, 5, 20, 20};
  InvalidateRect(w, &r, TRUE);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
  EXPECT_EQ(u.left, 5);
  EXPECT_EQ(u.right, 20);
  uitest::log().clear();
  UpdateWindow(w);
  EXPECT_EQ(uitest::only(WM_PAINT).size(), 1u);
  EXPECT_EQ(uitest::only(WM_ERASEBKGND).size(), 1u);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  UpdateWindow(w);
  EXPECT_EQ(uitest::only(WM_PAINT).size(), 1u);  // nothing left to paint
  // A window DC draws into the window's picture at its client origin.
  HDC dc = GetDC(w);
  SetPixel(dc, 3, 4, RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(1, 2, 3));
  ReleaseDC(w, dc);
  DestroyWindow(w);
}

TEST(Gdi, SystemColoursAndMetricsAreFixed) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof hc;
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0));
  EXPECT_EQ(hc.dwFlags & HCF_HIGHCONTRASTON, 0u);
}

}  // namespace

namespace {

HBRUSH yellow;
int ctlColorCalls = 0;
INT_PTR CALLBACK colouringProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_CTLCOLORSTATIC) {
    ++ctlColorCalls;
    SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<INT_PTR>(yellow);
  }
  return msg == WM_INITDIALOG;
}

TEST(Gdi, ControlColoursComeFromTheParent) {
  yellow = CreateSolidBrush(RGB(255, 255, 0));
  qebo::ui::DialogTemplate t;
  t.style = WS_POPUP;
  t.cx = 80;
  t.cy = 30;
  t.items = {{u"Static", 10, u"", 0, 0, 40, 20, SS_LEFT}};
  HWND dlg = qebo::ui::createDialogIndirect(nullptr, t, nullptr, colouringProc, 0);
  qebo::ui::Image img = qebo::ui::renderWindow(GetDlgItem(dlg, 10));
  EXPECT_GT(ctlColorCalls, 0);
  ASSERT_GT(img.width, 2);
  QRgb p = img.pixels[img.width + 1];
  EXPECT_EQ(qRed(p), 255);
  EXPECT_EQ(qGreen(p), 255);
  EXPECT_EQ(qBlue(p), 0);
  DestroyWindow(dlg);
  DeleteObject(yellow);
}

TEST(Gdi, ScrollInfoIsClampedAndCaptureMoves) {
  HWND w = uitest::topLevel(u"scroll", WS_OVERLAPPEDWINDOW | WS_VSCROLL);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 95;
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, FALSE), 90);  // the last page starts at 90
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 90);
  RECT cr;
  GetClientRect(w, &cr);
  RECT expect{0, 0, cr.right + GetSystemMetrics(SM_CXVSCROLL), cr.bottom};
  AdjustWindowRectEx(&expect, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(expect.right - expect.left, 300);  // the bar takes its width from the client area
  HWND c = uitest::child(w, 1);
  uitest::log().clear();
  SetCapture(c);
  EXPECT_EQ(GetCapture(), c);
  SetCapture(w);
  ASSERT_EQ(uitest::only(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(uitest::only(WM_CAPTURECHANGED)[0].hwnd, c);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(w);
}

}  // namespace
