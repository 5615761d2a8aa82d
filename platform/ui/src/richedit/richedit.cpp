// The rich edit control ("RichEdit20W", "RICHEDIT50W"), built on the edit control: the edit
// class's procedure keeps the text, the selection, the keyboard and the clipboard; this layer adds
// character positions in which a paragraph break counts as one character, character formats kept
// per character and drawn, its own wrapped layout and scrolling, the event mask, streams, search
// and the WM_NOTIFY notifications.
#include <windows.h>
#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "internal.h"

namespace qebo::ui::detail {

namespace {

// The edit class's procedure, asked for once the built-in classes exist.
WNDPROC editProc() {
  static WNDPROC proc = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    GetClassInfoExW(nullptr, u"Edit", &wc);
    return wc.lpfnWndProc;
  }();
  return proc;
}

LRESULT callEdit(HWND h, UINT m, WPARAM w, LPARAM l) { return CallWindowProcW(editProc(), h, m, w, l); }

struct Format {
  DWORD effects = CFE_AUTOCOLOR;  // CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT, CFE_AUTOCOLOR ...
  COLORREF color = 0;
  LONG height = 180;  // twips
  std::u16string face;
  BYTE charset = DEFAULT_CHARSET;
  bool operator==(const Format&) const = default;
};

struct Line {
  int start = 0, end = 0;  // characters shown, as positions in the edit's text
  int next = 0;            // where the following line starts
  int y = 0, height = 0, ascent = 0;
};

struct Rich {
  DWORD eventMask = 0;
  bool customBack = false;
  COLORREF back = 0;
  bool hideSelection = false;
  BOOL autoUrl = FALSE;
  DWORD wordSelection = 0;
  std::vector<Format> formats{Format{}};  // [0]: the default format
  std::u16string shadow;                  // the text the formats belong to
  std::vector<uint16_t> fmt;              // format index of each character of shadow
  int insertFormat = -1;                  // for text typed at an empty selection
  bool settingText = false;
  int depth = 0;
  int selA = 0, selB = 0;  // selection last told about (edit positions)
  // Layout and scrolling.
  std::vector<Line> lines;
  bool layoutValid = false;
  int layoutWidth = -1;
  int firstLine = 0;
  int margins[2] = {1, 1};
  // Mouse selection.
  int anchor = 0;
  bool selecting = false;
  // Fonts and metrics per format index.
  std::map<int, HFONT> fonts;
  std::map<int, std::pair<int, int>> metrics;  // height, ascent
  std::map<std::pair<int, char16_t>, int> widths;

  Rich() = default;
  Rich(const Rich&) = delete;
  Rich& operator=(const Rich&) = delete;
  ~Rich() { dropFonts(); }
  void dropFonts() {
    for (auto& [k, f] : fonts) DeleteObject(f);
    fonts.clear();
    metrics.clear();
    widths.clear();
    layoutValid = false;
  }
};

std::map<HWND, std::unique_ptr<Rich>>& states() {
  static auto* m = new std::map<HWND, std::unique_ptr<Rich>>;
  return *m;
}

// Guards the map; windows of several threads may use it.
std::mutex& mapMutex() {
  static auto* m = new std::mutex;
  return *m;
}

Rich* richOf(HWND h) {
  std::lock_guard<std::mutex> l(mapMutex());
  auto it = states().find(h);
  return it == states().end() ? nullptr : it->second.get();
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

std::u16string textOf(HWND h) {
  auto w = find(h);
  if (!w) return {};
  Lock l(mutex());
  return w->text;
}

// --- character positions ----------------------------------------------------------------------
// The edit keeps paragraph breaks as "\r\n"; the rich edit counts each as one character ("\r").

int posToCp(const std::u16string& t, int pos) {
  int cp = 0;
  pos = std::clamp(pos, 0, static_cast<int>(t.size()));
  for (int i = 0; i < pos; ++i)
    if (!(t[i] == u'\n' && i > 0 && t[i - 1] == u'\r')) ++cp;
  return cp;
}

int cpToPos(const std::u16string& t, int cp) {
  int i = 0, c = 0, n = static_cast<int>(t.size());
  while (i < n && c < cp) {
    i += (t[i] == u'\r' && i + 1 < n && t[i + 1] == u'\n') ? 2 : 1;
    ++c;
  }
  return i;
}

// The text with paragraph breaks as "\r" (or kept as "\r\n").
std::u16string breaksAs(const std::u16string& t, bool crlf) {
  if (crlf) return t;
  std::u16string o;
  o.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == u'\n' && i > 0 && t[i - 1] == u'\r') continue;
    o.push_back(t[i]);
  }
  return o;
}

// Every break ("\r\n", "\r" or "\n") as "\r\n", the edit's form.
std::u16string normalise(const std::u16string& s) {
  std::u16string o;
  o.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r') {
      if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      o += u"\r\n";
    } else if (s[i] == u'\n') {
      o += u"\r\n";
    } else {
      o.push_back(s[i]);
    }
  }
  return o;
}

void selection(HWND h, int& a, int& b) {
  DWORD x = 0, y = 0;
  callEdit(h, EM_GETSEL, reinterpret_cast<WPARAM>(&x), reinterpret_cast<LPARAM>(&y));
  a = static_cast<int>(x);
  b = static_cast<int>(y);
}

// --- formats kept with the text ---------------------------------------------------------------

int intern(Rich& r, const Format& f) {
  for (size_t k = 1; k < r.formats.size(); ++k)
    if (r.formats[k] == f) return static_cast<int>(k);
  r.formats.push_back(f);
  return static_cast<int>(r.formats.size() - 1);
}

// Brings the format list in line with the edit's text: the unchanged start and end keep their
// formats; new text takes the format of the first replaced character, else the one before it.
void sync(HWND h, Rich& r) {
  std::u16string now = textOf(h);
  if (now == r.shadow && r.fmt.size() == now.size()) return;
  const std::u16string& old = r.shadow;
  size_t p = 0;
  while (p < old.size() && p < now.size() && old[p] == now[p]) ++p;
  size_t s = 0;
  while (s < old.size() - p && s < now.size() - p && old[old.size() - 1 - s] == now[now.size() - 1 - s]) ++s;
  uint16_t insert = 0;
  if (r.settingText)
    insert = r.fmt.empty() ? 0 : r.fmt[0];
  else if (r.insertFormat >= 0)
    insert = static_cast<uint16_t>(r.insertFormat);
  else if (p < old.size() - s)
    insert = r.fmt[p];
  else if (p > 0)
    insert = r.fmt[p - 1];
  else if (!r.fmt.empty())
    insert = r.fmt[0];
  std::vector<uint16_t> f;
  if (r.settingText) {
    f.assign(now.size(), insert);
  } else {
    f.reserve(now.size());
    f.insert(f.end(), r.fmt.begin(), r.fmt.begin() + static_cast<std::ptrdiff_t>(p));
    f.insert(f.end(), now.size() - p - s, insert);
    f.insert(f.end(), r.fmt.end() - static_cast<std::ptrdiff_t>(s), r.fmt.end());
  }
  r.fmt = std::move(f);
  r.shadow = std::move(now);
  r.insertFormat = -1;
  r.layoutValid = false;
}

int dpi() {
  HDC dc = GetDC(nullptr);
  int d = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return d > 0 ? d : 96;
}

Format formatOfFont(HFONT font) {
  if (!font) font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  Format f;
  f.face = lf.lfFaceName;
  f.height = MulDiv(std::abs(lf.lfHeight), 1440, dpi());
  f.charset = lf.lfCharSet;
  f.effects = CFE_AUTOCOLOR;
  if (lf.lfWeight >= FW_BOLD) f.effects |= CFE_BOLD;
  if (lf.lfItalic) f.effects |= CFE_ITALIC;
  if (lf.lfUnderline) f.effects |= CFE_UNDERLINE;
  if (lf.lfStrikeOut) f.effects |= CFE_STRIKEOUT;
  return f;
}

HFONT fontOf(Rich& r, int idx) {
  auto it = r.fonts.find(idx);
  if (it != r.fonts.end()) return it->second;
  const Format& f = r.formats[idx];
  LOGFONTW lf{};
  lf.lfHeight = -std::max(1, MulDiv(f.height, dpi(), 1440));
  lf.lfWeight = (f.effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (f.effects & CFE_ITALIC) ? 1 : 0;
  lf.lfUnderline = (f.effects & CFE_UNDERLINE) ? 1 : 0;
  lf.lfStrikeOut = (f.effects & CFE_STRIKEOUT) ? 1 : 0;
  lf.lfCharSet = f.charset;
  size_t n = std::min<size_t>(f.face.size(), LF_FACESIZE - 1);
  std::copy_n(f.face.data(), n, lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  r.fonts[idx] = font;
  return font;
}

std::pair<int, int> metricsOf(Rich& r, HDC dc, int idx) {
  auto it = r.metrics.find(idx);
  if (it != r.metrics.end()) return it->second;
  HGDIOBJ old = SelectObject(dc, fontOf(r, idx));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  return r.metrics[idx] = {static_cast<int>(tm.tmHeight), static_cast<int>(tm.tmAscent)};
}

int widthOf(Rich& r, HDC dc, int idx, char16_t c) {
  auto key = std::make_pair(idx, c);
  auto it = r.widths.find(key);
  if (it != r.widths.end()) return it->second;
  HGDIOBJ old = SelectObject(dc, fontOf(r, idx));
  SIZE s{};
  GetTextExtentPoint32W(dc, &c, 1, &s);
  SelectObject(dc, old);
  return r.widths[key] = static_cast<int>(s.cx);
}

// --- layout -----------------------------------------------------------------------------------

struct MeasureDC {
  HDC dc = CreateCompatibleDC(nullptr);
  MeasureDC() = default;
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  ~MeasureDC() { DeleteDC(dc); }
};

bool isBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

void layout(HWND h, Rich& r) {
  sync(h, r);
  RECT rc{};
  GetClientRect(h, &rc);
  int width = rc.right - rc.left - r.margins[0] - r.margins[1];
  if (r.layoutValid && width == r.layoutWidth) return;
  r.layoutWidth = width;
  r.layoutValid = true;
  r.lines.clear();
  DWORD style = styleOf(h);
  bool wrap = (style & ES_MULTILINE) && !(style & (ES_AUTOHSCROLL | WS_HSCROLL)) && width > 0;
  MeasureDC m;
  const std::u16string& t = r.shadow;
  int n = static_cast<int>(t.size());
  int y = 0;
  auto finish = [&](int start, int end, int next) {
    Line l{start, end, next, y, 0, 0};
    int idxForEmpty = start < n ? r.fmt[start] : (start > 0 ? r.fmt[start - 1] : 0);
    if (start == end) {
      auto [hh, asc] = metricsOf(r, m.dc, idxForEmpty);
      l.height = hh;
      l.ascent = asc;
    }
    int descent = 0;
    for (int i = start; i < end; ++i) {
      auto [hh, asc] = metricsOf(r, m.dc, r.fmt[i]);
      l.ascent = std::max(l.ascent, asc);
      descent = std::max(descent, hh - asc);
    }
    if (start != end) l.height = l.ascent + descent;
    y += l.height;
    r.lines.push_back(l);
  };
  int pos = 0;
  while (true) {
    int e = pos;
    while (e < n && !isBreak(t[e])) ++e;
    // One paragraph [pos, e), wrapped.
    int ls = pos;
    if (wrap) {
      int x = 0, lastSpace = -1;
      for (int i = pos; i < e; ++i) {
        int w = widthOf(r, m.dc, r.fmt[i], t[i]);
        if (x + w > width && i > ls) {
          int brk = i;
          if (t[i] != u' ' && lastSpace > ls && t[i] < 0x3000) brk = lastSpace + 1;
          int end = brk;
          while (end > ls && t[end - 1] == u' ') --end;
          finish(ls, end, brk);
          ls = brk;
          x = 0;
          lastSpace = -1;
          for (int k = ls; k < i; ++k) x += widthOf(r, m.dc, r.fmt[k], t[k]);
        }
        if (t[i] == u' ') lastSpace = i;
        x += w;
      }
    }
    int next = e;
    if (e < n) next = (t[e] == u'\r' && e + 1 < n && t[e + 1] == u'\n') ? e + 2 : e + 1;
    finish(ls, e, next);
    if (e >= n) break;
    pos = next;
  }
}

int lineOfPos(const Rich& r, int pos) {
  for (size_t k = 0; k < r.lines.size(); ++k)
    if (pos < r.lines[k].next || k + 1 == r.lines.size()) {
      if (k + 1 < r.lines.size() && pos >= r.lines[k].next) continue;
      return static_cast<int>(k);
    }
  return 0;
}

int xOfPos(Rich& r, const Line& l, int pos) {
  MeasureDC m;
  int x = 0;
  for (int i = l.start; i < std::min(pos, l.end); ++i) x += widthOf(r, m.dc, r.fmt[i], r.shadow[i]);
  return x;
}

int visibleLines(HWND h, const Rich& r) {
  RECT rc{};
  GetClientRect(h, &rc);
  if (r.lines.empty()) return 1;
  int top = r.lines[std::min<size_t>(r.firstLine, r.lines.size() - 1)].y, count = 0;
  for (size_t k = r.firstLine; k < r.lines.size(); ++k) {
    if (r.lines[k].y + r.lines[k].height - top > rc.bottom) break;
    ++count;
  }
  return std::max(1, count);
}

void updateScrollBar(HWND h, Rich& r) {
  if (!(styleOf(h) & WS_VSCROLL)) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = static_cast<int>(r.lines.size()) - 1;
  si.nPage = static_cast<UINT>(visibleLines(h, r));
  si.nPos = r.firstLine;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void scrollTo(HWND h, Rich& r, int line) {
  layout(h, r);
  int maxFirst = std::max(0, static_cast<int>(r.lines.size()) - 1);
  line = std::clamp(line, 0, maxFirst);
  if (line != r.firstLine) {
    r.firstLine = line;
    InvalidateRect(h, nullptr, TRUE);
  }
  updateScrollBar(h, r);
}

int caretPos(HWND h) {
  int a, b;
  selection(h, a, b);
  return b;
}

void scrollToCaret(HWND h, Rich& r) {
  layout(h, r);
  int line = lineOfPos(r, caretPos(h));
  if (line < r.firstLine)
    scrollTo(h, r, line);
  else if (line >= r.firstLine + visibleLines(h, r))
    scrollTo(h, r, line - visibleLines(h, r) + 1);
  else
    updateScrollBar(h, r);
}

// The edit position at a client point.
int posAt(HWND h, Rich& r, int x, int y) {
  layout(h, r);
  if (r.lines.empty()) return 0;
  int top = r.lines[r.firstLine].y;
  size_t k = r.firstLine;
  while (k + 1 < r.lines.size() && y + top >= r.lines[k].y + r.lines[k].height) ++k;
  if (y < 0) k = r.firstLine;
  const Line& l = r.lines[k];
  MeasureDC m;
  int cx = r.margins[0];
  for (int i = l.start; i < l.end; ++i) {
    int w = widthOf(r, m.dc, r.fmt[i], r.shadow[i]);
    if (x < cx + w / 2) return i;
    cx += w;
  }
  return l.end;
}

// --- notifications ----------------------------------------------------------------------------

LRESULT notifyParent(HWND h, NMHDR* hdr) {
  HWND parent = GetParent(h);
  hdr->hwndFrom = h;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  return parent ? SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

// After a message handled by the edit: tells of a new selection (EN_SELCHANGE).
void afterEdit(HWND h) {
  Rich* r = richOf(h);
  if (!r) return;
  sync(h, *r);
  int a, b;
  selection(h, a, b);
  if (a == r->selA && b == r->selB) return;
  r->selA = a;
  r->selB = b;
  r->insertFormat = -1;
  InvalidateRect(h, nullptr, FALSE);
  if (!(r->eventMask & ENM_SELCHANGE)) return;
  std::u16string t = textOf(h);
  SELCHANGE sc{};
  sc.nmhdr.code = EN_SELCHANGE;
  sc.chrg = CHARRANGE{posToCp(t, a), posToCp(t, b)};
  sc.seltyp = a == b ? SEL_EMPTY
                     : static_cast<WORD>(SEL_TEXT | (sc.chrg.cpMax - sc.chrg.cpMin > 1 ? SEL_MULTICHAR : 0));
  notifyParent(h, &sc.nmhdr);
}

LRESULT forward(HWND h, UINT m, WPARAM w, LPARAM l) {
  Rich* r = richOf(h);
  if (!r) return callEdit(h, m, w, l);
  ++r->depth;
  LRESULT res = callEdit(h, m, w, l);
  r = richOf(h);
  if (r && --r->depth == 0) afterEdit(h);
  return res;
}

void setSelection(HWND h, int a, int b) {
  forward(h, EM_SETSEL, static_cast<WPARAM>(a), static_cast<LPARAM>(b));
}

// --- text in and out ----------------------------------------------------------------------------

std::u16string fromCodePage(const std::string& bytes, UINT cp) {
  if (cp == CP_UTF8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(std::max(0, n)), u'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
  }
  return fromAnsi(bytes.c_str());
}

std::string toCodePage(const std::u16string& text, UINT cp) {
  if (cp == CP_UTF8) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(static_cast<size_t>(std::max(0, n)), '\0');
    if (n > 0)
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                          nullptr);
    return out;
  }
  return toAnsi(text);
}

// Plain text out of simple RTF: groups of tables and destinations are skipped, \par and \line
// break paragraphs, \tab, \'hh (bytes of the ANSI code page), \uN and escaped characters are read.
std::u16string plainFromRtf(const std::string& rtf) {
  std::u16string out;
  std::string pending;  // \'hh bytes waiting to be decoded together
  auto flush = [&] {
    if (!pending.empty()) out += fromAnsi(pending.c_str());
    pending.clear();
  };
  struct Group {
    bool skip;
    int uc;
  };
  std::vector<Group> stack{{false, 1}};
  int skipChars = 0;
  size_t i = 0, n = rtf.size();
  auto putChar = [&](char16_t c) {
    if (stack.back().skip) return;
    if (skipChars > 0) {
      --skipChars;
      return;
    }
    flush();
    out.push_back(c);
  };
  while (i < n) {
    char c = rtf[i];
    if (c == '{') {
      stack.push_back(stack.back());
      ++i;
      if (i + 1 < n && rtf[i] == '\\' && rtf[i + 1] == '*') stack.back().skip = true;
      continue;
    }
    if (c == '}') {
      flush();
      if (stack.size() > 1) stack.pop_back();
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (!stack.back().skip) {
        if (skipChars > 0) {
          --skipChars;
        } else {
          flush();
          out.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?');
        }
      }
      ++i;
      continue;
    }
    ++i;
    if (i >= n) break;
    char d = rtf[i];
    if (d == '\\' || d == '{' || d == '}') {
      putChar(static_cast<char16_t>(d));
      ++i;
      continue;
    }
    if (d == '\'') {
      if (i + 2 < n) {
        unsigned v = 0;
        if (std::sscanf(rtf.substr(i + 1, 2).c_str(), "%2x", &v) == 1 && !stack.back().skip) {
          if (skipChars > 0)
            --skipChars;
          else
            pending.push_back(static_cast<char>(v));
        }
      }
      i += 3;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(d))) {
      if (d == '~') putChar(u'\u00A0');
      ++i;
      continue;
    }
    size_t s = i;
    while (i < n && std::isalpha(static_cast<unsigned char>(rtf[i]))) ++i;
    std::string word = rtf.substr(s, i - s);
    bool hasArg = false;
    long arg = 0;
    size_t as = i;
    if (i < n && (rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf[i])))) {
      ++i;
      while (i < n && std::isdigit(static_cast<unsigned char>(rtf[i]))) ++i;
      arg = std::strtol(rtf.substr(as, i - as).c_str(), nullptr, 10);
      hasArg = true;
    }
    if (i < n && rtf[i] == ' ') ++i;
    if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" || word == "pict" ||
        word == "header" || word == "footer" || word == "object")
      stack.back().skip = true;
    else if (word == "par" || word == "line")
      putChar(u'\r');
    else if (word == "tab")
      putChar(u'\t');
    else if (word == "uc" && hasArg)
      stack.back().uc = static_cast<int>(arg);
    else if (word == "u" && hasArg) {
      if (!stack.back().skip) {
        flush();
        out.push_back(static_cast<char16_t>(static_cast<short>(arg)));
        skipChars = stack.back().uc;
      }
    }
  }
  flush();
  return out;
}

std::string rtfFromPlain(const std::u16string& text, const Format& def) {
  std::string out = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil ";
  auto put = [&](char16_t c) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\u" + std::to_string(static_cast<short>(c)) + "?";
    }
  };
  for (char16_t c : def.face) put(c);
  out += ";}}\r\n\\f0\\fs" + std::to_string(def.height / 10) + " ";
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += "\\par\r\n";
    } else if (c == u'\t') {
      out += "\\tab ";
    } else {
      put(c);
    }
  }
  out += "}";
  return out;
}

bool looksLikeRtf(const std::string& s) { return s.rfind("{\\rtf", 0) == 0; }

// Replaces the whole text, or the selection.
void putText(HWND h, const std::u16string& text, bool selectionOnly, bool canUndo) {
  std::u16string n = normalise(text);
  if (selectionOnly) {
    forward(h, EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(n.c_str()));
    return;
  }
  Rich* r = richOf(h);
  if (r) r->settingText = true;
  forward(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(n.c_str()));
  r = richOf(h);
  if (r) {
    r->settingText = false;
    r->firstLine = 0;
    updateScrollBar(h, *r);
  }
}

LRESULT streamIn(HWND h, WPARAM format, EDITSTREAM* es) {
  if (!es || !es->pfnCallback) return 0;
  std::string bytes;
  BYTE buf[4096];
  es->dwError = 0;
  while (true) {
    LONG got = 0;
    DWORD err = es->pfnCallback(es->dwCookie, buf, sizeof buf, &got);
    if (err) {
      es->dwError = err;
      break;
    }
    if (got <= 0) break;
    bytes.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(std::min<LONG>(got, sizeof buf)));
  }
  std::u16string text;
  UINT kind = format & 0xFF & ~SF_USECODEPAGE;
  if (kind & SF_UNICODE) {
    text.resize(bytes.size() / 2);
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  } else if ((kind & 3) == SF_RTF || (kind & 3) == SF_RTFNOOBJS) {
    text = looksLikeRtf(bytes) ? plainFromRtf(bytes) : fromAnsi(bytes.c_str());
  } else {
    text = fromCodePage(bytes, (format & SF_USECODEPAGE) ? HIWORD(format) : CP_ACP);
  }
  putText(h, text, (format & SFF_SELECTION) != 0, false);
  return static_cast<LRESULT>(breaksAs(normalise(text), false).size());
}

LRESULT streamOut(HWND h, WPARAM format, EDITSTREAM* es) {
  if (!es || !es->pfnCallback) return 0;
  Rich* r = richOf(h);
  std::u16string t = textOf(h);
  if (format & SFF_SELECTION) {
    int a, b;
    selection(h, a, b);
    t = t.substr(a, b - a);
  }
  std::string bytes;
  UINT kind = format & 0xFF & ~SF_USECODEPAGE;
  if (kind & SF_UNICODE) {
    bytes.assign(reinterpret_cast<const char*>(t.data()), t.size() * 2);
  } else if ((kind & 3) == SF_RTF || (kind & 3) == SF_RTFNOOBJS) {
    bytes = rtfFromPlain(t, r ? r->formats[0] : Format{});
  } else {
    bytes = toCodePage(t, (format & SF_USECODEPAGE) ? HIWORD(format) : CP_ACP);
  }
  es->dwError = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    LONG chunk = static_cast<LONG>(std::min<size_t>(bytes.size() - at, 4096));
    LONG written = 0;
    DWORD err = es->pfnCallback(es->dwCookie, reinterpret_cast<LPBYTE>(bytes.data() + at), chunk, &written);
    if (err) {
      es->dwError = err;
      break;
    }
    if (written <= 0) break;
    at += static_cast<size_t>(written);
  }
  return static_cast<LRESULT>(breaksAs(t, false).size());
}

// --- search -------------------------------------------------------------------------------------

bool wordChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
         c >= 0x80;
}

LONG findText(HWND h, DWORD flags, CHARRANGE range, const std::u16string& what, CHARRANGE* found) {
  if (what.empty()) return -1;
  std::u16string t = breaksAs(textOf(h), false);
  std::u16string hay = (flags & FR_MATCHCASE) ? t : upper(t);
  std::u16string needle = (flags & FR_MATCHCASE) ? what : upper(what);
  LONG len = static_cast<LONG>(t.size());
  auto fits = [&](LONG at) {
    if (hay.compare(static_cast<size_t>(at), needle.size(), needle) != 0) return false;
    if (!(flags & FR_WHOLEWORD)) return true;
    LONG end = at + static_cast<LONG>(needle.size());
    return (at == 0 || !wordChar(t[at - 1])) && (end >= len || !wordChar(t[end]));
  };
  LONG n = static_cast<LONG>(needle.size());
  if (flags & FR_DOWN) {
    LONG lo = std::clamp(range.cpMin, static_cast<LONG>(0), len);
    LONG hi = range.cpMax < 0 ? len : std::min(range.cpMax, len);
    for (LONG at = lo; at + n <= hi; ++at)
      if (fits(at)) {
        if (found) *found = CHARRANGE{at, at + n};
        return at;
      }
  } else {
    LONG hi = range.cpMin < 0 ? len : std::min(range.cpMin, len);
    LONG lo = range.cpMax < 0 ? 0 : std::min(range.cpMax, len);
    if (lo > hi) std::swap(lo, hi);
    for (LONG at = hi - n; at >= lo; --at)
      if (fits(at)) {
        if (found) *found = CHARRANGE{at, at + n};
        return at;
      }
  }
  return -1;
}

// --- character format messages ------------------------------------------------------------------

constexpr DWORD kEffectBits =
    CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED | CFE_LINK;

bool formatSizeOk(const CHARFORMATW* cf) {
  return cf && (cf->cbSize == sizeof(CHARFORMATW) || cf->cbSize == sizeof(CHARFORMAT2W));
}

Format apply(Format f, const CHARFORMATW& cf) {
  DWORD m = cf.dwMask;
  for (DWORD bit : {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT, CFE_PROTECTED, CFE_LINK})
    if (m & bit) f.effects = (f.effects & ~bit) | (cf.dwEffects & bit);
  if (m & CFM_COLOR) {
    if (cf.dwEffects & CFE_AUTOCOLOR) {
      f.effects |= CFE_AUTOCOLOR;
    } else {
      f.effects &= ~CFE_AUTOCOLOR;
      f.color = cf.crTextColor;
    }
  }
  if ((m & CFM_SIZE) && cf.yHeight > 0) f.height = cf.yHeight;
  if (m & CFM_FACE) f.face.assign(cf.szFaceName, std::char_traits<char16_t>::length(cf.szFaceName));
  if (m & CFM_CHARSET) f.charset = cf.bCharSet;
  if (cf.cbSize == sizeof(CHARFORMAT2W) && (m & CFM_WEIGHT)) {
    auto& cf2 = reinterpret_cast<const CHARFORMAT2W&>(cf);
    f.effects = (cf2.wWeight >= FW_BOLD) ? (f.effects | CFE_BOLD) : (f.effects & ~CFE_BOLD);
  }
  return f;
}

void fillFormat(CHARFORMATW* cf, const Format& f, DWORD mask) {
  cf->dwMask = mask;
  cf->dwEffects = f.effects & (kEffectBits | CFE_AUTOCOLOR);
  cf->yHeight = f.height;
  cf->yOffset = 0;
  cf->crTextColor = f.color;
  cf->bCharSet = f.charset;
  cf->bPitchAndFamily = 0;
  std::fill(std::begin(cf->szFaceName), std::end(cf->szFaceName), 0);
  size_t n = std::min<size_t>(f.face.size(), LF_FACESIZE - 1);
  std::copy_n(f.face.data(), n, cf->szFaceName);
  if (cf->cbSize == sizeof(CHARFORMAT2W)) {
    auto* cf2 = reinterpret_cast<CHARFORMAT2W*>(cf);
    cf2->wWeight = (f.effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    cf2->dwMask |= mask & CFM_WEIGHT;
  }
}

LRESULT setCharFormat(HWND h, Rich& r, WPARAM scope, const CHARFORMATW* cf) {
  if (!formatSizeOk(cf)) return 0;
  sync(h, r);
  if (scope & SCF_ALL) {
    std::map<uint16_t, uint16_t> remap;
    for (auto& idx : r.fmt) {
      if (idx == 0) continue;
      auto it = remap.find(idx);
      if (it == remap.end())
        it = remap.emplace(idx, static_cast<uint16_t>(intern(r, apply(r.formats[idx], *cf)))).first;
      idx = it->second;
    }
    r.formats[0] = apply(r.formats[0], *cf);
  } else if (scope & (SCF_SELECTION | SCF_WORD)) {
    int a, b;
    selection(h, a, b);
    if (a == b) {
      int base =
          r.insertFormat >= 0 ? r.insertFormat : (a > 0 ? r.fmt[a - 1] : (r.fmt.empty() ? 0 : r.fmt[0]));
      r.insertFormat = intern(r, apply(r.formats[base], *cf));
      return TRUE;
    }
    std::map<uint16_t, uint16_t> remap;
    for (int i = a; i < b && i < static_cast<int>(r.fmt.size()); ++i) {
      uint16_t idx = r.fmt[i];
      auto it = remap.find(idx);
      if (it == remap.end())
        it = remap.emplace(idx, static_cast<uint16_t>(intern(r, apply(r.formats[idx], *cf)))).first;
      r.fmt[i] = it->second;
    }
  } else {
    r.formats[0] = apply(r.formats[0], *cf);
  }
  r.dropFonts();
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT getCharFormat(HWND h, Rich& r, WPARAM scope, CHARFORMATW* cf) {
  if (!formatSizeOk(cf)) return 0;
  sync(h, r);
  DWORD all = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK | CFM_COLOR |
              CFM_SIZE | CFM_FACE | CFM_CHARSET | CFM_OFFSET;
  if (cf->cbSize == sizeof(CHARFORMAT2W)) all |= CFM_WEIGHT;
  if (!(scope & SCF_SELECTION)) {
    fillFormat(cf, r.formats[0], all);
    return all;
  }
  int a, b;
  selection(h, a, b);
  if (a == b) {
    int idx = r.insertFormat >= 0 ? r.insertFormat : (a > 0 ? r.fmt[a - 1] : (r.fmt.empty() ? 0 : r.fmt[0]));
    fillFormat(cf, r.formats[idx], all);
    return all;
  }
  const Format& first = r.formats[r.fmt[a]];
  DWORD mask = all;
  for (int i = a + 1; i < b && i < static_cast<int>(r.fmt.size()); ++i) {
    const Format& f = r.formats[r.fmt[i]];
    for (DWORD bit : {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT, CFE_PROTECTED, CFE_LINK})
      if ((f.effects & bit) != (first.effects & bit)) mask &= ~bit;
    if ((f.effects & CFE_AUTOCOLOR) != (first.effects & CFE_AUTOCOLOR) || f.color != first.color)
      mask &= ~CFM_COLOR;
    if (f.height != first.height) mask &= ~CFM_SIZE;
    if (f.face != first.face) mask &= ~CFM_FACE;
    if (f.charset != first.charset) mask &= ~CFM_CHARSET;
    if ((f.effects & CFE_BOLD) != (first.effects & CFE_BOLD)) mask &= ~CFM_WEIGHT;
  }
  fillFormat(cf, first, mask);
  return mask;
}

// --- painting -----------------------------------------------------------------------------------

void paint(HWND h, Rich& r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) {
    EndPaint(h, &ps);
    return;
  }
  layout(h, r);
  RECT rc{};
  GetClientRect(h, &rc);
  bool enabled = IsWindowEnabled(h);
  COLORREF back = r.customBack ? r.back : GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  HBRUSH fill = CreateSolidBrush(back);
  FillRect(dc, &rc, fill);
  DeleteObject(fill);
  bool focused = GetFocus() == h;
  int a, b;
  selection(h, a, b);
  bool showSel = !r.hideSelection && (focused || (styleOf(h) & ES_NOHIDESEL)) && a != b;
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, fontOf(r, 0));
  int top = r.lines.empty() ? 0 : r.lines[std::min<size_t>(r.firstLine, r.lines.size() - 1)].y;
  int caret = b;
  POINT caretAt{-1, -1};
  int caretHeight = 0;
  for (size_t k = r.firstLine; k < r.lines.size(); ++k) {
    const Line& l = r.lines[k];
    int y = l.y - top;
    if (y > rc.bottom) break;
    int x = r.margins[0];
    if (caret >= l.start && caret <= l.end && (caret < l.next || k + 1 == r.lines.size()) && caretAt.x < 0) {
      caretAt = POINT{x + xOfPos(r, l, caret), y};
      caretHeight = l.height;
    }
    int i = l.start;
    while (i < l.end) {
      int idx = r.fmt[i];
      bool sel = showSel && i >= a && i < b;
      int j = i + 1;
      while (j < l.end && r.fmt[j] == idx && (showSel && j >= a && j < b) == sel) ++j;
      std::u16string seg = r.shadow.substr(i, j - i);
      HFONT font = fontOf(r, idx);
      SelectObject(dc, font);
      SIZE ext{};
      GetTextExtentPoint32W(dc, seg.c_str(), static_cast<int>(seg.size()), &ext);
      const Format& f = r.formats[idx];
      COLORREF colour = !enabled                      ? GetSysColor(COLOR_GRAYTEXT)
                        : (f.effects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT)
                                                      : f.color;
      if (sel) {
        RECT hr{x, y, x + ext.cx, y + l.height};
        FillRect(dc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
        colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      SetTextColor(dc, colour);
      int ascent = r.metrics.count(idx) ? r.metrics[idx].second : l.ascent;
      TextOutW(dc, x, y + l.ascent - ascent, seg.c_str(), static_cast<int>(seg.size()));
      x += ext.cx;
      i = j;
    }
  }
  if (focused && caretAt.x >= 0) {
    SetCaretPos(caretAt.x, caretAt.y);
    if (a == b) {
      RECT c{caretAt.x, caretAt.y, caretAt.x + 1, caretAt.y + caretHeight};
      FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

// --- the window procedure -----------------------------------------------------------------------

bool isMouse(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool isKey(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

template <typename T>
std::u16string narrowOrWide(const T* p) {
  if constexpr (sizeof(T) == 1)
    return fromAnsi(p);
  else
    return toWide(p);
}

LRESULT CALLBACK richProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    {
      std::lock_guard<std::mutex> l(mapMutex());
      states()[h] = std::make_unique<Rich>();
    }
    LRESULT res = callEdit(h, msg, wp, lp);
    callEdit(h, EM_LIMITTEXT, 32767, 0);  // a rich edit holds 32K characters unless told otherwise
    if (Rich* r = richOf(h)) {
      r->formats[0] = formatOfFont(nullptr);
      // The creation text arrives without a change notification; its breaks are made the edit's.
      std::u16string t = textOf(h);
      std::u16string n = normalise(t);
      if (n != t) {
        auto w = find(h);
        Lock l(mutex());
        w->text = n;
      }
      sync(h, *r);
    }
    return res;
  }
  if (msg == WM_NCDESTROY) {
    LRESULT res = callEdit(h, msg, wp, lp);
    std::unique_ptr<Rich> gone;  // destroyed outside the lock
    {
      std::lock_guard<std::mutex> l(mapMutex());
      auto it = states().find(h);
      if (it != states().end()) {
        gone = std::move(it->second);
        states().erase(it);
      }
    }
    return res;
  }
  Rich* r = richOf(h);
  if (!r) return callEdit(h, msg, wp, lp);

  // EN_MSGFILTER: the parent sees keyboard and mouse input first and may swallow or change it.
  if ((isKey(msg) && (r->eventMask & ENM_KEYEVENTS)) || (isMouse(msg) && (r->eventMask & ENM_MOUSEEVENTS))) {
    MSGFILTER mf{};
    mf.nmhdr.code = EN_MSGFILTER;
    mf.msg = msg;
    mf.wParam = wp;
    mf.lParam = lp;
    if (notifyParent(h, &mf.nmhdr)) return 0;
    msg = mf.msg;
    wp = mf.wParam;
    lp = mf.lParam;
    r = richOf(h);
    if (!r) return 0;
  }

  switch (msg) {
    case WM_SETTEXT: {
      putText(h, narrowOrWide(reinterpret_cast<LPCWSTR>(lp)), false, false);
      return TRUE;
    }
    case EM_REPLACESEL:
      forward(h, msg, wp, reinterpret_cast<LPARAM>(normalise(toWide(reinterpret_cast<LPCWSTR>(lp))).c_str()));
      if ((r = richOf(h))) scrollToCaret(h, *r);
      return 0;
    case WM_PASTE: {
      if (styleOf(h) & ES_READONLY) return 0;
      std::u16string text;
      if (OpenClipboard(h)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
          auto p = static_cast<const char16_t*>(GlobalLock(data));
          if (p) text = p;
          GlobalUnlock(data);
        }
        CloseClipboard();
      }
      if (!text.empty()) putText(h, text, true, true);
      if ((r = richOf(h))) scrollToCaret(h, *r);
      return 0;
    }
    case WM_SETFONT: {
      forward(h, msg, wp, 0);
      r = richOf(h);
      if (!r) return 0;
      r->formats[0] = formatOfFont(reinterpret_cast<HFONT>(wp));
      r->dropFonts();
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case EM_SETSEL: {
      std::u16string t = textOf(h);
      LONG a = static_cast<LONG>(wp), b = static_cast<LONG>(lp);
      if (a == -1) {
        forward(h, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        return 0;
      }
      setSelection(h, cpToPos(t, a), b < 0 ? -1 : cpToPos(t, b));
      return 0;
    }
    case EM_GETSEL: {
      std::u16string t = textOf(h);
      int a, b;
      selection(h, a, b);
      DWORD ca = static_cast<DWORD>(posToCp(t, a)), cb = static_cast<DWORD>(posToCp(t, b));
      if (wp) *reinterpret_cast<DWORD*>(wp) = ca;
      if (lp) *reinterpret_cast<DWORD*>(lp) = cb;
      return (ca > 0xFFFF || cb > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(ca, cb));
    }
    case EM_EXSETSEL: {
      auto* cr = reinterpret_cast<const CHARRANGE*>(lp);
      if (!cr) return 0;
      std::u16string t = textOf(h);
      if (cr->cpMin == -1) {
        forward(h, EM_SETSEL, static_cast<WPARAM>(-1), 0);
      } else {
        int a = cpToPos(t, std::max(0L, static_cast<long>(cr->cpMin)));
        int b = cr->cpMax < 0 ? static_cast<int>(t.size()) : cpToPos(t, cr->cpMax);
        setSelection(h, a, b);
      }
      int a, b;
      selection(h, a, b);
      return posToCp(textOf(h), b);
    }
    case EM_EXGETSEL: {
      auto* cr = reinterpret_cast<CHARRANGE*>(lp);
      if (!cr) return 0;
      std::u16string t = textOf(h);
      int a, b;
      selection(h, a, b);
      cr->cpMin = posToCp(t, a);
      cr->cpMax = posToCp(t, b);
      return 0;
    }
    case EM_LIMITTEXT:
      return forward(h, EM_LIMITTEXT, wp ? wp : 65536, 0);
    case EM_EXLIMITTEXT:
      return forward(h, EM_LIMITTEXT, lp ? static_cast<WPARAM>(lp) : 65536, 0);
    case EM_GETTEXTRANGE: {
      auto* tr = reinterpret_cast<TEXTRANGEW*>(lp);
      if (!tr || !tr->lpstrText) return 0;
      std::u16string t = breaksAs(textOf(h), false);
      LONG len = static_cast<LONG>(t.size());
      LONG a = std::clamp(tr->chrg.cpMin, static_cast<LONG>(0), len);
      LONG b = tr->chrg.cpMax < 0 ? len : std::clamp(tr->chrg.cpMax, a, len);
      std::copy(t.begin() + a, t.begin() + b, tr->lpstrText);
      tr->lpstrText[b - a] = 0;
      return b - a;
    }
    case EM_GETSELTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lp);
      if (!out) return 0;
      int a, b;
      selection(h, a, b);
      std::u16string s = breaksAs(textOf(h).substr(a, b - a), false);
      std::copy(s.begin(), s.end(), out);
      out[s.size()] = 0;
      return static_cast<LRESULT>(s.size());
    }
    case EM_SELECTIONTYPE: {
      int a, b;
      selection(h, a, b);
      LONG n = posToCp(textOf(h), b) - posToCp(textOf(h), a);
      return n == 0 ? SEL_EMPTY : (SEL_TEXT | (n > 1 ? SEL_MULTICHAR : 0));
    }
    case EM_GETTEXTEX: {
      auto* gt = reinterpret_cast<const GETTEXTEX*>(wp);
      if (!gt || !lp || gt->cb == 0) return 0;
      std::u16string t = textOf(h);
      if (gt->flags & GT_SELECTION) {
        int a, b;
        selection(h, a, b);
        t = t.substr(a, b - a);
      }
      t = breaksAs(t, (gt->flags & GT_USECRLF) != 0);
      if (gt->codepage == 1200) {
        size_t room = gt->cb / 2;
        if (room == 0) return 0;
        size_t n = std::min(t.size(), room - 1);
        auto* out = reinterpret_cast<char16_t*>(lp);
        std::copy_n(t.data(), n, out);
        out[n] = 0;
        return static_cast<LRESULT>(n);
      }
      std::string a = toCodePage(t, gt->codepage);
      size_t n = std::min<size_t>(a.size(), gt->cb - 1);
      std::memcpy(reinterpret_cast<char*>(lp), a.data(), n);
      reinterpret_cast<char*>(lp)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case EM_GETTEXTLENGTHEX: {
      auto* gl = reinterpret_cast<const GETTEXTLENGTHEX*>(wp);
      DWORD flags = gl ? gl->flags : 0;
      UINT cp = gl ? gl->codepage : 1200;
      std::u16string t = breaksAs(textOf(h), (flags & GTL_USECRLF) != 0);
      if (flags & GTL_NUMBYTES) {
        if (cp == 1200) return static_cast<LRESULT>(t.size() * 2);
        return static_cast<LRESULT>(toCodePage(t, cp).size());
      }
      return static_cast<LRESULT>(t.size());
    }
    case EM_SETTEXTEX: {
      auto* st = reinterpret_cast<const SETTEXTEX*>(wp);
      DWORD flags = st ? st->flags : ST_DEFAULT;
      UINT cp = st ? st->codepage : 1200;
      std::u16string text;
      if (lp) {
        if (cp == 1200) {
          text = toWide(reinterpret_cast<LPCWSTR>(lp));
        } else {
          std::string bytes = reinterpret_cast<const char*>(lp);
          text = looksLikeRtf(bytes) ? plainFromRtf(bytes) : fromCodePage(bytes, cp);
        }
      }
      if (cp == 1200 && text.rfind(u"{\\rtf", 0) == 0) text = plainFromRtf(toAnsi(text));
      putText(h, text, (flags & ST_SELECTION) != 0, (flags & ST_KEEPUNDO) != 0);
      return (flags & ST_SELECTION) ? static_cast<LRESULT>(text.size()) : 1;
    }
    case EM_STREAMIN:
      return streamIn(h, wp, reinterpret_cast<EDITSTREAM*>(lp));
    case EM_STREAMOUT:
      return streamOut(h, wp, reinterpret_cast<EDITSTREAM*>(lp));
    case EM_FINDTEXTW:
    case EM_FINDTEXTEXW: {
      auto* ft = reinterpret_cast<FINDTEXTEXW*>(lp);  // FINDTEXTW is its first part
      if (!ft || !ft->lpstrText) return -1;
      return findText(h, static_cast<DWORD>(wp), ft->chrg, ft->lpstrText,
                      msg == EM_FINDTEXTEXW ? &ft->chrgText : nullptr);
    }
    case EM_FINDTEXT:
    case EM_FINDTEXTEX: {
      auto* ft = reinterpret_cast<FINDTEXTEXA*>(lp);
      if (!ft || !ft->lpstrText) return -1;
      return findText(h, static_cast<DWORD>(wp), ft->chrg, fromAnsi(ft->lpstrText),
                      msg == EM_FINDTEXTEX ? &ft->chrgText : nullptr);
    }
    case EM_SETBKGNDCOLOR: {
      COLORREF old = r->customBack ? r->back : GetSysColor(COLOR_WINDOW);
      r->customBack = wp == 0;
      r->back = static_cast<COLORREF>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    case EM_SETCHARFORMAT:
      return setCharFormat(h, *r, wp, reinterpret_cast<const CHARFORMATW*>(lp));
    case EM_GETCHARFORMAT:
      return getCharFormat(h, *r, wp, reinterpret_cast<CHARFORMATW*>(lp));
    case EM_SETEVENTMASK: {
      DWORD old = r->eventMask;
      r->eventMask = static_cast<DWORD>(lp);
      return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK:
      return static_cast<LRESULT>(r->eventMask);
    case EM_HIDESELECTION:
      r->hideSelection = wp != 0;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case EM_AUTOURLDETECT:
      r->autoUrl = static_cast<BOOL>(wp);
      return 0;
    case EM_GETAUTOURLDETECT:
      return r->autoUrl;
    case EM_SETOPTIONS: {
      constexpr DWORD styleBits = ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_NOHIDESEL | ECO_READONLY |
                                  ECO_WANTRETURN | ECO_SAVESEL | ECO_SELECTIONBAR;
      DWORD cur = (styleOf(h) & styleBits) | r->wordSelection;
      DWORD want = static_cast<DWORD>(lp);
      switch (wp) {
        case ECOOP_SET:
          cur = want;
          break;
        case ECOOP_OR:
          cur |= want;
          break;
        case ECOOP_AND:
          cur &= want;
          break;
        case ECOOP_XOR:
          cur ^= want;
          break;
      }
      r->wordSelection = cur & ECO_AUTOWORDSELECTION;
      if (((styleOf(h) & ES_READONLY) != 0) != ((cur & ECO_READONLY) != 0))
        forward(h, EM_SETREADONLY, (cur & ECO_READONLY) != 0, 0);
      SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>((styleOf(h) & ~styleBits) | (cur & styleBits)));
      return static_cast<LRESULT>(cur);
    }
    case EM_GETOPTIONS: {
      constexpr DWORD styleBits = ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_NOHIDESEL | ECO_READONLY |
                                  ECO_WANTRETURN | ECO_SAVESEL | ECO_SELECTIONBAR;
      return static_cast<LRESULT>((styleOf(h) & styleBits) | r->wordSelection);
    }
    case EM_SETPARAFORMAT:
    case EM_SETTARGETDEVICE:
    case EM_SETOLECALLBACK:
      return TRUE;
    case EM_SETUNDOLIMIT:
      return lp;
    case EM_CANPASTE:
      return !(styleOf(h) & ES_READONLY) && IsClipboardFormatAvailable(CF_UNICODETEXT);
    case EM_CANREDO:
    case EM_REDO:
    case EM_GETOLEINTERFACE:
    case EM_REQUESTRESIZE:
    case EM_FORMATRANGE:
    case EM_DISPLAYBAND:
      return 0;
    case EM_SETTEXTMODE:
      return textOf(h).empty() ? 0 : 1;
    case EM_GETTEXTMODE:
      return 2 | 8 | 32;  // rich text, multi-level undo, several code pages
    case EM_GETZOOM:
      if (wp) *reinterpret_cast<int*>(wp) = 0;
      if (lp) *reinterpret_cast<int*>(lp) = 0;
      return TRUE;
    case EM_SETZOOM:
      return TRUE;
    // Lines are the lines of the wrapped layout.
    case EM_GETLINECOUNT:
      layout(h, *r);
      return static_cast<LRESULT>(r->lines.size());
    case EM_LINEINDEX: {
      layout(h, *r);
      LONG line = static_cast<LONG>(wp);
      if (line < 0) line = lineOfPos(*r, caretPos(h));
      if (line >= static_cast<LONG>(r->lines.size())) return -1;
      return posToCp(r->shadow, r->lines[line].start);
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
      layout(h, *r);
      LONG cp = static_cast<LONG>(msg == EM_LINEFROMCHAR ? static_cast<LONG>(wp) : static_cast<LONG>(lp));
      int pos;
      if (cp < 0) {
        int a, b;
        selection(h, a, b);
        pos = a;
      } else {
        pos = cpToPos(r->shadow, cp);
      }
      return lineOfPos(*r, pos);
    }
    case EM_LINELENGTH: {
      layout(h, *r);
      LONG cp = static_cast<LONG>(wp);
      int pos = cp < 0 ? caretPos(h) : cpToPos(r->shadow, cp);
      const Line& l = r->lines[lineOfPos(*r, pos)];
      return posToCp(r->shadow, l.end) - posToCp(r->shadow, l.start);
    }
    case EM_GETLINE: {
      layout(h, *r);
      auto* buf = reinterpret_cast<char16_t*>(lp);
      if (!buf || wp >= r->lines.size()) return 0;
      WORD room = *reinterpret_cast<WORD*>(buf);
      const Line& l = r->lines[wp];
      std::u16string s = r->shadow.substr(l.start, l.end - l.start);
      if (l.next > l.end) s.push_back(u'\r');
      size_t n = std::min<size_t>(s.size(), room);
      std::copy_n(s.data(), n, buf);
      if (n < room) buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case EM_POSFROMCHAR: {
      layout(h, *r);
      bool pointer = wp >= 0x10000;  // the rich edit form: a POINTL to fill and the position in lParam
      LONG cp = pointer ? static_cast<LONG>(lp) : static_cast<LONG>(wp);
      int pos = cpToPos(r->shadow, std::max(0L, static_cast<long>(cp)));
      const Line& l = r->lines[lineOfPos(*r, pos)];
      int x = r->margins[0] + xOfPos(*r, l, pos);
      int y = l.y - r->lines[r->firstLine].y;
      if (pointer) {
        *reinterpret_cast<POINT*>(wp) = POINT{x, y};
        return 0;
      }
      return MAKELRESULT(x, y);
    }
    case EM_CHARFROMPOS: {
      auto* pt = reinterpret_cast<const POINT*>(lp);
      if (!pt) return 0;
      return posToCp(textOf(h), posAt(h, *r, pt->x, pt->y));
    }
    case EM_GETFIRSTVISIBLELINE:
      return r->firstLine;
    case EM_LINESCROLL:
      scrollTo(h, *r, r->firstLine + static_cast<int>(lp));
      return TRUE;
    case EM_SCROLL: {
      int before = r->firstLine;
      int page = visibleLines(h, *r);
      int delta = wp == SB_LINEUP     ? -1
                  : wp == SB_LINEDOWN ? 1
                  : wp == SB_PAGEUP   ? -page
                  : wp == SB_PAGEDOWN ? page
                                      : 0;
      scrollTo(h, *r, r->firstLine + delta);
      return MAKELRESULT(static_cast<WORD>(r->firstLine - before), TRUE);
    }
    case EM_SCROLLCARET:
      scrollToCaret(h, *r);
      return 0;
    case WM_VSCROLL: {
      layout(h, *r);
      int page = visibleLines(h, *r);
      int line = r->firstLine;
      switch (LOWORD(wp)) {
        case SB_LINEUP:
          --line;
          break;
        case SB_LINEDOWN:
          ++line;
          break;
        case SB_PAGEUP:
          line -= page;
          break;
        case SB_PAGEDOWN:
          line += page;
          break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
          line = HIWORD(wp);
          break;
        case SB_TOP:
          line = 0;
          break;
        case SB_BOTTOM:
          line = static_cast<int>(r->lines.size()) - page;
          break;
      }
      scrollTo(h, *r, std::min(line, std::max(0, static_cast<int>(r->lines.size()) - page)));
      return 0;
    }
    case WM_MOUSEWHEEL: {
      layout(h, *r);
      int steps = -static_cast<short>(HIWORD(wp)) / 120 * 3;
      int page = visibleLines(h, *r);
      scrollTo(h, *r,
               std::clamp(r->firstLine + steps, 0, std::max(0, static_cast<int>(r->lines.size()) - page)));
      return 0;
    }
    case EM_GETRECT: {
      auto* rc = reinterpret_cast<RECT*>(lp);
      if (!rc) return 0;
      GetClientRect(h, rc);
      rc->left += r->margins[0];
      rc->right -= r->margins[1];
      return 0;
    }
    case EM_SETMARGINS:
      if (wp & 1)  // EC_LEFTMARGIN
        r->margins[0] = LOWORD(lp);
      if (wp & 2)  // EC_RIGHTMARGIN
        r->margins[1] = HIWORD(lp);
      r->layoutValid = false;
      InvalidateRect(h, nullptr, TRUE);
      return forward(h, msg, wp, lp);
    case WM_SIZE:
      r->layoutValid = false;
      return forward(h, msg, wp, lp);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(h, *r);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      return forward(h, msg, wp, lp);
    case WM_KEYDOWN:
    case WM_CHAR: {
      LRESULT res = forward(h, msg, wp, lp);
      if ((r = richOf(h))) scrollToCaret(h, *r);
      return res;
    }
    case WM_LBUTTONDOWN: {
      if (GetFocus() != h) SetFocus(h);
      r = richOf(h);
      if (!r) return 0;
      int pos = posAt(h, *r, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      if (!(wp & MK_SHIFT)) r->anchor = pos;
      r->selecting = true;
      SetCapture(h);
      setSelection(h, r->anchor, pos);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (r->selecting) {
        int pos = posAt(h, *r, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        setSelection(h, r->anchor, pos);
        if ((r = richOf(h))) scrollToCaret(h, *r);
      }
      return 0;
    case WM_LBUTTONUP:
      if (r->selecting) {
        r->selecting = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      int pos = posAt(h, *r, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      const std::u16string& t = r->shadow;
      int a = pos, b = pos;
      while (a > 0 && t[a - 1] != u' ' && !isBreak(t[a - 1])) --a;
      while (b < static_cast<int>(t.size()) && t[b] != u' ' && !isBreak(t[b])) ++b;
      r->anchor = a;
      setSelection(h, a, b);
      return 0;
    }
  }
  return forward(h, msg, wp, lp);
}

}  // namespace

bool editNotifies(HWND edit, UINT code) {
  Rich* r = richOf(edit);
  if (!r) return true;
  sync(edit, *r);  // the edit's text has just changed
  InvalidateRect(edit, nullptr, TRUE);
  if (code == EN_CHANGE) return (r->eventMask & ENM_CHANGE) != 0;
  if (code == EN_UPDATE) return (r->eventMask & ENM_UPDATE) != 0;
  return true;
}

void registerRichEditClasses() {
  // The edit class's procedure is looked up when the first window is made: the built-in classes
  // are still being registered here.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = richProc;
  wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  for (const char16_t* name : {RICHEDIT_CLASSW, MSFTEDIT_CLASS, u"RichEdit20A"}) {
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
  }
}

}  // namespace qebo::ui::detail
