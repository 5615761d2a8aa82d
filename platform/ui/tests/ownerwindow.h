#pragma once
// A top-level window that owns the controls under test and records the notifications they send
// it (WM_COMMAND and WM_NOTIFY), answering some of them as a test asks.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <QColor>
#include <algorithm>
#include <vector>

namespace uitest {

using qebo::ui::Image;

struct Heard {
  UINT code;
  HWND from;
  int item = -1;
  int value = -1;  // width, order or sub-item, as the notification gives
};
inline std::vector<Heard> heard;
inline UINT refuse = 0;         // a notification code the parent answers with TRUE
inline bool ansiOwner = false;  // the owner asks for ANSI notifications

inline LRESULT CALLBACK ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && lParam) {
    heard.push_back({HIWORD(wParam), reinterpret_cast<HWND>(lParam), LOWORD(wParam)});
    return 0;
  }
  if (msg == WM_NOTIFY) {
    auto hdr = reinterpret_cast<NMHDR*>(lParam);
    Heard h{hdr->code, hdr->hwndFrom};
    UINT c = hdr->code;
    if (c == LVN_COLUMNCLICK) {
      h.item = reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
      h.value = reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem;
    } else if (c == HDN_ITEMCLICKW || c == HDN_BEGINTRACKW || c == HDN_TRACKW || c == HDN_ENDTRACKW ||
               c == HDN_ITEMCHANGINGW || c == HDN_ITEMCHANGEDW || c == HDN_BEGINDRAG || c == HDN_ENDDRAG) {
      auto nm = reinterpret_cast<NMHEADERW*>(lParam);
      h.item = nm->iItem;
      if (nm->pitem) h.value = c == HDN_ENDDRAG ? nm->pitem->iOrder : nm->pitem->cxy;
    } else if (c == UDN_DELTAPOS) {
      h.item = reinterpret_cast<NMUPDOWN*>(lParam)->iPos;
      h.value = reinterpret_cast<NMUPDOWN*>(lParam)->iDelta;
    }
    heard.push_back(h);
    return c == refuse;
  }
  if (msg == WM_VSCROLL) return 0;
  if (msg == WM_NOTIFYFORMAT && lParam == NF_QUERY) return ansiOwner ? NFR_ANSI : NFR_UNICODE;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

inline std::vector<UINT> codes() {
  std::vector<UINT> out;
  for (auto& h : heard) out.push_back(h.code);
  return out;
}
inline int countOf(UINT code) {
  return static_cast<int>(
      std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.code == code; }));
}
inline const Heard* last(UINT code) {
  for (auto it = heard.rbegin(); it != heard.rend(); ++it)
    if (it->code == code) return &*it;
  return nullptr;
}

struct Owner : ::testing::Test {
  HWND owner = nullptr;
  void SetUp() override {
    qebo::ui::testWindowClass(u"QeboControlOwner", ownerProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    InitCommonControls();
    owner = CreateWindowExW(0, u"QeboControlOwner", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 520,
                            420, nullptr, nullptr, nullptr, nullptr);
    heard.clear();
    refuse = 0;
    ansiOwner = false;
  }
  void TearDown() override { DestroyWindow(owner); }
  HWND make(const char16_t* cls, DWORD style, int id, int x, int y, int cx, int cy) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, owner,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
};

inline QRgb pixelAt(const Image& img, int x, int y) {
  return img.pixels[static_cast<size_t>(y) * img.width + x];
}

// A bitmap strip of solid squares, one colour each.
inline HBITMAP strip(const std::vector<COLORREF>& colours, int size) {
  HBITMAP bm = CreateBitmap(size * static_cast<int>(colours.size()), size, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  for (size_t k = 0; k < colours.size(); ++k) {
    HBRUSH b = CreateSolidBrush(colours[k]);
    RECT r{static_cast<int>(k) * size, 0, static_cast<int>(k + 1) * size, size};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bm;
}

}  // namespace uitest
