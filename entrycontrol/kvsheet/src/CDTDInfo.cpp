#include "CDTDInfo.h"

#include "SectionReader.h"

namespace qebo::kvsheet {

bool CDTDInfo::Read(CStdioFileEx& file) { return ReadSectionText(file, u"DTD", text_); }

}  // namespace qebo::kvsheet
