#include "CLCValidateDialog.h"

#include <qeboui.h>
#include <sys/stat.h>
#include <windows.h>

#include <com/latebound.h>
#include <com/text.h>
#include <qbcommon.h>
#include <winapi/qeboroot.h>

#include "ErrorLocation.h"
#include "Messages.h"

namespace qebo::qbschemacheck {

namespace {

constexpr char16_t kDialogLock[] = u"qbschemacheck.dialog";
constexpr DWORD kLockWaitMs = 60000;
constexpr int kStaticText = 207, kList = 202, kPrint = 203, kSave = 204, kHelp = 205;
constexpr long kHelpTopic = 93;
constexpr long kFileTypeAll = 128;  // CL_FILETYPE_ALL

// The library's dialogs are registered under this module handle.
const char kModuleTag = 0;

qebo::ui::DialogTemplate Template() {
  using qebo::ui::DialogItem;
  qebo::ui::DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 343;
  t.cy = 194;
  t.caption = u"スキーマチェックエラー: SC00X999";
  t.fontFace = u"ＭＳ Ｐゴシック";
  t.pointSize = 9;
  t.items = {
      DialogItem{u"Static", kStaticText, u"", 10, 6, 320, 32, SS_LEFT},
      DialogItem{u"ListBox", kList, u"", 12, 42, 318, 113, LBS_NOSEL | WS_VSCROLL | WS_HSCROLL | WS_BORDER},
      DialogItem{u"Button", IDOK, u"OK", 100, 165, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      DialogItem{u"Button", kPrint, u"印刷(&P)", 160, 165, 50, 14, WS_TABSTOP},
      DialogItem{u"Button", kSave, u"保存(&V)", 220, 165, 50, 14, WS_TABSTOP},
      DialogItem{u"Button", kHelp, u"ヘルプ(&H)", 280, 165, 50, 14, WS_TABSTOP},
  };
  return t;
}

// Splits at CR LF, dropping empty pieces.
void AppendPieces(std::vector<std::u16string>& out, const std::u16string& text) {
  size_t start = 0;
  for (;;) {
    size_t at = text.find(u"\r\n", start);
    std::u16string piece = text.substr(start, at == std::u16string::npos ? at : at - start);
    if (!piece.empty()) out.push_back(piece);
    if (at == std::u16string::npos) return;
    start = at + 2;
  }
}

VARIANT Text(const std::u16string& s, CComBSTR& keep) {
  keep = s.c_str();
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = keep;
  return v;
}
VARIANT Long(long n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

}  // namespace

ErrorListText ErrorListText::Build(const CLCXSValidateHandler& handler, IDispatch* console) {
  ErrorListText out;
  bool first = true;
  for (const CLCInvalidInfo& r : handler.records()) {
    const std::u16string location = r.context.empty() ? std::u16string() : ErrorLocation(r.context, console);
    if (!r.message) {
      LogMessage(__FILE__, __LINE__, "CLCValidateDialog::OnInitDialog", 12002, 0);
      continue;
    }
    const std::u16string message =
        handler.dictionary() ? handler.dictionary()->translate(r.message->c_str()) : *r.message;
    if (!first) out.list.push_back(u"");
    if (!location.empty()) out.list.push_back(location);
    out.list.push_back(message);
    out.longest = std::max({out.longest, location.size(), message.size()});
    AppendPieces(out.print, (first ? u"" : u" \r\n") + location + u"\r\n" + message);
    first = false;
  }
  return out;
}

std::string ErrorListText::SavedBytes() const {
  std::u16string text;
  for (const auto& line : list) {
    text += line.substr(0, longest);
    text += u"\r\n";
  }
  return wideToUtf8(text);
}

std::u16string SaveErrorList(const std::u16string& chosen, const std::string& bytes) {
  std::u16string path = chosen;
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\x3000'; };
  while (!path.empty() && blank(path.front())) path.erase(0, 1);
  while (!path.empty() && blank(path.back())) path.pop_back();
  const std::string shown = wideToUtf8(path);
  if (path.empty() || HasReservedDeviceName(path)) {
    LogMessage(__FILE__, __LINE__, "CLCValidateDialog::OnClickedSave", 12003, 0, shown);
    return u"HCL3410E";
  }
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      !CLCFileCoreInterFace::IsWriteFile(path.c_str(), static_cast<DWORD>(bytes.size()))) {
    LogMessage(__FILE__, __LINE__, "CLCValidateDialog::OnClickedSave", 12004, 0, shown);
    return u"HCL8000E";
  }
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  attributes == INVALID_FILE_ATTRIBUTES ? FILE_ATTRIBUTE_NORMAL : attributes, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    LogMessage(__FILE__, __LINE__, "CLCValidateDialog::OnClickedSave", 12004, 0, shown);
    return u"HCL3330E";
  }
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  if (!ok) {
    LogMessage(__FILE__, __LINE__, "CLCValidateDialog::OnClickedSave", 12004, 0, shown);
    return u"HCL3260E";
  }
  return u"";
}

HINSTANCE CLCValidateDialog::GetDialogModule() {
  static const HINSTANCE module = [] {
    HINSTANCE m = reinterpret_cast<HINSTANCE>(const_cast<char*>(&kModuleTag));
    qebo::ui::registerDialog(m, IDD, Template());
    return m;
  }();
  return module;
}

CLCValidateDialog::CLCValidateDialog(CLCXSValidateHandler& handler, IDispatch* console,
                                     std::u16string stateName)
    : handler_(handler), console_(console), stateName_(std::move(stateName)), lock_(kDialogLock) {}

CLCValidateDialog::~CLCValidateDialog() { handler_.clearInvalidInfo(); }

bool CLCValidateDialog::Lock(const char* where) {
  if (lock_.Acquire(kLockWaitMs)) return true;
  LogMessage(__FILE__, __LINE__, where, 12008, 0, static_cast<long>(kLockWaitMs), 0);
  LogMessage(__FILE__, __LINE__, where, 12001, 0);
  return false;
}

void CLCValidateDialog::Message(const VARIANT& message) {
  if (!console_) return;
  CComVariant result;
  VARIANT empty;
  VariantInit(&empty);
  com::CallByName(console_, u"MessageBox", result,
                  {message, empty, empty, Long(static_cast<long>(reinterpret_cast<intptr_t>(m_hWnd)))});
}

LRESULT CLCValidateDialog::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  if (!Lock("CLCValidateDialog::OnInitDialog")) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  text_ = ErrorListText::Build(handler_, console_);
  HWND list = GetDlgItem(kList);
  HDC dc = ::GetDC(list);
  HGDIOBJ font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  int extent = 0;
  for (const auto& line : text_.list) {
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SIZE size{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
    extent = std::max(extent, static_cast<int>(size.cx + metrics.tmAveCharWidth + 5));
  }
  SelectObject(dc, font);
  ::ReleaseDC(list, dc);
  if (extent) ::SendMessageW(list, LB_SETHORIZONTALEXTENT, extent, 0);
  SetCursor(old);
  if (!console_) {
    ::EnableWindow(GetDlgItem(kPrint), FALSE);
    ::EnableWindow(GetDlgItem(kSave), FALSE);
  }
  const std::u16string intro =
      u"XML構造チェックエラーです。\nエラーの内容はヘルプ（トラブルシューティング ： "
      u"スキーマチェックエラーが出てしまった）を参照してください。\n\n申告・申請等名称：" +
      stateName_;
  ::SetDlgItemTextW(m_hWnd, kStaticText, intro.c_str());
  lock_.Release();
  return TRUE;
}

LRESULT CLCValidateDialog::OnOK(WORD, WORD, HWND, BOOL&) {
  const bool locked = Lock("CLCValidateDialog::OnOK");
  EndDialog(IDOK);
  if (locked) lock_.Release();
  return 0;
}

LRESULT CLCValidateDialog::OnCancel(WORD, WORD, HWND, BOOL&) {
  const bool locked = Lock("CLCValidateDialog::OnCancel");
  EndDialog(IDCANCEL);
  if (locked) lock_.Release();
  return 0;
}

LRESULT CLCValidateDialog::OnClickedHelp(WORD, WORD, HWND, BOOL&) {
  if (!console_) return 0;
  CComBSTR none(u"");
  CComVariant result;
  com::CallByName(console_, u"ShowHelp", result, {Text(u"", none), Long(kHelpTopic)});
  return 0;
}

LRESULT CLCValidateDialog::OnClickedPrint(WORD, WORD, HWND, BOOL&) {
  if (!Lock("CLCValidateDialog::OnClickedPrint")) return 0;
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (!CLCUtil::HasPrinter()) {
    LogMessage(__FILE__, __LINE__, "CLCValidateDialog::OnClickedPrint", 12005, 0);
    CComBSTR code;
    Message(Text(u"HCL3490E", code));
  } else if (!CLCUtil::PrintData(u"スキーマチェックエラー", &text_.print)) {
    LogMessage(__FILE__, __LINE__, "CLCValidateDialog::OnClickedPrint", 12007, 0);
  }
  SetCursor(old);
  lock_.Release();
  return 0;
}

LRESULT CLCValidateDialog::OnClickedSave(WORD, WORD, HWND, BOOL&) {
  if (!Lock("CLCValidateDialog::OnClickedSave")) return 0;
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  CComBSTR title, name;
  CComVariant chosen;
  com::CallByName(console_, u"GetSaveFileName", chosen,
                  {Text(u"保存ファイル設定: SC00K032", title), Long(kFileTypeAll),
                   Text(u"スキーマチェックエラー.txt", name),
                   Long(static_cast<long>(reinterpret_cast<intptr_t>(m_hWnd)))});
  if (chosen.vt == VT_BSTR && !com::BstrView(chosen.bstrVal).empty()) {
    const std::u16string code =
        SaveErrorList(std::u16string(com::BstrView(chosen.bstrVal)), text_.SavedBytes());
    if (code == u"HCL3410E") {
      _variant_t message = CLCUtil::CreateArray(u"HCL3410E", u"ファイル名", nullptr);
      Message(message);
    } else if (!code.empty()) {
      CComBSTR keep;
      Message(Text(code, keep));
    }
  }
  SetCursor(old);
  lock_.Release();
  return 0;
}

}  // namespace qebo::qbschemacheck
