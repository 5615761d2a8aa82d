#pragma once
// A window class that records the messages it receives, for the window tests.
#include <gtest/gtest.h>
#include <windows.h>
#include "uitest.h"

#include <string>
#include <vector>

namespace uitest {

// Handlers a test gave to onNextModal belong to that test: whatever it left unused (it
// failed before its modal loop ran) is dropped when it ends, so that a later test's dialog
// does not run it with the dead test's captures.
class ModalHandlerReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { qebo::ui::clearModalHandlers(); }
  void OnTestEnd(const ::testing::TestInfo&) override { qebo::ui::clearModalHandlers(); }
};

// Installed once per test program, before the tests run (the listener list owns it).
inline const bool modalHandlerResetInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ModalHandlerReset);
  return true;
}();

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Logged>& log() {
  static std::vector<Logged> l;
  return l;
}

inline LRESULT CALLBACK recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  log().push_back({hwnd, msg, wParam, lParam});
  if (msg == WM_CREATE &&
      reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams == reinterpret_cast<void*>(-1))
    return -1;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

inline const char16_t* recordingClass() {
  return qebo::ui::testWindowClass(u"QeboRecording", recordingProc,
                                   reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

// Messages of one kind, in order.
inline std::vector<Logged> only(UINT msg) {
  std::vector<Logged> out;
  for (auto& l : log())
    if (l.msg == msg) out.push_back(l);
  return out;
}

inline HWND topLevel(const char16_t* title = u"top", DWORD style = WS_OVERLAPPEDWINDOW) {
  return CreateWindowExW(0, recordingClass(), title, style, 100, 50, 300, 200, nullptr, nullptr, nullptr,
                         nullptr);
}

inline HWND child(HWND parent, int id, int x = 10, int y = 20, int cx = 50, int cy = 30,
                  DWORD style = WS_VISIBLE) {
  return CreateWindowExW(0, recordingClass(), u"", WS_CHILD | style, x, y, cx, cy, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// A small modal-frame dialog template in the Japanese UI font.
inline qebo::ui::DialogTemplate baseTemplate(short cx, short cy) {
  qebo::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = cx;
  t.cy = cy;
  t.caption = u"テスト";
  t.fontFace = u"ＭＳ Ｐゴシック";
  t.pointSize = 9;
  return t;
}

// The colour of a pixel of a window's picture, without its alpha.
inline uint32_t rgbAt(const qebo::ui::Image& img, int x, int y) {
  return img.pixels[y * img.width + x] & 0xFFFFFF;
}

inline uint32_t rgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A control's rectangle in the pixels of its dialog's picture.
inline RECT inPicture(HWND dlg, HWND control) {
  RECT d, c;
  GetWindowRect(dlg, &d);
  GetWindowRect(control, &c);
  OffsetRect(&c, -d.left, -d.top);
  return c;
}

// Runs the messages waiting for this thread, translating keys (a WM_QUIT is dropped).
inline void drain() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

}  // namespace uitest
