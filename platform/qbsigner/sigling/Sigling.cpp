// The server-signing library's four exports (Sigling.so, loaded by the communication library).
#include "SiglingCore.h"

using namespace qebo::qbsigner::sigling;
using qebo::qbsigner::bytesOf;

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
