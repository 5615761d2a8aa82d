#include "CDclInfo.h"

#include "SectionReader.h"

namespace qebo::kvsheet {

bool CDclInfo::Read(CStdioFileEx& file) { return ReadSectionText(file, u"DCL", text_); }

std::u16string CDclInfo::GetSystemId() const {
  // The quote is looked for after "SYSTEM": the quotes of an XML declaration come first.
  size_t d = text_.find(u"<!DOCTYPE");
  size_t s = d == std::u16string::npos ? d : text_.find(u"SYSTEM", d);
  size_t q = s == std::u16string::npos ? s : text_.find(u'"', s);
  if (q == std::u16string::npos) return {};
  size_t close = text_.find(u'"', q + 1);
  if (close == std::u16string::npos) return {};
  return text_.substr(q + 1, close - q - 1);
}

}  // namespace qebo::kvsheet
