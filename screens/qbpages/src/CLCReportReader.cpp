#include "CLCReportReader.h"

namespace qebo::qbpages {

std::u16string CLCReportReader::GetReportExpression(std::u16string_view formId, std::u16string_view id,
                                                    std::u16string_view prefix) const {
  std::u16string e(prefix);
  const std::u16string f(formId), i(id);
  switch (kind_) {
    case 0:
    case 2:
    case 6:
      return e + f + u"[@id='" + i + u"']";
    case 1:
      return e + u"TEK000[(@fid='" + f + u"') and (@id='" + i + u"')]";
    case 3:
      return e + u"XBRL/XBRL_INSTANCE[(@FORM='" + f + u"') and (@id='" + i + u"')]";
    case 4:
      return e + u"SOFUSHO[(@fid='" + f + u"') and (@id='" + i + u"')]";
    default:
      return {};
  }
}

std::u16string CLCReportReader::ReportIdOf(Filing& doc, bool import) const {
  if (!doc.get()) com::ThrowError(E_POINTER);
  switch (kind_) {
    case 0:
      return doc.GetNodeName();
    case 1:
      return doc.GetAttribute(u"fid");
    case 4:
      return import ? doc.GetNodeName() : doc.GetAttribute(u"fid");
    case 3:
      return doc.GetAttribute(u"FORM");
    case 2:
    case 6: {
      std::u16string name = doc.GetNodeName();
      size_t colon = name.find(u':');
      return colon == std::u16string::npos ? name : name.substr(colon + 1);
    }
    default:
      return {};
  }
}

std::u16string CLCReportReader::GetNodeReportId(Filing& doc) const { return ReportIdOf(doc, false); }
std::u16string CLCReportReader::GetImportNodeReportId(Filing& doc) const { return ReportIdOf(doc, true); }

}  // namespace qebo::qbpages
