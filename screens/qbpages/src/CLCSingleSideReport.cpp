#include "CLCSingleSideReport.h"

#include <qbcommon.h>

#include "PageText.h"

namespace qebo::qbpages {

void CLCSingleSideReport::Initialize(std::u16string_view reportId, std::u16string_view leafId,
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

void CLCSingleSideReport::SetXtxId(std::u16string_view text) {
  const long remembered = current_;
  long n = 1;
  size_t pos = 0;
  for (;;) {
    size_t end = text.find(u' ', pos);
    std::u16string_view piece = text.substr(pos, end == std::u16string_view::npos ? end : end - pos);
    SetPage(n, false);  // beyond the last page the last page stays current
    if (CLCPage* p = PageAt(current_)) p->ownId = piece;
    ++n;
    if (end == std::u16string_view::npos) break;
    pos = end + 1;
  }
  current_ = remembered;
}

std::u16string CLCSingleSideReport::XtxId() {
  std::u16string out;
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (i) out += u' ';
    out += pages_[i].ownId;
  }
  return out;
}

long CLCSingleSideReport::SetPage(long page, bool) {
  if (page > PageCount() || page < 1) return 0;
  current_ = page;
  return LeafDiffers() ? page - 1 : page;
}

void CLCSingleSideReport::AddPage(std::u16string_view) {
  CLCPage p;
  p.reportId = leafId_;
  p.reportName = reportName_;
  p.status = 0;
  pages_.push_back(std::move(p));
  current_ = static_cast<long>(pages_.size());
}

long CLCSingleSideReport::Page() { return LeafDiffers() && current_ != 1 ? current_ - 1 : current_; }

bool CLCSingleSideReport::CanDelete() {
  if (LeafDiffers()) {
    CLCPage* p = GetCurrentPage();
    return p && p->reportId == leafId_;
  }
  return current_ != 1 && pages_.size() >= 2;
}

std::u16string CLCSingleSideReport::XftFileName() {
  CLCPage* p = GetCurrentPage();
  return u"XFT\\CM" + (p ? p->reportId : std::u16string()) + u"-001.XFT";
}

long CLCSingleSideReport::Status() {
  const long remembered = current_;
  long result = 1;
  bool anyTwo = false, anyOne = false;
  for (long m = 1; m <= PageCount(); ++m) {
    SetPage(m, false);
    CLCPage* p = GetCurrentPage();
    if (!p) continue;
    if (p->status == 1) {
      anyOne = true;
      break;
    }
    if (p->status == 2) anyTwo = true;
  }
  if (!anyOne && anyTwo) result = 2;
  current_ = remembered;
  return result;
}

std::u16string CLCSingleSideReport::CurrentExpression() {
  CLCPage* p = GetCurrentPage();
  if (!p) com::ThrowError(E_FAIL, u"Pageが見つかりません。不整合が起きています。");
  return Need(reader_).GetReportExpression(p->reportId, p->ownId, u"//");
}

std::u16string CLCSingleSideReport::PageExpression() {
  CLCPage* p = GetCurrentPage();
  if (!p) return {};
  return Need(reader_).GetReportExpression(p->reportId, p->ownId, u"");
}

bool CLCSingleSideReport::IsBuiltInReport() {
  for (const CLCPage& p : pages_)
    if (!p.csvFileName.empty()) return true;
  return false;
}

// ---- text form ----------------------------------------------------------------------------------

std::u16string CLCSingleSideReport::PageListToString() {
  std::u16string out;
  long counter = 1;
  for (const CLCPage& p : pages_) {
    out += u"<page";
    AppendAttribute(out, u"reportId", AttributeValue(p.reportId));
    AppendAttribute(out, u"reportName", AttributeValue(p.reportName));
    AppendAttribute(out, u"status", Decimal(p.status));
    if (!p.csvFileName.empty()) AppendAttribute(out, u"csvFileName", EscapeContent(p.csvFileName));
    out += u">";
    out += EscapeContent(p.content);
    out += u"</page>";
    if (option_) {
      if (loadedLimit_ > 0 && counter == loadedLimit_) break;
      if (!p.content.empty()) ++counter;
    }
  }
  return out;
}

std::u16string CLCSingleSideReport::ToString() {
  return WriteEnvelope(u"reportValue",
                       {{u"reportId", reportId_}, {u"reportName", reportName_}, {u"leafId", leafId_}},
                       PageListToString());
}

bool CLCSingleSideReport::FromString(std::u16string_view text) {
  pages_.clear();
  std::u16string id, name, leaf;
  std::u16string_view inner;
  if (!ReadEnvelope(text, u"reportValue", {{u"reportId", &id}, {u"reportName", &name}, {u"leafId", &leaf}},
                    inner))
    return false;
  reportId_ = id;
  reportName_ = name;
  leafId_ = leaf;
  return ParsePageList(inner);
}

// ---- filing data --------------------------------------------------------------------------------

bool CLCSingleSideReport::LoadPages(Filing& doc, std::u16string_view expression, bool readCsv,
                                    bool setLimit) {
  loadedLimit_ = 0;
  const long remembered = current_;
  SetPage(1, false);
  CLCReportReader& reader = Need(reader_);
  if (!doc.SelectNode(expression.empty() ? CurrentExpression() : std::u16string(expression))) return false;
  if (reader.GetNodeReportId(doc) != reportId_) return false;
  ReadManagementAttributes(doc);
  if (readCsv) csvFileName_ = doc.GetAttribute(u"csvFileNM");
  SetCurrentPageData(doc.ChildrenXml());
  for (long m = 2; m <= PageCount(); ++m) {
    SetPage(m, false);
    if (!doc.SelectNode(CurrentExpression())) return false;
    if (reader.GetNodeReportId(doc) != leafId_) return false;
    if (readCsv) csvFileName_ = doc.GetAttribute(u"csvFileNM");
    SetCurrentPageData(doc.ChildrenXml());
  }
  if (setLimit) loadedLimit_ = PageCount();
  current_ = remembered;
  return true;
}

bool CLCSingleSideReport::LoadFromXtx(Filing doc, std::u16string_view expression) {
  try {
    return LoadPages(doc, expression, true, true);
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    return false;
  }
}

bool CLCSingleSideReport::ImportPages(Filing& doc, std::u16string_view expression, bool readCsv) {
  const long remembered = current_;
  if (expression.empty() || !doc.SelectNode(expression)) return false;
  CLCReportReader& reader = Need(reader_);
  ReadManagementAttributes(doc);
  for (long t = 1;; ++t) {
    const std::u16string id = reader.GetNodeReportId(doc);
    if (id != reportId_ && id != leafId_) break;
    if (readCsv) csvFileName_ = doc.GetAttribute(u"csvFileNM");
    if (t > PageCount()) AddPage(u"");
    SetPage(t, false);
    current_ = t;
    SetCurrentPageData(doc.ChildrenXml());
    if (!doc.NodeWalk(CLCXTX_NODEWALK_NEXTSIBLING)) break;
  }
  current_ = remembered;
  return true;
}

bool CLCSingleSideReport::ImportFromXtx(Filing doc, std::u16string_view expression) {
  try {
    return ImportPages(doc, expression, true);
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    return false;
  }
}

bool CLCSingleSideReport::LoadFromCurrentReport(Filing doc) {
  try {
    loadedLimit_ = 1;
    if (!SelectCurrentReport(doc, &reportId_)) return false;
    ReadManagementAttributes(doc);
    csvFileName_ = doc.GetAttribute(u"csvFileNM");
    std::u16string content = doc.ChildrenXml();
    if (pages_.empty()) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
      return false;
    }
    pages_.front().content = std::move(content);
    pages_.front().csvFileName = csvFileName_;
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    throw;
  }
}

bool CLCSingleSideReport::ImportFromCurrentReport(Filing doc) {
  try {
    if (!SelectCurrentReport(doc, &reportId_)) return false;
    ReadManagementAttributes(doc);
    for (long t = 1;; ++t) {
      if (t > PageCount()) AddPage(u"");
      csvFileName_ = doc.GetAttribute(u"csvFileNM");
      CLCPage& page = pages_[static_cast<size_t>(t - 1)];
      page.content = doc.ChildrenXml();
      page.csvFileName = csvFileName_;
      if (doc.NextLeafPos(leafId_) == -1) return true;
    }
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    throw;
  }
}

bool CLCSingleSideReport::SaveToXtx(Filing doc) {
  try {
    const long remembered = current_;
    CLCReportWriter& writer = Need(writer_);
    for (long m = 1; m <= PageCount(); ++m) {
      SetPage(m, false);
      CLCPage* page = GetCurrentPage();
      if (!page) continue;
      std::u16string xpath = CurrentExpression();
      if (!doc.SelectNode(xpath)) {
        page->ownId = writer.WriteNode(doc, applicant_, softNM_, BeforeFirstSpace(sakuseiDay_),
                                       page->reportId, version_, Page(), 1, page->csvFileName);
        xpath = CurrentExpression();
      }
      doc.RemoveChildren(xpath);
      const std::u16string data = GetPageDataXml();
      if (!data.empty()) doc.ImportNodeByXml(xpath, data);
    }
    current_ = remembered;
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    return false;
  }
}

bool CLCSingleSideReport::ExportToXtx(Filing doc) {
  try {
    CLCReportWriter& writer = Need(writer_);
    for (size_t i = 0; i < pages_.size(); ++i) {
      CLCPage& page = pages_[i];
      page.ownId = writer.SetReportIdToXtxId(doc, page.reportId);
      const long n = static_cast<long>(i) + 1;
      const long number = i > 0 && LeafDiffers() ? n - 1 : n;
      writer.WriteReportToXtx(doc, EscapeAll(applicant_), EscapeAll(softNM_), BeforeFirstSpace(sakuseiDay_),
                              version_, number, page.content, u"", page.csvFileName);
    }
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()));
  }
  return false;
}

}  // namespace qebo::qbpages
