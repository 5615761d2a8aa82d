#pragma once
// Error collector of a validating parse: any finding marks the document invalid; errors and
// fatal errors are logged with the parser's message.
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include <string>

#include "XtxLog.h"

namespace qbfiling {

class SAXCountHandlers : public xercesc::HandlerBase {
 public:
  void warning(const xercesc::SAXParseException&) override { sawErrors_ = true; }
  void error(const xercesc::SAXParseException& e) override {
    LogInfo("CLCXTXDOM", __LINE__, "SAXCountHandlers::error", Message(e));
    sawErrors_ = true;
  }
  void fatalError(const xercesc::SAXParseException& e) override {
    LogInfo("CLCXTXDOM", __LINE__, "SAXCountHandlers::fatalError", Message(e));
    sawErrors_ = true;
    throw e;  // the parse ends at the first fatal error
  }
  void resetErrors() override { sawErrors_ = false; }
  bool getSawErrors() const { return sawErrors_; }

 private:
  static std::u16string Message(const xercesc::SAXParseException& e) {
    return e.getMessage() ? std::u16string(e.getMessage()) : std::u16string();
  }
  bool sawErrors_ = false;
};

}  // namespace qbfiling
