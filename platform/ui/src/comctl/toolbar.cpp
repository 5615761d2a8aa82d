// The toolbar: a row (or rows) of buttons with images from an image list and optional texts.
// A click sends WM_COMMAND with the button's command to the parent; check buttons toggle, check
// groups act like radio buttons, drop-down buttons ask the parent with TBN_DROPDOWN. With
// TBSTYLE_TOOLTIPS the bar keeps a tooltip whose texts the parent gives through
// TTN_GETDISPINFO. The bar takes its place along the top of the parent on WM_SIZE and
// TB_AUTOSIZE.
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "internal.h"

namespace qebo::ui::detail {

namespace {

constexpr int kSeparatorWidth = 8;
constexpr int kArrowWidth = 14;  // the drop-down arrow's part of a button (TBSTYLE_EX_DRAWDDARROWS)
constexpr int kImagePadX = 8, kImagePadY = 7;
constexpr int kMaxTip = 1024;
constexpr COLORREF kBitmapMaskColour = RGB(192, 192, 192);  // button face in toolbar bitmaps

struct Button {
  int image = -1;
  int id = 0;
  BYTE state = 0;
  BYTE style = 0;
  DWORD_PTR data = 0;
  INT_PTR string = -1;  // as the caller gave it: an index into the bar's strings or a text
  std::u16string text;  // own text (a text given by pointer or through TB_SETBUTTONINFO)
  bool ownText = false;
  int cx = 0;  // width set through TB_SETBUTTONINFO (0: computed)
  RECT rect{};
};

struct Toolbar {
  std::vector<Button> buttons;
  std::vector<std::u16string> strings;
  UINT structSize = sizeof(TBBUTTON);
  SIZE bitmap{16, 15};
  SIZE setButton{0, 0};  // TB_SETBUTTONSIZE (0: from the images and texts)
  SIZE button{24, 22};   // the size of the uniform buttons, from the last layout
  HIMAGELIST normal = nullptr, hot = nullptr, disabled = nullptr;
  HIMAGELIST owned = nullptr;  // made for TB_ADDBITMAP; destroyed with the bar
  DWORD exStyle = 0;
  HFONT font = nullptr;
  HWND tooltip = nullptr;
  HWND ownTooltip = nullptr;  // the tooltip the bar made, destroyed with it
  HWND notify = nullptr;      // TB_SETPARENT
  std::vector<UINT_PTR> tipTools;
  std::u16string tipText;  // the last TBN_GETINFOTIP answer, pointed to by a tooltip's request
  int hotItem = -1;
  int pressed = -1;      // button held by the mouse
  bool dropped = false;  // the press went to a drop-down: its button-up is no click
  int indent = 0;
  int maxTextRows = 1;
  int rows = 1;
  bool placing = false;
};

std::map<HWND, Toolbar>& states() {
  static auto* m = new std::map<HWND, Toolbar>;
  return *m;
}

Toolbar* stateOf(HWND h) {
  auto it = states().find(h);
  return it == states().end() ? nullptr : &it->second;
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

HFONT fontOf(const Toolbar& s) {
  return s.font ? s.font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

HWND notifyWindow(HWND h, const Toolbar& s) { return s.notify ? s.notify : GetParent(h); }

bool isSeparator(const Button& b) { return (b.style & BTNS_SEP) != 0; }
bool isHidden(const Button& b) { return (b.state & TBSTATE_HIDDEN) != 0; }

int indexOfCommand(const Toolbar& s, WPARAM id) {
  for (size_t i = 0; i < s.buttons.size(); ++i)
    if (s.buttons[i].id == static_cast<int>(id)) return static_cast<int>(i);
  return -1;
}

std::u16string textOf(const Toolbar& s, const Button& b) {
  if (b.ownText) return b.text;
  if (b.string >= 0 && b.string < static_cast<INT_PTR>(s.strings.size()))
    return s.strings[static_cast<size_t>(b.string)];
  return {};
}

bool showsText(HWND h, const Toolbar& s, const Button& b) {
  if (s.maxTextRows <= 0 || isSeparator(b) || textOf(s, b).empty()) return false;
  if ((styleOf(h) & TBSTYLE_LIST) && (s.exStyle & TBSTYLE_EX_MIXEDBUTTONS))
    return (b.style & BTNS_SHOWTEXT) != 0;
  return true;
}

bool hasArrow(const Toolbar& s, const Button& b) {
  return (b.style & BTNS_WHOLEDROPDOWN) ||
         ((b.style & BTNS_DROPDOWN) && (s.exStyle & TBSTYLE_EX_DRAWDDARROWS));
}

SIZE imageSize(const Toolbar& s) {
  int cx = s.bitmap.cx, cy = s.bitmap.cy;
  if (s.normal) ImageList_GetIconSize(s.normal, &cx, &cy);
  return SIZE{cx, cy};
}

int textWidth(HDC dc, const std::u16string& t) {
  SIZE size{};
  GetTextExtentPoint32W(dc, t.c_str(), static_cast<int>(t.size()), &size);
  return size.cx;
}

// Places the buttons left to right in rows `width` wide and returns the bar's height.
int layout(HWND h, int width) {
  Toolbar* s = stateOf(h);
  if (!s) return 0;
  DWORD style = styleOf(h);
  bool list = (style & TBSTYLE_LIST) != 0;
  SIZE img = imageSize(*s);
  int lineHeight = lineHeightFor(fontOf(*s));
  HDC dc = GetDC(h);
  HGDIOBJ oldFont = dc ? SelectObject(dc, fontOf(*s)) : nullptr;
  std::vector<int> widths(s->buttons.size(), 0);
  bool anyText = false;
  int widestText = 0;
  for (size_t i = 0; i < s->buttons.size(); ++i) {
    const Button& b = s->buttons[i];
    if (!showsText(h, *s, b) || isHidden(b)) continue;
    anyText = true;
    widths[i] = dc ? textWidth(dc, textOf(*s, b)) : 0;
    if (!(b.style & BTNS_AUTOSIZE)) widestText = std::max(widestText, widths[i]);
  }
  if (dc) {
    SelectObject(dc, oldFont);
    ReleaseDC(h, dc);
  }
  SIZE uniform{};
  if (list) {
    uniform.cx = img.cx + kImagePadX + (widestText ? widestText + 4 : 0);
    uniform.cy = std::max<int>(img.cy, anyText ? lineHeight : 0) + kImagePadY;
  } else {
    uniform.cx = std::max<int>(img.cx + kImagePadX, widestText ? widestText + 8 : 0);
    uniform.cy = img.cy + kImagePadY + (anyText ? lineHeight + 2 : 0);
  }
  uniform.cx = std::max(uniform.cx, s->setButton.cx);
  uniform.cy = std::max(uniform.cy, s->setButton.cy);
  s->button = uniform;

  int x = s->indent, y = 0, rows = 1;
  bool wrapable = (style & TBSTYLE_WRAPABLE) != 0;
  for (size_t i = 0; i < s->buttons.size(); ++i) {
    Button& b = s->buttons[i];
    if (isHidden(b)) {
      b.rect = RECT{};
      continue;
    }
    int w;
    if (isSeparator(b)) {
      w = b.image > 0 ? b.image : kSeparatorWidth;
    } else if (b.cx > 0) {
      w = b.cx;
    } else if (b.style & BTNS_AUTOSIZE) {
      w = list ? img.cx + kImagePadX + (widths[i] ? widths[i] + 4 : 0)
               : std::max<int>(img.cx + kImagePadX, widths[i] ? widths[i] + 8 : 0);
    } else {
      w = uniform.cx;
    }
    if (hasArrow(*s, b) && b.cx <= 0) w += kArrowWidth;
    if (wrapable && x > s->indent && x + w > width) {
      x = s->indent;
      y += uniform.cy;
      ++rows;
    }
    b.rect = RECT{x, y, x + w, y + uniform.cy};
    x += w;
    if ((b.state & TBSTATE_WRAP) && i + 1 < s->buttons.size()) {
      x = s->indent;
      y += uniform.cy;
      ++rows;
    }
  }
  s->rows = rows;
  return y + uniform.cy;
}

// One tooltip tool per shown button, its text asked of the parent when needed.
void syncTools(HWND h) {
  Toolbar* s = stateOf(h);
  if (!s || !s->tooltip || !IsWindow(s->tooltip)) return;
  HWND tip = s->tooltip;
  std::vector<UINT_PTR> old;
  old.swap(s->tipTools);
  std::vector<std::pair<UINT_PTR, RECT>> tools;
  for (const Button& b : s->buttons)
    if (!isSeparator(b) && !isHidden(b)) tools.emplace_back(static_cast<UINT_PTR>(b.id), b.rect);
  for (UINT_PTR id : old) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = h;
    ti.uId = id;
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  for (auto& [id, rect] : tools) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = h;
    ti.uId = id;
    ti.rect = rect;
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  if ((s = stateOf(h)))
    for (auto& t : tools) s->tipTools.push_back(t.first);
}

// After a change of the buttons: lay them out again in the bar's width and redraw.
void changed(HWND h) {
  RECT rc{};
  GetClientRect(h, &rc);
  layout(h, rc.right);
  syncTools(h);
  InvalidateRect(h, nullptr, TRUE);
}

// Takes the bar's place: the parent's width along its top (or bottom), the buttons' height.
void place(HWND h) {
  Toolbar* s = stateOf(h);
  if (!s) return;
  HWND parent = GetParent(h);
  DWORD style = styleOf(h);
  if (!parent || s->placing || (style & CCS_NORESIZE)) {
    changed(h);
    return;
  }
  RECT pc{}, wr{};
  GetClientRect(parent, &pc);
  GetWindowRect(h, &wr);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&wr), 2);
  bool align = !(style & CCS_NOPARENTALIGN);
  int width = align ? pc.right - pc.left : wr.right - wr.left;
  RECT border{0, 0, 0, 0};
  AdjustWindowRectEx(&border, style, FALSE, static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE)));
  int height = layout(h, width - (border.right - border.left)) + (border.bottom - border.top);
  if ((s = stateOf(h))) s->placing = true;
  if (!align || (style & CCS_BOTTOM) == CCS_NOMOVEY) {
    SetWindowPos(h, nullptr, align ? 0 : wr.left, wr.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    bool bottom = (style & CCS_BOTTOM) == CCS_BOTTOM;
    SetWindowPos(h, nullptr, 0, bottom ? pc.bottom - height : 0, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if ((s = stateOf(h))) s->placing = false;
  changed(h);
}

int buttonAt(const Toolbar& s, POINT pt) {
  for (size_t i = 0; i < s.buttons.size(); ++i) {
    const Button& b = s.buttons[i];
    if (!isHidden(b) && PtInRect(&b.rect, pt)) return static_cast<int>(i);
  }
  return -1;
}

bool onArrow(const Toolbar& s, int i, POINT pt) {
  const Button& b = s.buttons[static_cast<size_t>(i)];
  if (b.style & BTNS_WHOLEDROPDOWN) return true;
  if (!(b.style & BTNS_DROPDOWN)) return false;
  if (!(s.exStyle & TBSTYLE_EX_DRAWDDARROWS)) return true;  // the whole button drops down
  return pt.x >= b.rect.right - kArrowWidth;
}

// Checks button i; in a check group the others of its group lose their checks.
void check(Toolbar& s, int i, bool on) {
  Button& b = s.buttons[static_cast<size_t>(i)];
  if (!on) {
    b.state &= ~TBSTATE_CHECKED;
    return;
  }
  b.state |= TBSTATE_CHECKED;
  if ((b.style & BTNS_CHECKGROUP) != BTNS_CHECKGROUP) return;
  for (int k = i - 1; k >= 0 && (s.buttons[k].style & BTNS_GROUP); --k)
    s.buttons[k].state &= ~TBSTATE_CHECKED;
  for (size_t k = static_cast<size_t>(i) + 1; k < s.buttons.size() && (s.buttons[k].style & BTNS_GROUP); ++k)
    s.buttons[k].state &= ~TBSTATE_CHECKED;
}

void notifyMouse(HWND h, UINT code, int id, POINT pt) {
  Toolbar* s = stateOf(h);
  if (!s) return;
  HWND to = notifyWindow(h, *s);
  if (!to) return;
  NMMOUSE nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.hdr.code = code;
  nm.dwItemSpec = static_cast<DWORD_PTR>(static_cast<LONG_PTR>(id));
  int k = indexOfCommand(*s, static_cast<WPARAM>(id));
  if (k >= 0) nm.dwItemData = s->buttons[static_cast<size_t>(k)].data;
  nm.pt = pt;
  SendMessageW(to, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// TBN_DROPDOWN for button i; returns the parent's answer.
LRESULT dropDown(HWND h, int i) {
  Toolbar* s = stateOf(h);
  HWND to = s ? notifyWindow(h, *s) : nullptr;
  if (!to) return TBDDRET_DEFAULT;
  const Button& b = s->buttons[static_cast<size_t>(i)];
  NMTOOLBARW nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.hdr.code = TBN_DROPDOWN;
  nm.iItem = b.id;
  nm.tbButton.iBitmap = b.image;
  nm.tbButton.idCommand = b.id;
  nm.tbButton.fsState = b.state;
  nm.tbButton.fsStyle = b.style;
  nm.tbButton.dwData = b.data;
  nm.tbButton.iString = b.string;
  nm.rcButton = b.rect;
  return SendMessageW(to, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void relayToTip(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Toolbar* s = stateOf(h);
  if (!s || !s->tooltip) return;
  MSG m{h, msg, wp, lp, GetMessageTime(), {}};
  SendMessageW(s->tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

// Makes button `hot` (-1: none) the hot one, after asking the parent with TBN_HOTITEMCHANGE,
// which may refuse by returning nonzero.
void setHot(HWND h, int hot, DWORD how) {
  Toolbar* s = stateOf(h);
  if (!s || s->hotItem == hot) return;
  auto idAt = [&](int k) { return k >= 0 && k < static_cast<int>(s->buttons.size()) ? s->buttons[k].id : 0; };
  NMTBHOTITEM nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.hdr.code = TBN_HOTITEMCHANGE;
  nm.idOld = idAt(s->hotItem);
  nm.idNew = idAt(hot);
  nm.dwFlags = how | (hot < 0 ? HICF_LEAVING : 0);
  HWND to = notifyWindow(h, *s);
  if (to && SendMessageW(to, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return;
  if (!(s = stateOf(h))) return;
  s->hotItem = hot;
  InvalidateRect(h, nullptr, TRUE);
}

void onButtonDown(HWND h, POINT pt) {
  Toolbar* s = stateOf(h);
  if (!s) return;
  s->dropped = false;
  int i = buttonAt(*s, pt);
  if (i < 0) return;
  Button& b = s->buttons[static_cast<size_t>(i)];
  if (isSeparator(b) || !(b.state & TBSTATE_ENABLED)) return;
  if (onArrow(*s, i, pt)) {
    b.state |= TBSTATE_PRESSED;
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
    LRESULT answer = dropDown(h, i);
    if (!(s = stateOf(h)) || i >= static_cast<int>(s->buttons.size())) return;
    if (answer != TBDDRET_TREATPRESSED) {
      s->dropped = true;
      s->buttons[static_cast<size_t>(i)].state &= ~TBSTATE_PRESSED;
      InvalidateRect(h, nullptr, TRUE);
      return;
    }
  }
  s->pressed = i;
  s->buttons[static_cast<size_t>(i)].state |= TBSTATE_PRESSED;
  SetCapture(h);
  InvalidateRect(h, nullptr, TRUE);
}

void onButtonUp(HWND h, POINT pt) {
  Toolbar* s = stateOf(h);
  if (!s) return;
  int i = s->pressed;
  if (s->dropped) {
    s->dropped = false;
    return;
  }
  if (i < 0 || i >= static_cast<int>(s->buttons.size())) {
    int at = buttonAt(*s, pt);
    notifyMouse(h, NM_CLICK, at >= 0 ? s->buttons[static_cast<size_t>(at)].id : -1, pt);
    return;
  }
  s->pressed = -1;
  Button& b = s->buttons[static_cast<size_t>(i)];
  b.state &= ~TBSTATE_PRESSED;
  if (GetCapture() == h) ReleaseCapture();
  InvalidateRect(h, nullptr, TRUE);
  if (!(s = stateOf(h)) || i >= static_cast<int>(s->buttons.size())) return;
  Button& c = s->buttons[static_cast<size_t>(i)];
  if (!PtInRect(&c.rect, pt) || !(c.state & TBSTATE_ENABLED)) return;
  if (c.style & BTNS_CHECK) {
    bool group = (c.style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
    check(*s, i, group ? true : !(c.state & TBSTATE_CHECKED));
  }
  int id = c.id;
  notifyMouse(h, NM_CLICK, id, pt);
  if (!(s = stateOf(h))) return;
  if (HWND to = notifyWindow(h, *s))
    SendMessageW(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(h));
}

void cancelPress(HWND h) {
  Toolbar* s = stateOf(h);
  if (!s || s->pressed < 0) return;
  if (s->pressed < static_cast<int>(s->buttons.size()))
    s->buttons[static_cast<size_t>(s->pressed)].state &= ~TBSTATE_PRESSED;
  s->pressed = -1;
  InvalidateRect(h, nullptr, TRUE);
}

// The tooltip asks for a button's text: the parent's TBN_GETINFOTIP first, else its
// TTN_GETDISPINFO.
LRESULT tipText(HWND h, WPARAM wp, LPARAM lp) {
  auto* nm = reinterpret_cast<NMTTDISPINFOW*>(lp);
  Toolbar* s = stateOf(h);
  HWND to = s ? notifyWindow(h, *s) : nullptr;
  if (!to) return 0;
  int k = indexOfCommand(*s, nm->hdr.idFrom);
  std::u16string buffer(kMaxTip, u'\0');
  NMTBGETINFOTIPW info{};
  info.hdr.hwndFrom = h;
  info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  info.hdr.code = TBN_GETINFOTIPW;
  info.pszText = buffer.data();
  info.cchTextMax = kMaxTip;
  info.iItem = static_cast<int>(nm->hdr.idFrom);
  info.lParam = k >= 0 ? static_cast<LPARAM>(s->buttons[static_cast<size_t>(k)].data) : 0;
  SendMessageW(to, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
  if (!buffer.empty() && (s = stateOf(h))) {
    s->tipText = buffer;
    nm->lpszText = s->tipText.data();
    return 0;
  }
  return SendMessageW(to, WM_NOTIFY, wp, lp);
}

// --- drawing ---------------------------------------------------------------------------------

COLORREF mix(COLORREF a, COLORREF b) {
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
             (GetBValue(a) + GetBValue(b)) / 2);
}

void drawArrow(HDC dc, RECT r, bool enabled) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  POINT pts[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
  HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_3DSHADOW);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_3DSHADOW));
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, pts, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void drawButton(HWND h, HDC dc, const Toolbar& s, size_t i) {
  const Button& b = s.buttons[i];
  RECT r = b.rect;
  bool flat = (styleOf(h) & TBSTYLE_FLAT) != 0;
  if (isSeparator(b)) {
    if (flat) {
      int mid = (r.left + r.right) / 2;
      RECT line{mid - 1, r.top + 2, mid + 1, r.bottom - 2};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    }
    return;
  }
  bool enabled = (b.state & TBSTATE_ENABLED) != 0;
  bool pressed = (b.state & TBSTATE_PRESSED) != 0, checked = (b.state & TBSTATE_CHECKED) != 0;
  bool hot = enabled && static_cast<int>(i) == s.hotItem;
  bool splitArrow =
      (b.style & BTNS_DROPDOWN) && (s.exStyle & TBSTYLE_EX_DRAWDDARROWS) && !(b.style & BTNS_WHOLEDROPDOWN);
  RECT face = r;
  if (hasArrow(s, b)) face.right -= kArrowWidth;
  RECT frame = splitArrow ? face : r;
  if (checked && !pressed) {
    HBRUSH light = CreateSolidBrush(mix(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DHIGHLIGHT)));
    FillRect(dc, &frame, light);
    DeleteObject(light);
  }
  if (pressed || checked)
    DrawEdge(dc, &frame, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  else if (!flat)
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
  else if (hot)
    DrawEdge(dc, &frame, BDR_RAISEDINNER, BF_RECT);
  if (splitArrow) {
    RECT arrow{face.right, r.top, r.right, r.bottom};
    if (pressed)
      DrawEdge(dc, &arrow, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!flat || hot)
      DrawEdge(dc, &arrow, flat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  }
  if (hasArrow(s, b)) drawArrow(dc, RECT{face.right, r.top, r.right, r.bottom}, enabled);

  int shift = (pressed || checked) ? 1 : 0;
  bool list = (styleOf(h) & TBSTYLE_LIST) != 0;
  SIZE img = imageSize(s);
  int ix, iy;
  if (list) {
    ix = face.left + kImagePadX / 2;
    iy = face.top + (face.bottom - face.top - img.cy) / 2;
  } else {
    ix = face.left + (face.right - face.left - img.cx) / 2;
    iy = face.top + 3;
  }
  ix += shift;
  iy += shift;
  if (b.image >= 0 && s.normal) {
    if (!enabled) {
      if (s.disabled)
        ImageList_Draw(s.disabled, b.image, dc, ix, iy, ILD_TRANSPARENT);
      else
        ImageList_DrawDisabled(s.normal, b.image, dc, ix, iy);
    } else {
      HIMAGELIST use = hot && s.hot ? s.hot : s.normal;
      ImageList_Draw(use, b.image, dc, ix, iy, ILD_TRANSPARENT);
    }
  }
  if (!showsText(h, s, b)) return;
  std::u16string text = textOf(s, b);
  RECT t;
  UINT format = DT_SINGLELINE | DT_END_ELLIPSIS | ((b.style & BTNS_NOPREFIX) ? DT_NOPREFIX : 0);
  if (list) {
    t = RECT{ix + img.cx + 4, face.top + shift, face.right - 2, face.bottom + shift};
    format |= DT_LEFT | DT_VCENTER;
  } else {
    t = RECT{face.left + 2 + shift, iy + img.cy + 1, face.right - 2 + shift, face.bottom - 2 + shift};
    format |= DT_CENTER | DT_TOP;
  }
  if (enabled) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t, format);
  } else {
    RECT lit{t.left + 1, t.top + 1, t.right + 1, t.bottom + 1};
    SetTextColor(dc, GetSysColor(COLOR_3DHIGHLIGHT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &lit, format);
    SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t, format);
  }
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Toolbar* s = stateOf(h);
  if (dc && s) {
    RECT rc{};
    GetClientRect(h, &rc);
    if (!(styleOf(h) & TBSTYLE_TRANSPARENT)) FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, fontOf(*s));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < s->buttons.size(); ++i)
      if (!isHidden(s->buttons[i])) drawButton(h, dc, *s, i);
    SelectObject(dc, oldFont);
  }
  EndPaint(h, &ps);
}

// --- buttons -----------------------------------------------------------------------------------

Button fromStruct(const unsigned char* raw, UINT size) {
  TBBUTTON tb{};
  std::copy_n(raw, std::min<size_t>(size, sizeof tb), reinterpret_cast<unsigned char*>(&tb));
  Button b;
  b.image = tb.iBitmap;
  b.id = tb.idCommand;
  b.state = tb.fsState;
  b.style = tb.fsStyle;
  b.data = tb.dwData;
  b.string = tb.iString;
  if (tb.iString != -1 && !IS_INTRESOURCE(tb.iString)) {
    b.text = reinterpret_cast<LPCWSTR>(tb.iString);
    b.ownText = true;
  }
  return b;
}

bool insertButtons(HWND h, Toolbar& s, size_t at, const void* data, size_t count) {
  if (!data) return false;
  UINT stride = std::max<UINT>(s.structSize, offsetof(TBBUTTON, dwData));
  auto* raw = static_cast<const unsigned char*>(data);
  std::vector<Button> added;
  for (size_t k = 0; k < count; ++k) added.push_back(fromStruct(raw + k * stride, stride));
  at = std::min(at, s.buttons.size());
  s.buttons.insert(s.buttons.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  if (s.hotItem >= static_cast<int>(at)) s.hotItem = -1;
  if (s.pressed >= static_cast<int>(at)) s.pressed = -1;
  changed(h);
  return true;
}

int addBitmap(Toolbar& s, const TBADDBITMAP* add) {
  // The system's standard bitmaps and bitmaps in a module's resources are not available here.
  if (!add || add->hInst) return -1;
  auto bmp = reinterpret_cast<HBITMAP>(add->nID);
  if (!bmp) return -1;
  if (!s.normal) {
    s.owned = ImageList_Create(s.bitmap.cx, s.bitmap.cy, ILC_COLOR32 | ILC_MASK, 8, 8);
    s.normal = s.owned;
  }
  return s.normal ? ImageList_AddMasked(s.normal, bmp, kBitmapMaskColour) : -1;
}

int addStrings(Toolbar& s, WPARAM wp, LPARAM lp) {
  int first = static_cast<int>(s.strings.size());
  if (wp) {
    // A string resource whose first character separates the strings after it.
    char16_t buf[2048]{};
    int n = LoadStringW(reinterpret_cast<HINSTANCE>(wp), static_cast<UINT>(lp), buf, 2048);
    if (n <= 0) return -1;
    std::u16string all(buf, static_cast<size_t>(n));
    char16_t sep = all[0];
    size_t start = 1;
    while (start <= all.size()) {
      size_t end = all.find(sep, start);
      if (end == std::u16string::npos) end = all.size();
      if (end > start || end < all.size()) s.strings.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    return first;
  }
  auto* p = reinterpret_cast<LPCWSTR>(lp);
  if (!p) return -1;
  // Strings one after another, the last followed by an empty one.
  while (*p) {
    std::u16string t = p;
    s.strings.push_back(t);
    p += t.size() + 1;
  }
  return first;
}

size_t copyOut(const std::u16string& text, LPWSTR out, size_t room) {
  if (!out || room == 0) return 0;
  size_t n = std::min(text.size(), room - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return n;
}

LRESULT getInfo(Toolbar& s, WPARAM wp, TBBUTTONINFOW* info) {
  if (!info) return -1;
  int k = (info->dwMask & TBIF_BYINDEX) ? (wp < s.buttons.size() ? static_cast<int>(wp) : -1)
                                        : indexOfCommand(s, wp);
  if (k < 0) return -1;
  const Button& b = s.buttons[static_cast<size_t>(k)];
  if (info->dwMask & TBIF_COMMAND) info->idCommand = b.id;
  if (info->dwMask & TBIF_IMAGE) info->iImage = b.image;
  if (info->dwMask & TBIF_STATE) info->fsState = b.state;
  if (info->dwMask & TBIF_STYLE) info->fsStyle = b.style;
  if (info->dwMask & TBIF_LPARAM) info->lParam = b.data;
  if (info->dwMask & TBIF_SIZE) info->cx = static_cast<WORD>(b.rect.right - b.rect.left);
  if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0)
    copyOut(textOf(s, b), info->pszText, static_cast<size_t>(info->cchText));
  return k;
}

LRESULT setInfo(HWND h, Toolbar& s, WPARAM wp, const TBBUTTONINFOW* info) {
  if (!info) return FALSE;
  int k = (info->dwMask & TBIF_BYINDEX) ? (wp < s.buttons.size() ? static_cast<int>(wp) : -1)
                                        : indexOfCommand(s, wp);
  if (k < 0) return FALSE;
  Button& b = s.buttons[static_cast<size_t>(k)];
  if (info->dwMask & TBIF_COMMAND) b.id = info->idCommand;
  if (info->dwMask & TBIF_IMAGE) b.image = info->iImage;
  if (info->dwMask & TBIF_STATE) b.state = info->fsState;
  if (info->dwMask & TBIF_STYLE) b.style = info->fsStyle;
  if (info->dwMask & TBIF_LPARAM) b.data = info->lParam;
  if (info->dwMask & TBIF_SIZE) b.cx = info->cx;
  if (info->dwMask & TBIF_TEXT) {
    b.text = info->pszText && info->pszText != LPSTR_TEXTCALLBACKW ? std::u16string(info->pszText) : u"";
    b.ownText = true;
  }
  changed(h);
  return TRUE;
}

// TB_ENABLEBUTTON and its kin: sets or clears one state bit of a button by command.
LRESULT setStateBit(HWND h, Toolbar& s, WPARAM id, BYTE bit, bool on) {
  int k = indexOfCommand(s, id);
  if (k < 0) return FALSE;
  Button& b = s.buttons[static_cast<size_t>(k)];
  BYTE before = b.state;
  if (bit == TBSTATE_CHECKED)
    check(s, k, on);
  else if (on)
    b.state |= bit;
  else
    b.state &= ~bit;
  if (bit == TBSTATE_ENABLED && !on && s.pressed == k) cancelPress(h);
  if (before != s.buttons[static_cast<size_t>(k)].state) {
    if (bit == TBSTATE_HIDDEN)
      changed(h);
    else
      InvalidateRect(h, nullptr, TRUE);
  }
  return TRUE;
}

LRESULT stateBit(const Toolbar& s, WPARAM id, BYTE bit) {
  int k = indexOfCommand(s, id);
  return k >= 0 && (s.buttons[static_cast<size_t>(k)].state & bit) ? TRUE : FALSE;
}

LRESULT itemRect(const Toolbar& s, int k, LPARAM lp) {
  auto* out = reinterpret_cast<RECT*>(lp);
  if (!out || k < 0 || k >= static_cast<int>(s.buttons.size())) return FALSE;
  const Button& b = s.buttons[static_cast<size_t>(k)];
  if (isHidden(b)) return FALSE;
  *out = b.rect;
  return TRUE;
}

LRESULT swapList(HWND h, HIMAGELIST& slot, LPARAM lp) {
  HIMAGELIST old = slot;
  slot = reinterpret_cast<HIMAGELIST>(lp);
  changed(h);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT CALLBACK toolbarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCDESTROY) {
    if (Toolbar* s = stateOf(h); s && s->owned) ImageList_Destroy(s->owned);
    states().erase(h);
    return DefWindowProcW(h, msg, wp, lp);
  }
  auto& s = states()[h];
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (msg) {
    case WM_CREATE:
      if (styleOf(h) & TBSTYLE_TOOLTIPS)
        s.tooltip = s.ownTooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0,
                                                   0, 0, 0, h, nullptr, nullptr, nullptr);
      place(h);
      return 0;
    case WM_DESTROY:
      s.tooltip = nullptr;
      if (s.ownTooltip) {
        HWND tip = s.ownTooltip;
        s.ownTooltip = nullptr;
        DestroyWindow(tip);
      }
      return 0;
    case WM_SIZE:
      if (s.placing) return 0;
      place(h);
      return 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wp);
      changed(h);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(h);
      return 0;
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMHDR*>(lp);
      if (nm && nm->hwndFrom == s.tooltip && nm->code == TTN_GETDISPINFOW) return tipText(h, wp, lp);
      if (nm && nm->hwndFrom == s.tooltip) {
        HWND to = notifyWindow(h, s);
        return to ? SendMessageW(to, WM_NOTIFY, wp, lp) : 0;
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      relayToTip(h, msg, wp, lp);
      Toolbar* t = stateOf(h);
      if (t->pressed >= 0 && t->pressed < static_cast<int>(t->buttons.size())) {
        Button& b = t->buttons[static_cast<size_t>(t->pressed)];
        BYTE before = b.state;
        if (PtInRect(&b.rect, pt))
          b.state |= TBSTATE_PRESSED;
        else
          b.state &= ~TBSTATE_PRESSED;
        if (before != b.state) InvalidateRect(h, nullptr, TRUE);
      } else {
        int at = buttonAt(*t, pt);
        if (at >= 0 && (isSeparator(t->buttons[static_cast<size_t>(at)]) ||
                        !(t->buttons[static_cast<size_t>(at)].state & TBSTATE_ENABLED)))
          at = -1;
        setHot(h, at, HICF_MOUSE);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      setHot(h, -1, HICF_MOUSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      relayToTip(h, msg, wp, lp);
      onButtonDown(h, pt);
      return 0;
    case WM_LBUTTONUP:
      relayToTip(h, msg, wp, lp);
      onButtonUp(h, pt);
      return 0;
    case WM_RBUTTONUP: {
      relayToTip(h, msg, wp, lp);
      int at = buttonAt(s, pt);
      notifyMouse(h, NM_RCLICK, at >= 0 ? s.buttons[static_cast<size_t>(at)].id : -1, pt);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lp) != h) cancelPress(h);
      return 0;

    case TB_BUTTONSTRUCTSIZE:
      s.structSize = static_cast<UINT>(wp);
      return 0;
    case TB_ADDBITMAP:
      return addBitmap(s, reinterpret_cast<const TBADDBITMAP*>(lp));
    case TB_LOADIMAGES:
      return 0;
    case TB_SETIMAGELIST:
      return swapList(h, s.normal, lp);
    case TB_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s.normal);
    case TB_SETHOTIMAGELIST:
      return swapList(h, s.hot, lp);
    case TB_GETHOTIMAGELIST:
      return reinterpret_cast<LRESULT>(s.hot);
    case TB_SETDISABLEDIMAGELIST:
      return swapList(h, s.disabled, lp);
    case TB_GETDISABLEDIMAGELIST:
      return reinterpret_cast<LRESULT>(s.disabled);
    case TB_ADDBUTTONSW:
      return insertButtons(h, s, s.buttons.size(), reinterpret_cast<const void*>(lp), wp);
    case TB_INSERTBUTTONW: {
      size_t at = static_cast<int>(wp) < 0 ? s.buttons.size() : wp;
      return insertButtons(h, s, at, reinterpret_cast<const void*>(lp), 1);
    }
    case TB_DELETEBUTTON: {
      if (wp >= s.buttons.size()) return FALSE;
      s.buttons.erase(s.buttons.begin() + static_cast<std::ptrdiff_t>(wp));
      if (s.pressed == static_cast<int>(wp)) {
        s.pressed = -1;
        if (GetCapture() == h) ReleaseCapture();
      } else if (s.pressed > static_cast<int>(wp)) {
        --s.pressed;
      }
      s.hotItem = -1;
      changed(h);
      return TRUE;
    }
    case TB_BUTTONCOUNT:
      return static_cast<LRESULT>(s.buttons.size());
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<TBBUTTON*>(lp);
      if (!out || wp >= s.buttons.size()) return FALSE;
      const Button& b = s.buttons[wp];
      *out = TBBUTTON{};
      out->iBitmap = b.image;
      out->idCommand = b.id;
      out->fsState = b.state;
      out->fsStyle = b.style;
      out->dwData = b.data;
      out->iString = b.string;
      return TRUE;
    }
    case TB_COMMANDTOINDEX:
      return indexOfCommand(s, wp);
    case TB_SETCMDID:
      if (wp >= s.buttons.size()) return FALSE;
      s.buttons[wp].id = static_cast<int>(lp);
      syncTools(h);
      return TRUE;
    case TB_GETBITMAP: {
      int k = indexOfCommand(s, wp);
      return k >= 0 ? s.buttons[static_cast<size_t>(k)].image : -1;
    }
    case TB_ENABLEBUTTON:
      return setStateBit(h, s, wp, TBSTATE_ENABLED, LOWORD(lp) != 0);
    case TB_CHECKBUTTON:
      return setStateBit(h, s, wp, TBSTATE_CHECKED, LOWORD(lp) != 0);
    case TB_PRESSBUTTON:
      return setStateBit(h, s, wp, TBSTATE_PRESSED, LOWORD(lp) != 0);
    case TB_HIDEBUTTON:
      return setStateBit(h, s, wp, TBSTATE_HIDDEN, LOWORD(lp) != 0);
    case TB_INDETERMINATE:
      return setStateBit(h, s, wp, TBSTATE_INDETERMINATE, LOWORD(lp) != 0);
    case TB_MARKBUTTON:
      return setStateBit(h, s, wp, TBSTATE_MARKED, LOWORD(lp) != 0);
    case TB_ISBUTTONENABLED:
      return stateBit(s, wp, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED:
      return stateBit(s, wp, TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED:
      return stateBit(s, wp, TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN:
      return stateBit(s, wp, TBSTATE_HIDDEN);
    case TB_ISBUTTONINDETERMINATE:
      return stateBit(s, wp, TBSTATE_INDETERMINATE);
    case TB_ISBUTTONHIGHLIGHTED:
      return stateBit(s, wp, TBSTATE_MARKED);
    case TB_SETSTATE: {
      int k = indexOfCommand(s, wp);
      if (k < 0) return FALSE;
      Button& b = s.buttons[static_cast<size_t>(k)];
      bool relayout = ((b.state ^ LOWORD(lp)) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
      b.state = static_cast<BYTE>(LOWORD(lp));
      if (relayout)
        changed(h);
      else
        InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TB_GETSTATE: {
      int k = indexOfCommand(s, wp);
      return k >= 0 ? s.buttons[static_cast<size_t>(k)].state : -1;
    }
    case TB_SETBUTTONSIZE:
      s.setButton = SIZE{LOWORD(lp), HIWORD(lp)};
      changed(h);
      return TRUE;
    case TB_SETBITMAPSIZE:
      s.bitmap = SIZE{std::max<LONG>(1, LOWORD(lp)), std::max<LONG>(1, HIWORD(lp))};
      changed(h);
      return TRUE;
    case TB_GETBUTTONSIZE:
      return MAKELONG(static_cast<WORD>(s.button.cx), static_cast<WORD>(s.button.cy));
    case TB_SETBUTTONWIDTH:
      return TRUE;
    case TB_AUTOSIZE:
      place(h);
      return 0;
    case TB_GETITEMRECT:
      return itemRect(s, static_cast<int>(wp), lp);
    case TB_GETRECT:
      return itemRect(s, indexOfCommand(s, wp), lp);
    case TB_HITTEST: {
      auto* p = reinterpret_cast<const POINT*>(lp);
      if (!p) return -1;
      int k = buttonAt(s, *p);
      if (k < 0) return -1;
      // Negative off the buttons: minus a separator's index (-1 for a leading one).
      return isSeparator(s.buttons[static_cast<size_t>(k)]) ? -std::max(k, 1) : k;
    }
    case TB_GETROWS:
      return s.rows;
    case TB_SETINDENT:
      s.indent = static_cast<int>(wp);
      changed(h);
      return TRUE;
    case TB_SETMAXTEXTROWS:
      s.maxTextRows = static_cast<int>(wp);
      changed(h);
      return TRUE;
    case TB_GETTEXTROWS:
      return s.maxTextRows;
    case TB_GETBUTTONINFOW:
      return getInfo(s, wp, reinterpret_cast<TBBUTTONINFOW*>(lp));
    case TB_SETBUTTONINFOW:
      return setInfo(h, s, wp, reinterpret_cast<const TBBUTTONINFOW*>(lp));
    case TB_GETBUTTONTEXTW: {
      int k = indexOfCommand(s, wp);
      if (k < 0) return -1;
      std::u16string t = textOf(s, s.buttons[static_cast<size_t>(k)]);
      if (lp) copyOut(t, reinterpret_cast<LPWSTR>(lp), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    case TB_ADDSTRINGW: {
      LRESULT first = addStrings(s, wp, lp);
      changed(h);
      return first;
    }
    case TB_GETSTRINGW: {
      size_t index = HIWORD(wp), room = LOWORD(wp);
      if (index >= s.strings.size()) return -1;
      if (lp) copyOut(s.strings[index], reinterpret_cast<LPWSTR>(lp), room);
      return static_cast<LRESULT>(s.strings[index].size());
    }
    case TB_SETEXTENDEDSTYLE: {
      DWORD old = s.exStyle, mask = wp ? static_cast<DWORD>(wp) : ~0u;
      s.exStyle = (old & ~mask) | (static_cast<DWORD>(lp) & mask);
      changed(h);
      return old;
    }
    case TB_GETEXTENDEDSTYLE:
      return s.exStyle;
    case TB_SETSTYLE:
      SetWindowLongPtrW(h, GWL_STYLE, lp);
      changed(h);
      return 0;
    case TB_GETSTYLE:
      return styleOf(h);
    case TB_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(s.tooltip);
    case TB_SETTOOLTIPS:
      s.tooltip = reinterpret_cast<HWND>(wp);
      s.tipTools.clear();
      syncTools(h);
      return 0;
    case TB_SETPARENT: {
      HWND old = notifyWindow(h, s);
      s.notify = reinterpret_cast<HWND>(wp);
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETHOTITEM:
      return s.hotItem;
    case TB_SETHOTITEM: {
      int old = s.hotItem;
      int want = static_cast<int>(wp);
      setHot(h, want >= 0 && want < static_cast<int>(s.buttons.size()) ? want : -1, HICF_OTHER);
      return old;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

void registerToolbarClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = toolbarProc;
  wc.lpszClassName = TOOLBARCLASSNAMEW;
  RegisterClassExW(&wc);
}

}  // namespace qebo::ui::detail
