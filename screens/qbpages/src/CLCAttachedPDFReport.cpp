#include "CLCAttachedPDFReport.h"

#include <qbcommon.h>

namespace qebo::qbpages {

bool CLCAttachedPDFReport::LoadFromMSXML(std::u16string_view xml) {
  try {
    CLCSingleSideReport::LoadFromMSXML(xml);
    return true;
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_EXCEPTION, static_cast<int>(E_UNEXPECTED),
             std::u16string_view(u"システム例外が発生しました"));
    return false;
  }
}

bool CLCAttachedPDFReport::LoadFromCurrentReport(Filing doc) {
  try {
    loadedLimit_ = 1;
    if (!SelectCurrentReport(doc, &reportId_)) return false;
    ReadManagementAttributes(doc);
    const std::u16string content = doc.ChildrenXml();
    if (!LoadAttachBlock(doc)) return false;
    if (pages_.empty()) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
      return false;
    }
    pages_.front().content = content;
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    throw;
  }
}

bool CLCAttachedPDFReport::ExportToXtx(Filing doc) {
  try {
    CLCSingleSideReport::ExportToXtx(doc);
    Need(writer_).WriteReportToXtxForAttachNode(doc, WriteAttachRecords());
    return true;
  } catch (const com::ComError& e) {
    const long code = GetLastError() != 0 ? static_cast<long>(GetLastError()) : static_cast<long>(e.hr);
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(code), DescriptionOf(e));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()));
  }
  return false;
}

}  // namespace qebo::qbpages
