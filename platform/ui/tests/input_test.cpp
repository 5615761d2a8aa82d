// Keyboard and mouse input: characters, system keys, key states and mouse activation.
#include <gtest/gtest.h>
#include "uitest.h"

#include "testwindows.h"

using namespace uitest;

namespace {

TEST(Keyboard, TranslateMakesCharactersAndKeyStateFollows) {
  HWND top = topLevel();
  ShowWindow(top, SW_SHOW);
  SetFocus(top);
  drain();
  log().clear();
  static SHORT shiftDuringKey = 0;
  HHOOK hook = SetWindowsHookExW(
      WH_GETMESSAGE,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto m = reinterpret_cast<MSG*>(lp);
        if (m->message == WM_KEYDOWN && m->wParam == 'A') shiftDuringKey = GetKeyState(VK_SHIFT);
        return CallNextHookEx(nullptr, code, wp, lp);
      },
      nullptr, 0);
  qebo::ui::typeText(u"aB1 ");
  drain();
  UnhookWindowsHookEx(hook);
  std::u16string chars;
  for (auto& c : only(WM_CHAR)) chars.push_back(static_cast<char16_t>(c.wParam));
  EXPECT_EQ(chars, u"aB1 ");
  EXPECT_EQ(only(WM_KEYDOWN).size(), only(WM_KEYUP).size());
  EXPECT_GE(shiftDuringKey, 0);  // "a" was typed without shift
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  qebo::ui::pressKey('C', false, true);
  drain();
  EXPECT_EQ(only(WM_CHAR).back().wParam, 3u);  // Ctrl+C
  keybd_event(VK_CAPITAL, 0, 0, 0);
  keybd_event(VK_CAPITAL, 0, KEYEVENTF_KEYUP, 0);
  drain();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  qebo::ui::pressKey('Q');
  drain();
  EXPECT_EQ(only(WM_CHAR).back().wParam, u'Q');
  keybd_event(VK_CAPITAL, 0, 0, 0);
  keybd_event(VK_CAPITAL, 0, KEYEVENTF_KEYUP, 0);
  drain();
  DestroyWindow(top);
}

// What a key sequence sends to the focus window: key messages and characters, in order.
struct KeySeen {
  UINT msg;
  WPARAM key;
  bool altBit;  // bit 29 of lParam
  bool operator==(const KeySeen&) const = default;
};
void PrintTo(const KeySeen& k, std::ostream* os) {
  *os << "{msg 0x" << std::hex << k.msg << ", key 0x" << k.key << std::dec << ", alt " << k.altBit << "}";
}
std::vector<KeySeen> keyMessages() {
  std::vector<KeySeen> out;
  for (auto& l : log())
    if (l.msg >= WM_KEYFIRST && l.msg <= WM_KEYLAST)
      out.push_back({l.msg, l.wParam, ((l.lParam >> 29) & 1) != 0});
  return out;
}

TEST(Keyboard, AltCombinationsAndF10AreSystemKeys) {
  HWND top = topLevel();
  ShowWindow(top, SW_SHOW);
  SetFocus(top);
  drain();
  struct Case {
    const char* name;
    std::vector<std::pair<BYTE, bool>> events;  // key, released
    std::vector<KeySeen> expected;
  };
  const Case cases[] = {
      {"Alt+X",
       {{VK_MENU, false}, {'X', false}, {'X', true}, {VK_MENU, true}},
       {{WM_SYSKEYDOWN, VK_MENU, true},
        {WM_SYSKEYDOWN, 'X', true},
        {WM_SYSCHAR, 'x', true},
        {WM_SYSKEYUP, 'X', true},
        {WM_KEYUP, VK_MENU, false}}},
      {"Alt alone",
       {{VK_MENU, false}, {VK_MENU, true}},
       {{WM_SYSKEYDOWN, VK_MENU, true}, {WM_SYSKEYUP, VK_MENU, false}}},
      {"F10",
       {{VK_F10, false}, {VK_F10, true}},
       {{WM_SYSKEYDOWN, VK_F10, false}, {WM_SYSKEYUP, VK_F10, false}}},
      {"Ctrl+Alt+X",
       {{VK_CONTROL, false},
        {VK_MENU, false},
        {'X', false},
        {'X', true},
        {VK_MENU, true},
        {VK_CONTROL, true}},
       {{WM_KEYDOWN, VK_CONTROL, false},
        {WM_KEYDOWN, VK_MENU, true},
        {WM_KEYDOWN, 'X', true},
        {WM_KEYUP, 'X', true},
        {WM_KEYUP, VK_MENU, false},
        {WM_KEYUP, VK_CONTROL, false}}},
      {"X",
       {{'X', false}, {'X', true}},
       {{WM_KEYDOWN, 'X', false}, {WM_CHAR, 'x', false}, {WM_KEYUP, 'X', false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log().clear();
    // All keys are sent before any is read, as fast typing does.
    for (auto [vk, up] : c.events) keybd_event(vk, 0, up ? KEYEVENTF_KEYUP : 0, 0);
    drain();
    EXPECT_EQ(keyMessages(), c.expected);
  }
  DestroyWindow(top);
}

TEST(Keyboard, AsyncStateFollowsInputAndKeyStateFollowsReading) {
  HWND top = topLevel();
  ShowWindow(top, SW_SHOW);
  SetFocus(top);
  drain();
  keybd_event(VK_MENU, 0, 0, 0);
  EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);  // down as soon as it is sent
  EXPECT_GE(GetKeyState(VK_MENU), 0);       // not yet read
  drain();
  EXPECT_LT(GetKeyState(VK_MENU), 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
  EXPECT_LT(GetKeyState(VK_MENU), 0);
  drain();
  EXPECT_GE(GetKeyState(VK_MENU), 0);
  DestroyWindow(top);
}

// Mouse presses and WM_MOUSEACTIVATE. Two shown top-level windows side by side, each with a
// child; the parent of the clicked child may answer WM_MOUSEACTIVATE itself.
struct MouseActivation : ::testing::Test {
  static inline LRESULT answer = 0;  // 0: as DefWindowProc does
  static inline WNDPROC recording = nullptr;
  static LRESULT CALLBACK answeringProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOUSEACTIVATE && answer) {
      log().push_back({hwnd, msg, wParam, lParam});
      return answer;
    }
    return CallWindowProcW(recording, hwnd, msg, wParam, lParam);
  }
  HWND a = nullptr, b = nullptr, childA = nullptr, childB = nullptr;
  void SetUp() override {
    answer = 0;
    a = topLevel(u"a");
    b = topLevel(u"b");
    SetWindowPos(b, nullptr, 500, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    childA = child(a, 1);
    childB = child(b, 2);
    recording = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(answeringProc)));
    ShowWindow(a, SW_SHOW);
    ShowWindow(b, SW_SHOW);
    SetActiveWindow(a);
    drain();
    log().clear();
  }
  void TearDown() override {
    DestroyWindow(a);
    DestroyWindow(b);
  }
  // The messages of the press, in order, as (window, message).
  std::vector<std::pair<HWND, UINT>> pressMessages() {
    std::vector<std::pair<HWND, UINT>> out;
    for (auto& l : log())
      if (l.msg == WM_MOUSEACTIVATE || l.msg == WM_SETCURSOR || l.msg == WM_LBUTTONDOWN ||
          l.msg == WM_LBUTTONUP || (l.msg == WM_ACTIVATE && LOWORD(l.wParam) != WA_INACTIVE))
        out.push_back({l.hwnd, l.msg});
    return out;
  }
};

TEST_F(MouseActivation, PressOnAnInactiveWindowsChildAsksChildThenParentAndActivates) {
  qebo::ui::clickMouse(childB, 5, 5);
  drain();
  using P = std::pair<HWND, UINT>;
  EXPECT_EQ(pressMessages(), (std::vector<P>{{childB, WM_MOUSEACTIVATE},
                                             {b, WM_MOUSEACTIVATE},
                                             {b, WM_ACTIVATE},
                                             {childB, WM_SETCURSOR},
                                             {b, WM_SETCURSOR},  // passed up by DefWindowProc
                                             {childB, WM_LBUTTONDOWN},
                                             {childB, WM_SETCURSOR},
                                             {b, WM_SETCURSOR},
                                             {childB, WM_LBUTTONUP}}));
  auto asked = only(WM_MOUSEACTIVATE);
  ASSERT_EQ(asked.size(), 2u);
  for (auto& m : asked) {
    EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(b));  // the top-level window
    EXPECT_EQ(m.lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  }
  EXPECT_EQ(only(WM_SETCURSOR)[0].wParam, reinterpret_cast<WPARAM>(childB));
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(MouseActivation, TheAnswerDecidesActivationAndDelivery) {
  struct Case {
    LRESULT answer;
    bool activated, pressArrives;
  };
  const Case cases[] = {{MA_ACTIVATE, true, true},
                        {MA_NOACTIVATE, false, true},
                        {MA_ACTIVATEANDEAT, true, false},
                        {MA_NOACTIVATEANDEAT, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    SetActiveWindow(a);
    drain();
    log().clear();
    answer = c.answer;
    qebo::ui::clickMouse(childB, 5, 5);
    drain();
    EXPECT_EQ(GetActiveWindow() == b, c.activated);
    EXPECT_EQ(only(WM_LBUTTONDOWN).size(), c.pressArrives ? 1u : 0u);
    EXPECT_EQ(only(WM_LBUTTONUP).size(), 1u);  // only the press is eaten
    ASSERT_EQ(only(WM_MOUSEACTIVATE).size(), 2u);
    EXPECT_EQ(only(WM_MOUSEACTIVATE)[0].hwnd, childB);
  }
}

TEST_F(MouseActivation, AnActiveWindowIsAskedOnlyForItsChildren) {
  qebo::ui::clickMouse(a, 200, 100);  // on the active window itself
  drain();
  EXPECT_TRUE(only(WM_MOUSEACTIVATE).empty());
  EXPECT_EQ(only(WM_SETCURSOR).size(), 2u);  // for the press and the release
  EXPECT_EQ(only(WM_LBUTTONDOWN).size(), 1u);
  log().clear();
  qebo::ui::clickMouse(childA, 5, 5, true);  // right button, on a child
  drain();
  auto asked = only(WM_MOUSEACTIVATE);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].hwnd, childA);
  EXPECT_EQ(asked[1].hwnd, a);
  EXPECT_EQ(asked[0].lParam, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
  EXPECT_EQ(only(WM_RBUTTONDOWN).size(), 1u);
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(MouseActivation, ClicksComeAtTheCursorWithButtonState) {
  qebo::ui::clickMouse(childB, 7, 9);
  EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0);  // released again
  drain();
  auto down = only(WM_LBUTTONDOWN), up = only(WM_LBUTTONUP);
  ASSERT_EQ(down.size(), 1u);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(down[0].lParam, MAKELPARAM(7, 9));
  EXPECT_EQ(down[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(up[0].wParam, 0u);
  // A window with capture takes the clicks wherever they are.
  SetCapture(childA);
  log().clear();
  qebo::ui::clickMouse(childB, 7, 9);
  drain();
  ReleaseCapture();
  ASSERT_EQ(only(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(only(WM_LBUTTONDOWN)[0].hwnd, childA);
  EXPECT_TRUE(only(WM_MOUSEACTIVATE).empty());
}

}  // namespace
