#pragma once
// The handler of the procedure check: reads the procedure element under DATA (its namespace, id
// and VR) and stops the run at a signature element directly under the root.
#include <optional>

#include "CLCXSValidateHandler.h"

namespace qebo::qbschemacheck {

class CLCXSValidateHandler3 : public CLCXSValidateHandler {
 public:
  void startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
                    const xercesc::Attributes& attrs) override;
  void endElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname) override;
  // Every run starts from fresh procedure and signature fields.
  void clearInvalidInfo() override;

  const std::optional<std::u16string>& schemaNameSpace() const { return namespace_; }
  const std::optional<std::u16string>& procId() const { return procId_; }
  const std::optional<std::u16string>& procVer() const { return procVer_; }
  bool signature() const { return signature_; }

 private:
  bool data_ = false;
  bool signature_ = false;
  int depth_ = -1;
  std::optional<std::u16string> namespace_, procId_, procVer_;
};

}  // namespace qebo::qbschemacheck
