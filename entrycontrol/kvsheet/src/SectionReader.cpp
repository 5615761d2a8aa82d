#include "SectionReader.h"

#include "CStdioFileEx.h"

namespace qebo::kvsheet {

bool ReadSection(CStdioFileEx& file, std::u16string_view name, std::vector<std::u16string>& lines) {
  const std::u16string start = u"PARAMETER_FILE_" + std::u16string(name) + u"_SECTION_START";
  const std::u16string end = u"PARAMETER_FILE_" + std::u16string(name) + u"_SECTION_END";
  std::u16string line;
  for (;;) {
    if (!file.ReadString(line)) return false;
    if (line == start) break;
  }
  for (;;) {
    if (!file.ReadString(line)) return false;
    if (line == end) return true;
    if (!line.empty()) lines.push_back(line);
  }
}

bool ReadSectionText(CStdioFileEx& file, std::u16string_view name, std::u16string& text) {
  std::vector<std::u16string> lines;
  if (!ReadSection(file, name, lines)) return false;
  for (const auto& l : lines) text += l + u"\n";
  return true;
}

}  // namespace qebo::kvsheet
