#pragma once
// The screens' layer over the procedure and form catalogue and over documents from the filing
// service that name an XSL style sheet.
#include <string>

#include <qbcatalog.h>

namespace qebo::qbwizards {

class CLCStyleWrapper {
 public:
  virtual ~CLCStyleWrapper() = default;
  // The catalogue's report for a form id, version and base expression; null when the tax is
  // absent or the form id or version is empty. The caller owns the reference.
  CLIStyleReport* GetReportByLocation(CLIStyleTax* tax, const std::u16string& formId,
                                      const std::u16string& version, const std::u16string& baseExpression);
  // Both non-empty and equal before their first ".".
  static bool IsSameMajorVersion(const std::u16string& a, const std::u16string& b);
  // Points the document's first xml-stylesheet instruction at the style sheet installed below the
  // program folder ("xsl\<version>\<file>" with the version flag, else "xsl\<file>"). 0 done (the
  // out receives the new text); 1 the local style sheet does not exist; 2 failure. The out is
  // written only on 0.
  int ReplaceStylesheetPath(const std::u16string& xml, bool withVersion, std::u16string* out);
};

}  // namespace qebo::qbwizards
