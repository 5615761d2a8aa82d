#include "FileEncoding.h"

#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <winapi/winnls.h>

#include "CCharConvertor.h"
#include "PathUtil.h"

namespace qebo::kvsheet {

namespace {

constexpr size_t kMaxFile = size_t(256) << 20;

std::optional<std::string> readFile(std::u16string_view path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string data;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    data.append(buf, size_t(in.gcount()));
    if (data.size() > kMaxFile) return std::nullopt;
  }
  return data;
}

bool writeFile(std::u16string_view path, std::string_view bytes) {
  std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out.flush());
}

std::string encodeUtf16(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
  return out;
}

// Text in an encoding iconv knows (EUC-JP, ISO-2022-JP, ...); invalid input becomes "?".
std::u16string viaIconv(std::string_view bytes, const std::string& encoding) {
  iconv_t cd = iconv_open("UTF-16LE", encoding.c_str());
  if (cd == iconv_t(-1)) return qebo::utf8ToWide(bytes);
  std::u16string out;
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char16_t buf[4096];
  while (inLeft > 0) {
    char* o = reinterpret_cast<char*>(buf);
    size_t oLeft = sizeof buf;
    size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, (sizeof buf - oLeft) / 2);
    if (rc == size_t(-1) && errno != E2BIG) {
      out.push_back(u'?');
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

std::string lowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  }
  return s;
}

}  // namespace

std::u16string DecodeUtf16(std::string_view b) {
  bool big = false;
  if (b.size() >= 2 && uint8_t(b[0]) == 0xFE && uint8_t(b[1]) == 0xFF) {
    big = true;
    b.remove_prefix(2);
  } else if (b.size() >= 2 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xFE) {
    b.remove_prefix(2);
  }
  std::u16string out;
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    uint8_t x = uint8_t(b[i]), y = uint8_t(b[i + 1]);
    out.push_back(big ? char16_t(x << 8 | y) : char16_t(y << 8 | x));
  }
  return out;
}

std::optional<std::u16string> DecodeXml(std::string_view b) {
  auto starts = [&](std::string_view p) { return b.substr(0, p.size()) == p; };
  if (starts("\xEF\xBB\xBF")) return qebo::utf8ToWide(b.substr(3));
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) return DecodeUtf16(b);
  if (starts(std::string_view("<\0?\0", 4))) return DecodeUtf16(b);
  if (starts(std::string_view("\0<\0?", 4))) return DecodeUtf16("\xFE\xFF" + std::string(b));
  // The declaration's encoding, read in ASCII.
  std::string head(b.substr(0, std::min<size_t>(b.size(), 512)));
  std::string encoding = "utf-8";
  size_t decl = head.find("<?xml");
  size_t end = head.find("?>");
  if (decl != std::string::npos && end != std::string::npos) {
    std::string d = head.substr(decl, end - decl);
    size_t e = d.find("encoding");
    if (e != std::string::npos) {
      size_t q = d.find_first_of("\"'", e);
      if (q != std::string::npos) {
        size_t q2 = d.find(d[q], q + 1);
        if (q2 != std::string::npos) encoding = lowerAscii(d.substr(q + 1, q2 - q - 1));
      }
    }
  }
  if (encoding == "shift_jis" || encoding == "shift-jis" || encoding == "sjis" || encoding == "windows-31j" ||
      encoding == "cp932" || encoding == "x-sjis") {
    return qebo::acpToWide(b);
  }
  if (encoding == "utf-8" || encoding == "utf8") return qebo::utf8ToWide(b);
  if (encoding == "utf-16") return DecodeUtf16(b);
  return viaIconv(b, encoding);
}

bool ConvertFileEncoding(std::u16string_view source, std::u16string_view target, int mode, int option) {
  if (mode < 0 || mode > 5 || option < 0 || option > 3) return false;
  std::optional<std::string> bytes = readFile(source);
  if (!bytes) return false;
  std::u16string text;
  switch (mode) {
    case 0:
    case 1:
      text = qebo::acpToWide(*bytes);
      break;
    case 3:
    case 4:
      text = DecodeUtf16(*bytes);
      break;
    default: {
      auto decoded = DecodeXml(*bytes);
      if (!decoded) return false;
      text = *decoded;
    }
  }
  std::string out;
  switch (mode) {
    case 0:
    case 4:
      out = qebo::wideToUtf8(text);
      break;
    case 1:
    case 5:
      out = encodeUtf16(text);
      break;
    default: {
      CCharConvertor conv;
      out = conv.ToNarrow(text);
    }
  }
  return writeFile(target, out);
}

bool ConvertFileEncodingInPlace(std::u16string_view path, int mode, int option) {
  std::u16string copy;
  if (!GetTempFileNameWithExt(u"txt", copy)) return false;
  std::optional<std::string> original = readFile(path);
  if (!original || !writeFile(copy, *original)) {
    unlink(NativePath(copy).c_str());
    return false;
  }
  bool ok = ConvertFileEncoding(copy, path, mode, option);
  if (!ok) writeFile(path, *original);
  unlink(NativePath(copy).c_str());
  return ok;
}

bool InsertDoctype(std::u16string_view path, std::u16string_view declaration) {
  std::u16string decl(declaration);
  while (!decl.empty() &&
         (decl.front() == u' ' || decl.front() == u'\t' || decl.front() == u'\r' || decl.front() == u'\n')) {
    decl.erase(decl.begin());
  }
  while (!decl.empty() &&
         (decl.back() == u' ' || decl.back() == u'\t' || decl.back() == u'\r' || decl.back() == u'\n')) {
    decl.pop_back();
  }
  if (decl.empty()) return true;
  std::u16string normal;
  for (size_t i = 0; i < decl.size(); ++i) {
    if (decl[i] == u'\r' || decl[i] == u'\n') {
      if (decl[i] == u'\r' && i + 1 < decl.size() && decl[i + 1] == u'\n') ++i;
      normal += u"\r\n";
    } else {
      normal.push_back(decl[i]);
    }
  }
  std::optional<std::string> bytes = readFile(path);
  if (!bytes) return false;
  std::u16string text = DecodeUtf16(*bytes);
  if (text.find(u"<!DOCTYPE") != std::u16string::npos) return false;
  size_t pi = text.find(u"?>");
  if (pi == std::u16string::npos) return false;
  size_t lt = text.find(u'<', pi + 2);
  if (lt == std::u16string::npos) return false;
  text.insert(lt, normal + u"\r\n");
  return writeFile(path, encodeUtf16(text));
}

}  // namespace qebo::kvsheet
