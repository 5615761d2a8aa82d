#include "CLCXSValidateHandler2.h"

#include <xercesc/sax2/Attributes.hpp>
#include <xmlkit/text.h>

namespace qebo::qbschemacheck {

void CLCXSValidateHandler2::warning(const xercesc::SAXParseException& e) {
  report(e, kWarning, "CLCXSValidateHandler2::warning()", Context());
}
void CLCXSValidateHandler2::error(const xercesc::SAXParseException& e) {
  report(e, kError, "CLCXSValidateHandler2::error()", Context());
}
void CLCXSValidateHandler2::fatalError(const xercesc::SAXParseException& e) {
  report(e, kFatalError, "CLCXSValidateHandler2::fatalError()", Context());
  throw e;
}

void CLCXSValidateHandler2::startElement(const XMLCh*, const XMLCh* localname, const XMLCh*,
                                         const xercesc::Attributes& attrs) {
  if (depth_ == stack_.size()) stack_.emplace_back();
  CLCElementInfo& info = stack_[depth_];
  info.element.assign(xml::view(localname));
  info.fid.clear();
  info.id.clear();
  info.FORM.clear();
  info.page.clear();
  for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
    const std::u16string_view name = xml::view(attrs.getQName(i));
    std::u16string* field = name == u"fid"    ? &info.fid
                            : name == u"id"   ? &info.id
                            : name == u"FORM" ? &info.FORM
                            : name == u"page" ? &info.page
                                              : nullptr;
    if (field) field->assign(xml::view(attrs.getValue(i)));
  }
  ++depth_;
}

void CLCXSValidateHandler2::endElement(const XMLCh*, const XMLCh*, const XMLCh*) {
  if (depth_ > 0) --depth_;
}

}  // namespace qebo::qbschemacheck
