// Regions and clipping.
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>

#include "gdi/gdi.h"

using namespace qebo::ui::detail;

// Regions.
namespace {
HRGN newRegion(const QRegion& r) {
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_REGION;
  o->region = r;
  return reinterpret_cast<HRGN>(addObject(o));
}
int regionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
QRect qrect(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return newRegion(QRegion(qrect(left, top, right, bottom)));
}
HRGN CreateRectRgnIndirect(const RECT* r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  QPainterPath path;
  path.addRoundedRect(QRectF(left, top, right - left, bottom - top), width / 2.0, height / 2.0);
  return newRegion(QRegion(path.toFillPolygon().toPolygon()));
}
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return newRegion(QRegion(qrect(left, top, right, bottom), QRegion::Ellipse));
}
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  return newRegion(QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}
int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  auto d = gdiObject(dst), a = gdiObject(src1), b = gdiObject(src2);
  if (!d || !a || (mode != RGN_COPY && !b)) return ERROR;
  QRegion r;
  switch (mode) {
    case RGN_AND:
      r = a->region & b->region;
      break;
    case RGN_OR:
      r = a->region | b->region;
      break;
    case RGN_XOR:
      r = a->region ^ b->region;
      break;
    case RGN_DIFF:
      r = a->region - b->region;
      break;
    case RGN_COPY:
      r = a->region;
      break;
    default:
      return ERROR;
  }
  d->region = r;
  return regionKind(r);
}
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  auto o = gdiObject(rgn);
  if (!o) return FALSE;
  o->region = QRegion(qrect(left, top, right, bottom));
  return TRUE;
}
int GetRgnBox(HRGN rgn, LPRECT rect) {
  auto o = gdiObject(rgn);
  if (!o || !rect) return ERROR;
  QRect b = o->region.boundingRect();
  *rect = o->region.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return regionKind(o->region);
}
BOOL PtInRegion(HRGN rgn, int x, int y) {
  auto o = gdiObject(rgn);
  return o && o->region.contains(QPoint(x, y));
}
BOOL RectInRegion(HRGN rgn, const RECT* r) {
  auto o = gdiObject(rgn);
  return o && r && o->region.intersects(qrect(r->left, r->top, r->right, r->bottom));
}
int OffsetRgn(HRGN rgn, int dx, int dy) {
  auto o = gdiObject(rgn);
  if (!o) return ERROR;
  o->region.translate(dx, dy);
  return regionKind(o->region);
}
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  auto dc = dcOf(hdc);
  auto o = gdiObject(rgn);
  if (!dc || !o) return FALSE;
  Painter p(*dc);
  if (!p) return TRUE;
  QPainterPath path;
  for (const QRect& r : o->region) {
    QRectF d = toDevice(dc->s, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    path.addRect(d);
  }
  p->fillPath(path, qbrush(*dc, brush));
  return TRUE;
}
int SelectClipRgn(HDC hdc, HRGN rgn) {
  auto dc = dcOf(hdc);
  if (!dc) return ERROR;
  if (!rgn) {
    dc->s.hasClip = false;
    dc->s.clip = QRegion();
    return SIMPLEREGION;
  }
  auto o = gdiObject(rgn);
  if (!o) return ERROR;
  // The region is in device units.
  dc->s.hasClip = true;
  dc->s.clip = o->region;
  return regionKind(o->region);
}
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = dcOf(hdc);
  if (!dc) return ERROR;
  QRectF d = toDevice(dc->s, left, top, right, bottom);
  QRegion r(d.toAlignedRect());
  QImage* img = imageOf(*dc);
  QRegion all = dc->s.hasClip ? dc->s.clip
                              : QRegion(img ? QRect(-dc->origin, img->size()) : QRect(0, 0, 100000, 100000));
  dc->s.clip = all & r;
  dc->s.hasClip = true;
  return regionKind(dc->s.clip);
}
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = dcOf(hdc);
  if (!dc) return ERROR;
  QRectF d = toDevice(dc->s, left, top, right, bottom);
  QImage* img = imageOf(*dc);
  QRegion all = dc->s.hasClip ? dc->s.clip
                              : QRegion(img ? QRect(-dc->origin, img->size()) : QRect(0, 0, 100000, 100000));
  dc->s.clip = all - QRegion(d.toAlignedRect());
  dc->s.hasClip = true;
  return regionKind(dc->s.clip);
}
int GetClipBox(HDC hdc, LPRECT rect) {
  auto dc = dcOf(hdc);
  if (!dc || !rect) return ERROR;
  QRegion r;
  QImage* img = imageOf(*dc);
  r = img ? QRegion(QRect(-dc->origin, img->size())) : QRegion();
  if (dc->hasBase) r &= dc->base;
  if (dc->s.hasClip) r &= dc->s.clip;
  QRect b = r.boundingRect();
  POINT pts[2] = {{b.left(), b.top()}, {b.left() + b.width(), b.top() + b.height()}};
  DPtoLP(hdc, pts, 2);
  *rect = RECT{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
               std::max(pts[0].y, pts[1].y)};
  return regionKind(r);
}
