#pragma once
// The base of every report kind: the page list with its current page, the attachment records and
// the report's descriptive texts; the navigation every kind shares, the page list text, the
// transfer to and from the report data documents and the attachment records. Failures are a false
// result (logged); COM errors that a caller must see are raised as qebo::com::ComError.
#include <oleauto.h>

#include <string>
#include <string_view>
#include <vector>

#include <winapi/diag.h>

#include "CLCAttachPage.h"
#include "CLCPage.h"
#include "CLCReportReader.h"
#include "CLCReportWriter.h"
#include "Filing.h"

namespace qebo::qbpages {

class CLCPageManager {
 public:
  CLCPageManager() = default;
  virtual ~CLCPageManager() = default;
  CLCPageManager(const CLCPageManager&) = delete;
  CLCPageManager& operator=(const CLCPageManager&) = delete;

  // ---- the operations each kind gives or inherits ----
  virtual void SetXtxId(std::u16string_view text) = 0;
  virtual std::u16string XtxId() = 0;
  virtual void SetXBRLExtends(std::u16string_view text) = 0;
  virtual std::u16string XBRLExtends() = 0;
  virtual bool FromString(std::u16string_view text) = 0;
  virtual std::u16string ToString() = 0;
  virtual void Initialize(std::u16string_view reportId, std::u16string_view leafId,
                          std::u16string_view reportName, std::u16string_view fourth, long sideCount,
                          std::u16string_view limitedPage) = 0;
  virtual long SetPage(long page, bool canDelete) = 0;
  virtual long PageCount() { return static_cast<long>(pages_.size()); }
  virtual void AddPage(std::u16string_view reportId) = 0;
  virtual bool DeletePage(long page);
  virtual std::u16string ReportId();
  virtual long Page() = 0;
  virtual bool LoadFromXtx(Filing doc, std::u16string_view expression) = 0;
  virtual bool SaveToXtx(Filing doc) = 0;
  virtual bool CanAdd() = 0;
  virtual bool CanDelete() = 0;
  virtual bool CanMove(bool forward);
  virtual std::u16string XftFileName() = 0;
  virtual long Status() = 0;
  virtual void SetStatus(long page, long status);
  virtual std::u16string PageExpression() = 0;
  virtual long MaxPageNumber() = 0;
  virtual void SetPageNumber(long n) = 0;
  virtual bool ImportFromXtx(Filing doc, std::u16string_view expression) = 0;
  virtual long GetLeafCount() = 0;
  virtual std::u16string GetXBRLNameSpace() { return {}; }
  virtual bool SaveToMSXML(IDispatch* manager, const VARIANT& dataFlag);
  virtual bool LoadFromMSXML(std::u16string_view xml);
  virtual bool LoadFromMSXMLDataforAttach(std::u16string_view xml);
  virtual void Set_SakuseiDayforAttach(std::u16string_view day) { attachDay_ = day; }
  virtual void Set_SakuseiNMforAttach(std::u16string_view name) { attachNM_ = name; }
  virtual bool LoadFromCurrentReport(Filing) { return false; }
  virtual bool ImportFromCurrentReport(Filing) { return false; }
  virtual std::u16string ToStringAttachXml();
  virtual bool FromStringAttachXml(std::u16string_view text);
  virtual void InitializeAttachPageData(long count);
  virtual void SetDeleteEmptyAttachMode(bool on) { deleteEmptyAttach_ = on; }
  virtual void FillEmptyAttachSoftNM();
  virtual void UpdateAttachSoftNMHistory();
  virtual bool IsValidAttachReport(IDispatch* tax, std::u16string_view procedureExpression);
  virtual bool UpdateVersionforAttach(std::u16string_view attachReportId, std::u16string_view value);
  virtual bool ExportToXtx(Filing) { return false; }
  virtual bool IsBuiltInReport() { return false; }
  virtual bool LoadExportFromMSXML(std::u16string_view xml);
  virtual bool ParsePageList(std::u16string_view text);
  virtual std::u16string ToString2();

  // ---- the stored values the control object sets and reads ----
  void SetReader(CLCReportReader* reader) { reader_ = reader; }
  void SetWriter(CLCReportWriter* writer) { writer_ = writer; }
  void SetBlankPage(bool on) { blankPage_ = on; }
  void SetOption(bool on) { option_ = on; }
  long CurrentPage() const { return current_; }
  const std::u16string& Applicant() const { return applicant_; }
  void SetApplicant(std::u16string_view v) { applicant_ = v; }
  void SetVersion(std::u16string_view v) { version_ = v; }
  const std::u16string& SoftNM() const { return softNM_; }
  void SetSoftNM(std::u16string_view v) { softNM_ = v; }
  const std::u16string& SakuseiDay() const { return sakuseiDay_; }
  void SetSakuseiDay(std::u16string_view v) { sakuseiDay_ = v; }
  void SetKivoMode() { kivoMode_ = true; }
  void SetPageCountSetting(long n) { pageCountSetting_ = n; }
  void SetDiscId(std::u16string_view id) { domIdent_ = id; }
  void ClearPages() { pages_.clear(); }

  // For the tests: the page list and the attachment records as they stand.
  const std::vector<CLCPage>& Pages() const { return pages_; }
  const std::vector<CLCAttachPage>& AttachPages() const { return attach_; }
  long LoadedPageLimit() const { return loadedLimit_; }

  // The date-time normaliser: the creation date of a report (an XML Schema date with an optional
  // sign and zone) as "yyyy-mm-dd hh:mm:ss" in local time; empty (and one log entry) when refused.
  static std::u16string GetDateTimeString(std::u16string_view input);
  // The same without the log entry: the refusal's text in `why`.
  static bool NormaliseDateTime(std::u16string_view input, std::u16string& out, std::u16string& why);

 protected:
  // The current page, or null (logged) when the current-page number lies outside the list.
  CLCPage* GetCurrentPage(const diag::Where& where = diag::Where::current());
  // The page at a 1-based position, or null.
  CLCPage* PageAt(long position);
  // Sets the current page's content and copies the report's CSV file name into it.
  void SetCurrentPageData(std::u16string_view content);
  std::u16string GetGroupStartTag();
  std::u16string WritePageList();
  std::u16string GetPageDataXml();
  std::u16string BuildReportBody();
  // Reads "sakuseiNM", "softNM" and "sakuseiDay" of the document's current node, the date
  // normalised.
  void ReadManagementAttributes(Filing& doc);
  // Makes the document's current report the current node (with `firstChildFailure`, then its
  // first child: the instance element of the XBRL kinds) and, when `reportId` is given, checks that
  // the node's form id is it. False after a log entry at the caller when any step fails.
  bool SelectCurrentReport(Filing& doc, const std::u16string* reportId,
                           const char16_t* firstChildFailure = nullptr,
                           const diag::Where& where = diag::Where::current());
  // Attachment records.
  static std::u16string MakeAttachId(std::u16string_view prefix);
  std::u16string AddSoftNMHistory(std::u16string_view history);
  std::u16string WriteAttachRecords();
  bool LoadAttachText(std::u16string_view elements);
  // For the attached-PDF kinds: the report element (the base form) followed by an ATTACH element
  // of the records, handed to the report data documents with SetReportDataforAttach.
  bool SaveToMSXMLWithAttach(IDispatch* manager, const VARIANT& dataFlag);
  // The report element (the base form) directly followed by the attachment elements.
  std::u16string ToString2WithAttach();
  // From the report element the document stands on: up to its parent, then the children of the
  // document's ATTACH element loaded as the records. False when the parent is reached but there is
  // no ATTACH element.
  bool LoadAttachBlock(Filing& doc);
  // Parses one page element at `pos` (the CSV file name read only when `withCsv`); moves `pos`
  // past it. False when the text does not follow the format.
  static bool ParsePageElement(std::u16string_view text, size_t& pos, bool withCsv, CLCPage& page);

  std::vector<CLCPage> pages_;
  CLCReportReader* reader_ = nullptr;
  CLCReportWriter* writer_ = nullptr;
  bool blankPage_ = false;
  std::vector<CLCAttachPage> attach_;
  std::u16string attachDay_, attachNM_;
  bool deleteEmptyAttach_ = false;
  long current_ = 1;
  std::u16string applicant_;
  std::u16string version_ = u"1.0";
  std::u16string softNM_, sakuseiDay_;
  std::u16string csvFileName_;
  bool option_ = false;
  long loadedLimit_ = 0;
  std::u16string dataId_;
  std::u16string domIdent_;
  bool kivoMode_ = false;
  long pageCountSetting_ = 1;

 private:
  bool LoadChildren(std::u16string_view xml, bool exportForm, const diag::Where& where);
};

// The reader and writer a kind needs; a missing one raises E_FAIL.
CLCReportReader& Need(CLCReportReader* reader);
CLCReportWriter& Need(CLCReportWriter* writer);

}  // namespace qebo::qbpages
