#include "CLCAttachedPDFMultiReport.h"

#include <qbcommon.h>

namespace qebo::qbpages {

bool CLCAttachedPDFMultiReport::LoadFromCurrentReport(Filing doc) {
  try {
    if (!CLCMultiSideReport::LoadFromCurrentReport(doc)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0,
               std::u16string_view(u"CLCMultiSideReport::LoadFromCurrentReportエラー"));
      return false;
    }
    return LoadAttachBlock(doc);
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    throw;
  }
}

bool CLCAttachedPDFMultiReport::ImportFromCurrentReport(Filing doc) {
  try {
    if (!CLCMultiSideReport::ImportFromCurrentReport(doc)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0,
               std::u16string_view(u"CLCMultiSideReport::ImportFromCurrentReportエラー"));
      return false;
    }
    return LoadAttachBlock(doc);
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    throw;
  }
}

bool CLCAttachedPDFMultiReport::ExportToXtx(Filing doc) {
  try {
    if (!CLCMultiSideReport::ExportToXtx(doc)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(u"CLCMultiSideReport::ExportToXtxエラー"));
      return false;
    }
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
