// The tooltip control: tools, callback texts, showing after the delay and hiding, wrapping.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include "uitest.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A top-level window whose WM_NOTIFY handling the test sets.
std::function<LRESULT(NMHDR*)>& onNotify() {
  static std::function<LRESULT(NMHDR*)> f;
  return f;
}
std::vector<UINT>& notified() {
  static std::vector<UINT> v;
  return v;
}

LRESULT CALLBACK ownerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NOTIFY) {
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    notified().push_back(nm->code);
    if (onNotify()) return onNotify()(nm);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

const char16_t* ownerClass() { return qebo::ui::testWindowClass(u"QeboTipOwner", ownerProc); }

// Dispatches messages until the condition holds or a second has passed.
bool pumpUntil(const std::function<bool()>& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

void pumpFor(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

class Tooltip : public ::testing::Test {
 protected:
  void SetUp() override {
    notified().clear();
    onNotify() = nullptr;
    owner = CreateWindowExW(0, ownerClass(), u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                            nullptr, nullptr, nullptr, nullptr);
    tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tip);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 30);
  }
  void TearDown() override {
    onNotify() = nullptr;
    if (IsWindow(tip)) DestroyWindow(tip);
    DestroyWindow(owner);
  }

  TTTOOLINFOW tool(UINT_PTR id, RECT r, const char16_t* text, UINT flags = 0) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = flags;
    ti.hwnd = owner;
    ti.uId = id;
    ti.rect = r;
    ti.lpszText = const_cast<LPWSTR>(text);
    return ti;
  }
  void add(TTTOOLINFOW ti) { ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti))); }
  void move(HWND w, int x, int y) {
    MSG m{w, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {x, y}};
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  std::u16string text(UINT_PTR id) {
    char16_t buf[256] = {};
    TTTOOLINFOW ti = tool(id, {}, nullptr);
    ti.lpszText = buf;
    SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
    return buf;
  }
  bool shown() const { return IsWindowVisible(tip); }
  RECT tipRect() const {
    RECT r{};
    GetWindowRect(tip, &r);
    return r;
  }

  HWND owner = nullptr, tip = nullptr;
};

TEST_F(Tooltip, IsAnOwnedPopupToolWindow) {
  LONG_PTR style = GetWindowLongPtrW(tip, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_TRUE(GetWindowLongPtrW(tip, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), owner);
  EXPECT_FALSE(shown());
}

TEST_F(Tooltip, AddsFindsEnumeratesAndDeletesTools) {
  add(tool(1, {0, 0, 50, 50}, u"一つ目"));
  add(tool(2, {60, 0, 100, 50}, u"二つ目"));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);

  char16_t buf[80] = {};
  TTTOOLINFOW ti = tool(2, {}, nullptr);
  ti.lpszText = buf;
  ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(ti.rect.left, 60);
  EXPECT_EQ(std::u16string(buf), u"二つ目");

  TTTOOLINFOW e{};
  e.cbSize = sizeof e;
  ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&e)));
  EXPECT_EQ(e.uId, 1u);
  EXPECT_FALSE(SendMessageW(tip, TTM_ENUMTOOLSW, 2, reinterpret_cast<LPARAM>(&e)));

  // A new rectangle and a new text for tool 2.
  TTTOOLINFOW r = tool(2, {70, 10, 80, 20}, nullptr);
  SendMessageW(tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&r));
  TTTOOLINFOW u = tool(2, {}, u"更新後");
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&u));
  EXPECT_EQ(text(2), u"更新後");
  TTHITTESTINFOW hit{};
  hit.hwnd = owner;
  hit.pt = {75, 15};
  hit.ti.cbSize = sizeof hit.ti;
  ASSERT_TRUE(SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)));
  EXPECT_EQ(hit.ti.uId, 2u);
  hit.pt = {65, 40};  // inside the old rectangle only
  EXPECT_FALSE(SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)));

  TTTOOLINFOW d = tool(1, {}, nullptr);
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&d));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_FALSE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&d)));
}

// Sizes of the older layouts are accepted; lParam is read only where the layout has it.
TEST_F(Tooltip, ToolInfoSizes) {
  struct Case {
    UINT size;
    bool accepted;
    bool hasParam;
  } cases[] = {
      {sizeof(TTTOOLINFOW), true, true},
      {TTTOOLINFOW_V2_SIZE, true, true},
      {TTTOOLINFOW_V1_SIZE, true, false},
      {48, true, true},
      {44, true, true},
      {40, true, false},
      {36, false, false},
      {0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    TTTOOLINFOW ti = tool(7, {0, 0, 10, 10}, u"テキスト");
    ti.cbSize = c.size;
    ti.lParam = 1234;
    EXPECT_EQ(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != 0, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
      continue;
    }
    TTTOOLINFOW back = tool(7, {}, nullptr);
    ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&back)));
    EXPECT_EQ(back.lParam, c.hasParam ? 1234 : 0);
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  }
}

// A tool added with a 44-byte narrow TOOLINFO around the mouse point and found again by the
// same size for deletion; the narrow text is Shift_JIS.
TEST_F(Tooltip, NarrowToolOf44BytesShowsAndDeletes) {
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 10 * GetDoubleClickTime());
  std::string sjis = "\x90\x5C\x8D\x90\x8F\x91";  // 申告書
  TTTOOLINFOA ti{};
  ti.cbSize = 44;
  ti.hwnd = owner;
  ti.uId = 1;
  ti.rect = {39, 19, 41, 21};
  ti.lpszText = sjis.data();
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400);
  ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(text(1), u"申告書");
  move(owner, 40, 20);
  ASSERT_TRUE(pumpUntil([&] { return shown(); }));
  // Below the mouse point, on the screen.
  RECT r = tipRect();
  POINT p{40, 20};
  ClientToScreen(owner, &p);
  EXPECT_EQ(r.left, p.x);
  EXPECT_GT(r.top, p.y);

  TTTOOLINFOA d{};
  d.cbSize = 44;
  d.hwnd = owner;
  d.uId = 1;
  SendMessageW(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&d));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  EXPECT_FALSE(shown());
}

// A window that re-adds its one tool around the mouse point on every move, deleting the old one
// first: the tip shows once the mouse rests, and a move hides it.
TEST_F(Tooltip, ToolReaddedAroundTheMousePointOnEveryMove) {
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 150);
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400);
  auto moveTo = [&](int x, int y) {
    TTTOOLINFOA ti{};
    ti.cbSize = 44;
    ti.hwnd = owner;
    ti.uId = 1;
    SendMessageW(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    ti.rect = {x - 1, y - 1, x + 1, y + 1};
    ti.lpszText = const_cast<LPSTR>("Name1");
    SendMessageW(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    move(owner, x, y);
  };
  for (int k = 0; k < 5; ++k) {  // moving faster than the delay: no tip
    moveTo(10 + 2 * k, 10);
    pumpFor(40);
    EXPECT_FALSE(shown());
  }
  ASSERT_TRUE(pumpUntil([&] { return shown(); }));
  EXPECT_EQ(text(1), u"Name1");
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  moveTo(30, 10);
  EXPECT_FALSE(shown());
  ASSERT_TRUE(pumpUntil([&] { return shown(); }));
}

TEST_F(Tooltip, ShowsAfterTheInitialDelayAndHidesOnLeave) {
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 150);
  add(tool(1, {0, 0, 50, 50}, u"ヒント"));
  move(owner, 10, 10);
  pumpFor(40);
  EXPECT_FALSE(shown());  // still within the delay
  ASSERT_TRUE(pumpUntil([&] { return shown(); }));
  EXPECT_EQ(notified(), std::vector<UINT>{TTN_SHOW});
  TTTOOLINFOW cur{};
  cur.cbSize = sizeof cur;
  ASSERT_TRUE(SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&cur)));
  EXPECT_EQ(cur.uId, 1u);

  move(owner, 12, 12);  // moving on the same tool keeps it
  EXPECT_TRUE(shown());
  move(owner, 200, 100);  // off every tool
  EXPECT_FALSE(shown());
  EXPECT_EQ(notified(), (std::vector<UINT>{TTN_SHOW, TTN_POP}));
  EXPECT_FALSE(SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, 0));

  // Leaving before the delay ends shows nothing.
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 30);
  move(owner, 10, 10);
  move(owner, 200, 100);
  pumpFor(80);
  EXPECT_FALSE(shown());
}

// The cursor moving off the tool hides the tip even when no message is relayed any more.
TEST_F(Tooltip, CursorLeavingTheToolHidesWithoutRelayedMessages) {
  add(tool(1, {0, 0, 50, 50}, u"ヒント"));
  POINT in{10, 10}, out{200, 150};
  ClientToScreen(owner, &in);
  ClientToScreen(owner, &out);
  SetCursorPos(in.x, in.y);
  move(owner, 10, 10);
  ASSERT_TRUE(pumpUntil([&] { return shown(); }));
  pumpFor(150);  // the cursor stays: the tip stays
  EXPECT_TRUE(shown());
  SetCursorPos(out.x, out.y);
  ASSERT_TRUE(pumpUntil([&] { return !shown(); }));
  EXPECT_EQ(notified().back(), TTN_POP);
}

TEST_F(Tooltip, ClickAutoPopInactiveAndPop) {
  add(tool(1, {0, 0, 50, 50}, u"ヒント"));
  move(owner, 10, 10);
  ASSERT_TRUE(pumpUntil([&] { return shown(); }));
  MSG down{owner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10), 0, {10, 10}};
  SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&down));
  EXPECT_FALSE(shown());
  move(owner, 11, 11);  // still on the clicked tool: no tip
  pumpFor(80);
  EXPECT_FALSE(shown());

  // Leaving and coming back shows it again; the auto-pop delay hides it.
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 60);
  move(owner, 200, 100);
  move(owner, 10, 10);
  ASSERT_TRUE(pumpUntil([&] { return shown(); }));
  ASSERT_TRUE(pumpUntil([&] { return !shown(); }));

  // TTM_POPUP shows at once, TTM_POP hides.
  SendMessageW(tip, TTM_POPUP, 0, 0);
  EXPECT_TRUE(shown());
  SendMessageW(tip, TTM_POP, 0, 0);
  EXPECT_FALSE(shown());

  // An inactive control shows nothing.
  SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
  move(owner, 200, 100);
  move(owner, 10, 10);
  pumpFor(80);
  EXPECT_FALSE(shown());
}

// The text of a LPSTR_TEXTCALLBACKW tool comes from the tool's window, in each of its forms.
TEST_F(Tooltip, CallbackTextThroughGetDispInfo) {
  HINSTANCE module = reinterpret_cast<HINSTANCE>(0x7100);
  qebo::ui::registerStrings(module, {{301, u"リソースの文"}});
  static const char16_t kPointer[] = u"ポインタの文";
  struct Case {
    const char* name;
    std::function<void(NMTTDISPINFOW*)> answer;
    std::u16string expected;
  } cases[] = {
      {"szText", [](NMTTDISPINFOW* d) { std::u16string(u"バッファの文").copy(d->szText, 6); },
       u"バッファの文"},
      {"lpszText", [](NMTTDISPINFOW* d) { d->lpszText = const_cast<LPWSTR>(kPointer); }, kPointer},
      {"resource",
       [module](NMTTDISPINFOW* d) {
         d->hinst = module;
         d->lpszText = reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(301));
       },
       u"リソースの文"},
      {"nothing", [](NMTTDISPINFOW*) {}, u""},
  };
  add(tool(5, {0, 0, 50, 50}, LPSTR_TEXTCALLBACKW));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UINT_PTR askedFor = 0;
    onNotify() = [&](NMHDR* nm) -> LRESULT {
      if (nm->code != TTN_GETDISPINFOW) return 0;
      auto* d = reinterpret_cast<NMTTDISPINFOW*>(nm);
      askedFor = nm->idFrom;
      EXPECT_EQ(nm->hwndFrom, tip);
      c.answer(d);
      return 0;
    };
    EXPECT_EQ(text(5), c.expected);
    EXPECT_EQ(askedFor, 5u);
    move(owner, 10, 10);
    if (c.expected.empty()) {
      pumpFor(80);
      EXPECT_FALSE(shown());  // an empty text shows no tip
    } else {
      EXPECT_TRUE(pumpUntil([&] { return shown(); }));
    }
    move(owner, 200, 100);
  }
}

// TTF_IDISHWND | TTF_SUBCLASS: the control watches the tool window's mouse messages itself.
TEST_F(Tooltip, SubclassedWindowToolRelaysItsOwnMouse) {
  HWND view = CreateWindowExW(0, ownerClass(), u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 80, owner, nullptr,
                              nullptr, nullptr);
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = view;
  ti.uId = reinterpret_cast<UINT_PTR>(view);
  ti.lpszText = LPSTR_TEXTCALLBACKW;
  add(ti);
  SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
  onNotify() = [&](NMHDR* nm) -> LRESULT {
    if (nm->code == TTN_NEEDTEXTW)
      reinterpret_cast<NMTTDISPINFOW*>(nm)->lpszText = const_cast<LPWSTR>(u"項目の値");
    return 0;
  };
  SendMessageW(view, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
  ASSERT_TRUE(pumpUntil([&] { return shown(); }));
  char16_t buf[80] = {};
  TTTOOLINFOW q = ti;
  q.lpszText = buf;
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&q));
  EXPECT_EQ(std::u16string(buf), u"項目の値");
  // Relayed twice (subclass and caller) changes nothing; a click hides.
  move(view, 30, 30);
  EXPECT_TRUE(shown());
  SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
  EXPECT_FALSE(shown());
  // Deleting the tool takes the subclass off.
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(GetWindowLongPtrW(view, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(ownerProc));
  DestroyWindow(view);
}

TEST_F(Tooltip, MaxWidthWrapsLongText) {
  const char16_t* longText = u"この欄には前年分の所得金額を入力してください。入力がない場合は零とします。";
  add(tool(1, {0, 0, 50, 50}, longText));
  POINT at{10, 10};
  ClientToScreen(owner, &at);
  SetCursorPos(at.x, at.y);
  SendMessageW(tip, TTM_POPUP, 0, 0);  // the tool under the cursor, at once
  ASSERT_TRUE(shown());
  RECT one = tipRect();
  EXPECT_GT(one.right - one.left, 200);

  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 120), -1);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 120);
  SendMessageW(tip, TTM_UPDATE, 0, 0);
  RECT wrapped = tipRect();
  EXPECT_LE(wrapped.right - wrapped.left, 120);
  EXPECT_GE(wrapped.bottom - wrapped.top, 3 * (one.bottom - one.top) / 2);
}

TEST_F(Tooltip, TrackedToolAtAbsolutePositionAndColours) {
  TTTOOLINFOW ti = tool(9, {}, u"追跡", TTF_TRACK | TTF_ABSOLUTE);
  add(ti);
  SendMessageW(tip, TTM_SETTIPBKCOLOR, RGB(255, 0, 0), 0);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTIPBKCOLOR, 0, 0), RGB(255, 0, 0));
  SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(321, 123));
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  ASSERT_TRUE(shown());
  EXPECT_EQ(tipRect().left, 321);
  EXPECT_EQ(tipRect().top, 123);
  SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(50, 60));
  EXPECT_EQ(tipRect().left, 50);
  // The tip paints its background colour.
  auto img = qebo::ui::renderWindow(tip);
  ASSERT_GT(img.width, 4);
  uint32_t px = img.pixels[static_cast<size_t>(img.height / 2) * img.width + 2];
  EXPECT_EQ(px & 0xFFFFFF, 0xFF0000u);
  SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(shown());
}

}  // namespace
