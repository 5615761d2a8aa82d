#pragma once
// Error collector of a validating parse: any finding marks the document invalid; errors and
// fatal errors are logged with the parser's message.
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include <string>

#include <qbcommon.h>
#include <xmlkit/text.h>

namespace qebo::qbfiling {

class SAXCountHandlers : public xercesc::HandlerBase {
 public:
  void warning(const xercesc::SAXParseException&) override { sawErrors_ = true; }
  void error(const xercesc::SAXParseException& e) override {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::view(e.getMessage()));
    sawErrors_ = true;
  }
  void fatalError(const xercesc::SAXParseException& e) override {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::view(e.getMessage()));
    sawErrors_ = true;
    throw e;  // the parse ends at the first fatal error
  }
  void resetErrors() override { sawErrors_ = false; }
  bool getSawErrors() const { return sawErrors_; }

 private:
  bool sawErrors_ = false;
};

}  // namespace qebo::qbfiling
