#include "sign.h"

#include <crypto/certbridge.h>
#include <crypto/xmlsig.h>
#include <xmlkit/platform.h>

namespace qebo::qbservice {

bool ServerSignatureReply(const Certificates& certs, const std::string& signatureTemplate,
                          std::string& reply) {
  if (signatureTemplate.empty()) return false;
  qebo::xml::Platform platform;
  qebo::crypto::ContextPtr signer(qebo::crypto::makeContext(certs.signer, certs.signerKey));
  std::string element;
  if (!signer ||
      qebo::crypto::xmlsig::completeServerTemplate(signatureTemplate, signer.get(), element) != S_OK)
    return false;
  std::string escaped;
  for (char c : element) {
    switch (c) {
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      default:
        escaped += c;
    }
  }
  reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XE00S010><signatureElement>" + escaped +
          "</signatureElement></XE00S010>\n";
  return true;
}

}  // namespace qebo::qbservice
