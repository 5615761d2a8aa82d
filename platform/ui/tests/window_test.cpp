// Window classes, creation and destruction, the tree, geometry, text, styles and subclassing.
#include <gtest/gtest.h>

#include <set>

#include "testwindows.h"

using namespace uitest;

namespace {

std::vector<UINT> messagesOf(HWND hwnd, std::initializer_list<UINT> interesting) {
  std::vector<UINT> out;
  for (auto& l : log())
    if (l.hwnd == hwnd && std::find(interesting.begin(), interesting.end(), l.msg) != interesting.end())
      out.push_back(l.msg);
  return out;
}

TEST(Window, CreationSendsMessagesInOrder) {
  log().clear();
  HWND top = topLevel();
  ASSERT_TRUE(top);
  EXPECT_EQ(messagesOf(top, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  HWND c = child(top, 7);
  auto notes = only(WM_PARENTNOTIFY);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].hwnd, top);
  EXPECT_EQ(notes[0].wParam, MAKEWPARAM(WM_CREATE, 7));
  EXPECT_EQ(reinterpret_cast<HWND>(notes[0].lParam), c);
  DestroyWindow(top);
}

TEST(Window, DestroySendsDestroyParentFirstAndNcDestroyLast) {
  HWND top = topLevel();
  HWND a = child(top, 1);
  HWND a1 = child(a, 11);
  HWND b = child(top, 2);
  log().clear();
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<HWND> destroyed, ncdestroyed;
  for (auto& l : log()) {
    if (l.msg == WM_DESTROY) destroyed.push_back(l.hwnd);
    if (l.msg == WM_NCDESTROY) ncdestroyed.push_back(l.hwnd);
  }
  EXPECT_EQ(destroyed, (std::vector<HWND>{top, a, a1, b}));
  EXPECT_EQ(ncdestroyed, (std::vector<HWND>{a1, a, b, top}));
  // Nothing reaches a window after its WM_NCDESTROY.
  for (HWND h : {top, a, a1, b}) {
    UINT last = 0;
    for (auto& l : log())
      if (l.hwnd == h) last = l.msg;
    EXPECT_EQ(last, static_cast<UINT>(WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(h));
  }
}

// A parent handling WM_DESTROY may release a child window itself (a hosted control does):
// the child is destroyed right there, and the parent's own teardown does not reach it again.
WNDPROC parentProc = nullptr;
HWND childToRelease = nullptr;
BOOL releaseResult = FALSE;
bool releasedInDestroy = false;
LRESULT CALLBACK releasingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = CallWindowProcW(parentProc, hwnd, msg, wParam, lParam);
  if (msg == WM_DESTROY && childToRelease) {
    releaseResult = DestroyWindow(childToRelease);
    releasedInDestroy = !IsWindow(childToRelease);
    childToRelease = nullptr;
  }
  return r;
}

TEST(Window, ChildDestroyedDuringParentsDestroyGoesAtOnce) {
  HWND top = topLevel();
  HWND a = child(top, 1);
  HWND a1 = child(a, 11);
  HWND b = child(top, 2);
  parentProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&releasingProc)));
  childToRelease = a;
  log().clear();
  ASSERT_TRUE(DestroyWindow(top));
  EXPECT_TRUE(releaseResult);
  EXPECT_TRUE(releasedInDestroy);
  std::vector<std::pair<HWND, UINT>> seen;
  for (auto& l : log())
    if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY) seen.emplace_back(l.hwnd, l.msg);
  // The released child's subtree goes completely inside the parent's WM_DESTROY, once.
  EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{{top, WM_DESTROY},
                                                      {a, WM_DESTROY},
                                                      {a1, WM_DESTROY},
                                                      {a1, WM_NCDESTROY},
                                                      {a, WM_NCDESTROY},
                                                      {b, WM_DESTROY},
                                                      {b, WM_NCDESTROY},
                                                      {top, WM_NCDESTROY}}));
  for (HWND h : {top, a, a1, b}) EXPECT_FALSE(IsWindow(h));
}

TEST(Window, CreateFailsWhenCreateReturnsMinusOne) {
  log().clear();
  HWND h = CreateWindowExW(0, recordingClass(), u"x", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           reinterpret_cast<void*>(-1));
  EXPECT_EQ(h, nullptr);
  ASSERT_FALSE(only(WM_NCDESTROY).empty());
  EXPECT_FALSE(IsWindow(only(WM_NCDESTROY)[0].hwnd));
}

TEST(Window, UnknownClassAndChildWithoutParentFail) {
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(
      CreateWindowExW(0, recordingClass(), u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"qeborecording";  // class names ignore case
  EXPECT_EQ(RegisterClassExW(&wc), 0);
}

TEST(Window, HandlesFitIn32BitsAndAreNotReused) {
  std::set<uintptr_t> seen;
  for (int i = 0; i < 50; ++i) {
    HWND h = topLevel();
    auto v = reinterpret_cast<uintptr_t>(h);
    EXPECT_LT(v, 0x80000000u);
    EXPECT_TRUE(seen.insert(v).second);
    DestroyWindow(h);
  }
}

TEST(Window, RectanglesInClientAndScreenCoordinates) {
  HWND top = topLevel();
  RECT wr, cr;
  GetWindowRect(top, &wr);
  EXPECT_EQ(wr.left, 100);
  EXPECT_EQ(wr.top, 50);
  EXPECT_EQ(wr.right, 400);
  EXPECT_EQ(wr.bottom, 250);
  GetClientRect(top, &cr);
  RECT adjusted{0, 0, cr.right, cr.bottom};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(adjusted.right - adjusted.left, 300);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 200);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  EXPECT_EQ(origin.x, 100 - adjusted.left);
  EXPECT_EQ(origin.y, 50 - adjusted.top);

  HWND c = child(top, 3, 10, 20, 50, 30);
  GetWindowRect(c, &wr);
  EXPECT_EQ(wr.left, origin.x + 10);
  EXPECT_EQ(wr.top, origin.y + 20);
  POINT p{5, 5};
  MapWindowPoints(c, top, &p, 1);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 25);
  ScreenToClient(c, &origin);
  EXPECT_EQ(origin.x, -10);
  EXPECT_EQ(origin.y, -20);

  log().clear();
  MoveWindow(c, 1, 2, 70, 40, TRUE);
  auto sizes = only(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].lParam, MAKELPARAM(70, 40));
  SetWindowPos(c, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  GetClientRect(c, &cr);
  EXPECT_EQ(cr.right, 70);
  DestroyWindow(top);
}

TEST(Window, TreeOwnerAndSearch) {
  HWND top = topLevel(u"Tree top");
  HWND a = child(top, 1), b = child(top, 2), a1 = child(a, 11);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetParent(a1), a);
  EXPECT_TRUE(IsChild(top, a1));
  EXPECT_FALSE(IsChild(a, b));
  EXPECT_EQ(GetAncestor(a1, GA_ROOT), top);
  EXPECT_EQ(GetDlgCtrlID(b), 2);
  std::vector<HWND> all;
  EnumChildWindows(
      top,
      [](HWND h, LPARAM lp) {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  EXPECT_EQ(all, (std::vector<HWND>{a, a1, b}));
  EXPECT_EQ(FindWindowW(u"QEBORECORDING", u"Tree top"), top);
  EXPECT_EQ(FindWindowW(nullptr, u"no such title"), nullptr);
  EXPECT_EQ(FindWindowExW(top, a, recordingClass(), nullptr), b);

  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);

  SetParent(a1, b);
  EXPECT_EQ(GetParent(a1), b);
  EXPECT_EQ(GetWindow(a, GW_CHILD), nullptr);

  HWND owned =
      CreateWindowExW(0, recordingClass(), u"owned", WS_POPUP, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);  // the owner is always a top-level window
  EXPECT_EQ(GetParent(owned), top);
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(owned));  // owned windows go with their owner
}

TEST(Window, LongsAndStyles) {
  HWND top = topLevel();
  HWND c = child(top, 42);
  EXPECT_EQ(GetWindowLongPtrW(c, GWLP_ID), 42);
  EXPECT_EQ(SetWindowLongPtrW(c, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(c, GWLP_USERDATA), 1234);
  EXPECT_TRUE(GetWindowLongW(c, GWL_STYLE) & WS_CHILD);
  log().clear();
  SetWindowLongW(c, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  EXPECT_EQ(only(WM_STYLECHANGING).size(), 1u);
  EXPECT_EQ(only(WM_STYLECHANGED).size(), 1u);
  EXPECT_TRUE(GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP);
  DestroyWindow(top);
}

TEST(Window, TextWideAndCodePage) {
  HWND top = topLevel(u"初めの題");
  char16_t buf[64];
  EXPECT_EQ(GetWindowTextLengthW(top), 4);
  EXPECT_EQ(GetWindowTextW(top, buf, 64), 4);
  EXPECT_EQ(std::u16string(buf), u"初めの題");
  EXPECT_EQ(GetWindowTextW(top, buf, 3), 2);  // truncated, terminated
  EXPECT_EQ(std::u16string(buf), u"初め");
  SetWindowTextA(top,
                 "\x93\xfa\x96\x7b"
                 "abc");  // 日本abc in code page 932
  GetWindowTextW(top, buf, 64);
  EXPECT_EQ(std::u16string(buf), u"日本abc");
  EXPECT_EQ(GetWindowTextLengthA(top), 7);
  char a[8];
  EXPECT_EQ(GetWindowTextA(top, a, 4), 2);  // a double-byte character is never cut in half
  EXPECT_EQ(std::string(a), "\x93\xfa");
  DestroyWindow(top);
}

TEST(Window, ShowAndEnable) {
  HWND top = topLevel();
  HWND c = child(top, 1);
  EXPECT_FALSE(IsWindowVisible(c));  // the parent is hidden
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(c));
  EXPECT_TRUE(ShowWindow(top, SW_SHOW));
  EXPECT_EQ(GetActiveWindow(), top);
  log().clear();
  EXPECT_FALSE(EnableWindow(c, FALSE));
  EXPECT_TRUE(EnableWindow(c, FALSE));
  EXPECT_FALSE(IsWindowEnabled(c));
  ASSERT_EQ(only(WM_ENABLE).size(), 1u);
  EXPECT_EQ(only(WM_ENABLE)[0].wParam, 0u);
  EXPECT_TRUE(EnableWindow(c, TRUE));
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(top));
  DestroyWindow(top);
}

WNDPROC originalProc;
int swallowed = 0;
LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CHAR && wParam == u'x') {
    ++swallowed;
    return 0;
  }
  if (msg == WM_SETTEXT) {
    std::u16string upperText = reinterpret_cast<LPCWSTR>(lParam);
    for (auto& ch : upperText)
      if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
    return CallWindowProcW(originalProc, hwnd, msg, wParam, reinterpret_cast<LPARAM>(upperText.c_str()));
  }
  return CallWindowProcW(originalProc, hwnd, msg, wParam, lParam);
}

TEST(Window, SubclassingChangesAndForwards) {
  swallowed = 0;
  HWND top = topLevel();
  originalProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
  EXPECT_EQ(originalProc, recordingProc);
  log().clear();
  SendMessageW(top, WM_CHAR, u'x', 0);
  SendMessageW(top, WM_CHAR, u'y', 0);
  EXPECT_EQ(swallowed, 1);
  ASSERT_EQ(only(WM_CHAR).size(), 1u);
  EXPECT_EQ(only(WM_CHAR)[0].wParam, u'y');
  SetWindowTextW(top, u"abc");
  char16_t buf[8];
  GetWindowTextW(top, buf, 8);
  EXPECT_EQ(std::u16string(buf), u"ABC");
  DestroyWindow(top);
}

TEST(Window, CbtHookCanRefuseCreation) {
  static int seen;
  seen = 0;
  HHOOK hook = SetWindowsHookExW(
      WH_CBT,
      [](int code, WPARAM, LPARAM lParam) -> LRESULT {
        if (code == HCBT_CREATEWND) {
          ++seen;
          auto cbt = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
          if (cbt->lpcs->lpszName && std::u16string(cbt->lpcs->lpszName) == u"refused") return 1;
        }
        return 0;
      },
      nullptr, 0);
  EXPECT_EQ(topLevel(u"refused"), nullptr);
  HWND ok = topLevel(u"fine");
  EXPECT_NE(ok, nullptr);
  EXPECT_EQ(seen, 2);
  UnhookWindowsHookEx(hook);
  DestroyWindow(ok);
}

}  // namespace
