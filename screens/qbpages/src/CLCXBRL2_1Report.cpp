#include "CLCXBRL2_1Report.h"

#include <qbcommon.h>

#include "PageText.h"

namespace qebo::qbpages {

void CLCXBRL2_1Report::Initialize(std::u16string_view reportId, std::u16string_view leafId,
                                  std::u16string_view reportName, std::u16string_view, long,
                                  std::u16string_view) {
  reportId_ = reportId;
  dataId_ = reportId;
  leafId_ = leafId;
  reportName_ = reportName;
  CLCPage p;
  p.reportId = reportId_;
  p.reportName = reportName_;
  p.status = 0;
  pages_.push_back(std::move(p));
}

std::u16string CLCXBRL2_1Report::XtxId() {
  std::u16string out;
  for (const CLCPage& p : pages_) out += p.ownId;
  return out;
}

bool CLCXBRL2_1Report::FromString(std::u16string_view text) {
  CLCPage p;
  p.reportId = reportId_;
  p.reportName = reportName_;
  p.status = 0;
  p.content = text;
  pages_.push_back(std::move(p));
  document_ = text;
  return true;
}

bool CLCXBRL2_1Report::LoadFromXtx(Filing doc, std::u16string_view expression) {
  try {
    loadedLimit_ = 1;
    if (expression.empty() || !doc.SelectNode(expression)) return false;
    ReadManagementAttributes(doc);
    std::u16string content;
    if (doc.NodeWalk(CLCXTX_NODEWALK_PARENT)) content = doc.GetXml();
    SetCurrentPageData(content);
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    return false;
  }
}

bool CLCXBRL2_1Report::LoadFromCurrentReport(Filing doc) {
  try {
    loadedLimit_ = 1;
    if (!SelectCurrentReport(doc, nullptr, u"XBRL2_1_INSTANCEへ移動できません")) return false;
    ReadManagementAttributes(doc);
    if (!doc.NodeWalk(CLCXTX_NODEWALK_PARENT)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(u"親ノードに移動できません"));
      return false;
    }
    std::u16string content = doc.GetXml();
    if (pages_.empty()) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
      return false;
    }
    pages_.front().content = std::move(content);
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    throw;
  }
}

bool CLCXBRL2_1Report::ExportToXtx(Filing doc) {
  try {
    if (document_.empty()) return true;
    CLCReportWriter& writer = Need(writer_);
    const std::u16string id = writer.SetReportIdToXtxId(doc, reportId_);
    if (id != reportId_ + u"-1") {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(u"XBRL2_1の順序数が正しくありません"));
      return false;
    }
    if (!pages_.empty()) pages_.front().ownId = id;
    exportedId_ = id;
    writer.WriteReportToXtx(doc, u"", u"", u"", u"", 0, document_, u"", u"");
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()));
  }
  return false;
}

}  // namespace qebo::qbpages
