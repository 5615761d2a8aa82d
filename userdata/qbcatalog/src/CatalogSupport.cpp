// What the catalogue's classes share.
#include "CatalogSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <qbcommon.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <winapi/qeboroot.h>

#include "qbcatalog.h"

namespace qebo::qbcatalog {

long LeadingInt(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  long value = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    if (value < 100000000) value = value * 10 + (s[i] - u'0');
  }
  return negative ? -value : value;
}

long MajorOf(const std::u16string& version) {
  return LeadingInt(std::u16string_view(version).substr(0, version.find(u'.')));
}

bool VersionAtLeast(const std::u16string& a, const std::u16string& b) {
  auto fields = [](std::u16string_view v, long& major, long& minor) {
    size_t dot = v.find(u'.');
    major = LeadingInt(v.substr(0, dot));
    minor = dot == std::u16string_view::npos ? 0 : LeadingInt(v.substr(dot + 1));
  };
  long am, an, bm, bn;
  fields(a, am, an);
  fields(b, bm, bn);
  return am > bm || (am == bm && an >= bn);
}

bool FileExists(const std::u16string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(qebo::nativePath(path), ec);
}

std::u16string ProgramFolder() { return qebo::programFolder(); }

std::u16string DataFolder() { return ProgramFolder() + u"pfj\\"; }

std::u16string StyleLine(const char16_t* label, const std::u16string& value) { return label + value + u"\n"; }
std::u16string StyleLine(const char16_t* label, LONG value) {
  return label + qebo::utf8ToWide(std::to_string(value)) + u"\n";
}

bool StyleOutputOn() { return std::getenv("QEBO_CLSTYLE_OUTPUT") != nullptr; }

void StyleOutput(const std::u16string& title, const std::u16string& text) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char head[64];
  std::snprintf(head, sizeof head, " %02d:%02d:%02d-----\n\n", t.tm_hour, t.tm_min, t.tm_sec);
  const std::u16string all =
      u"-----出力開始 OUTPUT_STYLE[" + title + u"]" + qebo::utf8ToWide(head) + text + u"-----\n";
  char name[64];
  std::snprintf(name, sizeof name, "_PFJ_CLSTYLE_%04d%02d%02d.log", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday);
  // The dump holds catalogue data only, but it still goes to the user's private temporary
  // folder and never through a link someone else planted.
  const std::string path = (qebo::tempFolder() / name).string();
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string bytes = qebo::wideToAcp(all);
  ssize_t ignored = ::write(fd, bytes.data(), bytes.size());
  (void)ignored;
  ::close(fd);
}

}  // namespace qebo::qbcatalog

// ---- how the catalogue's attributes read ------------------------------------------------------

namespace qebo::qbcatalog {

namespace {

HRESULT Number(VARIANT* value, LONG n) {
  VariantInit(value);
  value->vt = VT_I4;
  value->lVal = n;
  return S_OK;
}

HRESULT ReadNumber(std::u16string_view text, VARIANT* value) { return Number(value, LeadingInt(text)); }
HRESULT ReadKind(std::u16string_view text, VARIANT* value) {
  return Number(value, text.empty() ? -1 : LeadingInt(text));
}
HRESULT ReadTrueOrEmpty(std::u16string_view text, VARIANT* value) {
  return Number(value, text.empty() || text == u"true" ? 1 : 0);
}
HRESULT ReadOne(std::u16string_view text, VARIANT* value) { return Number(value, text == u"1" ? 1 : 0); }

// Written as the kit writes numbers and flags.
HRESULT WriteDecimal(const VARIANT& value, std::u16string& text) {
  return com::kXmlLeadingInt.write(value, text);
}
HRESULT WriteTrueFalse(const VARIANT& value, std::u16string& text) {
  return com::kXmlTrueFalse.write(value, text);
}
HRESULT WriteOne(const VARIANT& value, std::u16string& text) {
  HRESULT hr = com::kXmlLeadingInt.write(value, text);
  if (SUCCEEDED(hr)) text = text == u"0" ? u"0" : u"1";
  return hr;
}

}  // namespace

const com::XmlForm kXmlNumber{&ReadNumber, &WriteDecimal};
const com::XmlForm kXmlKind{&ReadKind, &WriteDecimal};
const com::XmlForm kXmlTrueOrEmpty{&ReadTrueOrEmpty, &WriteTrueFalse};
const com::XmlForm kXmlOne{&ReadOne, &WriteOne};

}  // namespace qebo::qbcatalog
