// Text conversion for the loader and the writer: code page 932 and UTF-8 through the base
// layer's converter, other declared XML encodings through iconv.
#include <iconv.h>
#include <winapi/winnls.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "Codec.h"
#include "kvdom.h"

namespace qebo::kvdom {

std::string ToCodePage(const text& s, unsigned codePage, bool* lossy) {
  if (lossy) *lossy = false;
  if (s.empty()) return {};
  BOOL usedDefault = FALSE;
  BOOL* used = codePage == CP_UTF8 ? nullptr : &usedDefault;
  DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  int n =
      WideCharToMultiByte(codePage, flags, s.data(), int(s.size()), nullptr, 0, used ? "?" : nullptr, used);
  if (n <= 0) return {};
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(codePage, flags, s.data(), int(s.size()), out.data(), n, used ? "?" : nullptr, used);
  if (lossy) *lossy = usedDefault;
  return out;
}

bool FromCodePage(const std::string& bytes, unsigned codePage, text& out) {
  out.clear();
  if (bytes.empty()) return true;
  int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
  if (n <= 0) return false;
  out.resize(size_t(n));
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), out.data(), n);
  return true;
}

namespace {

bool FromIconv(const std::string& bytes, const std::string& encoding, text& out) {
  iconv_t cd = iconv_open("UTF-16LE", encoding.c_str());
  if (cd == iconv_t(-1)) return false;
  std::string buffer(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* o = buffer.data();
  size_t outLeft = buffer.size();
  size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == size_t(-1)) return false;
  size_t got = buffer.size() - outLeft;
  out.assign(got / 2, u'\0');
  for (size_t i = 0; i < got / 2; ++i)
    out[i] = char16_t(uint8_t(buffer[2 * i]) | (uint8_t(buffer[2 * i + 1]) << 8));
  return true;
}

text FromUtf16(const std::string& bytes, size_t skip, bool bigEndian) {
  text out;
  for (size_t i = skip; i + 1 < bytes.size(); i += 2) {
    uint8_t a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
    out.push_back(char16_t(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

// The encoding named in the XML declaration at the start of bytes (one-byte characters).
std::string DeclaredEncoding(const std::string& bytes) {
  if (bytes.compare(0, 5, "<?xml") != 0) return {};
  size_t end = bytes.find("?>");
  std::string decl = bytes.substr(0, end == std::string::npos ? std::min<size_t>(bytes.size(), 200) : end);
  size_t at = decl.find("encoding");
  if (at == std::string::npos) return {};
  at = decl.find_first_of("\"'", at);
  if (at == std::string::npos) return {};
  size_t close = decl.find(decl[at], at + 1);
  if (close == std::string::npos) return {};
  return decl.substr(at + 1, close - at - 1);
}

}  // namespace

bool DecodeXml(const std::string& bytes, text& out) {
  auto starts = [&](const char* p, size_t n) { return bytes.size() >= n && bytes.compare(0, n, p, n) == 0; };
  if (starts("\xFE\xFF", 2)) return out = FromUtf16(bytes, 2, true), true;
  if (starts("\xFF\xFE", 2)) return out = FromUtf16(bytes, 2, false), true;
  if (starts("\x00<\x00?", 4)) return out = FromUtf16(bytes, 0, true), true;
  if (starts("<\x00?\x00", 4)) return out = FromUtf16(bytes, 0, false), true;
  if (starts("\xEF\xBB\xBF", 3)) return FromCodePage(bytes.substr(3), CP_UTF8, out);
  std::string encoding = Lower(DeclaredEncoding(bytes));
  if (encoding.empty() || encoding == "utf-8" || encoding == "utf8") return FromCodePage(bytes, CP_UTF8, out);
  if (encoding == "shift_jis" || encoding == "shift-jis" || encoding == "sjis" || encoding == "x-sjis" ||
      encoding == "windows-31j" || encoding == "cp932" || encoding == "ms_kanji")
    return FromCodePage(bytes, 932, out);
  if (encoding == "euc-jp" || encoding == "x-euc-jp")
    return FromIconv(bytes, "EUC-JP-MS", out) || FromIconv(bytes, "EUC-JP", out);
  if (encoding == "utf-16") return out = FromUtf16(bytes, 0, false), true;
  return FromIconv(bytes, encoding, out);
}

std::string ToUtf16Bytes(const text& s, bool bom) {
  std::string out;
  out.reserve(s.size() * 2 + 2);
  if (bom) out += "\xFF\xFE";
  for (char16_t c : s) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
  return out;
}

bool ReadFileBytes(const std::string& path, std::string& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

namespace {
int Sjis(char16_t c) {
  std::string b = ToCodePage(text(1, c), 932, nullptr);
  if (b.size() != 2) return -1;
  return (uint8_t(b[0]) << 8) | uint8_t(b[1]);
}
}  // namespace

bool IsUserDefinedChar(char16_t c) {
  int code = Sjis(c);
  if (code < 0xF040 || code > 0xF9FC) return false;
  int trail = code & 0xFF;
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
  return true;
}

bool IsVendorChar(char16_t c) {
  int code = Sjis(c);
  return (code >= 0x8740 && code <= 0x879C) || (code >= 0xED40 && code <= 0xEEFC) ||
         (code >= 0xFA40 && code <= 0xFC4B);
}

void EscapeUnmappableChars(text& s) {
  text out;
  out.reserve(s.size());
  for (char16_t c : s) {
    bool lossy = false;
    if (c < 0x80) {
      out.push_back(c);
      continue;
    }
    ToCodePage(text(1, c), 932, &lossy);
    if (lossy || IsUserDefinedChar(c) || IsVendorChar(c)) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "&#x%04X;", unsigned(c));
      for (char* p = buffer; *p; ++p) out.push_back(char16_t(*p));
    } else {
      out.push_back(c);
    }
  }
  s = std::move(out);
}

bool IsNameStartChar(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':') return true;
  if (c < 0xC0) return false;
  if (c == 0xD7 || c == 0xF7) return false;
  // Letters of the scripts in use: Latin, Greek, Cyrillic, Hebrew, Arabic, kana, CJK, Hangul.
  static const char32_t kRanges[][2] = {{0xC0, 0x2FF},    {0x386, 0x3FF},   {0x400, 0x4FF},
                                        {0x5D0, 0x5EA},   {0x621, 0x64A},   {0x3007, 0x3007},
                                        {0x3021, 0x3029}, {0x3041, 0x3094}, {0x30A1, 0x30FA},
                                        {0x3105, 0x312C}, {0x4E00, 0x9FA5}, {0xAC00, 0xD7A3}};
  for (auto& r : kRanges)
    if (c >= r[0] && c <= r[1]) return true;
  return false;
}

bool IsNameChar(char32_t c) {
  if (IsNameStartChar(c) || (c >= '0' && c <= '9') || c == '.' || c == '-') return true;
  static const char32_t kRanges[][2] = {
      {0xB7, 0xB7},     {0x2D0, 0x2D1},   {0x300, 0x36F},   {0x387, 0x387},   {0x640, 0x640},  {0x660, 0x669},
      {0x3005, 0x3005}, {0x3031, 0x3035}, {0x3099, 0x309A}, {0x309D, 0x309E}, {0x30FC, 0x30FE}};
  for (auto& r : kRanges)
    if (c >= r[0] && c <= r[1]) return true;
  return false;
}

bool InsertDoctype(text& document, const text& declaration) {
  text decl = declaration;
  while (!decl.empty() &&
         (decl.back() == u' ' || decl.back() == u'\r' || decl.back() == u'\n' || decl.back() == u'\t'))
    decl.pop_back();
  size_t b = decl.find_first_not_of(u" \t\r\n");
  if (b == text::npos) return true;
  decl = decl.substr(b);
  text normal;
  for (size_t i = 0; i < decl.size(); ++i) {
    if (decl[i] == u'\r') {
      if (i + 1 < decl.size() && decl[i + 1] == u'\n') ++i;
      normal += u"\r\n";
    } else if (decl[i] == u'\n') {
      normal += u"\r\n";
    } else {
      normal.push_back(decl[i]);
    }
  }
  if (document.find(u"<!DOCTYPE") != text::npos) return false;
  size_t pi = document.find(u"?>");
  if (pi == text::npos) return false;
  size_t lt = document.find(u'<', pi);
  if (lt == text::npos) return false;
  document.insert(lt, normal + u"\r\n");
  return true;
}

}  // namespace qebo::kvdom
