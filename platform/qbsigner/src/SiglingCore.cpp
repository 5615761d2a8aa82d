// The server-signing library's work over the XML signature API.
#include "SiglingCore.h"

#include <fstream>
#include <iterator>

#include "crypto/xmlsig.h"

namespace qebo::qbsigner::sigling {

namespace xmlsig = qebo::crypto::xmlsig;

bool readFile(LPCSTR path, std::vector<BYTE>& out) {
  if (!path || !*path) return false;
  std::ifstream in(qebo::nativePath(qebo::acpToWide(path)), std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

static LPWSTR globalText(const std::u16string& text) {
  auto* p = static_cast<LPWSTR>(GlobalAlloc(GMEM_FIXED, (text.size() + 1) * sizeof(WCHAR)));
  if (p) std::copy(text.c_str(), text.c_str() + text.size() + 1, p);
  return p;
}

int compute(const std::vector<BYTE>& bytes, LPWSTR* digest, LPWSTR* referenceId, LPWSTR* signatureTemplate) {
  if (!digest || !referenceId || !signatureTemplate) return SIGLING_FAILED;
  *digest = *referenceId = *signatureTemplate = nullptr;
  auto doc = xmlsig::parse(bytes.data(), bytes.size());
  if (!doc) return SIGLING_FAILED;
  if (!xmlsig::signatures(doc.get()).empty()) return SIGLING_ALREADY_SIGNED;
  xmlsig::ServerTemplate t;
  if (FAILED(xmlsig::serverTemplate(doc.get(), t))) return SIGLING_FAILED;
  *digest = globalText(std::u16string(t.digest.begin(), t.digest.end()));
  *referenceId = globalText(t.referenceId);
  *signatureTemplate = globalText(qebo::utf8ToWide(t.signatureTemplate));
  return SIGLING_OK;
}

int verify(const std::vector<BYTE>& bytes, LPCSTR digest) {
  if (!digest || !*digest) return SIGLING_FAILED;
  auto doc = xmlsig::parse(bytes.data(), bytes.size());
  if (!doc) return SIGLING_FAILED;
  xercesc::DOMElement* signature = xmlsig::signatureWithDigest(doc.get(), digest);
  if (!signature) return SIGLING_FAILED;
  return xmlsig::verify(signature).status == S_OK ? SIGLING_OK : SIGLING_FAILED;
}

}  // namespace qebo::qbsigner::sigling
