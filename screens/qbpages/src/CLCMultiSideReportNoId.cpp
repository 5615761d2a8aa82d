#include "CLCMultiSideReportNoId.h"

#include <qbcommon.h>

#include "PageText.h"

namespace qebo::qbpages {

void CLCMultiSideReportNoId::Initialize(std::u16string_view reportId, std::u16string_view leafId,
                                        std::u16string_view reportName, std::u16string_view, long sideCount,
                                        std::u16string_view) {
  reportId_ = reportId;
  dataId_ = reportId;
  leafId_ = leafId;
  reportName_ = reportName;
  sideCount_ = sideCount < 1 ? 1 : sideCount;  // the page arithmetic needs at least one side
  CLCPage p;
  p.reportId = reportId_;
  p.status = 0;
  pages_.push_back(std::move(p));
}

void CLCMultiSideReportNoId::SetXtxId(std::u16string_view text) {
  size_t entry = 0, pos = 0;
  for (;;) {
    size_t end = text.find(u' ', pos);
    if (entry < pages_.size())
      pages_[entry].ownId = text.substr(pos, end == std::u16string_view::npos ? end : end - pos);
    ++entry;
    if (end == std::u16string_view::npos) break;
    pos = end + 1;
  }
}

std::u16string CLCMultiSideReportNoId::XtxId() {
  std::u16string out;
  for (const CLCPage& p : pages_) {
    if (!out.empty()) out += u' ';
    out += p.ownId;
  }
  return out;
}

long CLCMultiSideReportNoId::SetPage(long page, bool) {
  if (page < 1) return 0;
  const long s = page % sideCount_;
  side_ = s == 0 ? sideCount_ : s;
  const long e = (page + sideCount_ - 1) / sideCount_;
  if (e > static_cast<long>(pages_.size())) return 0;
  current_ = e;
  return e - 1 + (reportId_ == leafId_ ? 1 : 0);
}

void CLCMultiSideReportNoId::AddPage(std::u16string_view) {
  CLCPage* cur = PageAt(current_);
  if (pages_.empty()) return;
  const std::u16string id = cur ? cur->reportId : pages_.front().reportId;
  size_t i = 0;
  while (i < pages_.size() && pages_[i].reportId != id) ++i;
  while (i < pages_.size() && pages_[i].reportId == id) ++i;
  CLCPage p;
  p.reportId = id;
  p.reportName = reportName_;
  p.status = 0;
  pages_.insert(pages_.begin() + static_cast<long>(i), std::move(p));
  current_ = static_cast<long>(i) + 1;
}

bool CLCMultiSideReportNoId::DeletePage(long page) {
  if (page < 1) return false;
  return CLCPageManager::DeletePage((page + sideCount_ - 1) / sideCount_);
}

std::u16string CLCMultiSideReportNoId::ReportId() {
  CLCPage* p = GetCurrentPage();
  return p ? p->reportId + u"-" + Decimal(side_) : std::u16string();
}

long CLCMultiSideReportNoId::Page() { return reportId_ != leafId_ && current_ > 1 ? current_ - 1 : current_; }

bool CLCMultiSideReportNoId::CanAdd() {
  CLCPage* p = GetCurrentPage();
  return p && leafId_.find(p->reportId) != std::u16string::npos;
}

bool CLCMultiSideReportNoId::CanMove(bool forward) {
  if (forward) return current_ < static_cast<long>(pages_.size()) || side_ < sideCount_;
  return current_ > 1 || side_ > 1;
}

long CLCMultiSideReportNoId::Status() {
  for (const CLCPage& p : pages_)
    if (p.status == 2) return 2;
  return 1;
}

std::u16string CLCMultiSideReportNoId::PageExpression() {
  CLCPage* p = GetCurrentPage();
  if (!p) return {};
  return Need(reader_).GetReportExpression(p->reportId, p->ownId, u"");
}

bool CLCMultiSideReportNoId::FromString(std::u16string_view text) {
  pages_.clear();
  std::u16string_view inner;
  return ReadEnvelope(text, u"reportValue",
                      {{u"reportId", &reportId_}, {u"reportName", &reportName_}, {u"leafId", &leafId_}},
                      inner) &&
         ParsePageList(inner);
}

std::u16string CLCMultiSideReportNoId::ToString() {
  return WriteEnvelope(u"reportValue",
                       {{u"reportId", reportId_}, {u"reportName", reportName_}, {u"leafId", leafId_}},
                       WritePageList());
}

bool CLCMultiSideReportNoId::LoadFromXtx(Filing doc, std::u16string_view expression) {
  try {
    const long remembered = current_;
    loadedLimit_ = 0;
    SetPage(1, false);
    CLCReportReader& reader = Need(reader_);
    CLCPage* first = GetCurrentPage();
    if (!first) return false;
    if (expression.empty() &&
        !doc.SelectNode(reader.GetReportExpression(first->reportId, first->ownId, u"//")))
      return false;
    if (reader.GetNodeReportId(doc) != reportId_) return false;
    ReadManagementAttributes(doc);
    SetCurrentPageData(doc.ChildrenXml());
    for (long e = 2; e <= static_cast<long>(pages_.size()); ++e) {
      current_ = e;
      CLCPage& entry = pages_[static_cast<size_t>(e - 1)];
      if (!doc.SelectNode(reader.GetReportExpression(entry.reportId, entry.ownId, u"//"))) return false;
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

bool CLCMultiSideReportNoId::ImportFromXtx(Filing doc, std::u16string_view expression) {
  try {
    if (expression.empty() || !doc.SelectNode(expression)) return false;
    CLCReportReader& reader = Need(reader_);
    ReadManagementAttributes(doc);
    for (long k = 1;; ++k) {
      if (reader.GetNodeReportId(doc) != doc.GetNodeName()) return false;
      if (k > static_cast<long>(pages_.size())) AddPage(u"");
      current_ = k;
      SetCurrentPageData(doc.ChildrenXml());
      if (!doc.NodeWalk(CLCXTX_NODEWALK_NEXTSIBLING)) return true;
    }
  } catch (const com::ComError&) {
    return false;
  }
}

bool CLCMultiSideReportNoId::SaveToXtx(Filing doc) {
  try {
    const long remembered = current_;
    CLCReportReader& reader = Need(reader_);
    CLCReportWriter& writer = Need(writer_);
    for (long e = 1; e <= static_cast<long>(pages_.size()); ++e) {
      current_ = e;
      CLCPage& entry = pages_[static_cast<size_t>(e - 1)];
      std::u16string xpath = reader.GetReportExpression(entry.reportId, entry.ownId, u"//");
      if (!doc.SelectNode(xpath)) {
        entry.ownId = writer.WriteNode(doc, applicant_, softNM_, BeforeFirstSpace(sakuseiDay_),
                                       entry.reportId, version_, Page(), 1, u"");
        xpath = reader.GetReportExpression(entry.reportId, entry.ownId, u"//");
      }
      const std::u16string data = GetPageDataXml();
      doc.RemoveChildren(xpath);
      if (!data.empty()) doc.ImportNodeByXml(xpath, data);
    }
    current_ = remembered;
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    return false;
  }
}

}  // namespace qebo::qbpages
