// Bitmaps and block transfers.
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "gdi/gdi.h"

using namespace qebo::ui::detail;

// Bitmaps.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_BITMAP;
  o->bitmap = std::make_shared<QImage>(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  o->bitmap->fill(Qt::black);
  return reinterpret_cast<HBITMAP>(addObject(o));
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitCount, const void* bits) {
  HBITMAP h = CreateCompatibleBitmap(nullptr, width, height);
  auto o = gdiObject(h);
  if (bits && o) {
    if (bitCount == 32) {
      for (int y = 0; y < height; ++y)
        std::memcpy(o->bitmap->scanLine(y), static_cast<const char*>(bits) + y * width * 4, width * 4);
    } else if (bitCount == 1) {
      int stride = ((width + 15) / 16) * 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          bool on = (static_cast<const unsigned char*>(bits)[y * stride + x / 8] >> (7 - x % 8)) & 1;
          o->bitmap->setPixel(x, y, on ? 0xFFFFFFFF : 0xFF000000);
        }
    }
  }
  return h;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  if (!info || info->bmiHeader.biBitCount != 32) {
    if (bits) *bits = nullptr;
    return nullptr;
  }
  int w = info->bmiHeader.biWidth, h = std::abs(info->bmiHeader.biHeight);
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_BITMAP;
  o->bitmap = std::make_shared<QImage>(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  o->bitmap->fill(Qt::black);
  // The caller writes the pixels directly: top-down rows of 32-bit BGRA, as the image holds them.
  if (bits) *bits = o->bitmap->bits();
  return reinterpret_cast<HBITMAP>(addObject(o));
}

namespace {
QPainter::CompositionMode modeFor(DWORD rop) {
  switch (rop) {
    case SRCPAINT:
      return QPainter::RasterOp_SourceOrDestination;
    case SRCAND:
      return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT:
      return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY:
      return QPainter::RasterOp_NotSource;
  }
  return QPainter::CompositionMode_SourceOver;
}
}  // namespace

BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1, DWORD rop) {
  auto d = dcOf(dst);
  if (!d) return FALSE;
  if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT)
    return PatBlt(dst, x, y, cx, cy, rop);
  auto s = dcOf(src);
  if (!s) return FALSE;
  QImage* si = imageOf(*s);
  if (!si) return FALSE;
  QRectF sr = toDevice(s->s, x1, y1, x1 + cx1, y1 + cy1).translated(s->origin);
  QImage copy = si->copy(sr.toAlignedRect());
  Painter p(*d);
  if (!p) return TRUE;
  QRectF dr = toDevice(d->s, x, y, x + cx, y + cy);
  p->setCompositionMode(modeFor(rop));
  if (cx < 0 || cy < 0) copy = copy.mirrored(cx < 0, cy < 0);
  p->drawImage(dr, copy);
  return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  if (!src || rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT)
    return PatBlt(dst, x, y, cx, cy, rop);
  auto s = dcOf(src);
  if (!s) return FALSE;
  // Same device size: the source extent follows its own mapping.
  double ssx = scaleX(s->s), ssy = scaleY(s->s), dsx = scaleX(dcOf(dst) ? dcOf(dst)->s : s->s),
         dsy = scaleY(dcOf(dst) ? dcOf(dst)->s : s->s);
  int scx = static_cast<int>(std::lround(cx * dsx / (ssx ? ssx : 1)));
  int scy = static_cast<int>(std::lround(cy * dsy / (ssy ? ssy : 1)));
  return StretchBlt(dst, x, y, cx, cy, src, x1, y1, scx, scy, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  Painter p(*dc);
  if (!p) return TRUE;
  QRectF r = toDevice(dc->s, x, y, x + width, y + height);
  switch (rop) {
    case BLACKNESS:
      p->fillRect(r, Qt::black);
      break;
    case WHITENESS:
      p->fillRect(r, Qt::white);
      break;
    case DSTINVERT:
      p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p->fillRect(r, Qt::white);
      break;
    case PATINVERT:
      p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p->fillRect(r, qbrush(*dc, dc->s.brush));
      break;
    default:
      p->fillRect(r, qbrush(*dc, dc->s.brush));
  }
  return TRUE;
}

int SetStretchBltMode(HDC, int mode) { return mode; }
