#pragma once
// The attention messages per procedure and form, from the installed "pfj\AttentionReport.xml"
// below the program folder: <DATA><PROC id=".."><report id=".." msg=".."/></PROC></DATA>.
#include <string>

#include <atlbase.h>

namespace qebo::qbwizards {

class CLCAttentionReportInfo {
 public:
  virtual ~CLCAttentionReportInfo() = default;
  // 0 loaded; -1 the file is missing or cannot be loaded; -2 another failure.
  int LoadAttentionReportInfo();
  // 1 found (copied to *message); 2 no such entry; -1 the message is empty or the file is missing
  // or unreadable (the load is tried again on every call); -2 another failure.
  int GetAttentionMessage(const std::u16string& procedureId, const std::u16string& formId,
                          std::u16string* message);

 private:
  CComPtr<IDispatch> m_document;
};

}  // namespace qebo::qbwizards
