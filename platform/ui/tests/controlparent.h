#pragma once
// A parent window for the controls under test that records the notifications they send it
// (WM_COMMAND and WM_NOTIFY) and refuses the changes a test asks it to.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <algorithm>
#include <vector>

namespace uitest {

// One notification the parent heard.
struct Notice {
  UINT code;
  int id;
  int item = -1;
  int sub = -1;
  UINT newState = 0, oldState = 0;
};

struct ControlFixture : ::testing::Test {
  static inline std::vector<Notice> notices;
  static inline bool vetoChanging = false;

  static LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && lParam) {
      notices.push_back({HIWORD(wParam), LOWORD(wParam)});
      return 0;
    }
    if (msg == WM_NOTIFY) {
      auto hdr = reinterpret_cast<NMHDR*>(lParam);
      Notice n{hdr->code, static_cast<int>(hdr->idFrom)};
      if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_COLUMNCLICK ||
          hdr->code == LVN_DELETEITEM || hdr->code == LVN_INSERTITEM) {
        auto nm = reinterpret_cast<NMLISTVIEW*>(lParam);
        n.item = nm->iItem;
        n.sub = nm->iSubItem;
        n.newState = nm->uNewState;
        n.oldState = nm->uOldState;
        if (hdr->code == LVN_ITEMCHANGING && vetoChanging) {
          notices.push_back(n);
          return TRUE;
        }
      } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK) {
        n.item = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
      } else if (hdr->code == TVN_SELCHANGING || hdr->code == TVN_SELCHANGED ||
                 hdr->code == TVN_ITEMEXPANDING) {
        auto nm = reinterpret_cast<NMTREEVIEWW*>(lParam);
        n.item = static_cast<int>(nm->itemNew.lParam);
        n.sub = static_cast<int>(nm->itemOld.lParam);
        n.newState = nm->action;
        if (hdr->code == TVN_SELCHANGING && vetoChanging) {
          notices.push_back(n);
          return TRUE;
        }
      } else if (hdr->code == HDN_ITEMCLICKW || hdr->code == HDN_BEGINTRACKW || hdr->code == HDN_ENDTRACKW ||
                 hdr->code == HDN_ITEMCHANGEDW) {
        auto nm = reinterpret_cast<NMHEADERW*>(lParam);
        n.item = nm->iItem;
        n.sub = nm->pitem ? nm->pitem->cxy : -1;
        notices.push_back(n);
        return hdr->code == HDN_BEGINTRACKW && vetoChanging;
      } else if (hdr->code == UDN_DELTAPOS) {
        n.item = reinterpret_cast<NMUPDOWN*>(lParam)->iPos;
        n.sub = reinterpret_cast<NMUPDOWN*>(lParam)->iDelta;
        notices.push_back(n);
        return vetoChanging;
      } else if (hdr->code == LVN_KEYDOWN) {
        n.item = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
      }
      notices.push_back(n);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  static int countOf(UINT code) {
    return static_cast<int>(
        std::count_if(notices.begin(), notices.end(), [&](const Notice& n) { return n.code == code; }));
  }

  HWND parent = nullptr;
  void SetUp() override {
    qebo::ui::testWindowClass(u"QeboControlParent", parentProc);
    InitCommonControls();
    parent = CreateWindowExW(0, u"QeboControlParent", u"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500,
                             400, nullptr, nullptr, nullptr, nullptr);
    notices.clear();
    vetoChanging = false;
  }
  void TearDown() override { DestroyWindow(parent); }
  HWND make(const char16_t* cls, DWORD style, int id, int cx = 300, int cy = 200,
            const char16_t* text = u"") {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
};

}  // namespace uitest
