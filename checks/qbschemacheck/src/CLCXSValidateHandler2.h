#pragma once
// The handler of the error location display: each record also carries the elements that were
// open when it was reported (with their fid, id, FORM and page attributes), outermost first.
#include "CLCXSValidateHandler.h"

namespace qebo::qbschemacheck {

class CLCXSValidateHandler2 : public CLCXSValidateHandler {
 public:
  void warning(const xercesc::SAXParseException& e) override;
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;
  void startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
                    const xercesc::Attributes& attrs) override;
  void endElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname) override;
  // A run starts with no open element, whatever the last run left.
  void clearInvalidInfo() override {
    CLCXSValidateHandler::clearInvalidInfo();
    stack_.clear();
  }

 private:
  std::vector<CLCElementInfo> stack_;
};

}  // namespace qebo::qbschemacheck
