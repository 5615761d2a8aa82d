// Lines, shapes, fills, pixels, edges and frame controls.
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/gdi.h"

using namespace qebo::ui::detail;

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.cur;
  dc->s.cur = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  Painter p(*dc);
  if (p) {
    QPen pen = qpen(*dc, dc->s.pen);
    p->setPen(pen);
    QPointF a = toDevice(dc->s, dc->s.cur.x, dc->s.cur.y), b = toDevice(dc->s, x, y);
    // Qt's aliased lines leave out the last point, as GDI's do.
    if (pen.style() != Qt::NoPen) p->drawLine(QLineF(a, b));
  }
  dc->s.cur = POINT{x, y};
  return TRUE;
}

namespace {
// Fills and outlines a shape whose box is given in logical coordinates, as GDI does: the
// outline lies inside the box's right and bottom edges.
template <typename Draw>
BOOL shape(HDC hdc, int l, int t, int r, int b, Draw draw) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  Painter p(*dc);
  if (!p) return TRUE;
  QRectF box = toDevice(dc->s, l, t, r, b);
  QPen pen = qpen(*dc, dc->s.pen);
  QBrush brush = qbrush(*dc, dc->s.brush);
  double pw = pen.style() == Qt::NoPen ? 0 : pen.widthF();
  QRectF inner = pw > 0 ? box.adjusted(pw / 2, pw / 2, -pw / 2, -pw / 2) : box;
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setPen(pen);
  p->setBrush(brush);
  draw(p.operator->(), inner, box);
  return TRUE;
}
}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return shape(hdc, left, top, right, bottom, [](QPainter* p, QRectF inner, QRectF box) {
    if (p->pen().style() == Qt::NoPen) {
      p->fillRect(box.adjusted(0, 0, -1, -1), p->brush());
    } else {
      p->drawRect(inner);
    }
  });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return shape(hdc, left, top, right, bottom, [=](QPainter* p, QRectF inner, QRectF) {
    p->setRenderHint(QPainter::Antialiasing, true);
    p->drawRoundedRect(inner, width / 2.0, height / 2.0);
  });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return shape(hdc, left, top, right, bottom, [](QPainter* p, QRectF inner, QRectF) {
    p->setRenderHint(QPainter::Antialiasing, true);
    p->drawEllipse(inner);
  });
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  auto dc = dcOf(hdc);
  if (!dc || !points || count < 2) return FALSE;
  Painter p(*dc);
  if (!p) return TRUE;
  QPolygonF poly;
  for (int i = 0; i < count; ++i) poly << toDevice(dc->s, points[i].x, points[i].y);
  p->setPen(qpen(*dc, dc->s.pen));
  p->setBrush(qbrush(*dc, dc->s.brush));
  p->drawPolygon(poly);
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  auto dc = dcOf(hdc);
  if (!dc || !points || count < 2) return FALSE;
  Painter p(*dc);
  if (!p) return TRUE;
  QPolygonF poly;
  for (int i = 0; i < count; ++i) poly << toDevice(dc->s, points[i].x, points[i].y);
  p->setPen(qpen(*dc, dc->s.pen));
  p->drawPolyline(poly);
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = dcOf(hdc);
  if (!dc || !rect) return 0;
  // A colour index plus one stands for the system colour brush.
  if (reinterpret_cast<uintptr_t>(brush) > 0 && reinterpret_cast<uintptr_t>(brush) <= 31)
    brush = GetSysColorBrush(static_cast<int>(reinterpret_cast<uintptr_t>(brush)) - 1);
  Painter p(*dc);
  if (!p) return 1;
  QRectF r = toDevice(dc->s, rect->left, rect->top, rect->right, rect->bottom);
  p->fillRect(r, qbrush(*dc, brush));
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  RECT t{rect->left, rect->top, rect->right, rect->top + 1};
  RECT b{rect->left, rect->bottom - 1, rect->right, rect->bottom};
  RECT l{rect->left, rect->top, rect->left + 1, rect->bottom};
  RECT r{rect->right - 1, rect->top, rect->right, rect->bottom};
  FillRect(hdc, &t, brush);
  FillRect(hdc, &b, brush);
  FillRect(hdc, &l, brush);
  FillRect(hdc, &r, brush);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  auto dc = dcOf(hdc);
  if (!dc || !rect) return FALSE;
  Painter p(*dc);
  if (!p) return TRUE;
  p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p->fillRect(toDevice(dc->s, rect->left, rect->top, rect->right, rect->bottom), Qt::white);
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = dcOf(hdc);
  if (!dc) return CLR_INVALID;
  Painter p(*dc);
  if (!p) return CLR_INVALID;
  QPointF d = toDevice(dc->s, x, y);
  p->fillRect(QRectF(std::floor(d.x()), std::floor(d.y()), 1, 1), qcolor(color));
  return color;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = dcOf(hdc);
  if (!dc) return CLR_INVALID;
  QImage* img = imageOf(*dc);
  if (!img) return CLR_INVALID;
  QPointF d = toDevice(dc->s, x, y);
  QPoint pt = QPoint(static_cast<int>(std::floor(d.x())), static_cast<int>(std::floor(d.y()))) + dc->origin;
  if (!img->rect().contains(pt)) return CLR_INVALID;
  if (dc->hasBase && !dc->base.contains(pt - dc->origin)) return CLR_INVALID;
  QRgb c = img->pixel(pt);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  auto dc = dcOf(hdc);
  if (!dc || !rect) return FALSE;
  Painter p(*dc);
  if (!p) return TRUE;
  QPen pen(Qt::white, 1, Qt::DotLine);
  p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  QRectF r = toDevice(dc->s, rect->left, rect->top, rect->right, rect->bottom);
  p->drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
  return TRUE;
}

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  if (!rect) return FALSE;
  RECT r = *rect;
  auto line = [&](int colorIndex, int l, int t, int rr, int b) {
    RECT x{l, t, rr, b};
    FillRect(hdc, &x, GetSysColorBrush(colorIndex));
  };
  auto ring = [&](int tl, int br) {
    if (flags & BF_LEFT) line(tl, r.left, r.top, r.left + 1, r.bottom);
    if (flags & BF_TOP) line(tl, r.left, r.top, r.right, r.top + 1);
    if (flags & BF_RIGHT) line(br, r.right - 1, r.top, r.right, r.bottom);
    if (flags & BF_BOTTOM) line(br, r.left, r.bottom - 1, r.right, r.bottom);
    if (flags & BF_LEFT) r.left++;
    if (flags & BF_TOP) r.top++;
    if (flags & BF_RIGHT) r.right--;
    if (flags & BF_BOTTOM) r.bottom--;
  };
  bool mono = flags & BF_MONO, flat = flags & BF_FLAT;
  if (edge & BDR_OUTER) {
    if (mono)
      ring(COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    else if (flat)
      ring(COLOR_3DSHADOW, COLOR_3DSHADOW);
    else if (edge & BDR_RAISEDOUTER)
      ring(COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else
      ring(COLOR_3DSHADOW, COLOR_3DHILIGHT);
  }
  if (edge & BDR_INNER) {
    if (mono || flat)
      ring(COLOR_3DFACE, COLOR_3DFACE);
    else if (edge & BDR_RAISEDINNER)
      ring(COLOR_3DHILIGHT, COLOR_3DSHADOW);
    else
      ring(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if (flags & BF_MIDDLE) FillRect(hdc, &r, GetSysColorBrush(mono ? COLOR_WINDOW : COLOR_3DFACE));
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
  auto dc = dcOf(hdc);
  if (!dc || !rect) return FALSE;
  RECT r = *rect;
  bool pushed = state & DFCS_PUSHED, inactive = state & DFCS_INACTIVE, checked = state & DFCS_CHECKED;
  auto glyphColour = qcolor(GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  if (type == DFC_BUTTON && (state & 0x1F) != DFCS_BUTTONPUSH) {
    int size = std::min<int>(13, std::min(r.right - r.left, r.bottom - r.top));
    RECT box{r.left, r.top + (r.bottom - r.top - size) / 2, r.left + size, 0};
    box.bottom = box.top + size;
    if (state & DFCS_BUTTONRADIO) {
      Painter p(*dc);
      if (!p) return TRUE;
      p->setRenderHint(QPainter::Antialiasing, true);
      QRectF b = toDevice(dc->s, box.left, box.top, box.right, box.bottom).adjusted(0.5, 0.5, -0.5, -0.5);
      p->setPen(qcolor(GetSysColor(COLOR_3DSHADOW)));
      p->setBrush(qcolor(GetSysColor(inactive ? COLOR_3DFACE : COLOR_WINDOW)));
      p->drawEllipse(b);
      if (checked) {
        p->setPen(Qt::NoPen);
        p->setBrush(glyphColour);
        p->drawEllipse(b.center(), b.width() / 5, b.height() / 5);
      }
      return TRUE;
    }
    RECT e = box;
    DrawEdge(hdc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(
        hdc, &e,
        GetSysColorBrush(inactive || (checked && (state & DFCS_BUTTON3STATE)) ? COLOR_3DFACE : COLOR_WINDOW));
    if (checked) {
      Painter p(*dc);
      if (!p) return TRUE;
      QRectF b = toDevice(dc->s, e.left, e.top, e.right, e.bottom);
      QPen pen(state & DFCS_BUTTON3STATE ? qcolor(GetSysColor(COLOR_GRAYTEXT)) : glyphColour, 2);
      p->setPen(pen);
      p->drawPolyline(QPolygonF() << QPointF(b.left() + 2, b.center().y())
                                  << QPointF(b.left() + b.width() * 0.4, b.bottom() - 3)
                                  << QPointF(b.right() - 2, b.top() + 2));
    }
    return TRUE;
  }
  // Push buttons, caption buttons and scroll arrows share the raised button face.
  if (pushed)
    DrawEdge(hdc, &r, (state & DFCS_FLAT) ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE);
  else
    DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
  Painter p(*dc);
  if (!p) return TRUE;
  QRectF b = toDevice(dc->s, r.left, r.top, r.right, r.bottom);
  if (pushed) b.translate(1, 1);
  p->setRenderHint(QPainter::Antialiasing, true);
  if (type == DFC_CAPTION && (state & 0xF) == DFCS_CAPTIONCLOSE) {
    QPen pen(glyphColour, 1.5);
    p->setPen(pen);
    QRectF g = b.adjusted(b.width() * 0.28, b.height() * 0.28, -b.width() * 0.28, -b.height() * 0.28);
    p->drawLine(g.topLeft(), g.bottomRight());
    p->drawLine(g.topRight(), g.bottomLeft());
  } else if (type == DFC_SCROLL) {
    QPointF c = b.center();
    double s = std::min(b.width(), b.height()) / 4;
    QPolygonF tri;
    switch (state & 0xF) {
      case DFCS_SCROLLUP:
        tri << QPointF(c.x() - s, c.y() + s / 2) << QPointF(c.x() + s, c.y() + s / 2)
            << QPointF(c.x(), c.y() - s / 2);
        break;
      case DFCS_SCROLLLEFT:
        tri << QPointF(c.x() + s / 2, c.y() - s) << QPointF(c.x() + s / 2, c.y() + s)
            << QPointF(c.x() - s / 2, c.y());
        break;
      case DFCS_SCROLLRIGHT:
        tri << QPointF(c.x() - s / 2, c.y() - s) << QPointF(c.x() - s / 2, c.y() + s)
            << QPointF(c.x() + s / 2, c.y());
        break;
      default:
        tri << QPointF(c.x() - s, c.y() - s / 2) << QPointF(c.x() + s, c.y() - s / 2)
            << QPointF(c.x(), c.y() + s / 2);
    }
    p->setPen(Qt::NoPen);
    p->setBrush(glyphColour);
    p->drawPolygon(tri);
  } else if (type == DFC_MENU && (state & 0xF) == DFCS_MENUCHECK) {
    p->setPen(QPen(glyphColour, 2));
    p->drawPolyline(QPolygonF() << QPointF(b.left() + 2, b.center().y())
                                << QPointF(b.center().x() - 1, b.bottom() - 3)
                                << QPointF(b.right() - 2, b.top() + 2));
  }
  return TRUE;
}
