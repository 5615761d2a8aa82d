// Base64 and path syntax checks.
#include "internal.h"

namespace qbc {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string base64Encode(const void* data, size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  std::string out;
  out.reserve((length + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (length - i == 1) {
    unsigned v = p[i] << 16;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (length - i == 2) {
    unsigned v = (p[i] << 16) | (p[i + 1] << 8);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

bool base64Decode(std::string_view text, std::string* bytes) {
  std::string out;
  unsigned acc = 0;
  int bits = 0, pad = 0, count = 0;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    if (c == '=') {
      ++pad;
      ++count;
      continue;
    }
    int v = valueOf(c);
    if (v < 0 || pad) return false;  // a foreign character, or data after the padding
    acc = (acc << 6) | v;
    bits += 6;
    ++count;
    if (bits >= 8) {
      bits -= 8;
      out += char((acc >> bits) & 0xFF);
    }
  }
  if (count % 4 != 0 || pad > 2) return false;
  if (pad && (acc & ((1u << bits) - 1)) != 0) return false;  // bits that padding must leave 0
  *bytes = std::move(out);
  return true;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\x3000'; }

bool isReservedDeviceName(std::u16string_view component) {
  size_t end = component.find(u'.');
  std::u16string_view base = component.substr(0, end);
  while (!base.empty() && (base.back() == u' ')) base.remove_suffix(1);
  std::string upper;
  for (char16_t c : base) {
    if (c >= 0x80) return false;
    upper += char(c >= u'a' && c <= u'z' ? c - 32 : c);
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  if (upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0))
    return upper[3] >= '1' && upper[3] <= '9';
  return false;
}

int checkPathSyntax(std::u16string_view path) {
  if (path.empty()) return CLCFILE_EMPTY;
  if (path.size() >= MAX_PATH) return CLCFILE_TOOLONG;
  bool drive = path.size() >= 2 && path[1] == u':' && ((path[0] | 0x20) >= u'a' && (path[0] | 0x20) <= u'z');
  for (size_t i = 0; i < path.size(); ++i) {
    char16_t c = path[i];
    if (c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*')
      return CLCFILE_BADCHAR;
    if (c == u':' && !(drive && i == 1)) return CLCFILE_BADCHAR;
  }
  // Each component: no reserved device name; the last one is the file name.
  size_t start = drive ? 2 : 0;
  std::u16string_view last;
  while (start <= path.size()) {
    size_t sep = path.find_first_of(u"\\/", start);
    std::u16string_view component = path.substr(start, sep == std::u16string_view::npos ? sep : sep - start);
    if (!component.empty() && component != u"." && component != u".." && isReservedDeviceName(component))
      return CLCFILE_DEVICE;
    last = component;
    if (sep == std::u16string_view::npos) break;
    start = sep + 1;
  }
  if (last.empty() || last.find_first_not_of(u'.') == std::u16string_view::npos) return CLCFILE_BADNAME;
  if (last.back() == u'.' || last.back() == u' ') return CLCFILE_BADNAME;
  return CLCFILE_OK;
}

}  // namespace qbc
