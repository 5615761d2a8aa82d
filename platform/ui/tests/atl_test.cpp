// The ATL-style window classes: message maps in windows, dialogs and subclassed controls.
#include <gtest/gtest.h>
#include <windows.h>
#include <atlwin.h>
#include "uitest.h"

namespace {

class Base : public CWindowImpl<Base> {
 public:
  int baseCommands = 0;
  BEGIN_MSG_MAP(Base)
  COMMAND_ID_HANDLER(200, OnBaseCommand)
  END_MSG_MAP()
  LRESULT OnBaseCommand(WORD, WORD, HWND, BOOL&) {
    ++baseCommands;
    return 0;
  }
};

class Frame : public CWindowImpl<Frame> {
 public:
  DECLARE_WND_CLASS(u"QeboAtlFrame")
  Base chained;
  bool created = false, finalSeen = false;
  int commands = 0, passedOn = 0;
  BEGIN_MSG_MAP(Frame)
  MESSAGE_HANDLER(WM_CREATE, OnCreate)
  MESSAGE_HANDLER(WM_APP, OnApp)
  COMMAND_ID_HANDLER(100, OnCommand)
  CHAIN_MSG_MAP_MEMBER(chained)
  END_MSG_MAP()
  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    created = m_hWnd != nullptr;
    return 0;
  }
  LRESULT OnApp(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (wParam == 0) handled = FALSE;  // falls through to the default procedure
    ++passedOn;
    return 7;
  }
  LRESULT OnCommand(WORD code, WORD id, HWND, BOOL&) {
    commands += id + code;
    return 0;
  }
  void OnFinalMessage(HWND) override { finalSeen = true; }
};

TEST(AtlWindows, MessageMapsRouteToHandlers) {
  Frame frame;
  RECT r{10, 10, 210, 110};
  HWND h = frame.Create(nullptr, r, u"枠");
  ASSERT_TRUE(h);
  EXPECT_TRUE(frame.created);
  EXPECT_EQ(frame.m_hWnd, h);
  EXPECT_EQ(FindWindowW(u"QeboAtlFrame", u"枠"), h);
  EXPECT_EQ(frame.GetWindowText(), u"枠");
  frame.SendMessage(WM_COMMAND, MAKEWPARAM(100, 1));
  EXPECT_EQ(frame.commands, 101);
  frame.SendMessage(WM_COMMAND, MAKEWPARAM(200, 0));
  EXPECT_EQ(frame.chained.baseCommands, 1);
  EXPECT_EQ(frame.SendMessage(WM_APP, 1), 7);
  EXPECT_EQ(frame.SendMessage(WM_APP, 0), 0);  // not handled: the default result
  EXPECT_EQ(frame.passedOn, 2);
  frame.DestroyWindow();
  EXPECT_TRUE(frame.finalSeen);
  EXPECT_EQ(frame.m_hWnd, nullptr);
}

class Confirm : public CDialogImpl<Confirm> {
 public:
  enum { IDD = 4100 };
  std::u16string typed;
  BEGIN_MSG_MAP(Confirm)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInit)
  COMMAND_ID_HANDLER(IDOK, OnClose)
  COMMAND_ID_HANDLER(IDCANCEL, OnClose)
  END_MSG_MAP()
  LRESULT OnInit(UINT, WPARAM, LPARAM init, BOOL&) {
    SetDlgItemText(101, reinterpret_cast<LPCWSTR>(init));
    return TRUE;
  }
  LRESULT OnClose(WORD, WORD id, HWND, BOOL&) {
    typed = GetDlgItem(101).GetWindowText();
    EndDialog(id);
    return 0;
  }
};

TEST(AtlWindows, DialogImplRunsModal) {
  qebo::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = 120;
  t.cy = 50;
  t.caption = u"確認";
  t.items = {{u"Edit", 101, u"", 7, 7, 100, 12, WS_TABSTOP | ES_AUTOHSCROLL},
             {u"Button", IDOK, u"OK", 60, 30, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON}};
  qebo::ui::registerDialog(nullptr, Confirm::IDD, t);
  Confirm dlg;
  qebo::ui::onNextModal([](HWND) {
    qebo::ui::pressKey(VK_END);
    qebo::ui::typeText(u"2");
    qebo::ui::pressKey(VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(nullptr, reinterpret_cast<LPARAM>(u"令和")), IDOK);
  EXPECT_EQ(dlg.typed, u"令和2");
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

class UpperEdit : public CWindowImpl<UpperEdit> {
 public:
  BEGIN_MSG_MAP(UpperEdit)
  MESSAGE_HANDLER(WM_CHAR, OnChar)
  END_MSG_MAP()
  LRESULT OnChar(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    if (wParam >= u'a' && wParam <= u'z') wParam -= 32;
    return DefWindowProc(msg, wParam, lParam);
  }
};

TEST(AtlWindows, SubclassedControlChangesInput) {
  HWND parent =
      CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 80, 20, parent, nullptr, nullptr, nullptr);
  UpperEdit upper;
  ASSERT_TRUE(upper.SubclassWindow(edit));
  SendMessageW(edit, WM_CHAR, u'a', 0);
  SendMessageW(edit, WM_CHAR, u'1', 0);
  EXPECT_EQ(CWindow(edit).GetWindowText(), u"A1");
  EXPECT_EQ(upper.UnsubclassWindow(), edit);
  SendMessageW(edit, WM_CHAR, u'b', 0);
  EXPECT_EQ(CWindow(edit).GetWindowText(), u"A1b");
  DestroyWindow(parent);
}

}  // namespace
