// GDI over QPainter. A device context draws into a QImage: a top-level window's surface, a
// memory bitmap, or a page image. Each call opens a painter with the context's state.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "internal.h"
#include "print/printdc.h"

namespace qebo::ui::detail {

struct GdiObject {
  int type = 0;
  bool stock = false;
  LOGPEN pen{};
  LOGBRUSH brush{};
  LOGFONTW font{};
  std::shared_ptr<QImage> bitmap;
  QRegion region;
};

struct DCState {
  HGDIOBJ pen, brush, font, bitmap;
  COLORREF text = 0, bk = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT align = 0;
  int rop2 = R2_COPYPEN;
  int mapMode = MM_TEXT;
  POINT wOrg{0, 0}, vOrg{0, 0};
  SIZE wExt{1, 1}, vExt{1, 1};
  POINT cur{0, 0};
  bool hasClip = false;
  QRegion clip;  // device coordinates
  COLORREF dcBrush = RGB(255, 255, 255), dcPen = 0;
};

struct DC {
  HWND hwnd = nullptr;
  bool memory = false;
  int dpi = 96;
  std::shared_ptr<QImage> target;  // memory DCs: the selected bitmap
  QImage* image = nullptr;         // window DCs: the top-level surface
  QPoint origin{0, 0};             // device (0,0) in the image
  QRegion base;                    // visible part, device coordinates
  bool hasBase = false;
  DCState s;
  std::vector<DCState> saved;
  std::shared_ptr<PrinterDC> printer;  // printer and information contexts
};

namespace {
std::map<uintptr_t, std::shared_ptr<GdiObject>>& objects() {
  static auto* o = new std::map<uintptr_t, std::shared_ptr<GdiObject>>;
  return *o;
}
std::map<uintptr_t, std::shared_ptr<DC>>& dcs() {
  static auto* d = new std::map<uintptr_t, std::shared_ptr<DC>>;
  return *d;
}
HGDIOBJ stockObjects[20] = {};

HGDIOBJ addObject(std::shared_ptr<GdiObject> o) {
  Lock l(mutex());
  auto h = newHandle();
  objects()[h] = std::move(o);
  return reinterpret_cast<HGDIOBJ>(h);
}

void initStock();
}  // namespace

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

namespace {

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

// A painter over the DC's image, clipped and placed.
struct Painter {
  QImage* img = nullptr;
  std::unique_ptr<QPainter> own;
  QPainter* p = nullptr;
  bool shared = false;  // the printer page's painter: its state is saved and restored
  explicit Painter(DC& dc) {
    img = imageOf(dc);
    if (dc.printer && !img && dc.printer->painter) {
      p = dc.printer->painter;
      shared = true;
      p->save();
      p->resetTransform();
      p->setClipping(false);
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
      if (!img || img->isNull()) return;
      own = std::make_unique<QPainter>(img);
      p = own.get();
    }
    p->translate(dc.origin);
    QRegion clip;
    bool has = false;
    if (dc.hasBase) {
      clip = dc.base;
      has = true;
    }
    if (dc.s.hasClip) {
      clip = has ? clip.intersected(dc.s.clip) : dc.s.clip;
      has = true;
    }
    if (has) p->setClipRegion(clip);
    if (dc.s.rop2 == R2_XORPEN || dc.s.rop2 == R2_NOTXORPEN || dc.s.rop2 == R2_NOT)
      p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  }
  ~Painter() {
    if (shared) p->restore();
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  explicit operator bool() const { return p != nullptr; }
  QPainter* operator->() { return p; }
};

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

}  // namespace

// Japanese face names map to the installed Noto CJK families.
QString fontFamilyFor(const std::u16string& face, bool* fixed) {
  struct Entry {
    const char16_t* name;
    const char* family;
    bool fixed;
  };
  static const Entry table[] = {
      {u"ＭＳ ゴシック", "Noto Sans Mono CJK JP", true},
      {u"MS GOTHIC", "Noto Sans Mono CJK JP", true},
      {u"ＭＳ Ｐゴシック", "Noto Sans CJK JP", false},
      {u"MS PGOTHIC", "Noto Sans CJK JP", false},
      {u"MS UI GOTHIC", "Noto Sans CJK JP", false},
      {u"MS SHELL DLG", "Noto Sans CJK JP", false},
      {u"MS SHELL DLG 2", "Noto Sans CJK JP", false},
      {u"MS SANS SERIF", "Noto Sans CJK JP", false},
      {u"SYSTEM", "Noto Sans CJK JP", false},
      {u"ARIAL", "Noto Sans CJK JP", false},
      {u"TAHOMA", "Noto Sans CJK JP", false},
      {u"ＭＳ 明朝", "Noto Serif CJK JP", true},
      {u"MS MINCHO", "Noto Serif CJK JP", true},
      {u"ＭＳ Ｐ明朝", "Noto Serif CJK JP", false},
      {u"MS PMINCHO", "Noto Serif CJK JP", false},
      {u"COURIER", "Noto Sans Mono CJK JP", true},
      {u"COURIER NEW", "Noto Sans Mono CJK JP", true},
      {u"メイリオ", "Noto Sans CJK JP", false},
  };
  std::u16string key = upper(face);
  for (auto& e : table) {
    if (key == upper(e.name)) {
      if (fixed) *fixed = e.fixed;
      return QString::fromUtf8(e.family);
    }
  }
  if (fixed) *fixed = false;
  return QStringLiteral("Noto Sans CJK JP");
}

namespace {

struct FontInfo {
  QFont font;
  bool fixed;
  int em;  // device pixels
};

FontInfo fontInfo(DC& dc) {
  ensureApplication();
  auto o = gdiObject(dc.s.font);
  LOGFONTW lf = o ? o->font : LOGFONTW{};
  bool fixed = false;
  std::u16string face(lf.lfFaceName, std::char_traits<char16_t>::length(lf.lfFaceName));
  QString family = fontFamilyFor(face, &fixed);
  if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH) fixed = true;
  // The fonts we stand in for have no internal leading: cell height and em size agree.
  double h = lf.lfHeight ? std::abs(lf.lfHeight) : 12;
  int em = std::max(1, static_cast<int>(std::lround(h * std::abs(scaleY(dc.s)))));
  QFont f(family);
  f.setPixelSize(em);
  f.setWeight(lf.lfWeight >= FW_BOLD       ? QFont::Bold
              : lf.lfWeight >= FW_SEMIBOLD ? QFont::DemiBold
                                           : QFont::Normal);
  f.setItalic(lf.lfItalic);
  f.setUnderline(lf.lfUnderline);
  f.setStrikeOut(lf.lfStrikeOut);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return FontInfo{f, fixed, em};
}

bool isWide(char16_t c) {
  return !((c < 0x1100) || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0xD800 && c <= 0xDFFF && false));
}

// Advance of a text in device pixels: fixed-pitch faces use half and full cells.
double textAdvance(const FontInfo& fi, const std::u16string& text) {
  if (fi.fixed) {
    double w = 0;
    for (char16_t c : text) w += isWide(c) ? fi.em : fi.em / 2.0;
    return w;
  }
  QFontMetricsF m(fi.font);
  return m.horizontalAdvance(QString::fromUtf16(text.data(), static_cast<int>(text.size())));
}

int ascentOf(const FontInfo& fi) { return static_cast<int>(std::lround(fi.em * 0.88)); }

void drawString(QPainter* p, const FontInfo& fi, QPointF baseline, const std::u16string& text,
                COLORREF color) {
  p->setFont(fi.font);
  p->setPen(qcolor(color));
  if (fi.fixed) {
    double x = baseline.x();
    for (char16_t c : text) {
      double cw = isWide(c) ? fi.em : fi.em / 2.0;
      p->drawText(QPointF(x, baseline.y()), QString(QChar(c)));
      x += cw;
    }
  } else {
    p->drawText(baseline, QString::fromUtf16(text.data(), static_cast<int>(text.size())));
  }
}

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

int lineHeightFor(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight;
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long v = static_cast<long long>(number) * numerator;
  long long d = denominator;
  // Rounds half away from zero.
  long long q = (v >= 0) == (d > 0) ? (std::llabs(v) + std::llabs(d) / 2) / std::llabs(d)
                                    : -((std::llabs(v) + std::llabs(d) / 2) / std::llabs(d));
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}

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

namespace {
std::u16string textOf(LPCWSTR text, int count) {
  if (!text) return {};
  return count < 0 ? std::u16string(text) : std::u16string(text, count);
}

// Logical text extent.
SIZE extentOf(DC& dc, const std::u16string& text) {
  FontInfo fi = fontInfo(dc);
  double w = textAdvance(fi, text);
  double sx = std::abs(scaleX(dc.s)), sy = std::abs(scaleY(dc.s));
  return SIZE{static_cast<LONG>(std::lround(w / (sx ? sx : 1))),
              static_cast<LONG>(std::lround(fi.em / (sy ? sy : 1)))};
}

void textOut(DC& dc, int x, int y, const std::u16string& text, const RECT* opaqueRect, bool clipToRect,
             UINT options) {
  FontInfo fi = fontInfo(dc);
  Painter p(dc);
  if (!p) return;
  if (opaqueRect && (options & ETO_OPAQUE)) {
    p->fillRect(toDevice(dc.s, opaqueRect->left, opaqueRect->top, opaqueRect->right, opaqueRect->bottom),
                qcolor(dc.s.bk));
  }
  if (clipToRect && opaqueRect) {
    QRectF r = toDevice(dc.s, opaqueRect->left, opaqueRect->top, opaqueRect->right, opaqueRect->bottom);
    p->setClipRect(r, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  if (text.empty()) return;
  bool update = dc.s.align & TA_UPDATECP;
  QPointF pos = update ? toDevice(dc.s, dc.s.cur.x, dc.s.cur.y) : toDevice(dc.s, x, y);
  double width = textAdvance(fi, text);
  UINT h = dc.s.align & (TA_CENTER | TA_RIGHT | TA_LEFT);
  if ((dc.s.align & TA_CENTER) == TA_CENTER)
    pos.rx() -= width / 2;
  else if (h & TA_RIGHT)
    pos.rx() -= width;
  int asc = ascentOf(fi);
  double baseline;
  if ((dc.s.align & TA_BASELINE) == TA_BASELINE)
    baseline = pos.y();
  else if (dc.s.align & TA_BOTTOM)
    baseline = pos.y() - (fi.em - asc);
  else
    baseline = pos.y() + asc;
  if (dc.s.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
    p->fillRect(QRectF(pos.x(), baseline - asc, width, fi.em), qcolor(dc.s.bk));
  }
  drawString(p.operator->(), fi, QPointF(pos.x(), baseline), text, dc.s.text);
  if (update) {
    double sx = scaleX(dc.s);
    dc.s.cur.x += static_cast<LONG>(std::lround(width / (sx ? sx : 1)));
  }
}
}  // namespace

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  textOut(*dc, x, y, textOf(text, count), nullptr, false, 0);
  return TRUE;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT*) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  textOut(*dc, x, y, text ? std::u16string(text, count) : std::u16string(), rect,
          (options & ETO_CLIPPED) != 0, options);
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  auto dc = dcOf(hdc);
  if (!dc || !size) return FALSE;
  *size = extentOf(*dc, textOf(text, count));
  return TRUE;
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                           LPSIZE size) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  std::u16string t = textOf(text, count);
  int fitted = 0;
  for (size_t i = 1; i <= t.size(); ++i) {
    SIZE s = extentOf(*dc, t.substr(0, i));
    if (dx) dx[i - 1] = s.cx;
    if (s.cx <= maxExtent) fitted = static_cast<int>(i);
  }
  if (fit) *fit = fitted;
  if (size) *size = extentOf(*dc, t);
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm) {
  auto dc = dcOf(hdc);
  if (!dc || !tm) return FALSE;
  FontInfo fi = fontInfo(*dc);
  auto o = gdiObject(dc->s.font);
  std::memset(tm, 0, sizeof *tm);
  double sy = std::abs(scaleY(dc->s));
  auto lg = [&](double v) { return static_cast<LONG>(std::lround(v / (sy ? sy : 1))); };
  tm->tmHeight = lg(fi.em);
  tm->tmAscent = lg(ascentOf(fi));
  tm->tmDescent = tm->tmHeight - tm->tmAscent;
  tm->tmInternalLeading = 0;
  tm->tmExternalLeading = 0;
  // Average width: half a cell, as for the Japanese fonts this stands in for.
  tm->tmAveCharWidth = lg((fi.em + 1) / 2);
  tm->tmMaxCharWidth = lg(fi.em);
  tm->tmWeight = o ? (o->font.lfWeight ? o->font.lfWeight : FW_NORMAL) : FW_NORMAL;
  tm->tmItalic = o ? o->font.lfItalic : 0;
  tm->tmUnderlined = o ? o->font.lfUnderline : 0;
  tm->tmStruckOut = o ? o->font.lfStrikeOut : 0;
  tm->tmPitchAndFamily = fi.fixed ? 0 : TMPF_FIXED_PITCH;
  tm->tmCharSet = SHIFTJIS_CHARSET;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = dc->dpi;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x30FB;
  tm->tmBreakChar = 0x20;
  return TRUE;
}

int GetTextFaceW(HDC hdc, int count, LPWSTR face) {
  auto dc = dcOf(hdc);
  if (!dc) return 0;
  auto o = gdiObject(dc->s.font);
  std::u16string f = o ? std::u16string(o->font.lfFaceName) : u"";
  if (!face) return static_cast<int>(f.size() + 1);
  int n = std::min<int>(f.size(), count - 1);
  std::copy_n(f.data(), n, face);
  face[n] = 0;
  return n;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  auto dc = dcOf(hdc);
  return dc ? std::exchange(dc->s.text, color) : CLR_INVALID;
}
COLORREF GetTextColor(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc ? dc->s.text : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  auto dc = dcOf(hdc);
  return dc ? std::exchange(dc->s.bk, color) : CLR_INVALID;
}
COLORREF GetBkColor(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc ? dc->s.bk : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
  auto dc = dcOf(hdc);
  return dc ? std::exchange(dc->s.bkMode, mode) : 0;
}
int GetBkMode(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc ? dc->s.bkMode : 0;
}
UINT SetTextAlign(HDC hdc, UINT align) {
  auto dc = dcOf(hdc);
  return dc ? std::exchange(dc->s.align, align) : GDI_ERROR;
}
UINT GetTextAlign(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc ? dc->s.align : GDI_ERROR;
}
int SetROP2(HDC hdc, int rop2) {
  auto dc = dcOf(hdc);
  return dc ? std::exchange(dc->s.rop2, rop2) : 0;
}

// DrawText: lines, alignment, word breaks, prefixes, ellipsis and measuring.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  auto dc = dcOf(hdc);
  if (!dc || !rect) return 0;
  std::u16string t = textOf(text, count);
  if (format & DT_EXPANDTABS) {
    std::u16string e;
    for (char16_t c : t) {
      if (c == u'\t')
        e.append(8 - e.size() % 8, u' ');
      else
        e.push_back(c);
    }
    t = e;
  }
  // '&' marks a mnemonic: the marker goes, "&&" stands for '&'.
  if (!(format & DT_NOPREFIX)) {
    std::u16string o;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == u'&' && i + 1 < t.size()) {
        if (t[i + 1] == u'&') o.push_back(u'&');
        ++i;
        if (t[i] != u'&') o.push_back(t[i]);
        continue;
      }
      o.push_back(t[i]);
    }
    t = o;
  }
  int width = rect->right - rect->left;
  auto measure = [&](const std::u16string& s) { return extentOf(*dc, s).cx; };
  TEXTMETRICW tm;
  GetTextMetricsW(hdc, &tm);
  int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  std::vector<std::u16string> lines;
  if (format & DT_SINGLELINE) {
    std::u16string s;
    for (char16_t c : t)
      if (c != u'\r' && c != u'\n') s.push_back(c);
    lines.push_back(s);
  } else {
    std::u16string cur;
    auto flushPara = [&](std::u16string para) {
      if (!(format & DT_WORDBREAK) || width <= 0) {
        lines.push_back(para);
        return;
      }
      while (!para.empty()) {
        if (measure(para) <= width) {
          lines.push_back(para);
          return;
        }
        // Longest prefix that fits; break after a space where one is near, else anywhere
        // (Japanese text breaks between any two characters).
        size_t fit = 1;
        while (fit < para.size() && measure(para.substr(0, fit + 1)) <= width) ++fit;
        size_t brk = fit;
        size_t sp = para.rfind(u' ', fit);
        if (sp != std::u16string::npos && sp > 0 && para[fit] != u' ' && para[fit - 1] < 0x3000) brk = sp + 1;
        std::u16string line = para.substr(0, brk);
        while (!line.empty() && line.back() == u' ') line.pop_back();
        lines.push_back(line);
        para = para.substr(brk);
        while (!para.empty() && para.front() == u' ') para.erase(para.begin());
      }
    };
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == u'\r' || t[i] == u'\n') {
        if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
        flushPara(cur);
        cur.clear();
      } else {
        cur.push_back(t[i]);
      }
    }
    flushPara(cur);
  }
  int total = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int maxw = 0;
    for (auto& l : lines) maxw = std::max(maxw, static_cast<int>(measure(l)));
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
      rect->right = rect->left + maxw;
    else
      rect->right = rect->left + std::max(maxw, 0);
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - lineHeight;
  }
  SaveDC(hdc);
  if (!(format & DT_NOCLIP)) IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
  UINT oldAlign = SetTextAlign(hdc, TA_LEFT | TA_TOP);
  for (auto& line : lines) {
    std::u16string s = line;
    if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && measure(s) > width) {
      while (!s.empty() && measure(s + u"...") > width) s.pop_back();
      s += u"...";
    }
    int w = measure(s);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    textOut(*dc, x, y, s, nullptr, false, 0);
    y += lineHeight;
  }
  SetTextAlign(hdc, oldAlign);
  RestoreDC(hdc, -1);
  return total;
}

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

// Mapping modes.
int SetMapMode(HDC hdc, int mode) {
  auto dc = dcOf(hdc);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->s.mapMode;
  if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
    if (old != MM_ISOTROPIC && old != MM_ANISOTROPIC) {
      // Keeps the current scale until the extents are set.
    }
    dc->s.mapMode = mode;
  } else {
    setMapping(*dc, mode);
  }
  return old;
}
int GetMapMode(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc ? dc->s.mapMode : 0;
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.wOrg;
  dc->s.wOrg = POINT{x, y};
  return TRUE;
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.vOrg;
  dc->s.vOrg = POINT{x, y};
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.vOrg;
  dc->s.vOrg.x += x;
  dc->s.vOrg.y += y;
  return TRUE;
}
namespace {
void fixIsotropic(DCState& s) {
  if (s.mapMode != MM_ISOTROPIC || !s.wExt.cx || !s.wExt.cy) return;
  double sx = std::abs(static_cast<double>(s.vExt.cx) / s.wExt.cx);
  double sy = std::abs(static_cast<double>(s.vExt.cy) / s.wExt.cy);
  if (sx > sy)
    s.vExt.cx = static_cast<LONG>(std::lround(s.vExt.cx * sy / sx));
  else if (sy > sx)
    s.vExt.cy = static_cast<LONG>(std::lround(s.vExt.cy * sx / sy));
}
}  // namespace
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.wExt;
  if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!x || !y) return FALSE;
  dc->s.wExt = SIZE{x, y};
  fixIsotropic(dc->s);
  return TRUE;
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.vExt;
  if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!x || !y) return FALSE;
  dc->s.vExt = SIZE{x, y};
  fixIsotropic(dc->s);
  return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT point) {
  auto dc = dcOf(hdc);
  if (!dc || !point) return FALSE;
  *point = dc->s.wOrg;
  return TRUE;
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT point) {
  auto dc = dcOf(hdc);
  if (!dc || !point) return FALSE;
  *point = dc->s.vOrg;
  return TRUE;
}
BOOL GetWindowExtEx(HDC hdc, LPSIZE size) {
  auto dc = dcOf(hdc);
  if (!dc || !size) return FALSE;
  *size = dc->s.wExt;
  return TRUE;
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE size) {
  auto dc = dcOf(hdc);
  if (!dc || !size) return FALSE;
  *size = dc->s.vExt;
  return TRUE;
}
BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  auto dc = dcOf(hdc);
  if (!dc || !points) return FALSE;
  auto& s = dc->s;
  for (int i = 0; i < count; ++i) {
    points[i].x = MulDiv(points[i].x - s.vOrg.x, s.wExt.cx, s.vExt.cx) + s.wOrg.x;
    points[i].y = MulDiv(points[i].y - s.vOrg.y, s.wExt.cy, s.vExt.cy) + s.wOrg.y;
  }
  return TRUE;
}
BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  auto dc = dcOf(hdc);
  if (!dc || !points) return FALSE;
  auto& s = dc->s;
  for (int i = 0; i < count; ++i) {
    points[i].x = MulDiv(points[i].x - s.wOrg.x, s.vExt.cx, s.wExt.cx) + s.vOrg.x;
    points[i].y = MulDiv(points[i].y - s.wOrg.y, s.vExt.cy, s.wExt.cy) + s.vOrg.y;
  }
  return TRUE;
}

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

HWND WindowFromDC(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc ? dc->hwnd : nullptr;
}
