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
    depth_ = 0;
  }

 private:
  std::vector<CLCElementInfo> Context() const {
    return std::vector<CLCElementInfo>(stack_.begin(), stack_.begin() + static_cast<std::ptrdiff_t>(depth_));
  }

  // The open elements are stack_[0, depth_); entries above stay allocated for reuse, so a large
  // document does not allocate per element.
  std::vector<CLCElementInfo> stack_;
  size_t depth_ = 0;
};

}  // namespace qebo::qbschemacheck
