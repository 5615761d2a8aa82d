#include "CLCMultiSideReport.h"

#include <qbcommon.h>

#include "PageText.h"

namespace qebo::qbpages {

namespace {

constexpr char16_t kWrongNode[] = u"カレントノードが違います";
constexpr char16_t kNoParent[] = u"親ノードに移動できません";

}  // namespace

std::u16string CLCMultiSideReport::WithLeadingSpace(std::u16string text) {
  if (text.empty()) return u" ";
  if (text.front() == u' ') return text;
  return u" " + text;
}

void CLCMultiSideReport::Initialize(std::u16string_view reportId, std::u16string_view leafId,
                                    std::u16string_view reportName, std::u16string_view, long sideCount,
                                    std::u16string_view limitedPage) {
  reportId_ = reportId;
  dataId_ = reportId;
  leafId_ = leafId;
  reportName_ = reportName;
  limitedPage_ = limitedPage;
  auto add = [&](std::u16string id) {
    CLCPage p;
    p.reportId = std::move(id);
    p.status = 0;
    p.content = u" ";
    pages_.push_back(std::move(p));
  };
  if (!limitedPage_.empty()) {
    long made = 0;
    size_t pos = 0;
    while (made < sideCount) {
      pos = limitedPage_.find_first_not_of(u' ', pos);
      if (pos == std::u16string::npos) break;
      size_t end = limitedPage_.find(u' ', pos);
      std::u16string token =
          limitedPage_.substr(pos, end == std::u16string::npos ? std::u16string::npos : end - pos);
      if (token.size() > 127) token.resize(127);
      add(std::move(token));
      ++made;
      if (end == std::u16string::npos) break;
      pos = end;
    }
  } else {
    for (long n = 1; n <= sideCount; ++n) add(reportId_ + u"-" + Decimal(n));
  }
}

long CLCMultiSideReport::PositionOf(std::u16string_view id, long k) {
  long position = 0;
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].reportId == id) {
      // The run starts here; its k-th page, when the run is long enough.
      size_t j = i + static_cast<size_t>(k) - 1;
      for (size_t t = i; t <= j; ++t)
        if (t >= pages_.size() || pages_[t].reportId != id) return 0;
      position = static_cast<long>(j) + 1;
      break;
    }
  return position;
}

void CLCMultiSideReport::AddPage(std::u16string_view id) {
  size_t i = 0;
  while (i < pages_.size() && pages_[i].reportId != id) ++i;
  if (i == pages_.size()) return;
  while (i < pages_.size() && pages_[i].reportId == id) ++i;
  CLCPage p;
  p.reportId = id;
  p.reportName = reportName_;
  p.status = 0;
  p.content = u" ";
  pages_.insert(pages_.begin() + static_cast<long>(i), std::move(p));
  current_ = static_cast<long>(i) + 1;
}

long CLCMultiSideReport::Page() {
  CLCPage* cur = PageAt(current_);
  if (!cur) return 0;
  long n = 0;
  for (long i = 1; i <= current_; ++i)
    if (pages_[static_cast<size_t>(i - 1)].reportId == cur->reportId) ++n;
  return n;
}

long CLCMultiSideReport::SetPage(long page, bool) {
  if (page < 1 || page > static_cast<long>(pages_.size())) return 0;
  current_ = page;
  return Page();
}

long CLCMultiSideReport::Status() {
  const long remembered = current_;
  long result = 1;
  for (long i = 1; i <= static_cast<long>(pages_.size()); ++i) {
    SetPage(i, false);
    if (pages_[static_cast<size_t>(i - 1)].status == 2) {
      result = 2;
      break;
    }
  }
  current_ = remembered;
  return result;
}

bool CLCMultiSideReport::CanAdd() {
  CLCPage* p = GetCurrentPage();
  return p && leafId_.find(p->reportId) != std::u16string::npos;
}

std::u16string CLCMultiSideReport::PageExpression() {
  CLCPage* p = GetCurrentPage();
  if (!p) return {};
  return Need(reader_).GetReportExpression(reportId_, xtxId_, u"") + u"/" + p->reportId + u"[@page='" +
         Decimal(Page()) + u"']";
}

long CLCMultiSideReport::CountPagesWithId(std::u16string_view id) {
  long n = 0;
  for (const CLCPage& p : pages_)
    if (p.reportId == id) ++n;
  return n;
}

long CLCMultiSideReport::GetLeafCount() {
  long n = 0;
  for (size_t i = 1; i < pages_.size(); ++i)
    if (pages_[i].reportId == pages_[i - 1].reportId) ++n;
  return n;
}

// ---- text form ----------------------------------------------------------------------------------

bool CLCMultiSideReport::ParsePageList(std::u16string_view text) {
  size_t pos = 0;
  for (;;) {
    CLCPage page;
    if (!ParsePageElement(text, pos, false, page)) return false;
    page.content = blankPage_ ? TrimSpaces(page.content) : WithLeadingSpace(std::move(page.content));
    page.csvFileName.clear();
    pages_.push_back(std::move(page));
    if (pos == text.size()) return true;
  }
}

bool CLCMultiSideReport::FromString(std::u16string_view text) {
  pages_.clear();
  std::u16string page;
  std::u16string_view inner;
  if (!ReadEnvelope(
          text, u"reportValue",
          {{u"reportId", &reportId_}, {u"reportName", &reportName_}, {u"leafId", &leafId_}, {u"page", &page}},
          inner))
    return false;
  pageNumber_ = ParseDecimal(page);
  return ParsePageList(inner);
}

std::u16string CLCMultiSideReport::ToString() {
  return WriteEnvelope(u"reportValue",
                       {{u"reportId", reportId_},
                        {u"reportName", reportName_},
                        {u"leafId", leafId_},
                        {u"page", Decimal(pageNumber_)}},
                       WritePageList());
}

// ---- filing data --------------------------------------------------------------------------------

bool CLCMultiSideReport::LoadFromCurrentReport(Filing doc) {
  try {
    for (CLCPage& p : pages_) p.content = u" ";
    loadedLimit_ = 0;
    if (!SelectCurrentReport(doc, &reportId_)) return false;
    CLCReportReader& reader = Need(reader_);
    ReadManagementAttributes(doc);
    if (!doc.NodeWalk(CLCXTX_NODEWALK_FIRSTCHILD)) return true;
    const long n = static_cast<long>(pages_.size());
    long visited = 0;
    for (;;) {
      ++visited;
      const std::u16string id = reader.GetNodeReportId(doc);
      const bool signature =
          doc.GetNodeLocalName() == u"Signature" && doc.GetNodeNamespaceUri() == kDsigNamespace;
      if (!signature) {
        if (doc.GetNodeName() != id) {
          QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(kWrongNode));
          return false;
        }
        const long position = PositionOf(id, 1);
        if (!position) {
          QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
          return false;
        }
        std::u16string xml = doc.ChildrenXml(nullptr, kNoParent);
        pages_[static_cast<size_t>(position - 1)].content = WithLeadingSpace(std::move(xml));
      }
      if (!doc.NodeWalk(CLCXTX_NODEWALK_NEXTSIBLING)) break;
    }
    loadedLimit_ = std::min(n, visited);
    return true;
  } catch (const com::ComError& e) {
    if (e.description == kNoParent) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), std::u16string_view(kNoParent));
      return false;
    }
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    throw;
  }
}

bool CLCMultiSideReport::LoadFromXtx(Filing doc, std::u16string_view expression) {
  try {
    const long remembered = current_;
    for (CLCPage& p : pages_) p.content = u" ";
    loadedLimit_ = 0;
    CLCReportReader& reader = Need(reader_);
    if (expression.empty() && !doc.SelectNode(reader.GetReportExpression(reportId_, xtxId_, u"//")))
      return false;
    if (reader.GetNodeReportId(doc) != reportId_) return false;
    ReadManagementAttributes(doc);
    const long n = static_cast<long>(pages_.size());
    long visited = 0;
    if (doc.NodeWalk(CLCXTX_NODEWALK_FIRSTCHILD)) {
      std::u16string previous;
      long k = 0;
      while (visited < n) {
        ++visited;
        const std::u16string id = reader.GetNodeReportId(doc);
        const bool signature =
            doc.GetNodeLocalName() == u"Signature" && doc.GetNodeNamespaceUri() == kDsigNamespace;
        if (!signature) {
          k = id == previous ? k + 1 : 1;
          previous = id;
          if (doc.GetNodeName() != id) return false;
          const long position = PositionOf(id, k);
          if (!position) return false;
          std::u16string xml = doc.ChildrenXml();
          current_ = position;
          SetCurrentPageData(WithLeadingSpace(std::move(xml)));
        }
        if (!doc.NodeWalk(CLCXTX_NODEWALK_NEXTSIBLING)) break;
      }
    }
    loadedLimit_ = std::min(n, visited);
    current_ = remembered;
    return true;
  } catch (const com::ComError&) {
    return false;
  }
}

bool CLCMultiSideReport::ImportFromXtx(Filing doc, std::u16string_view expression) {
  try {
    if (expression.empty()) return false;
    const long remembered = current_;
    if (!doc.SelectNode(expression)) return false;
    CLCReportReader& reader = Need(reader_);
    ReadManagementAttributes(doc);
    if (!doc.NodeWalk(CLCXTX_NODEWALK_FIRSTCHILD)) return true;
    std::u16string previous;
    long k = 0;
    for (;;) {
      const std::u16string id = reader.GetNodeReportId(doc);
      k = id == previous ? k + 1 : 1;
      previous = id;
      if (doc.GetNodeName() != id) return false;
      if (CountPagesWithId(id) < k) AddPage(id);
      if (CountPagesWithId(id) == 0) return false;
      const long position = PositionOf(id, k);
      if (!position) return false;
      bool had = false;
      std::u16string xml = doc.ChildrenXml(&had);
      current_ = position;
      SetCurrentPageData(had ? WithLeadingSpace(std::move(xml)) : std::u16string(u" "));
      if (!doc.NodeWalk(CLCXTX_NODEWALK_NEXTSIBLING)) break;
    }
    current_ = remembered;
    return true;
  } catch (const com::ComError&) {
    return false;
  }
}

bool CLCMultiSideReport::ImportFromCurrentReport(Filing doc) {
  try {
    if (!SelectCurrentReport(doc, &reportId_)) return false;
    CLCReportReader& reader = Need(reader_);
    ReadManagementAttributes(doc);
    if (!doc.NodeWalk(CLCXTX_NODEWALK_FIRSTCHILD)) return true;
    std::u16string previous;
    long k = 0;
    for (;;) {
      const std::u16string id = reader.GetImportNodeReportId(doc);
      k = id == previous ? k + 1 : 1;
      previous = id;
      if (doc.GetNodeName() != id) {
        QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(kWrongNode));
        return false;
      }
      if (CountPagesWithId(id) < k) {
        AddPage(id);
        if (CountPagesWithId(id) == 0) {
          QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(u"pageが追加できません"));
          return false;
        }
      }
      const long position = PositionOf(id, k);
      if (!position) {
        QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
        return false;
      }
      std::u16string xml = doc.ChildrenXml(nullptr, kNoParent);
      pages_[static_cast<size_t>(position - 1)].content = WithLeadingSpace(std::move(xml));
      if (!doc.NodeWalk(CLCXTX_NODEWALK_NEXTSIBLING)) break;
    }
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    throw;
  }
}

bool CLCMultiSideReport::SaveToXtx(Filing doc) {
  try {
    const long remembered = current_;
    CLCReportReader& reader = Need(reader_);
    CLCReportWriter& writer = Need(writer_);
    doc.RemoveChildren(reader.GetReportExpression(reportId_, xtxId_, u"//"));
    for (long index = 1; index <= static_cast<long>(pages_.size()); ++index) {
      SetPage(index, false);
      CLCPage& page = pages_[static_cast<size_t>(index - 1)];
      std::u16string xpath = reader.GetReportExpression(reportId_, xtxId_, u"//");
      if (!doc.SelectNode(xpath)) {
        xtxId_ = writer.WriteNode(doc, applicant_, softNM_, BeforeFirstSpace(sakuseiDay_), reportId_,
                                  version_, pageNumber_, 1, u"");
        xpath = reader.GetReportExpression(reportId_, xtxId_, u"//");
        doc.SelectNode(xpath);
      }
      if (blankPage_ && TrimSpaces(page.content).empty()) continue;
      const std::u16string data = GetPageDataXml();
      doc.CreateElement(page.reportId);
      const std::u16string ordinal = Decimal(Page());
      doc.SetAttribute(u"page", ordinal);
      xpath += u"/" + page.reportId + u"[@page='" + ordinal + u"']";
      if (!data.empty()) doc.ImportNodeByXml(xpath, data);
    }
    current_ = remembered;
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    return false;
  }
}

bool CLCMultiSideReport::ExportToXtx(Filing doc) {
  try {
    std::u16string fragment, previous;
    long k = 0;
    for (const CLCPage& page : pages_) {
      if (page.reportId != previous) {
        k = 1;
        previous = page.reportId;
      } else {
        ++k;
      }
      if (blankPage_ && TrimSpaces(page.content).empty()) continue;
      fragment += u"<" + page.reportId;
      AppendAttribute(fragment, u"page", Decimal(k));
      fragment += u">" + page.content + u"</" + page.reportId + u">";
    }
    CLCReportWriter& writer = Need(writer_);
    xtxId_ = writer.SetReportIdToXtxId(doc, reportId_);
    writer.WriteReportToXtx(doc, EscapeAll(applicant_), EscapeAll(softNM_), BeforeFirstSpace(sakuseiDay_),
                            version_, pageNumber_, fragment, u"", u"");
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
