#include "CLCXSValidateHandler2.h"

#include <xercesc/sax2/Attributes.hpp>
#include <xmlkit/text.h>

namespace qebo::qbschemacheck {

void CLCXSValidateHandler2::warning(const xercesc::SAXParseException& e) {
  report(e, kWarning, "CLCXSValidateHandler2::warning()", stack_);
}
void CLCXSValidateHandler2::error(const xercesc::SAXParseException& e) {
  report(e, kError, "CLCXSValidateHandler2::error()", stack_);
}
void CLCXSValidateHandler2::fatalError(const xercesc::SAXParseException& e) {
  report(e, kFatalError, "CLCXSValidateHandler2::fatalError()", stack_);
  throw e;
}

void CLCXSValidateHandler2::startElement(const XMLCh*, const XMLCh* localname, const XMLCh*,
                                         const xercesc::Attributes& attrs) {
  CLCElementInfo info;
  info.element = xml::text(localname);
  for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
    const std::u16string_view name = xml::view(attrs.getQName(i));
    std::u16string* field = name == u"fid"    ? &info.fid
                            : name == u"id"   ? &info.id
                            : name == u"FORM" ? &info.FORM
                            : name == u"page" ? &info.page
                                              : nullptr;
    if (field) *field = xml::text(attrs.getValue(i));
  }
  stack_.push_back(std::move(info));
}

void CLCXSValidateHandler2::endElement(const XMLCh*, const XMLCh*, const XMLCh*) {
  if (!stack_.empty()) stack_.pop_back();
}

}  // namespace qebo::qbschemacheck
