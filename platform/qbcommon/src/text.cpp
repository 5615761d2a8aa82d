// Narrow and wide texts of the library.
#include <cstdio>
#include <cstring>

#include <winapi/winnls.h>

#include "internal.h"

namespace qbc {

bool isUtf8(std::string_view bytes) {
  size_t i = 0, n = bytes.size();
  while (i < n) {
    unsigned char c = (unsigned char)bytes[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    unsigned min;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, min = 0x80, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, min = 0x800, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, min = 0x10000, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      unsigned char t = (unsigned char)bytes[i + k];
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

std::u16string acpToWide(std::string_view text) { return qebo::acpToWide(text); }
std::string wideToAcp(std::u16string_view text) { return qebo::wideToAcp(text); }
std::u16string utf8ToWide(std::string_view text) { return qebo::utf8ToWide(text); }
std::string wideToUtf8(std::u16string_view text) { return qebo::wideToUtf8(text); }

std::u16string textToWide(const char* text) {
  if (!text) return {};
  std::string_view bytes(text);
  return isUtf8(bytes) ? utf8ToWide(bytes) : acpToWide(bytes);
}

std::string textToUtf8(const char* text) {
  if (!text) return {};
  std::string_view bytes(text);
  return isUtf8(bytes) ? std::string(bytes) : wideToUtf8(acpToWide(bytes));
}

std::string formatLogLine(const SYSTEMTIME& t, const char* file, int line, const char* function,
                          std::string_view messageUtf8, int code) {
  char stamp[64];
  snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
           t.wMinute, t.wSecond);
  std::string source = file ? file : "";
  size_t slash = source.find_last_of("/\\");
  if (slash != std::string::npos) source.erase(0, slash + 1);
  std::string message(messageUtf8);
  for (char& c : message)
    if (c == '\r' || c == '\n') c = ' ';
  char codeText[16];
  if (code < 0)
    snprintf(codeText, sizeof codeText, "0x%08X", (unsigned)code);
  else
    snprintf(codeText, sizeof codeText, "%d", code);
  std::string out = stamp;
  out += ',';
  out += source;
  out += ',';
  out += std::to_string(line);
  out += ',';
  out += textToUtf8(function);
  out += ',';
  out += message;
  out += ',';
  out += codeText;
  return out;
}

}  // namespace qbc
