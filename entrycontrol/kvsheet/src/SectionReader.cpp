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

}  // namespace qebo::kvsheet
