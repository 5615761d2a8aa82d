#include "CDatabaseInfo.h"

#include <vector>

#include "SectionReader.h"

namespace qebo::kvsheet {

bool CDatabaseInfo::Read(CStdioFileEx& file) {
  std::vector<std::u16string> lines;
  if (!ReadSection(file, u"DATABASE", lines)) return false;
  for (const auto& l : lines) ParseLine(l);
  return true;
}

void CDatabaseInfo::ParseLine(std::u16string_view line) {
  size_t eq = line.find(u'=');
  std::u16string_view value = eq == std::u16string_view::npos ? line : line.substr(eq + 1);
  while (!value.empty() && (value.front() == u' ' || value.front() == u'\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == u' ' || value.back() == u'\t')) value.remove_suffix(1);
  auto has = [&](std::u16string_view key) { return line.find(key) != std::u16string_view::npos; };
  std::u16string v(value);
  if (has(u"XML_OUTPUT_DB_ROOT")) {
    dbRoot_ = v;
  } else if (has(u"XML_OUTPUT_DIR_PATH_RULE")) {
    dirRule_ = v;
  } else if (has(u"XML_OUTPUT_FILE_NAME_RULE")) {
    fileRule_ = v;
  } else if (has(u"USE_SERVER")) {
    useServer_ = v == u"TRUE";
  } else if (has(u"SERVER_URL")) {
    serverUrl_ = v;
  } else if (has(u"SERVER_KVP_NAME")) {
    serverKvp_ = v;
  } else if (has(u"CSV_CR_REPLACE")) {
    csvCr_ = v.size() < 2 ? std::u16string() : v.substr(1, v.size() - 2);
  } else if (has(u"OUTPUT_DOCTYPE")) {
    outputDoctype_ = v != u"FALSE";
  } else if (has(u"CHAR_CODE")) {
    charCode_ = v == u"UTF-8" ? 1 : v == u"UTF-16" ? 2 : 0;
  } else if (has(u"ERROR_LOG_PATH")) {
    errorLog_ = v;
  }
}

}  // namespace qebo::kvsheet
