// Device contexts: the table of GDI objects and contexts, stock objects, window and memory
// contexts, saving and restoring their state, and selecting objects into them.
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "gdi/gdi.h"

namespace qebo::ui::detail {

namespace {
std::map<uintptr_t, std::shared_ptr<GdiObject>>& objects() {
  static auto* o = new std::map<uintptr_t, std::shared_ptr<GdiObject>>;
  return *o;
}
std::map<uintptr_t, std::shared_ptr<DC>>& dcs() {
  static auto* d = new std::map<uintptr_t, std::shared_ptr<DC>>;
  return *d;
}
}  // namespace

HGDIOBJ stockObjects[20] = {};

HGDIOBJ addObject(std::shared_ptr<GdiObject> o) {
  Lock l(mutex());
  auto h = newHandle();
  objects()[h] = std::move(o);
  return reinterpret_cast<HGDIOBJ>(h);
}

std::shared_ptr<GdiObject> gdiObject(HGDIOBJ h) {
  initStock();
  Lock l(mutex());
  auto it = objects().find(reinterpret_cast<uintptr_t>(h));
  return it == objects().end() ? nullptr : it->second;
}

std::shared_ptr<DC> dcOf(HDC h) {
  Lock l(mutex());
  auto it = dcs().find(reinterpret_cast<uintptr_t>(h));
  return it == dcs().end() ? nullptr : it->second;
}
void initStock() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto brush = [](UINT style, COLORREF c) {
      auto o = std::make_shared<GdiObject>();
      o->type = OBJ_BRUSH;
      o->stock = true;
      o->brush = LOGBRUSH{style, c, 0};
      return addObject(o);
    };
    auto pen = [](UINT style, COLORREF c) {
      auto o = std::make_shared<GdiObject>();
      o->type = OBJ_PEN;
      o->stock = true;
      o->pen = LOGPEN{style, {1, 0}, c};
      return addObject(o);
    };
    auto font = [](const char16_t* face, int height, bool fixed) {
      auto o = std::make_shared<GdiObject>();
      o->type = OBJ_FONT;
      o->stock = true;
      o->font.lfHeight = height;
      o->font.lfWeight = FW_NORMAL;
      o->font.lfCharSet = SHIFTJIS_CHARSET;
      o->font.lfPitchAndFamily = fixed ? FIXED_PITCH : VARIABLE_PITCH;
      std::u16string f = face;
      std::copy_n(f.c_str(), std::min<size_t>(f.size() + 1, LF_FACESIZE), o->font.lfFaceName);
      return addObject(o);
    };
    stockObjects[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
    stockObjects[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
    stockObjects[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
    stockObjects[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
    stockObjects[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
    stockObjects[NULL_BRUSH] = brush(BS_NULL, 0);
    stockObjects[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
    stockObjects[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
    stockObjects[NULL_PEN] = pen(PS_NULL, 0);
    stockObjects[OEM_FIXED_FONT] = font(u"ＭＳ ゴシック", -12, true);
    stockObjects[ANSI_FIXED_FONT] = font(u"ＭＳ ゴシック", -12, true);
    stockObjects[ANSI_VAR_FONT] = font(u"ＭＳ Ｐゴシック", -12, false);
    stockObjects[SYSTEM_FONT] = font(u"System", -16, false);
    stockObjects[DEVICE_DEFAULT_FONT] = font(u"System", -16, false);
    stockObjects[SYSTEM_FIXED_FONT] = font(u"ＭＳ ゴシック", -16, true);
    stockObjects[DEFAULT_GUI_FONT] = font(u"ＭＳ Ｐゴシック", -12, false);
    stockObjects[DC_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
    stockObjects[DC_PEN] = pen(PS_SOLID, 0);
    auto bmp = std::make_shared<GdiObject>();
    bmp->type = OBJ_BITMAP;
    bmp->stock = true;
    bmp->bitmap = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
    bmp->bitmap->fill(Qt::white);
    stockObjects[DEFAULT_PALETTE] = addObject(bmp);  // the 1x1 bitmap of a new memory DC
  });
}

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

HDC addDC(std::shared_ptr<DC> dc) {
  initStock();
  dc->s.pen = stockObjects[BLACK_PEN];
  dc->s.brush = stockObjects[WHITE_BRUSH];
  dc->s.font = stockObjects[SYSTEM_FONT];
  dc->s.bitmap = stockObjects[DEFAULT_PALETTE];
  Lock l(mutex());
  auto h = newHandle();
  dcs()[h] = std::move(dc);
  return reinterpret_cast<HDC>(h);
}

QImage* imageOf(DC& dc) {
  if (dc.printer) return dc.printer->page.get();
  if (dc.memory) {
    auto bmp = gdiObject(dc.s.bitmap);
    return bmp && bmp->bitmap ? bmp->bitmap.get() : nullptr;
  }
  return dc.image;
}

// Logical to device coordinates.
double scaleX(const DCState& s) { return static_cast<double>(s.vExt.cx) / (s.wExt.cx ? s.wExt.cx : 1); }
double scaleY(const DCState& s) { return static_cast<double>(s.vExt.cy) / (s.wExt.cy ? s.wExt.cy : 1); }
QPointF toDevice(const DCState& s, double x, double y) {
  return QPointF((x - s.wOrg.x) * scaleX(s) + s.vOrg.x, (y - s.wOrg.y) * scaleY(s) + s.vOrg.y);
}
QRectF toDevice(const DCState& s, int l, int t, int r, int b) {
  QPointF a = toDevice(s, l, t), c = toDevice(s, r, b);
  return QRectF(a, c).normalized();
}

void setMapping(DC& dc, int mode) {
  auto& s = dc.s;
  s.mapMode = mode;
  int dpi = dc.dpi;
  switch (mode) {
    case MM_TEXT:
      s.wExt = SIZE{1, 1};
      s.vExt = SIZE{1, 1};
      break;
    case MM_LOMETRIC:  // 0.1 mm, y up
      s.wExt = SIZE{254, 254};
      s.vExt = SIZE{dpi, -dpi};
      break;
    case MM_HIMETRIC:
      s.wExt = SIZE{2540, 2540};
      s.vExt = SIZE{dpi, -dpi};
      break;
    case MM_LOENGLISH:
      s.wExt = SIZE{100, 100};
      s.vExt = SIZE{dpi, -dpi};
      break;
    case MM_HIENGLISH:
      s.wExt = SIZE{1000, 1000};
      s.vExt = SIZE{dpi, -dpi};
      break;
    case MM_TWIPS:
      s.wExt = SIZE{1440, 1440};
      s.vExt = SIZE{dpi, -dpi};
      break;
  }
}

QBrush qbrush(DC& dc, HGDIOBJ h) {
  auto o = gdiObject(h);
  if (!o || o->type != OBJ_BRUSH || o->brush.lbStyle == BS_NULL) return Qt::NoBrush;
  COLORREF c = h == stockObjects[DC_BRUSH] ? dc.s.dcBrush : o->brush.lbColor;
  if (o->brush.lbStyle == BS_HATCHED) {
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    QBrush b(qcolor(c), hatches[std::min<ULONG_PTR>(o->brush.lbHatch, 5)]);
    return b;
  }
  if (o->brush.lbStyle == BS_PATTERN && o->bitmap) return QBrush(*o->bitmap);
  return QBrush(qcolor(c));
}

QPen qpen(DC& dc, HGDIOBJ h) {
  auto o = gdiObject(h);
  if (!o || o->type != OBJ_PEN) return Qt::NoPen;
  UINT style = o->pen.lopnStyle & PS_STYLE_MASK;
  if (style == PS_NULL) return Qt::NoPen;
  COLORREF c = h == stockObjects[DC_PEN] ? dc.s.dcPen : o->pen.lopnColor;
  double width = std::max<LONG>(o->pen.lopnWidth.x, 1);
  if (o->pen.lopnWidth.x > 1) width = std::max(1.0, o->pen.lopnWidth.x * std::abs(scaleX(dc.s)));
  QPen pen(qcolor(c), width);
  switch (style) {
    case PS_DASH:
      pen.setStyle(Qt::DashLine);
      break;
    case PS_DOT:
      pen.setStyle(Qt::DotLine);
      break;
    case PS_DASHDOT:
      pen.setStyle(Qt::DashDotLine);
      break;
    case PS_DASHDOTDOT:
      pen.setStyle(Qt::DashDotDotLine);
      break;
  }
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

namespace {

// A group box draws only its frame and caption: the controls it frames and its parent show
// through it, so it clips neither.
bool isGroupBox(const Window& w) {
  static const std::u16string_view button = u"button";
  if (!w.cls || (w.style & BS_TYPEMASK) != BS_GROUPBOX || w.cls->name.size() != button.size()) return false;
  for (size_t i = 0; i < button.size(); ++i) {
    char16_t c = w.cls->name[i];
    if ((c >= u'A' && c <= u'Z' ? c + 32 : c) != button[i]) return false;
  }
  return true;
}

}  // namespace

HDC makeWindowDC(HWND hwnd, bool client, const QRegion* clip) {
  auto w = find(hwnd);
  if (!w) return nullptr;
  HWND topH = topLevelOf(hwnd);
  auto top = find(topH);
  if (!top) return nullptr;
  ensureSurface(*top);
  auto dc = std::make_shared<DC>();
  dc->hwnd = hwnd;
  dc->image = &top->surface;
  Lock l(mutex());
  RECT topRect = screenRect(*top);
  RECT wr = screenRect(*w);
  QPoint wOrigin(wr.left - topRect.left, wr.top - topRect.top);
  QRect area;
  if (client) {
    dc->origin = wOrigin + QPoint(w->client.left, w->client.top);
    area = QRect(0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top);
  } else {
    dc->origin = wOrigin;
    area = QRect(0, 0, wr.right - wr.left, wr.bottom - wr.top);
  }
  // Visible part: within every ancestor's client area, minus visible children and the
  // siblings above.
  QRegion visible(area);
  std::shared_ptr<Window> cur = w;
  while (cur && (cur->style & WS_CHILD) && cur->parent) {
    auto p = find(cur->parent);
    if (!p) break;
    POINT po = clientOrigin(*p);
    QPoint pOrigin(po.x - topRect.left, po.y - topRect.top);
    QRect pc(pOrigin - dc->origin, QSize(p->client.right - p->client.left, p->client.bottom - p->client.top));
    visible &= QRegion(pc);
    for (HWND sib : p->children) {
      if (sib == cur->handle) break;
      auto s = find(sib);
      if (!s || !(s->style & WS_VISIBLE) || isGroupBox(*s)) continue;
      RECT sr = screenRect(*s);
      visible -=
          QRegion(QRect(sr.left - topRect.left, sr.top - topRect.top, sr.right - sr.left, sr.bottom - sr.top)
                      .translated(-dc->origin));
    }
    cur = p;
  }
  for (HWND k : w->children) {
    auto c = find(k);
    if (!c || !(c->style & WS_VISIBLE) || isGroupBox(*c)) continue;
    RECT cr = screenRect(*c);
    visible -=
        QRegion(QRect(cr.left - topRect.left, cr.top - topRect.top, cr.right - cr.left, cr.bottom - cr.top)
                    .translated(-dc->origin));
  }
  if (clip) visible &= *clip;
  dc->base = visible;
  dc->hasBase = true;
  l.unlock();
  return addDC(dc);
}

void releaseWindowDC(HDC hdc) {
  Lock l(mutex());
  dcs().erase(reinterpret_cast<uintptr_t>(hdc));
}

void ensureSurface(Window& top) {
  ensureApplication();
  int wdt = std::max<int>(1, top.rect.right - top.rect.left);
  int hgt = std::max<int>(1, top.rect.bottom - top.rect.top);
  if (top.surface.width() != wdt || top.surface.height() != hgt) {
    QImage img(wdt, hgt, QImage::Format_RGB32);
    img.fill(qcolor(GetSysColor(COLOR_3DFACE)));
    if (!top.surface.isNull()) {
      QPainter p(&img);
      p.drawImage(0, 0, top.surface);
    }
    top.surface = img;
  }
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

HDC CreateCompatibleDC(HDC source) {
  auto dc = std::make_shared<DC>();
  dc->memory = true;
  // A memory context made for a printer maps logical units at the printer's resolution.
  if (auto src = source ? dcOf(source) : nullptr) dc->dpi = src->dpi;
  return addDC(dc);
}

BOOL DeleteDC(HDC hdc) {
  Lock l(mutex());
  return dcs().erase(reinterpret_cast<uintptr_t>(hdc)) ? TRUE : FALSE;
}

int SaveDC(HDC hdc) {
  auto dc = dcOf(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  auto dc = dcOf(hdc);
  if (!dc || dc->saved.empty()) return FALSE;
  int n = static_cast<int>(dc->saved.size());
  int idx = saved < 0 ? n + saved : saved - 1;
  if (idx < 0 || idx >= n) return FALSE;
  dc->s = dc->saved[idx];
  dc->saved.resize(idx);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  auto dc = dcOf(hdc);
  if (dc && dc->printer) {
    const PrinterMetrics& m = dc->printer->m;
    switch (index) {
      case DRIVERVERSION:
        return 0x0400;
      case TECHNOLOGY:
        return DT_RASPRINTER;
      case HORZRES:
        return m.horzRes;
      case VERTRES:
        return m.vertRes;
      case HORZSIZE:
        return MulDiv(m.horzRes, 254, m.dpiX * 10);
      case VERTSIZE:
        return MulDiv(m.vertRes, 254, m.dpiY * 10);
      case BITSPIXEL:
        return m.color ? 24 : 1;
      case PLANES:
        return 1;
      case NUMCOLORS:
        return m.color ? -1 : 2;
      case LOGPIXELSX:
        return m.dpiX;
      case LOGPIXELSY:
        return m.dpiY;
      case RASTERCAPS:
        return 0x0001 | 0x0008 | 0x0800;  // bitblt, bitmap64, stretchblt
      case PHYSICALWIDTH:
        return m.physWidth;
      case PHYSICALHEIGHT:
        return m.physHeight;
      case PHYSICALOFFSETX:
        return m.offsetX;
      case PHYSICALOFFSETY:
        return m.offsetY;
    }
    return 0;
  }
  int dpi = dc ? dc->dpi : 96;
  QImage* img = dc ? imageOf(*dc) : nullptr;
  int w = dc && !dc->memory ? 1280 : (img ? img->width() : 1280);
  int h = dc && !dc->memory ? 1024 : (img ? img->height() : 1024);
  switch (index) {
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZRES:
      return w;
    case VERTRES:
      return h;
    case HORZSIZE:
      return MulDiv(w, 254, dpi * 10);
    case VERTSIZE:
      return MulDiv(h, 254, dpi * 10);
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return dpi;
    case RASTERCAPS:
      return 0x0001 | 0x0008 | 0x0800;  // bitblt, bitmap64, stretchblt
    case PHYSICALWIDTH:
      return w;
    case PHYSICALHEIGHT:
      return h;
  }
  return 0;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  auto dc = dcOf(hdc);
  if (!dc) return nullptr;
  if (auto o = gdiObject(obj)) {
    switch (o->type) {
      case OBJ_PEN:
        return std::exchange(dc->s.pen, obj);
      case OBJ_BRUSH:
        return std::exchange(dc->s.brush, obj);
      case OBJ_FONT:
        return std::exchange(dc->s.font, obj);
      case OBJ_BITMAP:
        if (!dc->memory) return nullptr;
        return std::exchange(dc->s.bitmap, obj);
      case OBJ_REGION:
        SelectClipRgn(hdc, reinterpret_cast<HRGN>(obj));
        return reinterpret_cast<HGDIOBJ>(
            static_cast<uintptr_t>(o->region.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION));
    }
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = dcOf(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->s.pen;
    case OBJ_BRUSH:
      return dc->s.brush;
    case OBJ_FONT:
      return dc->s.font;
    case OBJ_BITMAP:
      return dc->s.bitmap;
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ obj) {
  auto o = gdiObject(obj);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  Lock l(mutex());
  objects().erase(reinterpret_cast<uintptr_t>(obj));
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  initStock();
  if (index < 0 || index >= 20 || index == DEFAULT_PALETTE) return nullptr;
  return stockObjects[index];
}

int GetObjectW(HGDIOBJ obj, int size, LPVOID buffer) {
  auto o = gdiObject(obj);
  if (!o) return 0;
  switch (o->type) {
    case OBJ_PEN:
      if (buffer && size >= static_cast<int>(sizeof(LOGPEN))) std::memcpy(buffer, &o->pen, sizeof(LOGPEN));
      return sizeof(LOGPEN);
    case OBJ_BRUSH:
      if (buffer && size >= static_cast<int>(sizeof(LOGBRUSH)))
        std::memcpy(buffer, &o->brush, sizeof(LOGBRUSH));
      return sizeof(LOGBRUSH);
    case OBJ_FONT:
      if (buffer && size >= static_cast<int>(sizeof(LOGFONTW)))
        std::memcpy(buffer, &o->font, sizeof(LOGFONTW));
      return sizeof(LOGFONTW);
    case OBJ_BITMAP: {
      BITMAP bm{};
      if (o->bitmap) {
        bm.bmWidth = o->bitmap->width();
        bm.bmHeight = o->bitmap->height();
        bm.bmWidthBytes = static_cast<LONG>(o->bitmap->bytesPerLine());
        bm.bmPlanes = 1;
        bm.bmBitsPixel = 32;
        bm.bmBits = o->bitmap->bits();
      }
      if (buffer && size >= static_cast<int>(sizeof(BITMAP))) std::memcpy(buffer, &bm, sizeof(BITMAP));
      return sizeof(BITMAP);
    }
  }
  return 0;
}

namespace qebo::ui::detail {

HDC createPrinterDC(std::shared_ptr<PrinterDC> printer) {
  auto dc = std::make_shared<DC>();
  dc->printer = std::move(printer);
  HDC h = addDC(dc);
  applyPrinterMetrics(h);
  return h;
}

std::shared_ptr<PrinterDC> printerOf(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc ? dc->printer : nullptr;
}

void applyPrinterMetrics(HDC hdc) {
  auto dc = dcOf(hdc);
  if (!dc || !dc->printer) return;
  const PrinterMetrics& m = dc->printer->m;
  dc->dpi = m.dpiY;
  // Device (0,0) is the printable area's corner; drawing beyond that area is lost, as on paper.
  dc->origin = QPoint(m.offsetX, m.offsetY);
  dc->base = QRegion(0, 0, m.horzRes, m.vertRes);
  dc->hasBase = true;
  if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) setMapping(*dc, dc->s.mapMode);
}

}  // namespace qebo::ui::detail

DWORD GetObjectType(HGDIOBJ obj) {
  if (auto o = gdiObject(obj)) return o->type;
  if (auto dc = dcOf(reinterpret_cast<HDC>(obj))) return dc->memory ? OBJ_MEMDC : OBJ_DC;
  return 0;
}

HWND WindowFromDC(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc ? dc->hwnd : nullptr;
}
