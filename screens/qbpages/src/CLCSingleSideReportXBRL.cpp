#include "CLCSingleSideReportXBRL.h"

#include <qbcommon.h>

#include "PageText.h"

namespace qebo::qbpages {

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
  return WriteEnvelope(u"XBRLValue", {{u"id", reportId_}, {u"form", reportName_}}, WritePageList());
}

bool CLCSingleSideReportXBRL::FromString(std::u16string_view text) {
  pages_.clear();
  std::u16string id, form;
  std::u16string_view inner;
  if (!ReadEnvelope(text, u"XBRLValue", {{u"id", &id}, {u"form", &form}}, inner)) return false;
  reportId_ = id;
  reportName_ = form;
  return ParsePageList(inner);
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
    if (!SelectCurrentReport(doc, &reportId_, u"XBRL_INSTANCEへ移動できません")) return false;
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
