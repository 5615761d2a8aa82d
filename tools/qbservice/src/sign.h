#pragma once
// The server signature the service makes: a client's signature template completed with the
// service's own key and certificate.
#include <string>

#include "certs.h"

namespace qebo::qbservice {

// The "XE00S010" reply whose signature element completes the template; false for a template
// that is not one.
bool ServerSignatureReply(const Certificates& certs, const std::string& signatureTemplate,
                          std::string& reply);

}  // namespace qebo::qbservice
