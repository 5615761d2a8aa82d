// The rich edit control: character positions, read-only display, streams, the event mask,
// notifications, search and character formats on screen.
#include <gtest/gtest.h>
#include <windows.h>
#include <richedit.h>
#include "uitest.h"

#include <QImage>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Seen {
  UINT kind;  // WM_COMMAND or WM_NOTIFY
  UINT code;
  CHARRANGE range{};
};
std::vector<Seen>& seen() {
  static std::vector<Seen> v;
  return v;
}
std::function<LRESULT(NMHDR*)>& onNotify() {
  static std::function<LRESULT(NMHDR*)> f;
  return f;
}

LRESULT CALLBACK parentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && lp) {
    seen().push_back({WM_COMMAND, HIWORD(wp)});
    return 0;
  }
  if (msg == WM_NOTIFY) {
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    Seen s{WM_NOTIFY, nm->code};
    if (nm->code == EN_SELCHANGE) s.range = reinterpret_cast<SELCHANGE*>(nm)->chrg;
    seen().push_back(s);
    return onNotify() ? onNotify()(nm) : 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

const char16_t* parentClass() { return qebo::ui::testWindowClass(u"QeboRichParent", parentProc); }

int count(UINT kind, UINT code) {
  int n = 0;
  for (auto& s : seen())
    if (s.kind == kind && s.code == code) ++n;
  return n;
}

class RichEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    seen().clear();
    onNotify() = nullptr;
    parent = CreateWindowExW(0, parentClass(), u"parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
    edit = make(RICHEDIT_CLASSW, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL);
  }
  void TearDown() override {
    onNotify() = nullptr;
    DestroyWindow(parent);
  }
  HWND make(const char16_t* cls, DWORD style) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 300, 200, parent,
                           reinterpret_cast<HMENU>(1036), nullptr, nullptr);
  }
  void set(const std::u16string& t) { SetWindowTextW(edit, t.c_str()); }
  std::u16string text() {
    char16_t buf[512] = {};
    GetWindowTextW(edit, buf, 512);
    return buf;
  }
  CHARRANGE sel() {
    CHARRANGE cr{-5, -5};
    SendMessageW(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    return cr;
  }
  void select(LONG a, LONG b) {
    CHARRANGE cr{a, b};
    SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
  }
  std::u16string range(LONG a, LONG b) {
    char16_t buf[512] = {};
    TEXTRANGEW tr{{a, b}, buf};
    SendMessageW(edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
    return buf;
  }

  HWND parent = nullptr, edit = nullptr;
};

TEST_F(RichEdit, ClassesAndLibrariesExist) {
  HWND later = make(MSFTEDIT_CLASS, ES_MULTILINE);
  ASSERT_TRUE(edit);
  ASSERT_TRUE(later);
  char16_t name[32];
  GetClassNameW(later, name, 32);
  EXPECT_EQ(std::u16string(name), u"RICHEDIT50W");
  for (const char16_t* lib : {u"riched20.dll", u"msftedit.dll", u"RICHED20.DLL"}) {
    HMODULE m = LoadLibraryW(lib);
    EXPECT_TRUE(m) << std::string(lib, lib + std::char_traits<char16_t>::length(lib));
    if (m) FreeLibrary(m);
  }
  HMODULE a = LoadLibraryA("Riched20.dll");
  EXPECT_TRUE(a);
  if (a) FreeLibrary(a);
}

// A paragraph break is one character position, whatever form it came in; the window text keeps
// "\r\n".
TEST_F(RichEdit, SelectionOnJapaneseTextCountsBreaksOnce) {
  set(u"\n  発行先： 山田太郎\n\n  発行元： 国税局\r\n");
  EXPECT_EQ(text(), u"\r\n  発行先： 山田太郎\r\n\r\n  発行元： 国税局\r\n");
  GETTEXTLENGTHEX chars{GTL_DEFAULT, 1200}, crlf{GTL_USECRLF, 1200};
  EXPECT_EQ(SendMessageW(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&chars), 0), 25);
  EXPECT_EQ(SendMessageW(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&crlf), 0), 29);
  EXPECT_EQ(GetWindowTextLengthW(edit), 29);

  struct Case {
    LONG a, b;
    CHARRANGE expected;
    std::u16string selected;
  } cases[] = {
      {8, 12, {8, 12}, u"山田太郎"},
      {12, 14, {12, 14}, u"\r\r"},
      {0, -1, {0, 25}, u"\r  発行先： 山田太郎\r\r  発行元： 国税局\r"},
      {21, 100, {21, 25}, u"国税局\r"},
      {5, 5, {5, 5}, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    select(c.a, c.b);
    CHARRANGE got = sel();
    EXPECT_EQ(got.cpMin, c.expected.cpMin);
    EXPECT_EQ(got.cpMax, c.expected.cpMax);
    char16_t buf[128] = {};
    EXPECT_EQ(SendMessageW(edit, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buf)),
              static_cast<LRESULT>(c.selected.size()));
    EXPECT_EQ(std::u16string(buf), c.selected);
  }
  EXPECT_EQ(range(3, 6), u"発行先");
  EXPECT_EQ(range(22, -1), u"税局\r");
  DWORD a = 0, b = 0;
  select(13, 15);
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 13u);
  EXPECT_EQ(b, 15u);
  SendMessageW(edit, EM_SETSEL, 1, 3);
  EXPECT_EQ(range(sel().cpMin, sel().cpMax), u"  ");
  // cpMin -1 takes the selection away and keeps the caret.
  select(-1, 0);
  EXPECT_EQ(sel().cpMin, sel().cpMax);
}

// The certificate text of a read-only view: cleared with a selection of everything and
// WM_CLEAR, then set in Shift_JIS; the user cannot type into it.
TEST_F(RichEdit, ReadOnlyViewTakesTheWholeText) {
  HWND view = make(RICHEDIT_CLASSW, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL);
  edit = view;
  set(u"古い内容");
  select(0, -1);
  SendMessageW(view, WM_CLEAR, 0, 0);
  select(0, 0);
  std::string sjis = "\n  \x94\xad\x8d\x73\x90\xe6\x81\x46 A\n";  // "\n  発行先： A\n"
  SetWindowTextA(view, sjis.c_str());
  EXPECT_EQ(text(), u"\r\n  発行先： A\r\n");
  EXPECT_EQ(sel().cpMin, 0);
  EXPECT_EQ(sel().cpMax, 0);

  SendMessageW(view, WM_CHAR, u'x', 0);
  select(0, -1);
  SendMessageW(view, WM_CLEAR, 0, 0);
  EXPECT_EQ(text(), u"\r\n  発行先： A\r\n");

  SendMessageW(view, EM_SETREADONLY, FALSE, 0);
  EXPECT_FALSE(GetWindowLongPtrW(view, GWL_STYLE) & ES_READONLY);
  select(0, 0);
  SendMessageW(view, WM_CHAR, u'x', 0);
  EXPECT_EQ(text(), u"x\r\n  発行先： A\r\n");
  EXPECT_EQ(SendMessageW(view, EM_SETOPTIONS, ECOOP_OR, ECO_READONLY) & ECO_READONLY, ECO_READONLY);
  EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & ES_READONLY);
}

struct Buffer {
  std::string bytes;
  size_t at = 0;
};
DWORD CALLBACK readFrom(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* got) {
  auto* b = reinterpret_cast<Buffer*>(cookie);
  size_t n = std::min<size_t>(static_cast<size_t>(cb), std::min<size_t>(b->bytes.size() - b->at, 5));
  std::memcpy(buf, b->bytes.data() + b->at, n);  // small pieces: the control must keep asking
  b->at += n;
  *got = static_cast<LONG>(n);
  return 0;
}
DWORD CALLBACK writeTo(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
  reinterpret_cast<Buffer*>(cookie)->bytes.append(reinterpret_cast<const char*>(buf),
                                                  static_cast<size_t>(cb));
  *done = cb;
  return 0;
}

TEST_F(RichEdit, StreamsRoundTrip) {
  const std::u16string content = u"申告書の控え\r\n金額：１２３４円 {a\\b}\r\n";
  for (WPARAM format :
       {static_cast<WPARAM>(SF_TEXT), static_cast<WPARAM>(SF_TEXT | SF_UNICODE), static_cast<WPARAM>(SF_RTF),
        static_cast<WPARAM>((CP_UTF8 << 16) | SF_USECODEPAGE | SF_TEXT)}) {
    SCOPED_TRACE(format);
    set(content);
    Buffer out;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&out), 0, writeTo};
    EXPECT_EQ(SendMessageW(edit, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&es)), 22);
    if (format == SF_TEXT) {
      EXPECT_EQ(out.bytes.substr(0, 6), "\x90\x5c\x8d\x90\x8f\x91");
    }
    if (format == SF_RTF) {
      EXPECT_EQ(out.bytes.rfind("{\\rtf1", 0), 0u);
    }
    set(u"");
    Buffer in{out.bytes};
    EDITSTREAM is{reinterpret_cast<DWORD_PTR>(&in), 0, readFrom};
    SendMessageW(edit, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&is));
    EXPECT_EQ(text(), content);
  }
  // Into the selection only.
  set(u"前後");
  select(1, 1);
  Buffer part{"\x92\x86"};  // 中
  EDITSTREAM ps{reinterpret_cast<DWORD_PTR>(&part), 0, readFrom};
  SendMessageW(edit, EM_STREAMIN, SF_TEXT | SFF_SELECTION, reinterpret_cast<LPARAM>(&ps));
  EXPECT_EQ(text(), u"前中後");
  // Plain text out of RTF written elsewhere.
  Buffer rtf{
      "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 MS Gothic;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\f0 \\'82\\'a0\\u12356?\\par x\\tab y\\}}"};
  EDITSTREAM rs{reinterpret_cast<DWORD_PTR>(&rtf), 0, readFrom};
  SendMessageW(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&rs));
  EXPECT_EQ(text(), u"あい\r\nx\ty}");
}

TEST_F(RichEdit, GetAndSetTextEx) {
  set(u"一\r\n二");
  char16_t wide[16] = {};
  GETTEXTEX gw{sizeof wide, GT_DEFAULT, 1200, nullptr, nullptr};
  EXPECT_EQ(SendMessageW(edit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gw), reinterpret_cast<LPARAM>(wide)),
            3);
  EXPECT_EQ(std::u16string(wide), u"一\r二");
  char narrow[16] = {};
  GETTEXTEX gn{sizeof narrow, GT_USECRLF, CP_ACP, nullptr, nullptr};
  SendMessageW(edit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gn), reinterpret_cast<LPARAM>(narrow));
  EXPECT_EQ(std::string(narrow), "\x88\xea\r\n\x93\xf1");
  char16_t small[3] = {};
  GETTEXTEX gs{sizeof small, GT_DEFAULT, 1200, nullptr, nullptr};
  EXPECT_EQ(SendMessageW(edit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gs), reinterpret_cast<LPARAM>(small)),
            2);
  EXPECT_EQ(std::u16string(small), u"一\r");

  SETTEXTEX st{ST_DEFAULT, 1200};
  SendMessageW(edit, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&st), reinterpret_cast<LPARAM>(u"三\r四"));
  EXPECT_EQ(text(), u"三\r\n四");
  select(1, 1);
  SETTEXTEX ss{ST_SELECTION, CP_ACP};
  SendMessageW(edit, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&ss),
               reinterpret_cast<LPARAM>("\x8c\xdc"));  // 五
  EXPECT_EQ(text(), u"三五\r\n四");
}

TEST_F(RichEdit, EventMaskGatesChangeAndSelectionNotifications) {
  EXPECT_EQ(SendMessageW(edit, EM_GETEVENTMASK, 0, 0), 0);
  set(u"あいう");
  SendMessageW(edit, WM_CHAR, u'え', 0);
  EXPECT_EQ(count(WM_COMMAND, EN_CHANGE), 0);
  EXPECT_EQ(count(WM_COMMAND, EN_UPDATE), 0);
  EXPECT_EQ(count(WM_NOTIFY, EN_SELCHANGE), 0);

  EXPECT_EQ(SendMessageW(edit, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE), 0);
  set(u"かきく");
  EXPECT_EQ(count(WM_COMMAND, EN_CHANGE), 1);
  EXPECT_EQ(count(WM_COMMAND, EN_UPDATE), 0);
  seen().clear();
  select(1, 3);
  ASSERT_EQ(count(WM_NOTIFY, EN_SELCHANGE), 1);
  EXPECT_EQ(seen().back().range.cpMin, 1);
  EXPECT_EQ(seen().back().range.cpMax, 3);
  select(1, 3);  // the same selection again: no news
  EXPECT_EQ(count(WM_NOTIFY, EN_SELCHANGE), 1);
  SendMessageW(edit, WM_CHAR, u'け', 0);
  EXPECT_EQ(count(WM_COMMAND, EN_CHANGE), 1);
  EXPECT_EQ(text(), u"かけ");

  // EN_MSGFILTER: the parent swallows a key.
  SendMessageW(edit, EM_SETEVENTMASK, 0, ENM_KEYEVENTS);
  onNotify() = [](NMHDR* nm) -> LRESULT {
    return nm->code == EN_MSGFILTER && reinterpret_cast<MSGFILTER*>(nm)->wParam == u'x';
  };
  SendMessageW(edit, WM_CHAR, u'x', 0);
  SendMessageW(edit, WM_CHAR, u'y', 0);
  EXPECT_EQ(text(), u"かけy");
  EXPECT_EQ(count(WM_NOTIFY, EN_MSGFILTER), 2);
}

// Focus notifications do not depend on the mask; a handler can take the selection away.
TEST_F(RichEdit, FocusNotificationAndClickPlacesTheCaret) {
  set(u"一行目\r\n二行目の文");
  select(0, -1);
  SetFocus(edit);
  EXPECT_EQ(count(WM_COMMAND, EN_SETFOCUS), 1);
  select(0, 0);
  EXPECT_EQ(sel().cpMax, 0);
  // A click far right of the second line puts the caret at its end; a drag selects.
  POINT second{};
  SendMessageW(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&second), 4);
  EXPECT_EQ(second.x, 1);
  EXPECT_GT(second.y, 0);
  SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, second.y + 2));
  SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(250, second.y + 2));
  EXPECT_EQ(sel().cpMin, 9);
  EXPECT_EQ(sel().cpMax, 9);
  SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 2));
  SendMessageW(edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 2));
  SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(250, 2));
  EXPECT_EQ(sel().cpMin, 0);
  EXPECT_EQ(sel().cpMax, 3);
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 4);
  EXPECT_EQ(SendMessageW(edit, EM_EXLINEFROMCHAR, 0, 5), 1);
  EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, 5, 0), 5);
}

TEST_F(RichEdit, TextLimit) {
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 32767);
  SendMessageW(edit, EM_EXLIMITTEXT, 0, 4);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 4);
  for (char16_t c : std::u16string(u"控えの保存")) SendMessageW(edit, WM_CHAR, c, 0);
  EXPECT_EQ(text(), u"控えの保");
  EXPECT_EQ(count(WM_COMMAND, EN_MAXTEXT), 1);
  SendMessageW(edit, EM_EXLIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 65536);
}

TEST_F(RichEdit, FindsText) {
  set(u"所得税\r\n復興特別所得税 Tax tax");
  struct Case {
    DWORD flags;
    CHARRANGE range;
    const char16_t* what;
    LONG found;
  } cases[] = {
      {FR_DOWN, {0, -1}, u"所得税", 0},
      {FR_DOWN, {1, -1}, u"所得税", 8},
      {0, {-1, 0}, u"所得税", 8},
      {0, {7, 0}, u"所得税", 0},
      {FR_DOWN, {0, -1}, u"tax", 12},
      {FR_DOWN | FR_MATCHCASE, {0, -1}, u"tax", 16},
      {FR_DOWN | FR_WHOLEWORD, {0, -1}, u"ta", -1},
      {FR_DOWN, {0, 5}, u"特別", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    FINDTEXTEXW ft{c.range, c.what, {-9, -9}};
    EXPECT_EQ(SendMessageW(edit, EM_FINDTEXTEXW, c.flags, reinterpret_cast<LPARAM>(&ft)), c.found);
    if (c.found >= 0) {
      EXPECT_EQ(ft.chrgText.cpMin, c.found);
      EXPECT_EQ(ft.chrgText.cpMax, c.found + static_cast<LONG>(std::char_traits<char16_t>::length(c.what)));
    }
  }
}

TEST_F(RichEdit, CharacterFormatsAreKeptAndDrawn) {
  set(u"赤い文字");
  CHARFORMATW red{};
  red.cbSize = sizeof red;
  red.dwMask = CFM_COLOR | CFM_SIZE | CFM_FACE;
  red.crTextColor = RGB(255, 0, 0);
  red.yHeight = 20 * 20;
  std::u16string(u"MS Gothic").copy(red.szFaceName, 9);
  EXPECT_TRUE(SendMessageW(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&red)));
  // Bold on the last two characters only.
  select(2, 4);
  CHARFORMAT2W bold{};
  bold.cbSize = sizeof bold;
  bold.dwMask = CFM_BOLD;
  bold.dwEffects = CFE_BOLD;
  EXPECT_TRUE(SendMessageW(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold)));
  CHARFORMATW got{};
  got.cbSize = sizeof got;
  select(1, 3);  // half bold
  DWORD mask =
      static_cast<DWORD>(SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got)));
  EXPECT_FALSE(mask & CFM_BOLD);
  EXPECT_TRUE(mask & CFM_COLOR);
  EXPECT_EQ(got.crTextColor, RGB(255, 0, 0));
  EXPECT_EQ(got.yHeight, 400);
  EXPECT_EQ(std::u16string(got.szFaceName), u"MS Gothic");
  select(2, 4);
  SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  // Typing inside the bold part stays bold; a wrong structure size is refused.
  select(3, 3);
  SendMessageW(edit, WM_CHAR, u'の', 0);
  select(3, 4);
  SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  CHARFORMATW wrong = red;
  wrong.cbSize = 12;
  EXPECT_FALSE(SendMessageW(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&wrong)));

  EXPECT_EQ(SendMessageW(edit, EM_SETBKGNDCOLOR, 0, RGB(0, 0, 255)),
            static_cast<LRESULT>(GetSysColor(COLOR_WINDOW)));
  SendMessageW(edit, EM_HIDESELECTION, TRUE, 0);
  auto path = (std::filesystem::temp_directory_path() / "qebo-richedit.png").string();
  ASSERT_TRUE(qebo::ui::renderWindowToPng(edit, path));
  QImage img(QString::fromStdString(path));
  ASSERT_FALSE(img.isNull());
  int red_ = 0, blue = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QRgb p = img.pixel(x, y);
      if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) ++red_;
      if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60) ++blue;
    }
  std::filesystem::remove(path);
  EXPECT_GT(red_, 30);    // the text
  EXPECT_GT(blue, 1000);  // the background
}

}  // namespace
