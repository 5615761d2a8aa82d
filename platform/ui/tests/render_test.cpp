// A dialog with Japanese text rendered headless and compared with a stored picture.
#include <gtest/gtest.h>
#include <testsupport/testroot.h>
#include <windows.h>
#include <commctrl.h>
#include "uitest.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace qebo::ui;

DialogTemplate filingDialog() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 220;
  t.cy = 150;
  t.caption = u"申告書の送信";
  t.fontFace = u"ＭＳ Ｐゴシック";
  t.pointSize = 9;
  t.items = {
      {u"Static", 100, u"利用者識別番号:", 7, 9, 60, 8, SS_LEFT},
      {u"Edit", 101, u"1234567890123456", 70, 7, 140, 12, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
      {u"Button", 102, u"控えを保存する", 7, 24, 90, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
      {u"Button", 103, u"署名する", 110, 24, 60, 10, WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP},
      {u"Static", 104, u"", 7, 38, 206, 2, SS_ETCHEDHORZ},
      {WC_LISTVIEWW, 105, u"", 7, 44, 206, 60, WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE},
      {PROGRESS_CLASSW, 106, u"", 7, 108, 206, 10, 0},
      {u"Button", IDOK, u"送信", 108, 128, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
      {u"Button", IDCANCEL, u"キャンセル", 163, 128, 50, 14, WS_TABSTOP},
  };
  return t;
}

INT_PTR CALLBACK fill(HWND dlg, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  CheckDlgButton(dlg, 102, BST_CHECKED);
  CheckDlgButton(dlg, 103, BST_CHECKED);
  HWND lv = GetDlgItem(dlg, 105);
  const char16_t* heads[] = {u"帳票", u"状態"};
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = c ? 120 : 150;
    col.pszText = const_cast<LPWSTR>(heads[c]);
    ListView_InsertColumn(lv, c, &col);
  }
  const char16_t* rows[][2] = {{u"確定申告書B", u"作成済み"}, {u"青色申告決算書", u"未作成"}};
  for (int r = 0; r < 2; ++r) {
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.iItem = r;
    it.pszText = const_cast<LPWSTR>(rows[r][0]);
    ListView_InsertItem(lv, &it);
    it.iSubItem = 1;
    it.pszText = const_cast<LPWSTR>(rows[r][1]);
    SendMessageW(lv, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&it));
  }
  LVITEMW sel{};
  sel.state = sel.stateMask = LVIS_SELECTED;
  SendMessageW(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&sel));
  SendDlgItemMessageW(dlg, 106, PBM_SETPOS, 40, 0);
  return FALSE;  // no focus: no caret or focus rectangle in the picture
}

// Share of pixels that differ clearly between two pictures of the same size.
double difference(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
          std::abs(qBlue(p) - qBlue(q)) > 48)
        ++differing;
    }
  return static_cast<double>(differing) / (a.width() * a.height());
}

TEST(Render, JapaneseDialogMatchesReference) {
  InitCommonControls();
  HWND dlg = createDialogIndirect(nullptr, filingDialog(), nullptr, fill, 0);
  ASSERT_TRUE(dlg);
  SetFocus(nullptr);
  auto out = std::filesystem::temp_directory_path() / "qebo_render_dialog.png";
  ASSERT_TRUE(renderWindowToPng(dlg, out.string()));
  QImage got(QString::fromStdString(out.string()));
  std::filesystem::remove(out);
  RECT wr;
  GetWindowRect(dlg, &wr);
  ASSERT_EQ(got.width(), wr.right - wr.left);
  ASSERT_EQ(got.height(), wr.bottom - wr.top);
  auto reference = qebo::test::sourceDir() / "platform/ui/tests/data/japanese_dialog.png";
  if (std::getenv("QEBO_UPDATE_REFERENCE")) got.save(QString::fromStdString(reference.string()));
  QImage want(QString::fromStdString(reference.string()));
  ASSERT_FALSE(want.isNull()) << reference;
  ASSERT_EQ(want.size(), got.size());
  EXPECT_LT(difference(want.convertToFormat(QImage::Format_RGB32), got.convertToFormat(QImage::Format_RGB32)),
            0.005);

  // The picture follows the model: a changed label changes it.
  SetDlgItemTextW(dlg, 100, u"別の文字列です");
  QImage changed;
  {
    Image img = renderWindow(dlg);
    changed = QImage(reinterpret_cast<const uchar*>(img.pixels.data()), img.width, img.height, img.width * 4,
                     QImage::Format_ARGB32)
                  .copy();
  }
  EXPECT_GT(
      difference(want.convertToFormat(QImage::Format_RGB32), changed.convertToFormat(QImage::Format_RGB32)),
      0.0005);
  DestroyWindow(dlg);
}

TEST(Render, ChildWindowAloneAndHiddenChildrenLeftOut) {
  HWND dlg = createDialogIndirect(nullptr, filingDialog(), nullptr, fill, 0);
  HWND button = GetDlgItem(dlg, IDOK);
  Image img = renderWindow(button);
  RECT r;
  GetWindowRect(button, &r);
  EXPECT_EQ(img.width, r.right - r.left);
  EXPECT_EQ(img.height, r.bottom - r.top);
  // The default button has a dark frame at its edge.
  EXPECT_LT(qGray(img.pixels[0]), 80);
  ShowWindow(button, SW_HIDE);
  Image whole = renderWindow(dlg);
  POINT p{r.left + 1, r.top + 1};
  RECT dr;
  GetWindowRect(dlg, &dr);
  QRgb where = whole.pixels[(p.y - dr.top) * whole.width + (p.x - dr.left)];
  EXPECT_EQ(qRed(where), GetRValue(GetSysColor(COLOR_3DFACE)));
  DestroyWindow(dlg);
}

}  // namespace
