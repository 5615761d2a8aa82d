// The input method context.
#include <gtest/gtest.h>
#include "uitest.h"

#include "testwindows.h"

using namespace uitest;

namespace {

TEST(InputMethod, CompositionEndsInCharacters) {
  HWND top = topLevel();
  static std::u16string preeditSeen;
  log().clear();
  HWND target = top;
  WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(target, GWLP_WNDPROC));
  static WNDPROC previous;
  previous = old;
  SetWindowLongPtrW(target, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                      if (msg == WM_IME_COMPOSITION && (lp & GCS_COMPSTR)) {
                        HIMC imc = ImmGetContext(h);
                        char16_t buf[32] = {};
                        LONG bytes = ImmGetCompositionStringW(imc, GCS_COMPSTR, buf, sizeof buf);
                        preeditSeen = std::u16string(buf, bytes / 2);
                        ImmReleaseContext(h, imc);
                      }
                      return CallWindowProcW(previous, h, msg, wp, lp);
                    }));
  qebo::ui::compose(top, {u"に", u"にほ", u"にほん"}, u"日本");
  EXPECT_EQ(preeditSeen, u"にほん");
  std::vector<UINT> order;
  for (auto& l : log())
    if (l.msg == WM_IME_STARTCOMPOSITION || l.msg == WM_IME_ENDCOMPOSITION || l.msg == WM_IME_CHAR)
      order.push_back(l.msg);
  EXPECT_EQ(order,
            (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_CHAR, WM_IME_CHAR, WM_IME_ENDCOMPOSITION}));
  std::u16string chars;
  for (auto& c : only(WM_CHAR)) chars.push_back(static_cast<char16_t>(c.wParam));
  EXPECT_EQ(chars, u"日本");
  DestroyWindow(top);
}

}  // namespace
