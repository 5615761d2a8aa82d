// Image lists: the images side by side in one bitmap, with a mask bitmap beside it (white where
// an image is transparent), drawn through the GDI.
#include <winui/commctrl.h>

#include <algorithm>

struct _IMAGELIST {
  int cx = 0, cy = 0;
  UINT flags = 0;
  int count = 0, capacity = 0, grow = 4;
  COLORREF bk = CLR_NONE;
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

BOOL ImageList_Draw(HIMAGELIST l, int index, HDC hdc, int x, int y, UINT style) {
  if (!l || !hdc || index < 0 || index >= l->count) return FALSE;
  int sx = index * l->cx;
  if (style & ILD_MASK) return BitBlt(hdc, x, y, l->cx, l->cy, l->maskDC, sx, 0, SRCCOPY);
  bool masked = (l->flags & ILC_MASK) != 0;
  if (masked && ((style & ILD_TRANSPARENT) || l->bk == CLR_NONE)) {
    BitBlt(hdc, x, y, l->cx, l->cy, l->maskDC, sx, 0, SRCAND);
    return BitBlt(hdc, x, y, l->cx, l->cy, l->imageDC, sx, 0, SRCPAINT);
  }
  if (masked) {  // the transparent pixels take the list's background colour
    HBRUSH b = CreateSolidBrush(l->bk);
    RECT r{x, y, x + l->cx, y + l->cy};
    FillRect(hdc, &r, b);
    DeleteObject(b);
    BitBlt(hdc, x, y, l->cx, l->cy, l->maskDC, sx, 0, SRCAND);
    return BitBlt(hdc, x, y, l->cx, l->cy, l->imageDC, sx, 0, SRCPAINT);
  }
  return BitBlt(hdc, x, y, l->cx, l->cy, l->imageDC, sx, 0, SRCCOPY);
}
