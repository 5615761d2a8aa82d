// Text: the fonts that stand in for Windows faces, drawing and measuring text, text metrics and
// DrawText.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/gdi.h"

namespace qebo::ui::detail {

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
