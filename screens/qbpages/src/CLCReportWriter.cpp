#include "CLCReportWriter.h"

#include <ctime>

#include <com/text.h>
#include <qbcommon.h>

#include "PageText.h"

namespace qebo::qbpages {

namespace {

// Logs a COM error of the document at the writer's member and raises it again.
[[noreturn]] void Rethrow(const com::ComError& e, const diag::Where& where = diag::Where::current()) {
  const long code = GetLastError() != 0 ? static_cast<long>(GetLastError()) : static_cast<long>(e.hr);
  QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(code), DescriptionOf(e), where);
  throw e;
}

}  // namespace

std::u16string SoftwareName() {
  BSTR name = nullptr;
  std::u16string out;
  if (CLCUtil::GetSoftNMFromRegistry(&name)) out = std::u16string(com::BstrView(name));
  SysFreeString(name);
  return out;
}

std::u16string TodayUtc() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%4d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

std::u16string CLCReportWriter::DataStartTag(bool xlink) {
  std::u16string s = u"<DATA";
  AppendAttribute(s, u"id", u"DATA");
  AppendAttribute(s, u"xmlns:gen", ServiceNamespace(u"/XSD/general"));
  AppendAttribute(s, u"xmlns:kyo", ServiceNamespace(u"/XSD/kyotsu"));
  AppendAttribute(s, u"xmlns:xsi", kXsiNamespace);
  if (xlink) AppendAttribute(s, u"xmlns:xlink", kXlinkNamespace);
  return s + u">";
}

std::u16string CLCReportWriter::SetReportIdToXtxId(Filing& doc, std::u16string_view reportId) {
  try {
    const long count = doc.GetReportIdCount(reportId);
    reportId_ = std::u16string(reportId);
    xtxId_ = reportId_ + u"-" + Decimal(count + 1);
    return xtxId_;
  } catch (const com::ComError& e) {
    Rethrow(e);
  }
}

std::u16string CLCReportWriter::WriteNode(Filing& doc, std::u16string_view sakuseiNM,
                                          std::u16string_view softNM, std::u16string_view sakuseiDay,
                                          std::u16string_view reportId, std::u16string_view version,
                                          long page, long sideCount, std::u16string_view csvFileName) {
  const long sides = sideCount == 1 ? -1 : sideCount;
  try {
    switch (mode_) {
      case 0:
        return doc.Add(0, sakuseiNM, softNM, sakuseiDay, reportId, version, page, sides, true, csvFileName);
      case 1:
        return doc.Add(1, sakuseiNM, softNM, sakuseiDay, reportId, version, page, sides, false, {});
      case 2:
        return doc.Add(0, sakuseiNM, softNM, sakuseiDay, reportId, version, 1, sides, false, {});
      case 3:
        return doc.Add(2, sakuseiNM, softNM, sakuseiDay, reportId, version, 1, sides, false, {});
      case 4:
        return doc.Add(3, sakuseiNM, softNM, sakuseiDay, reportId, version, page, sides, false, {});
      default:
        return {};
    }
  } catch (const com::ComError& e) {
    const long code = GetLastError() != 0 ? static_cast<long>(GetLastError()) : static_cast<long>(e.hr);
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(code), DescriptionOf(e));
    return {};
  }
}

std::u16string CLCReportWriter::ManagementAttributes(std::u16string_view version, long page,
                                                     std::u16string_view sakuseiDay,
                                                     std::u16string_view sakuseiNM,
                                                     std::u16string_view softNM) const {
  std::u16string s;
  AppendAttribute(s, u"VR", version);
  if (mode_ == 1 || mode_ == 4) AppendAttribute(s, u"fid", reportId_);
  AppendAttribute(s, u"id", xtxId_);
  AppendAttribute(s, u"page", Decimal(page));
  AppendAttribute(s, u"sakuseiDay", sakuseiDay);
  AppendAttribute(s, u"sakuseiNM", sakuseiNM);
  AppendAttribute(s, u"softNM", softNM);
  return s;
}

void CLCReportWriter::WriteReportToXtx(Filing& doc, std::u16string_view sakuseiNM, std::u16string_view softNM,
                                       std::u16string_view sakuseiDay, std::u16string_view version, long page,
                                       std::u16string_view pageXml, std::u16string_view xbrlExtends,
                                       std::u16string_view csvFileName) {
  if (writeMode_ == 1) {
    WriteReportToExportEltax(doc, sakuseiNM, softNM, sakuseiDay, version, page, pageXml);
    return;
  }
  const bool fourDeclarations = mode_ == 4 && xlink_;
  std::u16string xml = DataStartTag(fourDeclarations);
  std::u16string soft(softNM), day(sakuseiDay);
  if (mode_ != 5) {
    if (soft.empty()) soft = SoftwareName();
    if (day.empty()) day = TodayUtc();
  }
  switch (mode_) {
    case 0:
    case 2:
      xml += u"<" + reportId_ + ManagementAttributes(version, page, day, sakuseiNM, soft);
      if (mode_ == 0 && !csvFileName.empty()) AppendAttribute(xml, u"csvFileNM", csvFileName);
      xml += u">";
      xml += pageXml;
      xml += u"</" + reportId_ + u">";
      break;
    case 1:
      xml += u"<TEK000" + ManagementAttributes(version, page, day, sakuseiNM, soft) + u">";
      xml += pageXml;
      xml += u"</TEK000>";
      break;
    case 3: {
      std::u16string attrs;
      AppendAttribute(attrs, u"FORM", reportId_);
      xml +=
          u"<XBRL><XBRL_INSTANCE" + attrs + ManagementAttributes(version, page, day, sakuseiNM, soft) + u">";
      xml += pageXml;
      xml += u"</XBRL_INSTANCE>";
      xml += xbrlExtends;
      xml += u"</XBRL>";
      break;
    }
    case 4:
      xml += u"<SOFUSHO" + ManagementAttributes(version, page, day, sakuseiNM, soft);
      if (xlink_) AppendAttribute(xml, u"xmlns:xlink", kXlinkNamespace);
      xml += u">";
      xml += pageXml;
      xml += u"</SOFUSHO>";
      break;
    case 5:
      xml += pageXml;
      break;
    default:
      break;
  }
  xml += u"</DATA>";
  try {
    doc.ImportReportByXml(xml);
  } catch (const com::ComError& e) {
    Rethrow(e);
  }
}

void CLCReportWriter::WriteReportToExportEltax(Filing& doc, std::u16string_view sakuseiNM,
                                               std::u16string_view softNM, std::u16string_view sakuseiDay,
                                               std::u16string_view version, long page,
                                               std::u16string_view pageXml) {
  if (mode_ != 0) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(E_FAIL), std::u16string_view(u"エクスポート対象外帳票"));
    com::ThrowError(E_FAIL, u"エクスポート対象外帳票");
  }
  std::u16string xml = DataStartTag(false);
  xml += u"<" + reportId_ + ManagementAttributes(version, page, sakuseiDay, sakuseiNM, softNM) + u">";
  xml += pageXml;
  xml += u"</" + reportId_ + u"></DATA>";
  try {
    doc.ImportReportByXml(xml);
  } catch (const com::ComError& e) {
    Rethrow(e);
  }
}

void CLCReportWriter::WriteReportToXtxForAttachNode(Filing& doc, std::u16string_view attachXml) {
  std::u16string xml = DataStartTag(true) + u"<ATTACH";
  AppendAttribute(xml, u"id", u"ATTACH");
  xml += u">";
  xml += attachXml;
  xml += u"</ATTACH></DATA>";
  try {
    doc.ImportReportByXml(xml);
  } catch (const com::ComError& e) {
    Rethrow(e);
  }
}

}  // namespace qebo::qbpages
