// The items list boxes and combo boxes share.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controlparent.h"
#include "testwindows.h"

using namespace qebo::ui;
using namespace uitest;

namespace {

// List boxes and combo boxes keep their items the same way: one table, both controls.
struct ItemMessages {
  const char16_t* cls;
  DWORD sortStyle;
  UINT add, insert, del, reset, count, setCur, getCur, getText, getTextLen, getData, setData;
};

TEST(ItemLists, ListBoxAndComboBoxAgree) {
  const ItemMessages kinds[] = {
      {u"ListBox", LBS_SORT, LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
       LB_SETCURSEL, LB_GETCURSEL, LB_GETTEXT, LB_GETTEXTLEN, LB_GETITEMDATA, LB_SETITEMDATA},
      {u"ComboBox", CBS_SORT | CBS_DROPDOWNLIST, CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING,
       CB_RESETCONTENT, CB_GETCOUNT, CB_SETCURSEL, CB_GETCURSEL, CB_GETLBTEXT, CB_GETLBTEXTLEN,
       CB_GETITEMDATA, CB_SETITEMDATA},
  };
  auto str = [](const char16_t* t) { return reinterpret_cast<LPARAM>(t); };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.sortStyle == LBS_SORT ? "list box" : "combo box");
    HWND w = CreateWindowExW(0, k.cls, u"", WS_POPUP | k.sortStyle, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(w);
    // Sorted adds, case-insensitive; inserts go where they are told, -1 at the end.
    EXPECT_EQ(SendMessageW(w, k.add, 0, str(u"b")), 0);
    EXPECT_EQ(SendMessageW(w, k.add, 0, str(u"D")), 1);
    EXPECT_EQ(SendMessageW(w, k.add, 0, str(u"c")), 1);
    EXPECT_EQ(SendMessageW(w, k.add, 0, str(u"A")), 0);
    EXPECT_EQ(SendMessageW(w, k.insert, 1, str(u"z")), 1);
    EXPECT_EQ(SendMessageW(w, k.insert, static_cast<WPARAM>(-1), str(u"末尾")), 5);
    EXPECT_EQ(SendMessageW(w, k.insert, 9, str(u"x")), -1);
    EXPECT_EQ(SendMessageW(w, k.count, 0, 0), 6);
    char16_t buf[16]{};
    const char16_t* expected[] = {u"A", u"z", u"b", u"c", u"D", u"末尾"};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(SendMessageW(w, k.getText, i, reinterpret_cast<LPARAM>(buf)),
                static_cast<LRESULT>(std::u16string(expected[i]).size()));
      EXPECT_EQ(std::u16string(buf), expected[i]);
    }
    EXPECT_EQ(SendMessageW(w, k.getText, 6, reinterpret_cast<LPARAM>(buf)), -1);
    EXPECT_EQ(SendMessageW(w, k.getTextLen, 5, 0), 2);
    EXPECT_EQ(SendMessageW(w, k.getTextLen, static_cast<WPARAM>(-1), 0), -1);
    // Item data, and the selection kept on its item while others come and go.
    EXPECT_NE(SendMessageW(w, k.setData, 2, 77), -1);
    EXPECT_EQ(SendMessageW(w, k.setData, 6, 1), -1);
    SendMessageW(w, k.setCur, 3, 0);  // "c"
    EXPECT_EQ(SendMessageW(w, k.insert, 0, str(u"先頭")), 0);
    EXPECT_EQ(SendMessageW(w, k.getCur, 0, 0), 4);
    EXPECT_EQ(SendMessageW(w, k.getData, 3, 0), 77);
    EXPECT_EQ(SendMessageW(w, k.del, 1, 0), 6);  // "A": the selection moves up with "c"
    EXPECT_EQ(SendMessageW(w, k.getCur, 0, 0), 3);
    EXPECT_EQ(SendMessageW(w, k.del, 3, 0), 5);  // the selected item itself
    EXPECT_EQ(SendMessageW(w, k.getCur, 0, 0), -1);
    EXPECT_EQ(SendMessageW(w, k.del, 5, 0), -1);
    SendMessageW(w, k.reset, 0, 0);
    EXPECT_EQ(SendMessageW(w, k.count, 0, 0), 0);
    EXPECT_EQ(SendMessageW(w, k.getData, 0, 0), -1);
    DestroyWindow(w);
  }
}

}  // namespace
