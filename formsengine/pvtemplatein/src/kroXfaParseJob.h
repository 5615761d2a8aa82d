#pragma once
// Reading a template: the XML layer's events turned into the nodes of a template document.
#include <string_view>

#include "kroXfaNode.h"
#include "kroXmlReader.h"

namespace qebo::pvtemplatein {

class kroXfaParseJob {
 public:
  // With rootOnly only "xfa", its "template" and the template's "desc" and "extras" are built.
  kroXfaParseJob(kroXfaDocument& document, std::u16string_view text, bool rootOnly)
      : document_(document), text_(text), rootOnly_(rootOnly) {}
  bool Run();
  int32_t ErrorCode() const { return code_; }
  int32_t ErrorLine() const { return line_; }
  int32_t ErrorColumn() const { return column_; }
  const std::u16string& Warning() const { return warning_; }

 private:
  kroXfaDocument& document_;
  std::u16string text_;
  bool rootOnly_;
  int32_t code_ = 0, line_ = 0, column_ = 0;
  std::u16string warning_;
};

// The generator named by the data of an "xfa" processing instruction, -1 when it names none.
int32_t kroXfaGeneratorOfInstruction(std::u16string_view target, std::u16string_view data);

}  // namespace qebo::pvtemplatein
