#include "definition/CLCHSCsvXTXDefReport.h"

#include <windows.h>

#include "CLCHSCsvCommon.h"
#include "CLCHSCsvFile.h"
#include "CLCHSCsvITData.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "definition/CLCHSCsvXTXDefExpansion.h"

namespace qebo::qbrecordconv {

void CLCHSCsvXTXDefReport::SetReport(std::string reportId, std::string reportVR, std::string stepRowText) {
  id = std::move(reportId);
  VR = std::move(reportVR);
  reportStep = std::move(stepRowText);
}

std::u16string CLCHSCsvXTXDefReport::StartTag(int32_t page, const CLCHSCsvITData& it) const {
  const std::u16string wid = acpToWide(id), pageText = utf8ToWide(std::to_string(page));
  return u"<" + wid + u" VR=\"" + acpToWide(VR) + u"\" id=\"" + wid + u"-" + pageText + u"\" page=\"" +
         pageText + u"\" sakuseiDay=\"" + utf8ToWide(FormatLocalDate()) + u"\" sakuseiNM=\"" +
         EscapeXmlW(it.GetItem(4)) + u"\" softNM=\"" + EscapeXmlW(it.GetItem(15)) + u";rezuzorezOVE\">";
}

std::u16string CLCHSCsvXTXDefReport::MakeReport(const CLCHSCsvFile* csv, int32_t record,
                                                const CLCHSCsvITData* it) {
  if (!csv || !it) {
    QBRC_LOG("CLCHSCsvXTXDefReport::MakeReport", "引数エラー。XTX作成に必要な情報が準備されていません。");
    throw -1;
  }
  CLCValidResult::GetInstance().itText = it->GetITText();
  std::string c;
  for (auto& child : children) c += child->WriteNode(csv, record);
  if (c.empty()) return {};
  return StartTag(record + 1, *it) + acpToWide(c) + u"</" + acpToWide(id) + u">";
}

std::u16string CLCHSCsvXTXDefReport::MakeReportStepRow(const CLCHSCsvFile* csv, int32_t record,
                                                       const CLCHSCsvITData* it) {
  if (!csv || !it) {
    QBRC_LOG("CLCHSCsvXTXDefReport::MakeReportStepRow",
             "引数エラー。XTX作成に必要な情報が準備されていません。");
    throw -1;
  }
  CLCValidResult::GetInstance().itText = it->GetITText();
  const int32_t n = std::max<int32_t>(ToInt(reportStep), 1);
  std::string c, s;
  for (auto& child : children) {
    c += child->WriteNode(csv, record);
    s += child->WriteNodeStepRow(csv);
  }
  const bool firstOfGroup = record % n == 0;
  const bool lastOfGroup = (record + 1) % n == 0;
  const bool lastOfFile = record + 1 == csv->GetRecordCount();
  const std::u16string endTag = u"</" + acpToWide(id) + u">";
  if (!firstOfGroup && !lastOfGroup && c.empty()) return lastOfFile ? endTag : std::u16string();
  std::u16string out;
  if (firstOfGroup) {
    out = StartTag(record / n + 1, *it);
    if (!c.empty() && record != 0)
      c = s + c;
    else if (c.empty())
      c = s;
  }
  if (!c.empty()) out += acpToWide(c);
  if (lastOfGroup || lastOfFile) out += endTag;
  return out;
}

}  // namespace qebo::qbrecordconv
