// The file dialogs (open and save) as dialogs of the model.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <com/runtime.h>
#include <winapi/qeboroot.h>

#include "internal.h"
#include <commctrl.h>
#include <commdlg.h>

namespace fs = std::filesystem;

namespace qebo::ui::detail {
namespace {

thread_local DWORD lastError = 0;

struct FileDialog {
  OPENFILENAMEW* ofn;
  bool save;
  fs::path dir;
  std::vector<std::pair<std::u16string, std::u16string>> filters;  // description, patterns
  std::u16string result;
};

bool matches(const std::u16string& name, const std::u16string& patterns) {
  // Patterns like "*.xtx;*.data"; "*.*" and "*" match everything.
  size_t start = 0;
  std::u16string lower = name;
  for (auto& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  while (start <= patterns.size()) {
    size_t end = patterns.find(u';', start);
    std::u16string p =
        patterns.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    for (auto& c : p)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (p == u"*.*" || p == u"*") return true;
    if (p.size() > 1 && p[0] == u'*' && lower.size() >= p.size() - 1 &&
        lower.compare(lower.size() - (p.size() - 1), p.size() - 1, p, 1) == 0)
      return true;
    if (p == lower) return true;
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return false;
}

void fillList(HWND dlg, FileDialog* d) {
  HWND list = GetDlgItem(dlg, lst1);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  int sel = static_cast<int>(SendDlgItemMessageW(dlg, cmb1, CB_GETCURSEL, 0, 0));
  std::u16string patterns =
      sel >= 0 && sel < static_cast<int>(d->filters.size()) ? d->filters[sel].second : u"*.*";
  std::error_code ec;
  std::vector<std::u16string> names;
  for (auto& e : fs::directory_iterator(d->dir, ec)) {
    std::u16string n = e.path().filename().u16string();
    if (e.is_directory(ec))
      names.push_back(u"[" + n + u"]");
    else if (matches(n, patterns))
      names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  for (auto& n : names) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
  SetDlgItemTextW(dlg, stc3, d->dir.u16string().c_str());
}

bool accept(HWND dlg, FileDialog* d) {
  char16_t buf[1024];
  GetDlgItemTextW(dlg, edt1, buf, 1024);
  std::u16string name = buf;
  if (name.empty()) return false;
  fs::path p(name);
  if (p.is_relative()) p = d->dir / p;
  std::error_code ec;
  if (fs::is_directory(p, ec)) {
    d->dir = fs::weakly_canonical(p, ec);
    SetDlgItemTextW(dlg, edt1, u"");
    fillList(dlg, d);
    return false;
  }
  DWORD flags = d->ofn->Flags;
  if (!p.has_extension() && d->ofn->lpstrDefExt && *d->ofn->lpstrDefExt)
    p += u"." + std::u16string(d->ofn->lpstrDefExt);
  std::u16string shown = p.u16string();
  if ((flags & OFN_PATHMUSTEXIST) && !fs::is_directory(p.parent_path(), ec)) {
    std::u16string msg = shown + u"\nパスが存在しません。\nパスを確認してください。";
    MessageBoxW(dlg, msg.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if ((flags & OFN_FILEMUSTEXIST) && !fs::exists(p, ec)) {
    std::u16string msg = shown + u"\nファイルが見つかりません。\nファイル名を確認して再実行してください。";
    MessageBoxW(dlg, msg.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (d->save && (flags & OFN_OVERWRITEPROMPT) && fs::exists(p, ec)) {
    std::u16string msg = shown + u" は既に存在します。\n上書きしますか?";
    if (MessageBoxW(dlg, msg.c_str(), nullptr, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
  }
  d->result = shown;
  return true;
}

INT_PTR CALLBACK fileDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      d = reinterpret_cast<FileDialog*>(lParam);
      for (auto& f : d->filters)
        SendDlgItemMessageW(dlg, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
      int index = d->ofn->nFilterIndex ? static_cast<int>(d->ofn->nFilterIndex) - 1 : 0;
      SendDlgItemMessageW(dlg, cmb1, CB_SETCURSEL,
                          d->filters.empty() ? -1 : std::clamp<int>(index, 0, d->filters.size() - 1), 0);
      if (d->ofn->lpstrFile && *d->ofn->lpstrFile) {
        fs::path initial(std::u16string(d->ofn->lpstrFile));
        SetDlgItemTextW(dlg, edt1, initial.filename().u16string().c_str());
      }
      fillList(dlg, d);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (accept(dlg, d)) {
            int sel = static_cast<int>(SendDlgItemMessageW(dlg, cmb1, CB_GETCURSEL, 0, 0));
            if (sel >= 0) d->ofn->nFilterIndex = static_cast<DWORD>(sel + 1);
            EndDialog(dlg, IDOK);
          }
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        case cmb1:
          if (HIWORD(wParam) == CBN_SELCHANGE) fillList(dlg, d);
          return TRUE;
        case lst1:
          if (HIWORD(wParam) == LBN_SELCHANGE || HIWORD(wParam) == LBN_DBLCLK) {
            char16_t buf[512];
            int i = static_cast<int>(SendDlgItemMessageW(dlg, lst1, LB_GETCURSEL, 0, 0));
            if (i >= 0 && SendDlgItemMessageW(dlg, lst1, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf)) > 0) {
              std::u16string n = buf;
              if (n.size() > 2 && n.front() == u'[') n = n.substr(1, n.size() - 2);
              SetDlgItemTextW(dlg, edt1, n.c_str());
              if (HIWORD(wParam) == LBN_DBLCLK) PostMessageW(dlg, WM_COMMAND, IDOK, 0);
            }
          }
          return TRUE;
      }
      return TRUE;
  }
  return FALSE;
}

BOOL runFileDialog(OPENFILENAMEW* ofn, bool save) {
  lastError = 0;
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
    lastError = 0x0002;  // CDERR_INITIALIZATION
    return FALSE;
  }
  FileDialog d{ofn, save, {}, {}, {}};
  for (const char16_t* f = ofn->lpstrFilter; f && *f;) {
    std::u16string desc = f;
    f += desc.size() + 1;
    if (!*f) break;
    std::u16string pat = f;
    f += pat.size() + 1;
    d.filters.push_back({desc, pat});
  }
  std::error_code ec;
  if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
    d.dir = std::u16string(ofn->lpstrInitialDir);
  else if (*ofn->lpstrFile && fs::path(std::u16string(ofn->lpstrFile)).has_parent_path())
    d.dir = fs::path(std::u16string(ofn->lpstrFile)).parent_path();
  else
    d.dir = fs::current_path(ec);
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.cx = 280;
  t.cy = 164;
  t.caption = ofn->lpstrTitle ? ofn->lpstrTitle : save ? u"名前を付けて保存" : u"ファイルを開く";
  t.fontFace = u"MS UI Gothic";
  t.items = {
      {u"Static", stc3, u"", 7, 7, 266, 8, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS},
      {u"ListBox", lst1, u"", 7, 18, 266, 88, WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, WS_EX_CLIENTEDGE},
      {u"Static", 0xFFFF, u"ファイル名(&N):", 7, 112, 60, 8, SS_LEFT},
      {u"Edit", edt1, u"", 70, 110, 150, 12, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
      {u"Static", 0xFFFF, u"ファイルの種類(&T):", 7, 128, 60, 8, SS_LEFT},
      {u"ComboBox", cmb1, u"", 70, 126, 150, 80, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
      {u"Button", IDOK, save ? u"保存(&S)" : u"開く(&O)", 225, 109, 48, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
      {u"Button", IDCANCEL, u"キャンセル", 225, 125, 48, 14, WS_TABSTOP},
  };
  if (dialogBoxIndirect(nullptr, t, ofn->hwndOwner, fileDialogProc, reinterpret_cast<LPARAM>(&d)) != IDOK)
    return FALSE;
  if (d.result.size() + 1 > ofn->nMaxFile) {
    lastError = FNERR_BUFFERTOOSMALL;
    if (ofn->nMaxFile >= 2) *reinterpret_cast<WORD*>(ofn->lpstrFile) = static_cast<WORD>(d.result.size() + 1);
    return FALSE;
  }
  std::copy(d.result.begin(), d.result.end(), ofn->lpstrFile);
  ofn->lpstrFile[d.result.size()] = 0;
  size_t slash = d.result.find_last_of(u'/');
  ofn->nFileOffset = static_cast<WORD>(slash == std::u16string::npos ? 0 : slash + 1);
  size_t dot = d.result.find_last_of(u'.');
  ofn->nFileExtension =
      static_cast<WORD>(dot == std::u16string::npos || dot < ofn->nFileOffset ? d.result.size() : dot + 1);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
    std::u16string title = d.result.substr(ofn->nFileOffset);
    size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    std::copy_n(title.data(), n, ofn->lpstrFileTitle);
    ofn->lpstrFileTitle[n] = 0;
  }
  return TRUE;
}

}  // namespace
}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;
using namespace qebo::ui;

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) { return runFileDialog(ofn, false); }
BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) { return runFileDialog(ofn, true); }
DWORD CommDlgExtendedError(void) { return lastError; }
namespace qebo::ui::detail {
void setCommDlgError(DWORD code) { lastError = code; }
}  // namespace qebo::ui::detail
