#include "CLCSingleSideReportXBRL.h"

#include <xmlkit/escape.h>
#include <qbcommon.h>

#include "PageText.h"

namespace qebo::qbpages {

namespace {

bool ReadValue(std::u16string_view text, size_t& pos, std::u16string_view head, std::u16string& value) {
  if (text.substr(pos, head.size()) != head) return false;
  size_t start = pos + head.size();
  size_t end = text.find(u'"', start);
  if (end == std::u16string_view::npos) return false;
  value = UnescapeContent(text.substr(start, end - start));
  pos = end + 1;
  return true;
}

}  // namespace

long CLCSingleSideReportXBRL::SetPage(long page, bool canDelete) {
  if (kivoMode_) {
    deletable_ = canDelete;
    if (page > PageCount() || page < 1) return 0;
    current_ = 1;  // every page operation works on the first page
    return LeafDiffers() ? page - 1 : page;
  }
  return CLCSingleSideReport::SetPage(page, canDelete);
}

std::u16string CLCSingleSideReportXBRL::ReportId() {
  return kivoMode_ ? reportId_ : CLCSingleSideReport::ReportId();
}

std::u16string CLCSingleSideReportXBRL::ToString() {
  std::u16string out = u"<XBRLValue";
  AppendAttribute(out, u"id", xml::escape(reportId_, xml::kEscapeAttribute));
  AppendAttribute(out, u"form", xml::escape(reportName_, xml::kEscapeAttribute));
  out += u">";
  out += WritePageList();
  out += u"</XBRLValue>";
  return out;
}

bool CLCSingleSideReportXBRL::FromString(std::u16string_view text) {
  pages_.clear();
  size_t pos = 0;
  std::u16string id, form;
  if (!ReadValue(text, pos, u"<XBRLValue id=\"", id) || !ReadValue(text, pos, u" form=\"", form))
    return false;
  reportId_ = id;
  reportName_ = form;
  if (pos >= text.size()) return false;
  ++pos;
  size_t end = text.find(u"</XBRLValue>", pos);
  if (end == std::u16string_view::npos) return false;
  return ParsePageList(text.substr(pos, end - pos));
}

bool CLCSingleSideReportXBRL::LoadFromXtx(Filing doc, std::u16string_view expression) {
  try {
    return LoadPages(doc, expression, false, false);
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    return false;
  }
}

bool CLCSingleSideReportXBRL::ImportFromXtx(Filing doc, std::u16string_view expression) {
  try {
    return ImportPages(doc, expression, false);
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    return false;
  }
}

bool CLCSingleSideReportXBRL::LoadFromCurrentReport(Filing doc) {
  try {
    loadedLimit_ = 1;
    if (doc.SelectReportNode() == -1) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(u"カレントの帳票を選択できません"));
      return false;
    }
    if (!doc.NodeWalk(CLCXTX_NODEWALK_FIRSTCHILD)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(u"XBRL_INSTANCEへ移動できません"));
      return false;
    }
    if (Need(reader_).GetNodeReportId(doc) != reportId_) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(u"カレントノードが違います"));
      return false;
    }
    ReadManagementAttributes(doc);
    std::u16string content = doc.ChildrenXml();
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

bool CLCSingleSideReportXBRL::SaveToXtx(Filing doc) {
  try {
    const long remembered = current_;
    CLCReportWriter& writer = Need(writer_);
    std::u16string xpath = CurrentExpression();
    for (long m = 1; m <= PageCount(); ++m) {
      SetPage(m, false);
      CLCPage* page = GetCurrentPage();
      if (!page) continue;
      if (!doc.SelectNode(xpath)) {
        page->ownId = writer.WriteNode(doc, applicant_, softNM_, BeforeFirstSpace(sakuseiDay_), ReportId(),
                                       version_, Page(), 1, u"");
        xpath = CurrentExpression();
      }
      doc.RemoveChildren(xpath);
      const std::u16string data = GetPageDataXml();
      if (!data.empty()) doc.ImportNodeByXml(xpath, data);
    }
    doc.RemoveXbrlExt(xpath);
    doc.ImportXbrlExt(xpath, UnescapeContent(extends_));
    current_ = remembered;
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    return false;
  }
}

bool CLCSingleSideReportXBRL::ExportToXtx(Filing doc) {
  try {
    if (pages_.empty()) com::ThrowError(E_FAIL, u"Pageが見つかりません。不整合が起きています。");
    CLCReportWriter& writer = Need(writer_);
    pages_.front().ownId = writer.SetReportIdToXtxId(doc, reportId_);
    writer.WriteReportToXtx(doc, EscapeAll(applicant_), EscapeAll(softNM_), BeforeFirstSpace(sakuseiDay_),
                            version_, 1, pages_.front().content, UnescapeContent(extends_), u"");
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()));
  }
  return false;
}

}  // namespace qebo::qbpages
