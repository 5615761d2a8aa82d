// Table files, the browser and plain-text printing of CLCUtil, and the entry control's print.
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include <oleauto.h>
#include <winapi/qeboroot.h>

#include "internal.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_openHook;
std::function<bool(const std::u16string&)> g_printHook;

bool isHttpAddress(std::u16string_view address) {
  std::string lower;
  for (char16_t c : address.substr(0, 8)) lower += char(c < 0x80 ? tolower(c) : '?');
  bool http = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  if (!http) return false;
  for (char16_t c : address)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

// Hands a file path or an http(s) address to the desktop's opener: xdg-open started directly
// with the target as its one argument, and reaped in the background.
bool startOpener(const std::string& target) {
  std::function<bool(const std::string&)> hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_openHook;
  }
  if (hook) return hook(target);
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

std::string htmlEscape(std::u16string_view text) {
  std::string out;
  for (char c : qbc::wideToUtf8(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Writes UTF-8 text (with a byte-order mark, which browsers honour over any declaration) to a
// new temporary file with the extension and opens it.
bool openText(const std::string& utf8, const char* extension) {
  std::string bytes = "\xEF\xBB\xBF" + utf8;
  BSTR path = nullptr;
  if (CLCFileCoreInterFace::MakeTempFile(extension, reinterpret_cast<const BYTE*>(bytes.data()),
                                         (DWORD)bytes.size(), &path) != 0)
    return false;
  std::string native = qbc::nativeFromWide(std::u16string(path, SysStringLen(path)));
  SysFreeString(path);
  return startOpener(native);
}

std::string fileUrl(const std::string& native) {
  std::string url = "file://";
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : native) {
    if (isalnum(c) || strchr("/-._~", c)) {
      url += char(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

// The text of a VARIANT argument (a string, or bytes read as UTF-8); empty for anything else.
std::string variantText(const VARIANT* v) {
  while (v && v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
  if (!v || v->vt == VT_EMPTY || v->vt == VT_ERROR || v->vt == VT_NULL) return {};
  if (v->vt == VT_BSTR)
    return qbc::wideToUtf8(std::u16string_view(v->bstrVal ? v->bstrVal : u"", SysStringLen(v->bstrVal)));
  DWORD length = 0;
  BYTE* bytes = nullptr;
  if (CLCUtil::ConvertVARIANTtoLPBYTE(*v, &length, &bytes) != 0) return {};
  std::string out(reinterpret_cast<const char*>(bytes), length);
  CLCUtil::FreeByteArray(bytes);
  return out;
}

std::string percentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() + 0 && isxdigit((unsigned char)text[i + 1]) &&
               isxdigit((unsigned char)text[i + 2])) {
      out += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string escapeUtf8(const std::string& utf8) { return htmlEscape(qbc::utf8ToWide(utf8)); }

}  // namespace

bool CLCUtil::loadTableFile(const char* fileName, char** text) {
  if (!text) return false;
  *text = nullptr;
  if (!fileName || !*fileName) return false;
  std::u16string name = qbc::acpToWide(fileName);
  bool absolute = (name.size() >= 2 && name[1] == u':') || name[0] == u'\\' || name[0] == u'/';
  std::string native;
  try {
    native = absolute ? qbc::nativeFromWide(name)
                      : qbc::nativeFromWide(qbc::wideFromNative(qebo::dataRoot().string()) + u"/" + name);
  } catch (...) {
    return false;
  }
  std::string bytes;
  if (!qbc::readWhole(native, &bytes)) return false;
  auto copy = std::make_unique<char[]>(bytes.size() + 1);
  memcpy(copy.get(), bytes.data(), bytes.size());
  copy[bytes.size()] = 0;
  *text = copy.release();
  return true;
}

bool CLCUtil::openIE(const WCHAR* page) {
  if (!page) return false;
  return openText(qbc::wideToUtf8(page), "htm");
}

bool CLCUtil::openIE(const WCHAR* xmlText, const WCHAR* styleSheetPath) {
  if (!xmlText) return false;
  std::u16string xml = xmlText;
  // The file is written in UTF-8: the declaration must say so.
  if (xml.rfind(u"<?xml", 0) == 0) {
    size_t end = xml.find(u"?>");
    size_t enc = xml.find(u"encoding", 0);
    if (end != std::u16string::npos && enc != std::u16string::npos && enc < end) {
      size_t q1 = xml.find_first_of(u"\"'", enc);
      size_t q2 = q1 == std::u16string::npos ? q1 : xml.find(xml[q1], q1 + 1);
      if (q2 != std::u16string::npos && q2 < end) xml.replace(q1 + 1, q2 - q1 - 1, u"UTF-8");
    }
  }
  if (styleSheetPath && *styleSheetPath && xml.find(u"<?xml-stylesheet") == std::u16string::npos) {
    std::u16string pi =
        u"<?xml-stylesheet type=\"text/xsl\" href=\"" +
        qbc::utf8ToWide(htmlEscape(qbc::utf8ToWide(fileUrl(qbc::nativeFromWide(styleSheetPath))))) + u"\"?>";
    size_t at = xml.rfind(u"<?xml", 0) == 0 ? xml.find(u"?>") : std::u16string::npos;
    if (at == std::u16string::npos)
      xml.insert(0, pi);
    else
      xml.insert(at + 2, pi);
  }
  return openText(qbc::wideToUtf8(xml), "xml");
}

bool CLCUtil::openIE(const WCHAR* address, const VARIANT*, const VARIANT* targetFrame,
                     const VARIANT* postData, const VARIANT*) {
  if (!address || !isHttpAddress(address)) return false;
  std::string body = variantText(postData);
  if (body.empty()) return startOpener(qbc::wideToUtf8(address));
  // The opener cannot post: a page that posts the form fields there on loading stands in.
  std::string target = variantText(targetFrame);
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\"></head>"
      "<body onload=\"document.forms[0].submit()\">\n<form method=\"post\" action=\"" +
      htmlEscape(address) + "\"";
  if (!target.empty()) page += " target=\"" + escapeUtf8(target) + "\"";
  page += ">\n";
  size_t start = 0;
  while (start <= body.size()) {
    size_t amp = body.find('&', start);
    std::string pair = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    if (!pair.empty()) {
      size_t eq = pair.find('=');
      std::string name = percentDecode(pair.substr(0, eq));
      std::string value = eq == std::string::npos ? "" : percentDecode(pair.substr(eq + 1));
      page +=
          "<input type=\"hidden\" name=\"" + escapeUtf8(name) + "\" value=\"" + escapeUtf8(value) + "\">\n";
    }
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  page += "<noscript><input type=\"submit\"></noscript>\n</form></body></html>\n";
  return openText(page, "htm");
}

bool CLCUtil::canUseEdge() { return false; }

bool CLCUtil::openEdge(const WCHAR* page) { return openIE(page); }

void CLCUtil::SetOpenHook(std::function<bool(const std::string&)> hook) {
  std::lock_guard lock(g_hookMutex);
  g_openHook = std::move(hook);
}

bool CLCUtil::HasPrinter() {
  std::lock_guard lock(g_hookMutex);
  return static_cast<bool>(g_printHook);
}

void CLCUtil::MakePrintData(const WCHAR* line, CLCWStringList*& list) {
  if (!list) list = std::make_unique<CLCWStringList>().release();
  list->emplace_back(line ? line : u"");
}

bool CLCUtil::PrintData(const WCHAR* title, const CLCWStringList* list) {
  std::function<bool(const std::u16string&)> hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_printHook;
  }
  if (!hook) return false;
  std::u16string text = title ? title : u"";
  text += u"\n\n";
  if (list)
    for (const auto& line : *list) text += line + u"\n";
  return hook(text);
}

void CLCUtil::ClearPrintData(CLCWStringList*& list) {
  std::unique_ptr<CLCWStringList> owned(list);
  list = nullptr;
}

void CLCUtil::SetPrintHook(std::function<bool(const std::u16string&)> hook) {
  std::lock_guard lock(g_hookMutex);
  g_printHook = std::move(hook);
}

bool CLCPrintUtil::KVPrintWithKyotsuBango(HWND, HBITMAP, const WCHAR*, int, const WCHAR*, int, const WCHAR*,
                                          int, int, int, int, int, int, int, int) {
  qbc::logOnly(__FILE__, __LINE__, "CLCPrintUtil::KVPrintWithKyotsuBango",
               "帳票の印刷機能が組み込まれていないため印刷できません。", 0);
  return false;
}
