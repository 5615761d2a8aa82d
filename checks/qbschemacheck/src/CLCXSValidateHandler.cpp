#include "CLCXSValidateHandler.h"

#include <xercesc/sax/SAXParseException.hpp>
#include <xmlkit/text.h>

#include <qbcommon.h>

#include "CLCParseAbortException.h"
#include "Messages.h"

namespace qebo::qbschemacheck {

void CLCXSValidateHandler::setDictionary(const std::u16string& fileName) {
  if (fileName.empty()) {
    dictionary_.reset();
    return;
  }
  if (!dictionary_) dictionary_ = std::make_unique<CLCEJDic>();
  dictionary_->setFileName(fileName);
}

void CLCXSValidateHandler::report(const xercesc::SAXParseException& e, int type, const char* where,
                                  std::vector<CLCElementInfo> context) {
  if (max_ != -1 && max_ <= static_cast<long>(records_.size())) {
    CLCInvalidInfo over;
    const std::u16string text = xml::fromUtf8(MessageText(kMsgOverLimit));
    over.setData(kFatalError, -1, -1, nullptr, nullptr, text.c_str(), 0);
    records_.push_back(std::move(over));
    throw CLCParseAbortException();
  }
  CLCInvalidInfo record;
  record.setData(type, static_cast<long>(e.getLineNumber()), static_cast<long>(e.getColumnNumber()),
                 e.getPublicId(), e.getSystemId(), e.getMessage(), 0);
  record.context = std::move(context);
  records_.push_back(std::move(record));
  CLCLOG::AddFileInfo(__FILE__, __LINE__, where, xml::utf8(e.getMessage()).c_str(), 13);
}

void CLCXSValidateHandler::warning(const xercesc::SAXParseException& e) {
  report(e, kWarning, "CLCXSValidateHandler::warning()");
}
void CLCXSValidateHandler::error(const xercesc::SAXParseException& e) {
  report(e, kError, "CLCXSValidateHandler::error()");
}
void CLCXSValidateHandler::fatalError(const xercesc::SAXParseException& e) {
  report(e, kFatalError, "CLCXSValidateHandler::fatalError()");
  throw e;
}

}  // namespace qebo::qbschemacheck
