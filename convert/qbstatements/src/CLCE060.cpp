#include "CLCE060.h"

#include <qbcommon.h>
#include <qeboui.h>

#include "DialogSupport.h"

namespace qebo::qbstatements {

namespace {

qebo::ui::DialogTemplate Template() {
  using qebo::ui::DialogItem;
  qebo::ui::DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 249;
  t.cy = 101;
  t.caption = u"ファイルの追加: SC00E061";
  t.fontFace = u"ＭＳ Ｐゴシック";
  t.pointSize = 9;
  t.items = {
      DialogItem{u"Static", -1, u"URI (&U)：", 23, 21, 27, 12, SS_LEFT},
      DialogItem{u"Edit", CLCE060::kUri, u"", 50, 20, 152, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
      DialogItem{u"Static", -1, u"ファイル名(&F)：", 6, 52, 44, 11, SS_LEFT},
      DialogItem{u"Edit", CLCE060::kFile, u"", 50, 50, 152, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
      DialogItem{u"Button", CLCE060::kBrowse, u"参照(&R)...", 206, 50, 34, 14, WS_TABSTOP},
      DialogItem{u"Button", IDOK, u"OK", 125, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED},
      DialogItem{u"Button", IDCANCEL, u"キャンセル", 181, 80, 50, 14, WS_TABSTOP},
  };
  return t;
}

}  // namespace

HINSTANCE CLCE060::GetDialogModule() {
  static const HINSTANCE module = [] {
    qebo::ui::registerDialog(DialogModule(), IDD, Template());
    return DialogModule();
  }();
  return module;
}

LRESULT CLCE060::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  ::EnableWindow(GetDlgItem(IDOK), FALSE);
  ::SetActiveWindow(m_hWnd);
  return TRUE;
}

LRESULT CLCE060::OnChange(WORD, WORD id, HWND, BOOL&) {
  (id == kFile ? file_ : uri_) = TrimBlanks(ControlText(m_hWnd, id));
  ::EnableWindow(GetDlgItem(IDOK), !file_.empty() && !uri_.empty());
  return 0;
}

LRESULT CLCE060::OnBrowse(WORD, WORD, HWND, BOOL&) {
  const std::u16string picked =
      taxonomy_
          ? BrowseFile(
                m_hWnd, console_, u"ファイルの追加: SC00E062",
                Filter({u"タクソノミー文書ファイル(*.xsd)", u"*.xsd", u"すべてのファイル(*.*)", u"*.*"}))
          : BrowseFile(m_hWnd, console_, u"ファイルの追加: SC00E063",
                       Filter({u"リンクベースファイル(*.xml)", u"*.xml", u"すべてのファイル(*.*)", u"*.*"}));
  if (!picked.empty()) ::SetDlgItemTextW(m_hWnd, kFile, picked.c_str());
  return 0;
}

LRESULT CLCE060::OnOK(WORD, WORD, HWND, BOOL&) {
  const std::u16string typed = ControlText(m_hWnd, kFile);
  if (PathTooLong(typed)) {
    if (FAILED(ShowMessage(console_, u"HCL3550E", m_hWnd))) {
      CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCE060::OnOK", "メッセージを表示できません", 0);
      CLCLOG::OutputErrorMsg(m_hWnd);
    }
    ::SetFocus(GetDlgItem(kFile));
    ::SendDlgItemMessageW(m_hWnd, kFile, EM_SETSEL, 0, -1);
    return 0;
  }
  EndDialog(IDOK);
  return 0;
}

LRESULT CLCE060::OnCancel(WORD, WORD, HWND, BOOL&) {
  EndDialog(IDCANCEL);
  return 0;
}

}  // namespace qebo::qbstatements
