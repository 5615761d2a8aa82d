#include "CLCXSValidateHandler3.h"

#include <xercesc/sax2/Attributes.hpp>
#include <xmlkit/text.h>

#include "CLCParseAbortException.h"

namespace qebo::qbschemacheck {

namespace {
constexpr char16_t kSignatureNamespace[] = u"http://www.w3.org/2000/09/xmldsig#";

std::optional<std::u16string> Text(const XMLCh* s) {
  if (!s || !*s) return std::nullopt;
  return xml::text(s);
}
}  // namespace

void CLCXSValidateHandler3::clearInvalidInfo() {
  CLCXSValidateHandler::clearInvalidInfo();
  data_ = signature_ = false;
  depth_ = -1;
  namespace_.reset();
  procId_.reset();
  procVer_.reset();
}

void CLCXSValidateHandler3::startElement(const XMLCh* uri, const XMLCh*, const XMLCh* qname,
                                         const xercesc::Attributes& attrs) {
  ++depth_;
  const std::u16string_view name = xml::view(qname);
  if (data_) {
    namespace_ = Text(uri);
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
      const std::u16string_view a = xml::view(attrs.getQName(i));
      if (a == u"VR")
        procVer_ = Text(attrs.getValue(i));
      else if (a == u"id")
        procId_ = Text(attrs.getValue(i));
    }
    data_ = false;
  } else if (name == u"DATA") {
    data_ = true;
  } else if (name == u"dsig:Signature" && xml::view(uri) == kSignatureNamespace && depth_ == 1) {
    signature_ = true;
    throw CLCParseAbortException();
  }
}

void CLCXSValidateHandler3::endElement(const XMLCh*, const XMLCh*, const XMLCh*) { --depth_; }

}  // namespace qebo::qbschemacheck
