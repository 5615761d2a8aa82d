// The page list, its navigation, the page list text and the transfer to and from the report
// data documents.
#include "CLCPageManager.h"

#include <qbcommon.h>

#include "PageText.h"

namespace qebo::qbpages {

CLCReportReader& Need(CLCReportReader* reader) {
  if (!reader) com::ThrowError(E_FAIL, u"帳票の種類が初期化されていません。");
  return *reader;
}

CLCReportWriter& Need(CLCReportWriter* writer) {
  if (!writer) com::ThrowError(E_FAIL, u"帳票の種類が初期化されていません。");
  return *writer;
}

// ---- the page list --------------------------------------------------------------------------

CLCPage* CLCPageManager::PageAt(long position) {
  if (position < 1 || position > static_cast<long>(pages_.size())) return nullptr;
  return &pages_[static_cast<size_t>(position - 1)];
}

CLCPage* CLCPageManager::GetCurrentPage(const diag::Where& where) {
  if (CLCPage* p = PageAt(current_)) return p;
  QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()),
           std::u16string_view(u"Pageが見つかりません。不整合が起きています。"), where);
  return nullptr;
}

void CLCPageManager::SetCurrentPageData(std::u16string_view content) {
  if (CLCPage* p = GetCurrentPage()) {
    p->content = content;
    p->csvFileName = csvFileName_;
  }
}

bool CLCPageManager::DeletePage(long page) {
  if (page < 1 || page > static_cast<long>(pages_.size())) return false;
  pages_.erase(pages_.begin() + (page - 1));
  if (page <= current_) --current_;
  return true;
}

bool CLCPageManager::CanMove(bool forward) { return forward ? current_ < PageCount() : current_ != 1; }

void CLCPageManager::SetStatus(long page, long status) {
  const long remembered = current_;
  SetPage(page, false);
  if (CLCPage* p = GetCurrentPage()) p->status = status;
  current_ = remembered;
}

std::u16string CLCPageManager::ReportId() {
  CLCPage* p = GetCurrentPage();
  return p ? p->reportId : std::u16string();
}

std::u16string CLCPageManager::GetGroupStartTag() {
  if (pages_.empty()) return {};
  const std::u16string& c = pages_.front().content;
  size_t b = c.find(u"<group");
  if (b == std::u16string::npos) return {};
  size_t e = c.find(u'>', b);
  if (e == std::u16string::npos) return {};
  return c.substr(b, e - b + 1);
}

void CLCPageManager::ReadManagementAttributes(Filing& doc) {
  applicant_ = doc.GetAttribute(u"sakuseiNM");
  softNM_ = doc.GetAttribute(u"softNM");
  sakuseiDay_ = GetDateTimeString(doc.GetAttribute(u"sakuseiDay"));
}

bool CLCPageManager::SelectCurrentReport(Filing& doc, const std::u16string* reportId,
                                         const char16_t* firstChildFailure, const diag::Where& where) {
  auto refuse = [&](const char16_t* why) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(why), where);
    return false;
  };
  if (doc.SelectReportNode() == -1) return refuse(u"カレントの帳票を選択できません");
  if (firstChildFailure && !doc.NodeWalk(CLCXTX_NODEWALK_FIRSTCHILD)) return refuse(firstChildFailure);
  if (reportId && Need(reader_).GetNodeReportId(doc) != *reportId) return refuse(u"カレントノードが違います");
  return true;
}

// ---- the page list text -----------------------------------------------------------------------

bool CLCPageManager::ParsePageElement(std::u16string_view text, size_t& pos, bool withCsv, CLCPage& page) {
  static constexpr std::u16string_view open = u"<page";
  if (text.substr(pos, open.size()) != open) return false;
  size_t p = pos + open.size();
  std::u16string status;
  if (!ReadAttribute(text, p, u"reportId", page.reportId) ||
      !ReadAttribute(text, p, u"reportName", page.reportName) || !ReadAttribute(text, p, u"status", status))
    return false;
  page.status = ParseDecimal(status);
  if (withCsv && text.substr(p, 14) == u" csvFileName=\"" &&
      !ReadAttribute(text, p, u"csvFileName", page.csvFileName))
    return false;
  if (p >= text.size()) return false;
  ++p;  // the end of the start tag
  size_t end = text.find(u"</page>", p);
  if (end == std::u16string_view::npos) return false;
  page.content = UnescapeContent(text.substr(p, end - p));
  pos = end + 7;
  return true;
}

bool CLCPageManager::ParsePageList(std::u16string_view text) {
  size_t pos = 0;
  for (;;) {
    CLCPage page;
    if (!ParsePageElement(text, pos, true, page)) return false;
    pages_.push_back(std::move(page));
    if (pos == text.size()) return true;
  }
}

std::u16string CLCPageManager::WritePageList() {
  std::u16string out;
  long written = 0;
  for (const CLCPage& p : pages_) {
    if (option_ && p.content.empty()) continue;
    out += u"<page";
    AppendAttribute(out, u"reportId", AttributeValue(p.reportId));
    AppendAttribute(out, u"reportName", AttributeValue(p.reportName));
    AppendAttribute(out, u"status", Decimal(p.status));
    if (!p.csvFileName.empty()) AppendAttribute(out, u"csvFileName", AttributeValue(p.csvFileName));
    out += u">";
    out += EscapeContent(p.content);
    out += u"</page>";
    ++written;
    if (option_ && loadedLimit_ > 0 && written == loadedLimit_) break;
  }
  return out;
}

std::u16string CLCPageManager::GetPageDataXml() {
  CLCPage* p = GetCurrentPage();
  if (!p) return {};
  std::u16string out = u"<pageData";
  AppendAttribute(out, u"xmlns:gen", ServiceNamespace(u"/XSD/general"));
  AppendAttribute(out, u"xmlns:kyo", ServiceNamespace(u"/XSD/kyotsu"));
  out += u">";
  out += p->content;
  out += u"</pageData>";
  return out;
}

// ---- the report element -----------------------------------------------------------------------

std::u16string CLCPageManager::BuildReportBody() {
  std::u16string out, previousId, name;
  long number = 0;
  bool first = true;
  for (const CLCPage& p : pages_) {
    if (!first && p.reportId == previousId) {
      ++number;
    } else {
      number = 1;
      name = p.reportId;
      const std::u16string form = BeforeLastHyphen(p.reportId);
      if (form != BeforeLastHyphen(previousId)) name = form + u"-1";
    }
    first = false;
    previousId = p.reportId;
    out += u"<" + name;
    AppendAttribute(out, u"page", Decimal(number));
    out += u">";
    out += TrimReportBlanks(p.content);
    out += u"</" + name + u">";
  }
  return out;
}

std::u16string CLCPageManager::ToString2() {
  std::u16string out = u"<" + dataId_;
  AppendAttribute(out, u"VR", version_);
  AppendAttribute(out, u"id", domIdent_);
  out += u">";
  out += BuildReportBody();
  out += u"</" + dataId_ + u">";
  return out;
}

bool CLCPageManager::SaveToMSXML(IDispatch* manager, const VARIANT& dataFlag) {
  try {
    const std::u16string element = ToString2();
    CComVariant id = Text(dataId_), ident = Text(domIdent_), data = Text(element);
    CallLate(manager, u"SetReportData", {id, ident, data, dataFlag}, DISPATCH_METHOD);
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_EXCEPTION, static_cast<int>(E_UNEXPECTED),
             std::u16string_view(u"システム例外が発生しました"));
  }
  return false;
}

bool CLCPageManager::LoadChildren(std::u16string_view whole, bool exportForm, const diag::Where& where) {
  auto refuse = [&](const char16_t* why) {
    if (exportForm) QEBO_LOG(CLLOG_ERRTYPE_NONE, 0, std::u16string_view(why), where);
    return false;
  };
  const size_t start = whole.find(u"<" + dataId_);
  if (start == std::u16string_view::npos) return refuse(u"開始タグが見つからない");
  const size_t end = whole.find(u"</" + dataId_ + u">", start);
  if (end == std::u16string_view::npos) return refuse(u"終了タグが見つからない");
  const std::u16string_view text = whole.substr(0, end);
  size_t child = text.find(u'<', start + 1);
  for (size_t k = 0;; ++k) {
    if (k >= pages_.size()) return true;
    const long position = static_cast<long>(k) + 1;
    if (child == std::u16string_view::npos) {
      // The first page without a child goes (export data: it and every page after it).
      const size_t last = exportForm ? pages_.size() : k + 1;
      if (exportForm ? current_ >= position : current_ == position) current_ = position - 1;
      pages_.erase(pages_.begin() + static_cast<long>(k), pages_.begin() + static_cast<long>(last));
      return true;
    }
    if (text[child] != u'<') return refuse(u"想定外データ");
    CLCPage& page = pages_[k];
    page.content = u" ";
    const size_t nameEnd = text.find(u' ', child + 1);
    if (nameEnd == std::u16string_view::npos) return refuse(u"終了ページタグが見つからない");
    const std::u16string name(text.substr(child + 1, nameEnd - child - 1));
    const size_t gt = text.find(u'>', child);
    if (gt == std::u16string_view::npos) return refuse(u"終了ページタグが見つからない");
    const size_t close = text.find(u"</" + name + u">", gt);
    if (close == std::u16string_view::npos) return refuse(u"終了ページタグが見つからない");
    page.content = std::u16string(text.substr(gt + 1, close - gt - 1));
    child = text.find(u'<', close + 1);
  }
}

bool CLCPageManager::LoadFromMSXML(std::u16string_view xml) {
  try {
    return LoadChildren(xml, false, diag::Where::current());
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_EXCEPTION, static_cast<int>(E_UNEXPECTED),
             std::u16string_view(u"システム例外が発生しました"));
    return false;
  }
}

bool CLCPageManager::LoadExportFromMSXML(std::u16string_view xml) {
  try {
    return LoadChildren(xml, true, diag::Where::current());
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_EXCEPTION, static_cast<int>(E_UNEXPECTED),
             std::u16string_view(u"システム例外が発生しました"));
    return false;
  }
}

}  // namespace qebo::qbpages
