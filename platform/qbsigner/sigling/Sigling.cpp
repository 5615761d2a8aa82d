// The server-signing library's four exports over the XML signature API.
#include <fstream>
#include <iterator>

#include "crypto/xmlsig.h"
#include "sigling.h"

namespace xmlsig = qebo::crypto::xmlsig;

namespace {

bool readFile(LPCSTR path, std::vector<BYTE>& out) {
  if (!path || !*path) return false;
  std::ifstream in(qebo::nativePath(qebo::acpToWide(path)), std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool bytesOf(const VARIANT& v, std::vector<BYTE>& out) {
  if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray || SafeArrayGetDim(v.parray) != 1) return false;
  const BYTE* p = static_cast<const BYTE*>(v.parray->pvData);
  out.assign(p, p + v.parray->rgsabound[0].cElements);
  return true;
}

LPWSTR globalText(const std::u16string& text) {
  auto* p = static_cast<LPWSTR>(GlobalAlloc(GMEM_FIXED, (text.size() + 1) * sizeof(WCHAR)));
  if (p) std::copy(text.c_str(), text.c_str() + text.size() + 1, p);
  return p;
}

int compute(const std::vector<BYTE>& bytes, LPWSTR* digest, LPWSTR* referenceId, LPWSTR* signatureTemplate) {
  if (!digest || !referenceId || !signatureTemplate) return SIGLING_FAILED;
  *digest = *referenceId = *signatureTemplate = nullptr;
  xmlsig::Document parsed(bytes.data(), bytes.size());
  if (!parsed.doc) return SIGLING_FAILED;
  if (!xmlsig::signatures(parsed.doc).empty()) return SIGLING_ALREADY_SIGNED;
  xmlsig::ServerTemplate t;
  if (FAILED(xmlsig::serverTemplate(parsed.doc, t))) return SIGLING_FAILED;
  *digest = globalText(std::u16string(t.digest.begin(), t.digest.end()));
  *referenceId = globalText(t.referenceId);
  *signatureTemplate = globalText(qebo::utf8ToWide(t.signatureTemplate));
  return SIGLING_OK;
}

int verify(const std::vector<BYTE>& bytes, LPCSTR digest) {
  if (!digest || !*digest) return SIGLING_FAILED;
  xmlsig::Document parsed(bytes.data(), bytes.size());
  if (!parsed.doc) return SIGLING_FAILED;
  xercesc::DOMElement* signature = xmlsig::signatureWithDigest(parsed.doc, digest);
  if (!signature) return SIGLING_FAILED;
  return xmlsig::verify(signature).status == S_OK ? SIGLING_OK : SIGLING_FAILED;
}

}  // namespace

QEBO_API int WINAPI ComputeDigestValue(LPCSTR path, LPWSTR* digestValue, LPWSTR* referenceId,
                                       LPWSTR* signatureTemplate) {
  try {
    std::vector<BYTE> bytes;
    if (!readFile(path, bytes)) return SIGLING_FAILED;
    return compute(bytes, digestValue, referenceId, signatureTemplate);
  } catch (...) {
    return SIGLING_FAILED;
  }
}

QEBO_API int WINAPI ComputeDigestValueFromData(VARIANT data, LPWSTR* digestValue, LPWSTR* referenceId,
                                               LPWSTR* signatureTemplate) {
  try {
    std::vector<BYTE> bytes;
    if (!bytesOf(data, bytes)) return SIGLING_FAILED;
    return compute(bytes, digestValue, referenceId, signatureTemplate);
  } catch (...) {
    return SIGLING_FAILED;
  }
}

QEBO_API int WINAPI VerifyDigestAndSignatureValue(LPCSTR path, LPCSTR digestValue) {
  try {
    std::vector<BYTE> bytes;
    if (!readFile(path, bytes)) return SIGLING_FAILED;
    return verify(bytes, digestValue);
  } catch (...) {
    return SIGLING_FAILED;
  }
}

QEBO_API int WINAPI VerifyDigestAndSignatureValueFromData(VARIANT data, LPCSTR digestValue) {
  try {
    std::vector<BYTE> bytes;
    if (!bytesOf(data, bytes)) return SIGLING_FAILED;
    return verify(bytes, digestValue);
  } catch (...) {
    return SIGLING_FAILED;
  }
}
