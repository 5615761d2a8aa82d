#pragma once
// GDI's own state: objects, device contexts and their drawing state, and the painter that draws
// a context's calls into its image.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <memory>
#include <string>
#include <vector>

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

// The table of objects and device contexts.
std::shared_ptr<GdiObject> gdiObject(HGDIOBJ h);
std::shared_ptr<DC> dcOf(HDC h);
HGDIOBJ addObject(std::shared_ptr<GdiObject> o);
HDC addDC(std::shared_ptr<DC> dc);
// The stock objects, by GetStockObject's index; made on first need.
extern HGDIOBJ stockObjects[20];
void initStock();

QColor qcolor(COLORREF c);
// The image a context draws into (a window surface, a bitmap or a page), or null.
QImage* imageOf(DC& dc);

// Logical to device coordinates.
double scaleX(const DCState& s);
double scaleY(const DCState& s);
QPointF toDevice(const DCState& s, double x, double y);
QRectF toDevice(const DCState& s, int l, int t, int r, int b);
void setMapping(DC& dc, int mode);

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

QBrush qbrush(DC& dc, HGDIOBJ h);
QPen qpen(DC& dc, HGDIOBJ h);

// Fonts: the family that stands in for a face name, and the font a context draws with.
QString fontFamilyFor(const std::u16string& face, bool* fixed);
struct FontInfo {
  QFont font;
  bool fixed;
  int em;  // device pixels
};
FontInfo fontInfo(DC& dc);
bool isWide(char16_t c);
// Advance of a text in device pixels: fixed-pitch faces use half and full cells.
double textAdvance(const FontInfo& fi, const std::u16string& text);
int ascentOf(const FontInfo& fi);
void drawString(QPainter* p, const FontInfo& fi, QPointF baseline, const std::u16string& text,
                COLORREF color);

}  // namespace qebo::ui::detail
