#include "DialogSupport.h"

#include <commdlg.h>

#include <cctype>
#include <filesystem>

#include <com/latebound.h>
#include <com/text.h>
#include <winapi/qeboroot.h>

namespace qebo::qbstatements {

namespace {

const char kModuleTag = 0;

bool Blank(char16_t c) {
  return c == u' ' || c == u'\u3000' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\v' || c == u'\b';
}

bool Reserved(std::string_view component) {
  std::string name(component.substr(0, component.find('.')));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.size() == 3) return name == "AUX" || name == "CON" || name == "NUL" || name == "PRN";
  if (name.size() == 4)
    return (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '1' && name[3] <= '9';
  return name == "CLOCK$";
}

}  // namespace

HINSTANCE DialogModule() { return reinterpret_cast<HINSTANCE>(const_cast<char*>(&kModuleTag)); }

std::u16string TrimBlanks(std::u16string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return std::u16string(s);
}

bool HasReservedDeviceName(std::u16string_view path) {
  const std::string p = wideToAcp(path);
  size_t at = p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' ? 2 : 0;
  std::string component;
  auto check = [&](bool last) {
    std::string_view c(component);
    if (last) {
      const size_t colon = c.rfind(':');
      if (colon != std::string_view::npos) c = c.substr(0, colon);
    }
    return Reserved(c);
  };
  for (; at < p.size(); ++at) {
    const unsigned char b = static_cast<unsigned char>(p[at]);
    if (isAcpLeadByte(b) && at + 1 < p.size()) {
      component += p[at];
      component += p[++at];
      continue;
    }
    if (b == '\\' || b == '/') {
      if (check(false)) return true;
      component.clear();
      continue;
    }
    component += static_cast<char>(b);
  }
  return check(true);
}

std::u16string FullLongPath(const std::u16string& path) {
  WCHAR full[1024] = {};
  const DWORD n = GetFullPathNameW(path.c_str(), 1024, full, nullptr);
  if (n == 0 || n >= 1024) return {};
  WCHAR longPath[1024] = {};
  const DWORD m = GetLongPathNameW(full, longPath, 1024);
  if (m == 0 || m >= 1024) return {};
  return std::u16string(longPath, m);
}

bool PathTooLong(const std::u16string& typed) {
  if (typed.size() > kMaxPathChars) return true;
  if (GetFileAttributesW(typed.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  const std::u16string full = FullLongPath(typed);
  return full.empty() || full.size() > kMaxPathChars;
}

std::u16string ControlText(HWND dialog, int id) {
  const int n = GetWindowTextLengthW(GetDlgItem(dialog, id));
  std::u16string text(static_cast<size_t>(n) + 1, u'\0');
  GetDlgItemTextW(dialog, id, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}

HRESULT ShowMessage(IDispatch* console, const char16_t* code, HWND owner) {
  if (!console) return E_POINTER;
  CComVariant result;
  CComVariant window(static_cast<LONG>(reinterpret_cast<intptr_t>(owner)));
  return com::CallByName(console, u"MessageBox", result,
                         {CComVariant(code), com::MissingArgument(), com::MissingArgument(), window});
}

std::u16string BrowseFile(HWND owner, IDispatch* console, const char16_t* title,
                          const std::u16string& filter) {
  std::u16string folder;
  if (console) {
    CComVariant last;
    if (SUCCEEDED(com::CallByName(console, u"GetLastPreservationPath", last)) && last.vt == VT_BSTR) {
      folder = com::BstrText(last.bstrVal);
      const DWORD a = GetFileAttributesW(folder.c_str());
      if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) folder.clear();
    }
  }
  if (folder.empty()) {
    const std::string documents =
        (std::filesystem::path(std::getenv("HOME") ? std::getenv("HOME") : "") / "Documents").string();
    std::error_code ec;
    if (std::filesystem::is_directory(documents, ec)) folder = windowsPath(documents);
  }
  for (;;) {
    WCHAR buffer[MAX_PATH] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title;
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameW(&ofn)) return {};
    const std::u16string full = FullLongPath(buffer);
    if (!full.empty() && full.size() <= kMaxPathChars) {
      if (console) {
        const size_t cut = full.find_last_of(u"\\/");
        CComVariant ignored;
        com::CallByName(console, u"SetLastPreservationPath", ignored,
                        {CComVariant(full.substr(0, cut == std::u16string::npos ? 0 : cut).c_str())});
      }
      return full;
    }
    ShowMessage(console, u"HCL3550E", owner);
  }
}

std::u16string Filter(std::initializer_list<std::u16string_view> pieces) {
  std::u16string out;
  for (std::u16string_view p : pieces) {
    out += p;
    out += u'\0';
  }
  return out;
}

ObjectCreator& CreateObjectHook() {
  static ObjectCreator hook;
  return hook;
}

HRESULT CreateObject(std::u16string_view id, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (const ObjectCreator& hook = CreateObjectHook()) {
    const HRESULT hr = hook(id, out);
    if (hr != S_FALSE) return hr;
  }
  const std::u16string text(id);
  CLSID clsid;
  HRESULT hr =
      text.starts_with(u'{') ? CLSIDFromString(text.c_str(), &clsid) : CLSIDFromProgID(text.c_str(), &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(out));
}

}  // namespace qebo::qbstatements
