// Image lists: the images side by side in one bitmap, with a mask bitmap beside it (white where
// an image is transparent), drawn through the GDI: plain, on a background colour, blended with a
// colour (25 % for focus, 50 % for selection), greyed, with an overlay image on top, and
// embossed as Windows draws a disabled image (DrawState with DSS_DISABLED).
#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <utility>

struct _IMAGELIST {
  int cx = 0, cy = 0;
  UINT flags = 0;
  int count = 0, capacity = 0, grow = 4;
  COLORREF bk = CLR_NONE;
  int overlays[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  HDC imageDC = nullptr, maskDC = nullptr;
  HBITMAP image = nullptr, mask = nullptr;
  HGDIOBJ oldImage = nullptr, oldMask = nullptr;
};

namespace {

// Makes room for `needed` images, keeping those already there.
bool reserve(_IMAGELIST& l, int needed) {
  if (needed <= l.capacity) return true;
  int capacity = std::max(needed, l.capacity + std::max(l.grow, 1));
  HBITMAP image = CreateBitmap(capacity * l.cx, l.cy, 1, 32, nullptr);
  HBITMAP mask = CreateBitmap(capacity * l.cx, l.cy, 1, 32, nullptr);
  HDC idc = CreateCompatibleDC(nullptr), mdc = CreateCompatibleDC(nullptr);
  if (!image || !mask || !idc || !mdc) {
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(image), static_cast<HGDIOBJ>(mask)})
      if (o) DeleteObject(o);
    for (HDC d : {idc, mdc})
      if (d) DeleteDC(d);
    return false;
  }
  HGDIOBJ oi = SelectObject(idc, image), om = SelectObject(mdc, mask);
  PatBlt(mdc, 0, 0, capacity * l.cx, l.cy, WHITENESS);
  if (l.imageDC) {
    BitBlt(idc, 0, 0, l.count * l.cx, l.cy, l.imageDC, 0, 0, SRCCOPY);
    BitBlt(mdc, 0, 0, l.count * l.cx, l.cy, l.maskDC, 0, 0, SRCCOPY);
    SelectObject(l.imageDC, l.oldImage);
    SelectObject(l.maskDC, l.oldMask);
    DeleteObject(l.image);
    DeleteObject(l.mask);
    DeleteDC(l.imageDC);
    DeleteDC(l.maskDC);
  }
  l.image = image;
  l.mask = mask;
  l.imageDC = idc;
  l.maskDC = mdc;
  l.oldImage = oi;
  l.oldMask = om;
  l.capacity = capacity;
  return true;
}

// Copies the bitmap's images in; returns the first index or -1. `maskColor` makes the mask when
// no mask bitmap is given (CLR_NONE: every pixel opaque).
int add(HIMAGELIST l, HBITMAP image, HBITMAP mask, COLORREF maskColor) {
  if (!l || !image) return -1;
  BITMAP bm{};
  if (!GetObjectW(image, sizeof bm, &bm) || bm.bmWidth < l->cx) return -1;
  int n = bm.bmWidth / l->cx;
  if (!reserve(*l, l->count + n)) return -1;
  int first = l->count, x0 = first * l->cx, w = n * l->cx;
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, image);
  BitBlt(l->imageDC, x0, 0, w, l->cy, src, 0, 0, SRCCOPY);
  if (mask) {
    SelectObject(src, mask);
    BitBlt(l->maskDC, x0, 0, w, l->cy, src, 0, 0, SRCCOPY);
    // The image is black where the mask is white, so that drawing it transparent (mask AND,
    // image OR) leaves the background there.
    HDC inv = CreateCompatibleDC(nullptr);
    HBITMAP invBm = CreateBitmap(w, l->cy, 1, 32, nullptr);
    if (inv && invBm) {
      HGDIOBJ oldInv = SelectObject(inv, invBm);
      BitBlt(inv, 0, 0, w, l->cy, l->maskDC, x0, 0, NOTSRCCOPY);
      BitBlt(l->imageDC, x0, 0, w, l->cy, inv, 0, 0, SRCAND);
      SelectObject(inv, oldInv);
    }
    if (invBm) DeleteObject(invBm);
    if (inv) DeleteDC(inv);
  } else if (maskColor != CLR_NONE) {
    for (int y = 0; y < l->cy; ++y)
      for (int x = 0; x < w; ++x) {
        bool clear = (GetPixel(l->imageDC, x0 + x, y) & 0xFFFFFF) == (maskColor & 0xFFFFFF);
        SetPixel(l->maskDC, x0 + x, y, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
        if (clear) SetPixel(l->imageDC, x0 + x, y, RGB(0, 0, 0));
      }
  } else {
    PatBlt(l->maskDC, x0, 0, w, l->cy, BLACKNESS);
  }
  SelectObject(src, old);
  DeleteDC(src);
  l->count += n;
  return first;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* l = new _IMAGELIST;  // freed by ImageList_Destroy, as the handle API requires
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  l->grow = grow;
  if (!reserve(*l, std::max(initial, 1))) {
    delete l;
    return nullptr;
  }
  return l;
}

BOOL ImageList_Destroy(HIMAGELIST l) {
  if (!l) return FALSE;
  if (l->imageDC) {
    SelectObject(l->imageDC, l->oldImage);
    SelectObject(l->maskDC, l->oldMask);
    DeleteObject(l->image);
    DeleteObject(l->mask);
    DeleteDC(l->imageDC);
    DeleteDC(l->maskDC);
  }
  delete l;
  return TRUE;
}

int ImageList_Add(HIMAGELIST l, HBITMAP image, HBITMAP mask) {
  return add(l, image, l && (l->flags & ILC_MASK) ? mask : nullptr, CLR_NONE);
}

int ImageList_AddMasked(HIMAGELIST l, HBITMAP image, COLORREF maskColor) {
  return add(l, image, nullptr, l && (l->flags & ILC_MASK) ? maskColor : CLR_NONE);
}

BOOL ImageList_Remove(HIMAGELIST l, int index) {
  if (!l || index < -1 || index >= l->count) return FALSE;
  if (index == -1) {
    l->count = 0;
    return TRUE;
  }
  // The images after it move one place left, through a scratch strip.
  int x = index * l->cx, rest = (l->count - index - 1) * l->cx;
  if (rest > 0) {
    HDC tmp = CreateCompatibleDC(nullptr);
    HBITMAP strip = CreateBitmap(rest, l->cy, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(tmp, strip);
    for (HDC dc : {l->imageDC, l->maskDC}) {
      BitBlt(tmp, 0, 0, rest, l->cy, dc, x + l->cx, 0, SRCCOPY);
      BitBlt(dc, x, 0, rest, l->cy, tmp, 0, 0, SRCCOPY);
    }
    SelectObject(tmp, old);
    DeleteObject(strip);
    DeleteDC(tmp);
  }
  --l->count;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST l) { return l ? l->count : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST l, int* cx, int* cy) {
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST l, COLORREF color) {
  if (!l) return CLR_NONE;
  COLORREF old = l->bk;
  l->bk = color;
  return old;
}

namespace {

COLORREF mix(COLORREF a, COLORREF b, int percentB) {
  auto ch = [&](int x, int y) { return (x * (100 - percentB) + y * percentB) / 100; };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

COLORREF grey(COLORREF c) {
  int g = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
  return RGB(g, g, g);
}

// A scratch bitmap selected into a memory DC for as long as the object lives.
struct Scratch {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  Scratch(int cx, int cy) {
    dc = CreateCompatibleDC(nullptr);
    bm = CreateBitmap(std::max(cx, 1), std::max(cy, 1), 1, 32, nullptr);
    if (dc && bm) old = SelectObject(dc, bm);
  }
  ~Scratch() {
    if (dc && old) SelectObject(dc, old);
    if (bm) DeleteObject(bm);
    if (dc) DeleteDC(dc);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  explicit operator bool() const { return dc && bm; }
};

// Draws one image (the part xBitmap, yBitmap, cx, cy of it) at x, y. The picture is composed in
// a scratch bitmap with a mask of the pixels to write, then put on the destination with the
// mask, so that it works on any device context, a printer's too.
BOOL drawImage(HIMAGELIST l, int index, HDC hdc, int x, int y, int cx, int cy, int xBitmap, int yBitmap,
               COLORREF rgbBk, COLORREF rgbFg, UINT style, DWORD state) {
  if (!l || !hdc || index < 0 || index >= l->count) return FALSE;
  if (cx <= 0) cx = l->cx;
  if (cy <= 0) cy = l->cy;
  cx = std::min(cx, l->cx - xBitmap);
  cy = std::min(cy, l->cy - yBitmap);
  if (cx <= 0 || cy <= 0) return FALSE;
  int sx = index * l->cx + xBitmap, sy = yBitmap;
  if (style & ILD_MASK) return BitBlt(hdc, x, y, cx, cy, l->maskDC, sx, sy, SRCCOPY);
  bool masked = (l->flags & ILC_MASK) != 0;
  COLORREF bk = rgbBk == CLR_DEFAULT ? l->bk : rgbBk;
  bool transparent = masked && ((style & ILD_TRANSPARENT) || bk == CLR_NONE);
  int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  COLORREF fg = rgbFg == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : rgbFg;
  bool saturate = (state & ILS_SATURATE) != 0;
  if (!blend && !saturate) {  // the plain ways, straight from the strips
    if (transparent) {
      BitBlt(hdc, x, y, cx, cy, l->maskDC, sx, sy, SRCAND);
      BitBlt(hdc, x, y, cx, cy, l->imageDC, sx, sy, SRCPAINT);
    } else if (masked) {  // the transparent pixels take the background colour
      HBRUSH b = CreateSolidBrush(bk);
      RECT r{x, y, x + cx, y + cy};
      FillRect(hdc, &r, b);
      DeleteObject(b);
      BitBlt(hdc, x, y, cx, cy, l->maskDC, sx, sy, SRCAND);
      BitBlt(hdc, x, y, cx, cy, l->imageDC, sx, sy, SRCPAINT);
    } else {
      BitBlt(hdc, x, y, cx, cy, l->imageDC, sx, sy, SRCCOPY);
    }
  } else {
    Scratch picture(cx, cy), keep(cx, cy);
    if (!picture || !keep) return FALSE;
    for (int py = 0; py < cy; ++py)
      for (int px = 0; px < cx; ++px) {
        bool clear = masked && (GetPixel(l->maskDC, sx + px, sy + py) & 0xFFFFFF) == 0xFFFFFF;
        COLORREF c;
        if (clear) {
          c = transparent ? RGB(0, 0, 0) : bk;
        } else {
          c = GetPixel(l->imageDC, sx + px, sy + py) & 0xFFFFFF;
          if (saturate) c = grey(c);
          if (blend) {
            COLORREF with = fg;
            if (rgbFg == CLR_NONE) {  // blended with what is underneath
              with = GetPixel(hdc, x + px, y + py);
              if (with == CLR_INVALID) with = GetSysColor(COLOR_WINDOW);
            }
            c = mix(c, with & 0xFFFFFF, blend);
          }
        }
        SetPixel(picture.dc, px, py, c);
        SetPixel(keep.dc, px, py, clear && transparent ? RGB(255, 255, 255) : RGB(0, 0, 0));
      }
    BitBlt(hdc, x, y, cx, cy, keep.dc, 0, 0, SRCAND);
    BitBlt(hdc, x, y, cx, cy, picture.dc, 0, 0, SRCPAINT);
  }
  // The overlay image (1 to 15) on top, drawn transparent with the same effects.
  int overlay = static_cast<int>((style & ILD_OVERLAYMASK) >> 8);
  if (overlay >= 1 && overlay <= 15 && l->overlays[overlay - 1] >= 0 && l->overlays[overlay - 1] != index)
    drawImage(l, l->overlays[overlay - 1], hdc, x, y, cx, cy, xBitmap, yBitmap, CLR_NONE, rgbFg,
              (style & ~(ILD_OVERLAYMASK | ILD_MASK)) | ILD_TRANSPARENT, state);
  return TRUE;
}

}  // namespace

BOOL ImageList_Draw(HIMAGELIST l, int index, HDC hdc, int x, int y, UINT style) {
  return drawImage(l, index, hdc, x, y, 0, 0, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style, ILS_NORMAL);
}

BOOL ImageList_DrawEx(HIMAGELIST l, int index, HDC hdc, int x, int y, int dx, int dy, COLORREF rgbBk,
                      COLORREF rgbFg, UINT style) {
  return drawImage(l, index, hdc, x, y, dx, dy, 0, 0, rgbBk, rgbFg, style, ILS_NORMAL);
}

BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* p) {
  if (!p || p->cbSize < offsetof(IMAGELISTDRAWPARAMS, fState)) return FALSE;
  DWORD state = p->cbSize >= sizeof(IMAGELISTDRAWPARAMS) ? p->fState : ILS_NORMAL;
  return drawImage(p->himl, p->i, p->hdcDst, p->x, p->y, p->cx, p->cy, std::max(p->xBitmap, 0),
                   std::max(p->yBitmap, 0), p->rgbBk, p->rgbFg, p->fStyle, state);
}

BOOL ImageList_DrawDisabled(HIMAGELIST l, int index, HDC hdc, int x, int y) {
  if (!l || !hdc || index < 0 || index >= l->count) return FALSE;
  // The image's shape: every opaque pixel darker than mid-grey, as a disabled image shows.
  Scratch shape(l->cx, l->cy);
  if (!shape) return FALSE;
  bool masked = (l->flags & ILC_MASK) != 0;
  int sx = index * l->cx;
  for (int py = 0; py < l->cy; ++py)
    for (int px = 0; px < l->cx; ++px) {
      bool clear = masked && (GetPixel(l->maskDC, sx + px, py) & 0xFFFFFF) == 0xFFFFFF;
      COLORREF c = GetPixel(l->imageDC, sx + px, py) & 0xFFFFFF;
      bool ink = !clear && GetRValue(grey(c)) < 192;
      SetPixel(shape.dc, px, py, ink ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
  // A highlight copy one pixel down and right, then the shadow colour in place.
  for (auto [dx, colour] : {std::pair{1, COLOR_3DHILIGHT}, std::pair{0, COLOR_3DSHADOW}}) {
    Scratch tinted(l->cx, l->cy);
    if (!tinted) return FALSE;
    for (int py = 0; py < l->cy; ++py)
      for (int px = 0; px < l->cx; ++px)
        SetPixel(tinted.dc, px, py,
                 (GetPixel(shape.dc, px, py) & 0xFFFFFF) ? RGB(0, 0, 0) : GetSysColor(colour));
    BitBlt(hdc, x + dx, y + dx, l->cx, l->cy, shape.dc, 0, 0, SRCAND);
    BitBlt(hdc, x + dx, y + dx, l->cx, l->cy, tinted.dc, 0, 0, SRCPAINT);
  }
  return TRUE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST l, int image, int overlay) {
  if (!l || overlay < 1 || overlay > 15 || image < -1 || image >= l->count) return FALSE;
  l->overlays[overlay - 1] = image;
  return TRUE;
}

COLORREF ImageList_GetBkColor(HIMAGELIST l) { return l ? l->bk : CLR_NONE; }

BOOL ImageList_Copy(HIMAGELIST dst, int iDst, HIMAGELIST src, int iSrc, UINT flags) {
  // Within one list, as Windows allows.
  if (!dst || dst != src || iDst < 0 || iSrc < 0 || iDst >= dst->count || iSrc >= src->count) return FALSE;
  if (iDst == iSrc) return TRUE;
  int cx = dst->cx, cy = dst->cy;
  Scratch image(cx, cy), mask(cx, cy);
  if (!image || !mask) return FALSE;
  for (auto [strip, scratch] : {std::pair{dst->imageDC, image.dc}, std::pair{dst->maskDC, mask.dc}}) {
    BitBlt(scratch, 0, 0, cx, cy, strip, iDst * cx, 0, SRCCOPY);        // the old destination
    BitBlt(strip, iDst * cx, 0, cx, cy, strip, iSrc * cx, 0, SRCCOPY);  // source to destination
    if (flags & ILCF_SWAP) BitBlt(strip, iSrc * cx, 0, cx, cy, scratch, 0, 0, SRCCOPY);
  }
  return TRUE;
}

HIMAGELIST ImageList_Merge(HIMAGELIST l1, int i1, HIMAGELIST l2, int i2, int dx, int dy) {
  if (!l1 || !l2 || i1 < 0 || i2 < 0 || i1 >= l1->count || i2 >= l2->count) return nullptr;
  int left = std::min(0, dx), top = std::min(0, dy);
  int cx = std::max(l1->cx, dx + l2->cx) - left, cy = std::max(l1->cy, dy + l2->cy) - top;
  HIMAGELIST out = ImageList_Create(cx, cy, ILC_MASK | ILC_COLOR32, 1, 1);
  if (!out) return nullptr;
  if (!reserve(*out, 1)) {
    ImageList_Destroy(out);
    return nullptr;
  }
  out->count = 1;
  // Start all transparent (white mask, black image), then lay each image on with its mask.
  PatBlt(out->maskDC, 0, 0, cx, cy, WHITENESS);
  PatBlt(out->imageDC, 0, 0, cx, cy, BLACKNESS);
  for (auto [l, i, ox, oy] : {std::tuple{l1, i1, -left, -top}, std::tuple{l2, i2, dx - left, dy - top}}) {
    bool masked = (l->flags & ILC_MASK) != 0;
    if (masked) {
      BitBlt(out->imageDC, ox, oy, l->cx, l->cy, l->maskDC, i * l->cx, 0, SRCAND);
      BitBlt(out->imageDC, ox, oy, l->cx, l->cy, l->imageDC, i * l->cx, 0, SRCPAINT);
      BitBlt(out->maskDC, ox, oy, l->cx, l->cy, l->maskDC, i * l->cx, 0, SRCAND);
    } else {
      BitBlt(out->imageDC, ox, oy, l->cx, l->cy, l->imageDC, i * l->cx, 0, SRCCOPY);
      PatBlt(out->maskDC, ox, oy, l->cx, l->cy, BLACKNESS);
    }
  }
  return out;
}
