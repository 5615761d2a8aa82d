#include "CLCE050.h"

#include <memory>

#include <com/latebound.h>
#include <com/text.h>
#include <qbcommon.h>
#include <qeboui.h>

#include "CLCE060.h"
#include "CLCXBRLWorker.h"
#include "DialogSupport.h"

namespace qebo::qbstatements {

namespace {

constexpr struct {
  const char16_t* kind;
  const char16_t* reportId;
} kKinds[] = {
    {u"貸借対照表", u"HOF010"},           {u"損益計算書(製造原価報告書等を含む。)", u"HOG010"},
    {u"損益金の処分表", u"HOH010"},       {u"株主資本等変動計算書", u"HOJ010"},
    {u"社員資本等変動計算書", u"HOJ020"}, {u"個別注記表", u"HON010"},
};
constexpr int kDefaultWidths[2] = {150, 250};
constexpr long kHelpTopic = 60;

qebo::ui::DialogTemplate Template() {
  using qebo::ui::DialogItem;
  constexpr DWORD kList =
      LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_DISABLED;
  qebo::ui::DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 359;
  t.cy = 291;
  t.caption = u"財務諸表（XBRL2.0）の組み込み: SC00E050";
  t.fontFace = u"ＭＳ Ｐゴシック";
  t.pointSize = 9;
  t.items = {
      DialogItem{u"Static", -1, u"名称(&N)：", 40, 14, 30, 12, SS_LEFT},
      DialogItem{u"ComboBox", CLCE050::kKind, u"", 70, 10, 235, 82,
                 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
      DialogItem{u"Static", -1, u"インスタンス文書(&I)：", 10, 37, 60, 12, SS_LEFT},
      DialogItem{u"Edit", CLCE050::kInstance, u"", 70, 33, 235, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
      DialogItem{u"Button", CLCE050::kBrowse, u"参照(&R)...", 313, 33, 34, 14, WS_TABSTOP},
      DialogItem{u"Static", -1,
                 u"※財務諸表（XBRL2.1）の組み込みは帳票一覧の[帳票編集]"
                 u"を押し、財務諸表一覧画面から実施してください。",
                 10, 60, 317, 9, SS_LEFT},
      DialogItem{u"Button", CLCE050::kOther,
                 u"電子申告用タクソノミー以外のタクソノミーにて作成された文書(&O)", 10, 86, 325, 15,
                 BS_AUTOCHECKBOX | WS_TABSTOP},
      DialogItem{u"Static", CLCE050::kTaxonomyLabel, u"タクソノミー文書(&T)：", 10, 111, 60, 12,
                 SS_LEFT | WS_DISABLED},
      DialogItem{u"SysListView32", CLCE050::kTaxonomies, u"", 70, 105, 235, 64, kList},
      DialogItem{u"Button", CLCE050::kAddTaxonomy, u"追加(&A)", 313, 106, 34, 14, WS_TABSTOP | WS_DISABLED},
      DialogItem{u"Button", CLCE050::kDeleteTaxonomy, u"削除(&D)", 313, 127, 34, 14,
                 WS_TABSTOP | WS_DISABLED},
      DialogItem{u"Static", CLCE050::kLinkbaseLabel, u"リンクベース(&L)：", 20, 190, 50, 8,
                 SS_LEFT | WS_DISABLED},
      DialogItem{u"SysListView32", CLCE050::kLinkbases, u"", 70, 185, 235, 64, kList},
      DialogItem{u"Button", CLCE050::kAddLinkbase, u"追加(&S)", 313, 185, 34, 14, WS_TABSTOP | WS_DISABLED},
      DialogItem{u"Button", CLCE050::kDeleteLinkbase, u"削除(&C)", 313, 207, 34, 14,
                 WS_TABSTOP | WS_DISABLED},
      DialogItem{u"Button", IDOK, u"OK", 189, 263, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED},
      DialogItem{u"Button", IDCANCEL, u"キャンセル", 243, 263, 50, 14, WS_TABSTOP},
      DialogItem{u"Button", CLCE050::kHelp, u"ヘルプ(&H)", 297, 263, 50, 14, WS_TABSTOP},
  };
  return t;
}

int ListIndex(int id) { return id == CLCE050::kTaxonomies ? 0 : 1; }

}  // namespace

HINSTANCE CLCE050::GetDialogModule() {
  static const HINSTANCE module = [] {
    qebo::ui::registerDialog(DialogModule(), IDD, Template());
    return DialogModule();
  }();
  return module;
}

std::u16string CLCE050::RowText(HWND list, int row, int column) const {
  // Read in full: the buffer grows until the text fits.
  for (int size = 512;; size *= 2) {
    std::u16string text(static_cast<size_t>(size), u'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = size;
    const int n =
        static_cast<int>(::SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
    if (n < size - 1 || size > (1 << 20)) {
      text.resize(static_cast<size_t>(n));
      return text;
    }
  }
}

bool CLCE050::Checked() const {
  return ::SendDlgItemMessageW(m_hWnd, kOther, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int CLCE050::TextWidth(HWND list, const std::u16string& text) const {
  HDC dc = ::GetDC(list);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0)));
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(list, dc);
  return size.cx + 12;  // the cell's margins
}

void CLCE050::SetWidths(int id, bool fitted) {
  HWND list = GetDlgItem(id);
  const int k = ListIndex(id);
  for (int c = 0; c < 2; ++c)
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, c, fitted ? fitted_[k * 2 + c] : kDefaultWidths[c]);
  defaultWidths_[k] = !fitted;
}

void CLCE050::EnableLists(bool on) {
  for (int id : {kTaxonomyLabel, kTaxonomies, kAddTaxonomy, kLinkbaseLabel, kLinkbases, kAddLinkbase})
    ::EnableWindow(GetDlgItem(id), on);
  if (on) {
    UpdateDelete(GetDlgItem(kTaxonomies));
    UpdateDelete(GetDlgItem(kLinkbases));
  } else {
    ::EnableWindow(GetDlgItem(kDeleteTaxonomy), FALSE);
    ::EnableWindow(GetDlgItem(kDeleteLinkbase), FALSE);
  }
}

void CLCE050::UpdateDelete(HWND list) {
  const int button = ::GetDlgCtrlID(list) == kTaxonomies ? kDeleteTaxonomy : kDeleteLinkbase;
  ::EnableWindow(GetDlgItem(button), ListView_GetNextItem(list, -1, LVNI_SELECTED) >= 0);
}

LRESULT CLCE050::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  for (const auto& k : kKinds)
    ::SendDlgItemMessageW(m_hWnd, kKind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k.kind));
  for (int id : {kTaxonomies, kLinkbases}) {
    HWND list = GetDlgItem(id);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    const char16_t* titles[2] = {u"URI", u"ファイル名"};
    for (int c = 0; c < 2; ++c) {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.pszText = const_cast<LPWSTR>(titles[c]);
      column.cx = kDefaultWidths[c];
      ListView_InsertColumn(list, c, &column);
    }
  }
  defaultWidths_[0] = defaultWidths_[1] = true;
  return TRUE;
}

LRESULT CLCE050::OnInputChange(WORD, WORD, HWND, BOOL&) {
  const bool kind = ::SendDlgItemMessageW(m_hWnd, kKind, CB_GETCURSEL, 0, 0) >= 0;
  ::EnableWindow(GetDlgItem(IDOK), kind && !TrimBlanks(ControlText(m_hWnd, kInstance)).empty());
  return 0;
}

LRESULT CLCE050::OnOther(WORD, WORD, HWND, BOOL&) {
  EnableLists(Checked());
  return 0;
}

LRESULT CLCE050::OnBrowse(WORD, WORD, HWND, BOOL&) {
  const std::u16string picked =
      BrowseFile(m_hWnd, console_, u"ファイルの追加: SC00E060",
                 Filter({u"インスタンス文書ファイル(*.xml)", u"*.xml", u"すべてのファイル(*.*)", u"*.*"}));
  if (!picked.empty()) ::SetDlgItemTextW(m_hWnd, kInstance, picked.c_str());
  return 0;
}

LRESULT CLCE050::OnAdd(WORD, WORD id, HWND, BOOL&) {
  if (!Checked()) return 0;
  const bool taxonomy = id == kAddTaxonomy;
  CLCE060 adder(taxonomy, console_);
  if (adder.DoModal(m_hWnd) != IDOK) return 0;
  const int listId = taxonomy ? kTaxonomies : kLinkbases;
  HWND list = GetDlgItem(listId);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(list);
  item.pszText = const_cast<LPWSTR>(adder.Uri().c_str());
  const int row = ListView_InsertItem(list, &item);
  LVITEMW file{};
  file.iSubItem = 1;
  file.pszText = const_cast<LPWSTR>(adder.File().c_str());
  ::SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&file));
  const int k = ListIndex(listId);
  const std::u16string* texts[2] = {&adder.Uri(), &adder.File()};
  for (int c = 0; c < 2; ++c) {
    const int width = TextWidth(list, *texts[c]);
    if (width > fitted_[k * 2 + c]) {
      fitted_[k * 2 + c] = width;
      ::SendMessageW(list, LVM_SETCOLUMNWIDTH, c, width);
      defaultWidths_[k] = false;
    }
  }
  return 0;
}

LRESULT CLCE050::OnDelete(WORD, WORD id, HWND, BOOL&) {
  if (!Checked()) return 0;
  const int listId = id == kDeleteTaxonomy ? kTaxonomies : kLinkbases;
  HWND list = GetDlgItem(listId);
  const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  if (row >= 0) ListView_DeleteItem(list, row);
  // The fitted widths of what remains, never below the least width.
  const int k = ListIndex(listId);
  for (int c = 0; c < 2; ++c) {
    int width = kDefaultWidths[0];
    for (int r = 0, n = ListView_GetItemCount(list); r < n; ++r)
      width = std::max(width, TextWidth(list, RowText(list, r, c)));
    fitted_[k * 2 + c] = width;
    if (::SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0) > width)
      ::SendMessageW(list, LVM_SETCOLUMNWIDTH, c, width);
  }
  UpdateDelete(list);
  return 0;
}

LRESULT CLCE050::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || (header->idFrom != kTaxonomies && header->idFrom != kLinkbases) || !Checked()) {
    handled = FALSE;
    return 0;
  }
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_ITEMCHANGED:
    case NM_CLICK:
    case NM_SETFOCUS:
      UpdateDelete(list);
      break;
    case NM_KILLFOCUS: {
      const int button = header->idFrom == kTaxonomies ? kDeleteTaxonomy : kDeleteLinkbase;
      if (::GetFocus() != GetDlgItem(button)) ::EnableWindow(GetDlgItem(button), FALSE);
      break;
    }
    case LVN_COLUMNCLICK:
      if (ListView_GetItemCount(list) > 0)
        SetWidths(static_cast<int>(header->idFrom),
                  defaultWidths_[ListIndex(static_cast<int>(header->idFrom))]);
      break;
    default:
      handled = FALSE;
  }
  return 0;
}

LRESULT CLCE050::OnHelp(WORD, WORD, HWND, BOOL&) {
  CComVariant result;
  if (!console_ ||
      FAILED(com::CallByName(console_, u"ShowHelp", result, {CComVariant(u""), CComVariant(kHelpTopic)})))
    ShowMessage(console_, u"HCL2050W", m_hWnd);
  return 0;
}

void CLCE050::Refuse() {
  ListView_DeleteAllItems(GetDlgItem(kTaxonomies));
  ListView_DeleteAllItems(GetDlgItem(kLinkbases));
  EndDialog(2);
}

LRESULT CLCE050::OnCancel(WORD, WORD, HWND, BOOL&) {
  cancel_ = -1;
  ListView_DeleteAllItems(GetDlgItem(kTaxonomies));
  ListView_DeleteAllItems(GetDlgItem(kLinkbases));
  EndDialog(1);
  return 0;
}

bool CLCE050::RefusePathLength(const std::u16string& typed) {
  if (!PathTooLong(typed)) return false;
  if (FAILED(ShowMessage(console_, u"HCL3550E", m_hWnd))) {
    CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCE050::OnOK", "メッセージを表示できません", 0);
    CLCLOG::OutputErrorMsg(m_hWnd);
  }
  ::SetFocus(GetDlgItem(kInstance));
  ::SendDlgItemMessageW(m_hWnd, kInstance, EM_SETSEL, 0, -1);
  return true;
}

LRESULT CLCE050::OnOK(WORD, WORD, HWND, BOOL&) {
  HCURSOR old = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  struct Restore {
    HCURSOR c;
    ~Restore() { ::SetCursor(c); }
  } restore{old};
  cancel_ = 0;
  // The kind and its report ID.
  const LRESULT selected = ::SendDlgItemMessageW(m_hWnd, kKind, CB_GETCURSEL, 0, 0);
  std::u16string kind;
  if (selected >= 0) {
    const LRESULT n = ::SendDlgItemMessageW(m_hWnd, kKind, CB_GETLBTEXTLEN, selected, 0);
    kind.assign(static_cast<size_t>(n > 0 ? n : 0) + 1, u'\0');
    ::SendDlgItemMessageW(m_hWnd, kKind, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(kind.data()));
    kind.resize(static_cast<size_t>(n > 0 ? n : 0));
  }
  std::u16string reportId;
  for (const auto& k : kKinds)
    if (kind == k.kind) reportId = k.reportId;
  if (reportId.empty()) return Refuse(), 0;
  // The instance path.
  const std::u16string typed = ControlText(m_hWnd, kInstance);
  if (typed.empty()) return Refuse(), 0;
  if (RefusePathLength(typed)) return 0;
  const std::u16string path = TrimBlanks(typed);
  if (path.empty() || HasReservedDeviceName(path)) return Refuse(), 0;
  if (!statement_ || !console_) return Refuse(), 0;
  bool stay = false;
  const HRESULT hr = Import(reportId, path, stay);
  if (stay) return 0;
  if (FAILED(hr)) return Refuse(), 0;
  ListView_DeleteAllItems(GetDlgItem(kTaxonomies));
  ListView_DeleteAllItems(GetDlgItem(kLinkbases));
  EndDialog(1);
  return 0;
}

HRESULT CLCE050::Import(const std::u16string& reportId, const std::u16string& path, bool& stay) {
  CComObject<CLCXBRLWorker>* created = nullptr;
  HRESULT hr = CComObject<CLCXBRLWorker>::CreateInstance(&created);
  if (FAILED(hr)) return hr;
  CComPtr<ICLCXBRLWorker> worker(created);
  hr = worker->SetInstanceFile(CComBSTR(reportId.c_str()), CComBSTR(path.c_str()));
  if (FAILED(hr)) return hr;
  if (Checked()) {
    for (int id : {kTaxonomies, kLinkbases}) {
      HWND list = GetDlgItem(id);
      for (int r = 0, n = ListView_GetItemCount(list); r < n; ++r) {
        const std::u16string uri = RowText(list, r, 0), file = RowText(list, r, 1);
        if (HasReservedDeviceName(file)) return E_INVALIDARG;
        if (id == kTaxonomies)
          worker->SetTaxonomyFile(CComBSTR(file.c_str()), CComBSTR(uri.c_str()));
        else
          worker->SetLinkBaseFile(CComBSTR(file.c_str()), CComBSTR(uri.c_str()));
      }
    }
  }

  // The instance's characters.
  {
    auto failed = [&](HRESULT code) {
      CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, code);
      CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCE050::OnOK", "UNICODEチェックに失敗しました", code);
      return FAILED(code) ? code : E_FAIL;
    };
    CComPtr<IDispatch> session, checker;
    if (FAILED(hr = CreateObject(u"pfj.CLCNET", &session)) || !session) return failed(hr);
    if (FAILED(hr = CreateObject(u"{615603C4-F899-4E77-8AA9-54CD774418D4}", &checker)) || !checker)
      return failed(hr);
    CComVariant r;
    if (FAILED(hr = com::CallByName(checker, u"SetMaxErrorCount", r, {CComVariant(50L)}))) return failed(hr);
    CComVariant errors;
    if (FAILED(hr = com::CallByName(checker, u"CheckCharCode", errors, {CComVariant(path.c_str())})))
      return failed(hr);
    if (errors.vt == (VT_ARRAY | VT_DISPATCH)) {
      CComVariant over;
      if (FAILED(hr = com::CallByName(checker, u"IsOverMaxError", over))) return failed(hr);
      CComVariant overFlag(over.vt == VT_BOOL && over.boolVal != VARIANT_FALSE);
      if (FAILED(hr = com::CallByName(session, u"SetVolatilProperty", r,
                                      {CComVariant(u"CLCX050_ErrorList"), errors})) ||
          FAILED(hr = com::CallByName(session, u"SetVolatilProperty", r,
                                      {CComVariant(u"CLCX050_IsOverMaxError"), overFlag})))
        return failed(hr);
      CComVariant shown;
      hr = com::CallByName(console_, u"ShowDialog", shown,
                           {CComVariant(u"pfj.CLCX050Call"), com::MissingArgument()});
      com::CallByName(session, u"SetVolatilProperty", r,
                      {CComVariant(u"CLCX050_ErrorList"), CComVariant(u"")});
      com::CallByName(session, u"SetVolatilProperty", r,
                      {CComVariant(u"CLCX050_IsOverMaxError"), CComVariant(u"")});
      if (FAILED(hr)) return failed(hr);
      stay = true;
      return S_OK;
    }
    if (errors.vt != VT_EMPTY) return failed(E_UNEXPECTED);
  }

  // The import itself.
  CComVariant resourceManager;
  if (FAILED(hr = com::GetByName(console_, u"ResourceManager", resourceManager))) return hr;
  CComPtr<IDispatch> rm = resourceManager.vt == VT_DISPATCH ? resourceManager.pdispVal : nullptr;
  hr = worker->ImportXBRL(statement_, rm);
  if (hr == E_NOTIMPL || hr == E_NOINTERFACE) {
    ShowMessage(console_, hr == E_NOTIMPL ? u"HCL8190W" : u"HCL8180W", m_hWnd);
    stay = true;
    return S_OK;
  }
  return hr;
}

}  // namespace qebo::qbstatements
