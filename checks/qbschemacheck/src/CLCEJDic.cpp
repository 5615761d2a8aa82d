#include "CLCEJDic.h"

#include <fstream>
#include <sstream>

#include <qbcommon.h>
#include <windows.h>
#include <winapi/qeboroot.h>

#include "Messages.h"

namespace qebo::qbschemacheck {

namespace {

constexpr char kLoad[] = "CLCEJDic::load()";
constexpr char kTranslate[] = "CLCEJDic::translate()";

bool Reserved(std::u16string_view component) {
  std::u16string_view base = component.substr(0, component.find(u'.'));
  std::string upper;
  for (char16_t c : base) {
    if (c >= 0x80) return false;
    upper += static_cast<char>(c >= u'a' && c <= u'z' ? c - 32 : c);
  }
  if (upper == "AUX" || upper == "CON" || upper == "NUL" || upper == "PRN" || upper == "CLOCK$") return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

std::u16string Trim(std::u16string_view s) {
  auto blank = [](char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\x3000';
  };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::u16string(s);
}

}  // namespace

bool HasReservedDeviceName(std::u16string_view path) {
  if (path.size() >= 2 && path[1] == u':' && ((path[0] | 0x20) >= u'a' && (path[0] | 0x20) <= u'z'))
    path.remove_prefix(2);
  size_t start = 0;
  for (;;) {
    size_t sep = path.find_first_of(u"\\/", start);
    std::u16string_view component = path.substr(start, sep == std::u16string_view::npos ? sep : sep - start);
    if (sep == std::u16string_view::npos) component = component.substr(0, component.find(u':'));
    if (!component.empty() && Reserved(component)) return true;
    if (sep == std::u16string_view::npos) return false;
    start = sep + 1;
  }
}

void CLCEJDic::setFileName(std::u16string name) {
  fileName_ = std::move(name);
  buffer_.reset();
  pairs_.clear();
}

int CLCEJDic::load() {
  if (buffer_ && !pairs_.empty()) {
    LogMessage(__FILE__, __LINE__, kLoad, kMsgDicLoaded, 0);
    return 1;
  }
  if (fileName_.empty()) {
    LogMessage(__FILE__, __LINE__, kLoad, kMsgDicNoName, 11);
    return 0;
  }
  const std::u16string name = Trim(fileName_);
  const std::string shown = wideToUtf8(name);
  if (HasReservedDeviceName(name)) {
    LogMessage(__FILE__, __LINE__, kLoad, kMsgBadFileName, 13, shown);
    return 0;
  }
  std::ifstream in(nativePath(name), std::ios::binary);
  std::ostringstream bytes;
  if (!in || !(bytes << in.rdbuf()) || bytes.str().empty()) {
    LogMessage(__FILE__, __LINE__, kLoad, kMsgDicUnreadable, static_cast<int>(ERROR_READ_FAULT), shown);
    return 0;
  }
  buffer_ = bytes.str();
  const std::string& b = *buffer_;

  // One pass: fields in quotes, a comma between the two fields of a line, CR/LF ends a line.
  bool quoted = false, hasEntry = false, lineUsed = false;
  int field = 1;
  long line = 1, column = 0;
  std::string english, japanese;
  auto fail = [&] {
    LogMessage(__FILE__, __LINE__, kLoad, kMsgDicFormat, 0, line, column);
    pairs_.clear();
    return 0;
  };
  for (size_t i = 0; i < b.size(); ++i) {
    const unsigned char c = b[i];
    ++column;
    if (c == '"') {
      quoted = !quoted;
      lineUsed = true;
      continue;
    }
    if (quoted) {
      std::string& text = field == 1 ? english : japanese;
      hasEntry = true;
      text += static_cast<char>(c);
      if (isAcpLeadByte(c) && i + 1 < b.size()) {
        text += b[++i];
        ++column;
      }
      continue;
    }
    if (c == ',' && field == 1 && hasEntry) {
      field = 2;
      hasEntry = false;
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (field == 2) {
        pairs_.emplace_back(acpToWide(english), acpToWide(japanese));
        english.clear();
        japanese.clear();
        field = 1;
        hasEntry = false;
      } else if (lineUsed) {
        return fail();
      }
      if (c == '\r' && i + 1 < b.size() && b[i + 1] == '\n') ++i;
      ++line;
      column = 0;
      lineUsed = false;
      continue;
    }
    if (isAcpLeadByte(c)) {
      return fail();  // a double-byte character outside quotes, at its first byte
    }
    return fail();
  }
  // The last line may end without a line end.
  if (quoted || (field == 1 && lineUsed)) return fail();
  if (field == 2) pairs_.emplace_back(acpToWide(english), acpToWide(japanese));
  return pairs_.empty() ? 0 : 1;
}

std::u16string CLCEJDic::translate(const char16_t* text) {
  std::u16string work = text ? text : u"";
  if (!buffer_ && pairs_.empty() && !load()) return work;
  if (!text) {
    LogMessage(__FILE__, __LINE__, kTranslate, kMsgTranslateNothing, 0);
    return work;
  }
  if (pairs_.empty()) {
    LogMessage(__FILE__, __LINE__, kTranslate, kMsgDicNotLoaded, 0);
    return work;
  }
  for (const auto& [english, japanese] : pairs_) {
    if (english.empty()) continue;
    for (size_t at = work.find(english); at != std::u16string::npos; at = work.find(english, at)) {
      work.replace(at, english.size(), japanese);
      at += japanese.size();
    }
  }
  return work;
}

}  // namespace qebo::qbschemacheck
