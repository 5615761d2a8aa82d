#pragma once
// Turns the pages of one report into report elements of a filing data document: the management
// entry of a new element (WriteNode) and whole reports imported through a DATA envelope.
#include <string>
#include <string_view>

#include "Filing.h"

namespace qebo::qbpages {

class CLCReportWriter {
 public:
  // `mode` is the writer mode (0 to 6) that follows the report's node kind.
  CLCReportWriter(int mode, bool /*unused*/) : mode_(mode) {}
  virtual ~CLCReportWriter() = default;

  int Mode() const { return mode_; }
  void SetXLink(bool on) { xlink_ = on; }
  bool XLink() const { return xlink_; }
  void SetWriteMode(long mode) { writeMode_ = mode; }
  long WriteMode() const { return writeMode_; }

  // The report XML id ("<reportId>-<count + 1>") for a new report of that id in the document.
  std::u16string SetReportIdToXtxId(Filing& doc, std::u16string_view reportId);
  // Adds the management entry of one report element; its id, or empty (logged) on failure.
  std::u16string WriteNode(Filing& doc, std::u16string_view sakuseiNM, std::u16string_view softNM,
                           std::u16string_view sakuseiDay, std::u16string_view reportId,
                           std::u16string_view version, long page, long sideCount,
                           std::u16string_view csvFileName);
  void WriteReportToXtx(Filing& doc, std::u16string_view sakuseiNM, std::u16string_view softNM,
                        std::u16string_view sakuseiDay, std::u16string_view version, long page,
                        std::u16string_view pageXml, std::u16string_view xbrlExtends,
                        std::u16string_view csvFileName);
  void WriteReportToExportEltax(Filing& doc, std::u16string_view sakuseiNM, std::u16string_view softNM,
                                std::u16string_view sakuseiDay, std::u16string_view version, long page,
                                std::u16string_view pageXml);
  void WriteReportToXtxForAttachNode(Filing& doc, std::u16string_view attachXml);

  // The DATA start tag with its namespace declarations (`xlink` adds the fourth).
  static std::u16string DataStartTag(bool xlink);

 private:
  std::u16string ManagementAttributes(std::u16string_view version, long page, std::u16string_view sakuseiDay,
                                      std::u16string_view sakuseiNM, std::u16string_view softNM) const;
  int mode_;
  std::u16string reportId_;
  std::u16string xtxId_;
  bool xlink_ = false;
  long writeMode_ = 0;
};

// This software's name as the registry gives it (empty when it is not set).
std::u16string SoftwareName();
// Today's date in UTC as "yyyy-mm-dd".
std::u16string TodayUtc();

}  // namespace qebo::qbpages
