// The file dialogs (open and save), answered like any dialog of the model.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "uitest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <com/runtime.h>
#include <winapi/qeboroot.h>

#include "dialogfolder.h"

using namespace qebo::ui;
using namespace uitest;

namespace {

const char16_t kFilter[] = u"申告データ (*.xtx)\0*.xtx\0すべてのファイル (*.*)\0*.*\0";

TEST_F(FileDialogs, OpenAsksAgainForAMissingFile) {
  char16_t file[MAX_PATH] = {};
  std::u16string initial = dirText();
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = initial.c_str();
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  static int listed;
  static bool warned;
  onNextModal([](HWND dlg) {
    listed = static_cast<int>(SendDlgItemMessageW(dlg, lst1, LB_GETCOUNT, 0, 0));
    SetDlgItemTextW(dlg, edt1, u"missing.xtx");
    onNextModal([](HWND box) {
      warned = true;
      pressKey(VK_RETURN);
      (void)box;
    });
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(dlg));  // still asking
    SetDlgItemTextW(dlg, edt1, u"a.xtx");
    pressKey(VK_RETURN);
  });
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(listed, 2);  // the folder and the one file that fits the filter
  EXPECT_TRUE(warned);
  std::u16string got = file;
  EXPECT_EQ(got, (dir / "a.xtx").u16string());
  EXPECT_EQ(std::u16string(file + ofn.nFileOffset), u"a.xtx");
  EXPECT_EQ(std::u16string(file + ofn.nFileExtension), u"xtx");
}

TEST_F(FileDialogs, SaveAddsTheExtensionAndAsksBeforeOverwriting) {
  char16_t file[MAX_PATH] = {};
  char16_t title[32] = {};
  std::u16string initial = dirText();
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = 32;
  ofn.lpstrInitialDir = initial.c_str();
  ofn.lpstrDefExt = u"xtx";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  static std::u16string question;
  onNextModal([](HWND dlg) {
    SetDlgItemTextW(dlg, edt1, u"a");
    onNextModal([](HWND box) {
      char16_t buf[256];
      GetDlgItemTextW(box, 0xFFFF, buf, 256);
      question = buf;
      SendMessageW(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
    });
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
    SetDlgItemTextW(dlg, edt1, u"新規");
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_NE(question.find(u"上書きしますか"), std::u16string::npos);
  EXPECT_EQ(std::u16string(file), (dir / u"新規.xtx").u16string());
  EXPECT_EQ(std::u16string(title), u"新規.xtx");
}

TEST_F(FileDialogs, CancelAndTooSmallBuffer) {
  char16_t file[8] = {};
  std::u16string initial = dirText();
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = 8;
  ofn.lpstrInitialDir = initial.c_str();
  onNextModal([](HWND) { pressKey(VK_ESCAPE); });
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  onNextModal([](HWND dlg) {
    SetDlgItemTextW(dlg, edt1, u"a.xtx");
    pressKey(VK_RETURN);
  });
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  EXPECT_EQ(*reinterpret_cast<WORD*>(file), (dir / "a.xtx").u16string().size() + 1);
}

}  // namespace
