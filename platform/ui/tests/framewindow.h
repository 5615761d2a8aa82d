#pragma once
// A frame window for the status bar and toolbar tests that records what its bars tell it and
// passes its size on to them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <functional>
#include <utility>
#include <vector>

namespace uitest::frame {

// What the frame window was told by its bars.
struct Notice {
  UINT code;
  UINT_PTR idFrom;
  DWORD_PTR item;  // NMMOUSE's dwItemSpec, NMTOOLBAR's iItem
  POINT pt;
};

struct FrameLog {
  std::vector<Notice> notices;
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<std::pair<WORD, HWND>> commands;  // WM_COMMAND: id and control
  std::vector<HWND> bars;                       // get the frame's WM_SIZE passed on
  std::function<LRESULT(NMHDR*)> onNotify;
  COLORREF ownerDrawColour = RGB(255, 0, 0);
};

inline FrameLog& frameLog() {
  static FrameLog log;
  return log;
}

inline LRESULT CALLBACK frameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  FrameLog& log = frameLog();
  switch (msg) {
    case WM_SIZE:
      for (HWND bar : log.bars) SendMessageW(bar, WM_SIZE, wp, lp);
      return 0;
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMHDR*>(lp);
      Notice n{nm->code, nm->idFrom, 0, {}};
      if (nm->code == NM_CLICK || nm->code == NM_RCLICK || nm->code == NM_DBLCLK) {
        auto* m = reinterpret_cast<NMMOUSE*>(lp);
        n.item = m->dwItemSpec;
        n.pt = m->pt;
      } else if (nm->code == TBN_DROPDOWN) {
        n.item = static_cast<DWORD_PTR>(reinterpret_cast<NMTOOLBARW*>(lp)->iItem);
      }
      log.notices.push_back(n);
      return log.onNotify ? log.onNotify(nm) : 0;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      log.drawn.push_back(*dis);
      HBRUSH b = CreateSolidBrush(log.ownerDrawColour);
      FillRect(dis->hDC, &dis->rcItem, b);
      DeleteObject(b);
      return TRUE;
    }
    case WM_COMMAND:
      log.commands.emplace_back(LOWORD(wp), reinterpret_cast<HWND>(lp));
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

inline const char16_t* frameClass() {
  return qebo::ui::testWindowClass(u"QeboBarsFrame", frameProc, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

inline uint32_t argb(COLORREF c) {
  return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

inline uint32_t pixelAt(const qebo::ui::Image& img, int x, int y) {
  return img.pixels.at(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x));
}

class Bars : public ::testing::Test {
 protected:
  void SetUp() override {
    frameLog() = FrameLog{};
    frame = CreateWindowExW(0, frameClass(), u"申告", WS_OVERLAPPEDWINDOW, 50, 50, 500, 300, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_TRUE(frame);
  }
  void TearDown() override { DestroyWindow(frame); }

  RECT client(HWND h) const {
    RECT r{};
    GetClientRect(h, &r);
    return r;
  }
  // A child's rectangle in the frame's client coordinates.
  RECT placed(HWND h) const {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  void resizeFrame(int cx, int cy) { SetWindowPos(frame, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER); }
  static LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

  HWND frame = nullptr;
};

}  // namespace uitest::frame
