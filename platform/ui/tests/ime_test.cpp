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

TEST(InputMethod, ScopesSetTheHintAndTheContextState) {
  HWND top = topLevel();
  HIMC imc = ImmGetContext(top);
  ASSERT_NE(imc, nullptr);
  struct {
    InputScope scope;
    BOOL open;
    DWORD conversion;
  } cases[] = {
      {IS_HIRAGANA, TRUE, 0x19},
      {IS_KATAKANA_FULLWIDTH, TRUE, 0x1B},
      {IS_ALPHANUMERIC_FULLWIDTH, TRUE, 0x08},
      {IS_KATAKANA_HALFWIDTH, TRUE, 0x13},
      {IS_ONECHAR, FALSE, 0x13},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SetInputScope(top, c.scope), S_OK);
    EXPECT_EQ(qebo::ui::inputScopeOf(top), c.scope);
    EXPECT_EQ(ImmGetOpenStatus(imc), c.open);
    DWORD conversion = 0, sentence = 0;
    EXPECT_TRUE(ImmGetConversionStatus(imc, &conversion, &sentence));
    EXPECT_EQ(conversion, c.conversion);
  }
  EXPECT_TRUE(ImmSetConversionStatus(imc, 0x08, 0x01));
  DWORD conversion = 0, sentence = 0;
  EXPECT_TRUE(ImmGetConversionStatus(imc, &conversion, &sentence));
  EXPECT_EQ(conversion, 0x08u);
  EXPECT_EQ(sentence, 0x01u);
  EXPECT_FALSE(ImmGetConversionStatus(nullptr, &conversion, &sentence));
  EXPECT_EQ(SetInputScope(nullptr, IS_HIRAGANA), E_INVALIDARG);
  ImmSetOpenStatus(imc, TRUE);
  ImmReleaseContext(top, imc);
  DestroyWindow(top);
  EXPECT_EQ(SetInputScope(top, IS_HIRAGANA), E_INVALIDARG);
}

}  // namespace
