// The non-client area of a window: frame, caption, menu bar strip, edges and scroll bars.
#include <algorithm>

#include "internal.h"

namespace qebo::ui::detail {

// The frame, caption and scroll bars of a window.
void drawNonClient(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return;
  HDC hdc = GetWindowDC(hwnd);
  if (!hdc) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  DWORD style = w->style, ex = w->exStyle;
  if ((style & WS_THICKFRAME) || (style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) {
    DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    int extra =
        (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) - 2 : GetSystemMetrics(SM_CXDLGFRAME) - 2;
    for (int i = 0; i < extra; ++i) {
      FrameRect(hdc, &r, GetSysColorBrush(COLOR_3DFACE));
      InflateRect(&r, -1, -1);
    }
  } else if (style & WS_BORDER) {
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if ((style & WS_CAPTION) == WS_CAPTION) {
    int ch = (ex & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    RECT cap{r.left, r.top, r.right, r.top + ch - 1};
    bool active = GetActiveWindow() == hwnd;
    FillRect(hdc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT line{r.left, r.top + ch - 1, r.right, r.top + ch};
    FillRect(hdc, &line, GetSysColorBrush(COLOR_3DFACE));
    HFONT font =
        CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, u"ＭＳ Ｐゴシック");
    HGDIOBJ old = SelectObject(hdc, font);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    SetBkMode(hdc, TRANSPARENT);
    RECT tr = cap;
    tr.left += 4;
    if (style & WS_SYSMENU) tr.right -= ch;
    DrawTextW(hdc, w->text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(hdc, old);
    DeleteObject(font);
    if (style & WS_SYSMENU) {
      RECT btn{cap.right - ch + 1, cap.top + 2, cap.right - 2, cap.bottom - 2};
      DrawFrameControl(hdc, &btn, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    }
    r.top += ch;
  }
  if (w->menu && !(style & WS_CHILD)) {
    RECT mr{r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYMENU)};
    FillRect(hdc, &mr, GetSysColorBrush(COLOR_MENU));
    r.top = mr.bottom;
  }
  if (ex & WS_EX_CLIENTEDGE) {
    DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  } else if (ex & WS_EX_STATICEDGE) {
    DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  int sb = GetSystemMetrics(SM_CXVSCROLL);
  auto bar = [&](RECT br, bool vert, const ScrollState& s) {
    FillRect(hdc, &br, GetSysColorBrush(COLOR_SCROLLBAR));
    RECT a = br, b = br;
    if (vert) {
      a.bottom = a.top + sb;
      b.top = b.bottom - sb;
    } else {
      a.right = a.left + sb;
      b.left = b.right - sb;
    }
    DrawFrameControl(hdc, &a, DFC_SCROLL, vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT);
    DrawFrameControl(hdc, &b, DFC_SCROLL, vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT);
    int track = vert ? (b.top - a.bottom) : (b.left - a.right);
    int range = std::max(1, s.max - s.min + 1);
    int thumb = s.page ? std::max(8, track * s.page / range) : sb;
    int span = std::max(0, track - thumb);
    int maxPos = std::max(1, s.max - std::max(0, s.page - 1) - s.min);
    int off = span * (s.pos - s.min) / maxPos;
    RECT t = vert ? RECT{br.left, a.bottom + off, br.right, a.bottom + off + thumb}
                  : RECT{a.right + off, br.top, a.right + off + thumb, br.bottom};
    FillRect(hdc, &t, GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(hdc, &t, EDGE_RAISED, BF_RECT);
  };
  if (style & WS_VSCROLL)
    bar(RECT{r.right - sb, r.top, r.right, r.bottom - ((style & WS_HSCROLL) ? sb : 0)}, true, w->vscroll);
  if (style & WS_HSCROLL)
    bar(RECT{r.left, r.bottom - sb, r.right - ((style & WS_VSCROLL) ? sb : 0), r.bottom}, false, w->hscroll);
  if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
    RECT corner{r.right - sb, r.bottom - sb, r.right, r.bottom};
    FillRect(hdc, &corner, GetSysColorBrush(COLOR_3DFACE));
  }
  ReleaseDC(hwnd, hdc);
}

}  // namespace qebo::ui::detail
