// Lists, texts and paths of CLCUtil.
#include <cstring>
#include <memory>

#include "qbcommon.h"

namespace {

template <class Char>
Char* newText(std::basic_string_view<Char> text) {
  auto block = std::make_unique<Char[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), block.get());
  block[text.size()] = 0;
  return block.release();
}

}  // namespace

bool CLCUtil::convertList(const char* text, CLCTableList** list) {
  if (!list) return false;
  *list = nullptr;
  if (!text) return false;
  // Byte-wise scanning is safe for the ANSI code page: comma, quote and line breaks never
  // occur as the second byte of a double-byte character.
  auto rows = std::make_unique<CLCTableList>();
  CLCStringList row;
  std::string field;
  bool quoted = false, fieldQuoted = false, rowHasContent = false;
  auto endRow = [&] {
    if (rowHasContent) {
      row.push_back(std::move(field));
      rows->push_back(std::move(row));
    }
    row.clear();
    field.clear();
    fieldQuoted = false;
    rowHasContent = false;
  };
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (quoted) {
      if (c == '"') {
        if (p[1] == '"') {
          field += '"';
          ++p;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"' && field.empty() && !fieldQuoted) {
      quoted = fieldQuoted = true;  // only a quote that opens the field quotes it
      rowHasContent = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
      fieldQuoted = false;
      rowHasContent = true;
    } else if (c == '\n') {
      endRow();
    } else if (c == '\r' && p[1] == '\n') {
      // dropped before a line feed
    } else {
      field += c;
      rowHasContent = true;
    }
  }
  endRow();
  *list = rows.release();
  return true;
}

bool CLCUtil::split(const WCHAR* text, const WCHAR* separator, CLCWStringList** list) {
  if (!list) return false;
  *list = nullptr;
  if (!text) return false;
  auto pieces = std::make_unique<CLCWStringList>();
  std::u16string_view rest(text);
  std::u16string_view sep(separator ? separator : u"");
  if (!rest.empty()) {
    if (sep.empty()) {
      pieces->emplace_back(rest);
    } else {
      for (;;) {
        size_t at = rest.find(sep);
        pieces->emplace_back(rest.substr(0, at));
        if (at == std::u16string_view::npos) break;
        rest.remove_prefix(at + sep.size());
      }
    }
  }
  *list = pieces.release();
  return true;
}

bool CLCUtil::stringFormat(const WCHAR* format, const CLCWStringList& args, WCHAR** result) {
  if (!result) return false;
  *result = nullptr;
  if (!format) return false;
  std::u16string_view f(format);
  std::u16string out;
  for (size_t i = 0; i < f.size();) {
    if (f[i] == u'{') {
      size_t j = i + 1;
      size_t index = 0;
      while (j < f.size() && f[j] >= u'0' && f[j] <= u'9' && j - i <= 6) index = index * 10 + (f[j++] - u'0');
      if (j > i + 1 && j < f.size() && f[j] == u'}' && index < args.size()) {
        out += args[index];  // inserted as it is, never expanded again
        i = j + 1;
        continue;
      }
    }
    out += f[i++];
  }
  *result = newText<char16_t>(out);
  return true;
}

void CLCUtil::Dealloc(char* text) { std::unique_ptr<char[]> owned(text); }
void CLCUtil::Dealloc(WCHAR* text) { std::unique_ptr<WCHAR[]> owned(text); }
void CLCUtil::Dealloc(CLCTableList* list) { std::unique_ptr<CLCTableList> owned(list); }
void CLCUtil::Dealloc(CLCWStringList* list) { std::unique_ptr<CLCWStringList> owned(list); }

bool CLCUtil::PathRemoveFileSpecE(char* path) {
  if (!path || !*path) return false;
  size_t len = strlen(path);
  // The last separator, stepping over double-byte characters (a trail byte may be 0x5C).
  long last = -1;
  for (size_t i = 0; i < len; ++i) {
    unsigned char c = (unsigned char)path[i];
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      if (i + 1 < len) ++i;
      continue;
    }
    if (c == '\\' || c == '/') last = (long)i;
  }
  bool drive = len >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z');
  if (last < 0) {
    // "c:name" keeps "c:"; a bare name has no folder to keep.
    if (drive && len > 2) {
      path[2] = 0;
      return true;
    }
    return false;
  }
  size_t cut = (size_t)last;
  if (drive && last == 2) {
    cut = 3;  // "c:\x" -> "c:\"
  } else if (last == 0) {
    cut = 1;  // "\x" -> "\"
  } else if (last == 1 && (path[0] == '\\' || path[0] == '/')) {
    cut = 2;  // "\\server" -> "\\"
  }
  if (cut >= len) return false;  // nothing after the root
  path[cut] = 0;
  return true;
}
