#include "CLCMultiSideReportNoIdXBRL.h"

#include <qbcommon.h>

#include "PageText.h"

namespace qebo::qbpages {

void CLCMultiSideReportNoIdXBRL::Initialize(std::u16string_view reportId, std::u16string_view leafId,
                                            std::u16string_view reportName, std::u16string_view,
                                            long sideCount, std::u16string_view) {
  reportId_ = reportId;
  dataId_ = reportId;
  leafId_ = leafId;
  reportName_ = reportName;
  sideCount_ = sideCount < 1 ? 1 : sideCount;  // the page arithmetic needs at least one side
  CLCPage p;
  p.reportId = reportId_;
  p.reportName = reportName_;
  p.status = 0;
  pages_.push_back(std::move(p));
}

void CLCMultiSideReportNoIdXBRL::SetXtxId(std::u16string_view text) {
  xtxId_ = text;
  if (CLCPage* p = PageAt(current_)) p->ownId = xtxId_;
}

long CLCMultiSideReportNoIdXBRL::SetPage(long page, bool canDelete) {
  if (kivoMode_) {
    current_ = page;
    deletable_ = canDelete;
    return page;
  }
  if (page < 1) return 0;
  const long s = page % sideCount_;
  side_ = s == 0 ? sideCount_ : s;
  const long e = (page + sideCount_ - 1) / sideCount_;
  if (e > static_cast<long>(pages_.size())) return 0;
  current_ = e;
  return e - 1 + (reportId_ == leafId_ ? 1 : 0);
}

long CLCMultiSideReportNoIdXBRL::PageCount() {
  return kivoMode_ ? pageCountSetting_ : static_cast<long>(pages_.size()) * sideCount_;
}

std::u16string CLCMultiSideReportNoIdXBRL::ReportId() {
  return kivoMode_ ? reportId_ : reportId_ + u"-" + Decimal(side_);
}

bool CLCMultiSideReportNoIdXBRL::CanMove(bool forward) {
  if (kivoMode_) return CLCPageManager::CanMove(forward);
  if (forward) return current_ < static_cast<long>(pages_.size()) || side_ < sideCount_;
  return current_ > 1 || side_ > 1;
}

std::u16string CLCMultiSideReportNoIdXBRL::PageExpression() {
  return Need(reader_).GetReportExpression(reportId_, xtxId_, u"");
}

bool CLCMultiSideReportNoIdXBRL::LoadFromXtx(Filing doc, std::u16string_view expression) {
  try {
    const long remembered = current_;
    loadedLimit_ = 0;
    SetPage(1, false);
    CLCReportReader& reader = Need(reader_);
    const std::u16string xpath = reader.GetReportExpression(reportId_, xtxId_, u"//");
    if (expression.empty() && !doc.SelectNode(xpath)) return false;
    if (reader.GetNodeReportId(doc) != reportId_) return false;
    ReadManagementAttributes(doc);
    SetCurrentPageData(doc.ChildrenXml());
    for (long e = 2; e <= static_cast<long>(pages_.size()); ++e) {
      SetPage(e, false);
      if (!doc.SelectNode(xpath)) return false;
      if (reader.GetNodeReportId(doc) != leafId_) return false;
      SetCurrentPageData(doc.ChildrenXml());
    }
    loadedLimit_ = static_cast<long>(pages_.size());
    current_ = remembered;
    return true;
  } catch (const com::ComError&) {
    return false;
  }
}

bool CLCMultiSideReportNoIdXBRL::SaveToXtx(Filing doc) {
  try {
    const long remembered = current_;
    CLCReportReader& reader = Need(reader_);
    CLCReportWriter& writer = Need(writer_);
    std::u16string xpath = reader.GetReportExpression(reportId_, xtxId_, u"//");
    for (long index = 1; index <= static_cast<long>(pages_.size()); ++index) {
      SetPage(index, false);
      if (!doc.SelectNode(xpath)) {
        xtxId_ = writer.WriteNode(doc, applicant_, softNM_, BeforeFirstSpace(sakuseiDay_), reportId_,
                                  version_, Page(), 1, u"");
        if (CLCPage* p = PageAt(current_)) p->ownId = xtxId_;
        xpath = reader.GetReportExpression(reportId_, xtxId_, u"//");
      }
      const std::u16string data = GetPageDataXml();
      doc.RemoveChildren(xpath);
      if (!data.empty()) doc.ImportNodeByXml(xpath, data);
    }
    doc.RemoveXbrlExt(xpath);
    doc.ImportXbrlExt(xpath, UnescapeContent(extends_));
    SetPage(remembered, false);
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    return false;
  }
}

bool CLCMultiSideReportNoIdXBRL::ExportToXtx(Filing doc) {
  try {
    CLCReportWriter& writer = Need(writer_);
    xtxId_ = writer.SetReportIdToXtxId(doc, reportId_);
    writer.WriteReportToXtx(doc, EscapeAll(applicant_), EscapeAll(softNM_), BeforeFirstSpace(sakuseiDay_),
                            version_, 1, pages_.empty() ? std::u16string() : pages_.front().content,
                            UnescapeContent(extends_), u"");
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()));
  }
  return false;
}

}  // namespace qebo::qbpages
