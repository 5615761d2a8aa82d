#include "CDTDInfo.h"

#include "SectionReader.h"

namespace qebo::kvsheet {

bool CDTDInfo::Read(CStdioFileEx& file) {
  std::vector<std::u16string> lines;
  if (!ReadSection(file, u"DTD", lines)) return false;
  for (const auto& l : lines) text_ += l + u"\n";
  return true;
}

}  // namespace qebo::kvsheet
